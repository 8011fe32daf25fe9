/*
 * Runs the panel that adds fixtures to the show, from the choice of a fixture file to the
 * patching. The insert button has a file chosen, settles under which library name it can be
 * patched, keeps that name in InsertFileName and opens the panel. OK then reads the name and the
 * count, adds a group to the show and hands over to the strip's PatchFixture. The strip's
 * UsedChannels is the shared state: the start address is worked out from it each time, not read
 * back from the start box.
 */
#include "patch/insertpanel.h"

#include "model/showactions.h"
#include "model/showmodule.h"
#include "patch/faderstrip.h"
#include "patch/insertrules.h"
#include "patch/patchfixturefile.h"
#include "patch/patchplan.h"
#include "patch/plate.h"
#include "patch/stripgeometry.h"
#include "shell/mainwindow.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "controls/filechoice.h"
#include "controls/keyfilter.h"
#include "controls/picturebutton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using strip::px;

namespace {

QFont panelFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

// A tick for OK, a cross for Cancel: the buttons carry no caption.
QImage buttonPicture(bool ok)
{
    // Drawn at the 960 by 420 the constructor gives both buttons, so a change of one size needs
    // the other changed too. The strokes are offsets in pixels from the centre.
    return strip::plate(px(960), px(420), QColor(90, 90, 100), QColor(45, 45, 52), 6, [ok](QPainter &p) {
        const QPointF c(px(960) / 2.0, px(420) / 2.0);
        p.setPen(QPen(ok ? QColor(90, 210, 90) : QColor(220, 80, 70), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (ok) {
            p.drawPolyline(QPolygonF{c + QPointF(-8, 0), c + QPointF(-2, 6), c + QPointF(9, -6)});
        } else {
            p.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
            p.drawLine(c + QPointF(-6, 6), c + QPointF(6, -6));
        }
    });
}

// A file that cannot be opened counts as different, so nameInLibrary never takes an unreadable
// library file for the chosen one.
bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

} // namespace

InsertPanel::InsertPanel(Main &main, FaderStrip &strip)
    : QObject(&main)
    , m_main(main)
    , m_strip(strip)
{
    QWidget *panel = m_main.Picture4;
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(28, 52, 78));
    pal.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(pal);
    auto place = [](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(px(left), px(top), px(width), px(height));
    };
    Label2_0 = new QLabel(QStringLiteral("Starting DMX Address:"), panel);
    place(Label2_0, 90, 90, 2805, 240);
    Text1 = new QLineEdit(panel);
    place(Text1, 900, 315, 1140, 285);
    // Fixtures are patched back to back: the start is the next free channel.
    Text1->setReadOnly(true);
    Label2_1 = new QLabel(QStringLiteral("Number of Fixtures:"), panel);
    place(Label2_1, 90, 900, 2805, 240);
    Text2 = new QLineEdit(panel);
    place(Text2, 900, 1170, 1140, 285);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2_0, Text1, Label2_1, Text2})
        w->setFont(panelFont());
    SSCommand5 = new platform::PictureButton(panel);
    SSCommand5->setPicture(buttonPicture(false));
    place(SSCommand5, 240, 1680, 960, 420);
    btnOK = new platform::PictureButton(panel);
    btnOK->setPicture(buttonPicture(true));
    place(btnOK, 1800, 1680, 960, 420);
    using KeyPress = void (InsertPanel::*)(int &);
    // A handler refuses a key by setting the code it gets by reference to 0, which the lambda
    // turns into false. The capture makes a copy of keyPress because the loop's binding ends with
    // each round.
    for (const auto &[box, keyPress] : {std::pair<QLineEdit *, KeyPress>{Text1, &InsertPanel::Text1_KeyPress},
                                        std::pair<QLineEdit *, KeyPress>{Text2, &InsertPanel::Text2_KeyPress}})
        platform::KeyFilter::install(*box, [this, keyPress = keyPress](int code) {
            (this->*keyPress)(code);
            return code != 0;
        });

    // Only the press acts. The button is put back up before the handler runs, since the panel may
    // stay open for another try.
    connect(btnOK, &platform::PictureButton::Click, this, [this](bool pressed) {
        if (!pressed)
            return;
        btnOK->setValue(false);
        btnOK_Click();
    });
    connect(SSCommand5, &platform::PictureButton::Click, this, [this](bool pressed) {
        if (!pressed)
            return;
        SSCommand5->setValue(false);
        SSCommand5_Click();
    });

    // Answered from the keyboard too: Return inserts, Escape closes.
    platform::DialogKeys::install(*panel, btnOK, SSCommand5);

    chooseFixtureFile = [this](const QString &folder) -> std::optional<QString> {
        QString path;
        platform::chooseFile(&m_main, {QStringLiteral("DMX Files (*.dmx)"), QString(), folder, false, true}, path);
        // An empty path is the sign that nothing was chosen; the dialog's own result is not looked
        // at.
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
}

void InsertPanel::Text1_KeyPress(int &KeyAscii)
{
    if (!insertrules::acceptsKey(KeyAscii))
        KeyAscii = 0;
}

void InsertPanel::Text2_KeyPress(int &KeyAscii)
{
    if (!insertrules::acceptsKey(KeyAscii))
        KeyAscii = 0;
}

void InsertPanel::releaseInsertButton()
{
    // Should resetting the button raise its click again, it arrives as false and btnInsert_Click
    // returns at once.
    m_strip.setBusy(false);
    m_main.btnInsert->setPicture(m_main.ImageList3.picture(7));
    m_main.btnInsert->setValue(false);
}

void InsertPanel::showStartAddress()
{
    // With 24 channels in use the box shows 25. It has to be called again whenever patching moved
    // the count while the panel stays open.
    Text1->setText(QString::number(m_strip.state.UsedChannels + 1));
}

// Gives the bare name to patch from the library, or nothing when the user declined or a message
// has already told why not. Callers then just give up, with no message of their own.
std::optional<QString> InsertPanel::nameInLibrary(const QString &chosen)
{
    const QFileInfo file(chosen);
    const QString name = file.fileName();
    const QString library = FaderStrip::libraryFolder();
    const QString libraryPath = QFileInfo(library).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist, so without the first test two
    // missing folders would pass for the same one. It also resolves links, so the library reached
    // through a link is recognised.
    if (!libraryPath.isEmpty() && QFileInfo(file.absolutePath()).canonicalFilePath() == libraryPath)
        return name;

    // Shows keep bare names and patching reads them from the library, so a
    // file from elsewhere is patched from there, and never swapped for
    // another file of the same name.
    const QString where = QDir::toNativeSeparators(library);
    // Tried before anything is copied, so that a file patching could not read never ends up in the
    // library.
    if (!readPatchFixture(file.absolutePath(), name)) {
        MessageDialog(QStringLiteral("OK"), unreadableFixtureMessage(name));
        return std::nullopt;
    }
    const QString there = showdeck::bareFileIn(library, name);
    if (!there.isEmpty()) {
        // An identical file needs no copy; the name returned is then the one the library's file
        // bears.
        if (sameBytes(chosen, there))
            return QFileInfo(there).fileName();
        MessageDialog(QStringLiteral("OK"),
                      QStringLiteral("Fixtures are patched from the DMXlibrary folder:\n%1\n\nIt holds another "
                                     "fixture file named \"%2\". Choose that one, or copy yours there under a new "
                                     "name.")
                          .arg(where, name));
        return std::nullopt;
    }
    if (!MessageDialog(QStringLiteral("YesNo"),
                       QStringLiteral("Fixtures are patched from the DMXlibrary folder:\n%1\n\nCopy \"%2\" there "
                                      "and patch it?")
                           .arg(where, name)))
        return std::nullopt;
    const QString copy = QDir(library).filePath(name);
    // The folder is made first because copying does not create it; mkpath also succeeds when it is
    // there already. QFile::copy refuses to overwrite, so a file that turned up under this name
    // meanwhile is kept.
    if (!QDir().mkpath(library) || !QFile::copy(chosen, copy)) {
        MessageDialog(QStringLiteral("OK"),
                      QStringLiteral("The fixture file \"%1\" could not be copied to the DMXlibrary folder:\n%2")
                          .arg(name, where));
        return std::nullopt;
    }
    return name;
}

void InsertPanel::btnInsert_Click(bool value)
{
    if (!value)
        return;
    // During playback the button just springs back: no file dialog, and the panel stays as it was.
    if (shared().Playing) {
        m_main.btnInsert->setValue(false);
        return;
    }
    // Said before the file is chosen: no fixture could be patched.
    if (m_strip.state.UsedChannels >= UniverseChannels) {
        MessageDialog(QStringLiteral("OK"), noFreeChannelMessage());
        releaseInsertButton();
        return;
    }
    const auto chosen = chooseFixtureFile ? chooseFixtureFile(FaderStrip::libraryFolder()) : std::nullopt;
    if (!chosen || chosen->isEmpty()) {
        releaseInsertButton();
        return;
    }
    const std::optional<QString> name = nameInLibrary(*chosen);
    if (!name) {
        releaseInsertButton();
        return;
    }
    // Set only once the name is settled, so a cancelled choice leaves the previous name in place
    // for a panel still open.
    InsertFileName = *name;
    showStartAddress();
    Text2->setText(QStringLiteral("1"));
    m_main.Picture4->show();
    m_main.Picture4->raise();
    releaseInsertButton();
}

void InsertPanel::btnOK_Click()
{
    m_strip.setBusy(true);
    const int count = insertrules::fixtureCount(Text2->text());
    // When some other text comes out as a count of 1, the box is corrected to show the number that
    // is really patched.
    if (insertrules::fixtureCount(Text2->text()) == 1 && Text2->text().trimmed() != QLatin1String("1"))
        Text2->setText(QStringLiteral("1"));
    const int start = m_strip.state.UsedChannels + 1;
    auto &groups = showdeck::ShowFixtures();
    // The group goes in before patching, as PatchFixture works on the last group of the show. Its
    // key is the count before the addition, so the first group gets "0".
    groups.Add(QString::number(groups.Count()), InsertFileName, 0, int16_t(count), int16_t(start));
    const int usedBefore = m_strip.state.UsedChannels;
    m_strip.PatchFixture(InsertFileName, count, start);
    // Compared by channels and not by InsertFailed, because a group that fitted only in part has
    // changed the show as well.
    if (m_strip.state.UsedChannels != usedBefore)
        shared().Modified = true;
    // The panel stays open while channels are left. With 500 in use and two fixtures of 10
    // channels asked for, the first takes 501 to 510, the second would end at 520, and the start
    // box moves on to 511.
    if (m_strip.state.InsertFailed && m_strip.state.UsedChannels < UniverseChannels) {
        m_strip.state.InsertFailed = false;
        // Fixtures of the group that fitted stay: OK goes on after them.
        showStartAddress();
        m_strip.stage->show();
        m_main.ScrollPanel->hide();
        m_strip.setBusy(false);
        return;
    }
    // Patched, or refused with no channel left for another try.
    m_strip.state.InsertFailed = false;
    m_strip.stage->show();
    releaseInsertButton();
    m_main.Picture4->hide();
    m_main.ScrollPanel->show();
}

// Closes the panel without touching the groups, so fixtures patched by an earlier OK remain.
void InsertPanel::SSCommand5_Click()
{
    m_strip.stage->show();
    releaseInsertButton();
    m_main.Picture4->hide();
    m_main.ScrollPanel->show();
}

void attachPatching(Main &main)
{
    // The strip comes first because the panel keeps a reference to it. Its object name is what
    // FaderStrip::of searches for, so the two strings must stay the same.
    auto *strip = new FaderStrip(main);
    strip->setObjectName(QStringLiteral("FaderStrip"));
    auto *panel = new InsertPanel(main, *strip);
    panel->setObjectName(QStringLiteral("InsertPanel"));
    main.hooks.btnInsert_Click = [panel](bool value) { panel->btnInsert_Click(value); };
}

FaderStrip *FaderStrip::of(const Main &main)
{
    // Finds nothing until attachPatching has named the strip, so callers that may run earlier have
    // to expect nullptr.
    return main.findChild<FaderStrip *>(QStringLiteral("FaderStrip"), Qt::FindDirectChildrenOnly);
}
