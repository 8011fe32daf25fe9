/*
 * Builds the frameless, modal library window and runs its toolbar, its header and the opening,
 * saving and closing of a fixture. The widgets themselves hold the fixture being edited:
 * currentFixture reads them back into a definition for checking and writing, while Replay fills
 * them from a read file, largely through the handlers that the user's clicks reach. Edits raise
 * shared().LibraryModified, which decides whether New, Open and Close ask about saving first.
 * Form_Load fills the lists and the starting fixture and sets m_loaded, without which the test
 * strip sends nothing. Escape and a window close both end at the close button, so they pass the
 * same question and give the tested channels back.
 */
#include "librarywindow.h"

#include "library/fixturefile.h"
#include "library/fixturefiledialogs.h"
#include "library/fixturepictures.h"
#include "library/fixturevalidation.h"
#include "library/libraryartwork.h"
#include "library/librarycontrols.h"
#include "library/librarygeometry.h"

#include "services/artwork.h"
#include "services/dmxdriver.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "runtime/filelookup.h"

#include "controls/windowdrag.h"
#include "controls/windowplace.h"

#include "ornscroller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>

using namespace fixturetables;
using namespace librarygeometry;
using namespace librarycontrols;

namespace {

QPixmap pixmap(const QImage &image)
{
    return QPixmap::fromImage(image);
}

} // namespace

// ---------------------------------------------------------------------------
// Open's replay: the window's own operations, driven by a read definition
// ---------------------------------------------------------------------------

class Library::Replay : public librarylogic::LibraryOperations
{
public:
    explicit Replay(Library &w)
        : w(w)
    {}

    // The two setText calls keep the edit box and the shown name alike. Changing Text1 raises
    // textChanged and so marks the fixture as modified; btnOpen_Click clears that mark after the
    // replay.
    void setFixtureName(const QString &name) override
    {
        w.Text1->setText(name);
        w.Label2[0]->setText(name);
    }
    // The handler is called directly, so caption and pictures follow the type whether or not
    // setting the index raises Click itself.
    void chooseType(int type) override
    {
        w.ImageCombo1->setSelectedIndex(type);
        w.ImageCombo1_Click();
    }
    // Each change handler is called after its value is set, so the captions are right even where
    // the new angle equals the one already there.
    void setAngles(int tilt, int pan, int beam) override
    {
        w.UpDown1->setValue(tilt);
        w.UpDown1_Change();
        w.UpDown2->setValue(pan);
        w.UpDown2_Change();
        w.UpDown3->setValue(beam);
        w.UpDown3_Change();
    }
    void setChannelCount(int count) override
    {
        w.applyCount(count);
        w.BuildChannelRows();
    }
    // Both flags go on and off together. LibraryLoading also makes Form_Load skip its defaults, so
    // a replay that left it on would keep a later load from filling the window.
    void setReplaying(bool on) override
    {
        shared().LibraryLoading = on;
        w.WizardAddMode = on;
    }
    // Image6_Click is given only the function; the row it applies to travels in ChooserRow, which
    // therefore has to be set first.
    void chooseFunction(int row, int function) override
    {
        w.ChooserRow = int16_t(row);
        w.Image6_Click(function);
    }
    // A name for a row that does not exist is dropped, so Text2 is never indexed past the rows
    // that were built.
    void setChannelName(int row, const QString &name) override
    {
        if (w.rowExists(row))
            w.Text2[size_t(row)]->setText(name);
    }
    // WizardRow is set before the effect is picked, so that whatever the selection sets off finds
    // the right row.
    void selectEffect(int row, int effectKind) override
    {
        w.WizardRow = int16_t(row);
        w.ImageCombo2->setSelectedIndex(effectKind);
    }
    // True stands for a press: the click handlers of this window return at once on false.
    void step1Next() override { w.SSRibbon8_Click(true); }
    void selectPicture(int picture) override { w.ImageCombo3->setSelectedIndex(picture); }
    void setPresetBoxes(const QString &name, const QString &first, const QString &last, const QString &deflt) override
    {
        w.Text3->setText(name);
        w.Text4[0]->setText(first);
        w.Text4[1]->setText(last);
        w.Text4[2]->setText(deflt);
    }
    void finish() override { w.SSRibbon13_Click(true); }

private:
    // Not owned. btnOpen_Click makes the replay as a local object, so it is gone long before the
    // window.
    Library &w;
};

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

Library::Library(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Library"));
    setWindowTitle(QStringLiteral("DMX Library"));
    setModal(true);
    resize(WindowWidth, WindowHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // The order matters: the toolbar and header take their pictures from the lists filled here,
    // and the test strip is built inside Picture1, which buildHeader makes.
    fillPictureLists();
    buildToolbar();
    buildHeader();
    buildTestStrip();
    buildRowsPanel();
    buildChooser();
    buildWizard();
    // A drag on the band or the body outside the controls moves the window.
    platform::WindowDrag::install(*this);
}

// Widgets made with a parent are deleted by Qt along with the window, so nothing is deleted by
// hand here.
Library::~Library() = default;

void Library::fillPictureLists()
{
    for (int n = 1; n <= 10; ++n)
        ImageList1.add(libraryartwork::typePicture(n));
    for (int n = 1; n <= FunctionIconCount; ++n)
        ImageList2.add(fixturepictures::functionIcon(n));
    // The toolbar code uses these by number: 1 to 6 are the normal and hover pairs of New, Open
    // and Save, 10 and 11 the pair of the test button, 12 and 13 the closed and open state of the
    // test strip. Adding a picture in between would shift them all.
    for (int n = 1; n <= 13; ++n)
        ImageList3.add(libraryartwork::toolbarPicture(n));
    for (int n = 1; n <= EffectPictureCount; ++n)
        imgColors.add(fixturepictures::effectPicture(n));
    ImageList1.setMaskColor(Qt::white);
    imgColors.setMaskColor(Qt::white);
}

void Library::buildToolbar()
{
    Picture6 = new QWidget(this);
    Picture6->setGeometry(0, 0, WindowWidth, ToolbarHeight);
    const struct
    {
        // A reference to the member pointer, so the assignment in the loop below sets btnNew,
        // btnOpen and btnSave themselves.
        platform::PictureButton *&button;
        int picture;
        int left;
        const char *tip;
    } files[] = {
        {btnNew, 1, 10, "Create a new Fixture"},
        {btnOpen, 3, 46, "Open an existing Fixture"},
        {btnSave, 5, 82, "Save this Fixture"},
    };
    for (const auto &f : files) {
        f.button = new platform::PictureButton(Picture6);
        f.button->setGeometry(f.left, 6, 31, 31);
        f.button->setPicture(ImageList3.picture(f.picture));
        f.button->setToolTip(QString::fromLatin1(f.tip));
        // The hover handlers outlive the local table, so they capture copies of the number and the
        // button and not the entry f. The hover picture is the next one in the list: Open shows 3
        // and changes to 4 under the mouse.
        const int normal = f.picture;
        platform::PictureButton *b = f.button;
        connect(b, &platform::PictureButton::HoverEnter, this,
                [this, b, normal] { b->setPicture(ImageList3.picture(normal + 1)); });
        connect(b, &platform::PictureButton::HoverLeave, this,
                [this, b, normal] { b->setPicture(ImageList3.picture(normal)); });
    }
    connect(btnNew, &platform::PictureButton::Click, this, &Library::btnNew_Click);
    connect(btnOpen, &platform::PictureButton::Click, this, &Library::btnOpen_Click);
    connect(btnSave, &platform::PictureButton::Click, this, &Library::btnSave_Click);

    btnSlider = new platform::PictureButton(Picture6);
    btnSlider->setGeometry(twips(5490), twips(75), twips(495), twips(495));
    btnSlider->setPicture(ImageList3.picture(10));
    btnSlider->setToolTip(QStringLiteral("Test this Fixture"));
    connect(btnSlider, &platform::PictureButton::HoverEnter, this,
            [this] { btnSlider->setPicture(ImageList3.picture(11)); });
    connect(btnSlider, &platform::PictureButton::HoverLeave, this,
            [this] { btnSlider->setPicture(ImageList3.picture(10)); });
    connect(btnSlider, &platform::PictureButton::Click, this, &Library::btnSlider_Click);

    Picture7 = new QLabel(Picture6);
    Picture7->setGeometry(twips(5490) + 38, 13, 16, 16);
    // Starts with the picture for a closed strip; CreateSliders changes it to 13 and
    // closeTestStrip back to 12.
    Picture7->setPixmap(pixmap(ImageList3.picture(12)));

    SSRibbon14 = new platform::PictureButton(Picture6);
    SSRibbon14->setToolTip(QStringLiteral("Close the DMX Library"));
    SSRibbon14->setPicture(artwork::titleButtonPicture(5));
    SSRibbon14->setGeometry(WindowWidth - 26, 10, 16, 14);
    connect(SSRibbon14, &platform::PictureButton::Click, this, &Library::SSRibbon14_Click);
}

void Library::buildHeader()
{
    Picture1 = new QWidget(this);
    Picture1->setGeometry(0, ToolbarHeight, WindowWidth, HeaderHeight);
    // The header's controls, hidden together while the test strip covers them.
    m_headerContent = new QWidget(Picture1);
    m_headerContent->setGeometry(Picture1->rect());
    QWidget *const header = m_headerContent;
    // Only indexes 0 to 5 are filled in this method. The others are null until something else sets
    // them, so they cannot be used before that.
    Label1.assign(12, nullptr);
    Label2.assign(1, nullptr);

    SSRibbon2 = ribbon(header, QStringLiteral("Name:"), QRect(16, 12, 60, 24));
    connect(SSRibbon2, &platform::PictureButton::Click, this, &Library::SSRibbon2_Click);
    auto *name = new NameDisplay(header);
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    name->setFont(big);
    // As tall as the font's letters need, centred on the Name button.
    const int nameHeight = std::max(24, QFontMetrics(big).height() + 2);
    // The Name button spans 12 to 36, so its middle is at 24. A height of 24 gives a top of 12, a
    // height of 30 gives 9, and both stay centred on it.
    name->setGeometry(86, 24 - nameHeight / 2, 360, nameHeight);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label2[0] = name;
    Label1[5] = label(header, QStringLiteral("Please give a name:"), QRect(86, 12, 130, 24));
    Text1 = new QLineEdit(header);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(218, 12, 220, 24);
    // textChanged also comes from setText and clear in code, not just from typing. Code that fills
    // the box for a fresh fixture must therefore clear the flag afterwards.
    connect(Text1, &QLineEdit::textChanged, this, [] { shared().LibraryModified = true; });
    // textEdited comes only from the user's own editing, so the setText inside does not call this
    // handler again.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString one = librarylogic::firstLineOf(text);
        if (one != text)
            Text1->setText(one);
    });
    SSRibbon1 = new platform::PictureButton(header);
    SSRibbon1->setPicture(libraryartwork::confirmPicture());
    SSRibbon1->setGeometry(444, 14, 20, 20);
    SSRibbon1->setToolTip(QStringLiteral("Take this name"));
    connect(SSRibbon1, &platform::PictureButton::Click, this, &Library::SSRibbon1_Click);
    // Return in the name box takes the name, as the tick does.
    connect(Text1, &QLineEdit::returnPressed, this, [this] { platform::DialogKeys::pressButton(SSRibbon1); });
    // Needs the name display, its caption, the edit box and the tick, so it cannot move above
    // their creation.
    setNameMode(false);

    Label1[0] = label(header, QStringLiteral("Type: Moving Head"), QRect(16, 48, 220, 22));
    SSRibbon15 = ribbon(header, QStringLiteral("Change"), QRect(240, 47, 64, 24));
    connect(SSRibbon15, &platform::PictureButton::Click, this, &Library::SSRibbon15_Click);
    ImageCombo1 = new platform::ImageCombo(header);
    ImageCombo1->setImageList(&ImageList1);
    ImageCombo1->setIconSize(QSize(24, 24));
    ImageCombo1->setGeometry(16, 74, 220, 30);
    ImageCombo1->hide();
    connect(ImageCombo1, &platform::ImageCombo::Click, this, [this](int) { ImageCombo1_Click(); });

    const int imageTop = 108;
    const int captionTop = 162;
    auto picture = [&](int left, int n) {
        auto *l = new QLabel(header);
        l->setGeometry(left, imageTop, 48, 48);
        l->setPixmap(pixmap(ImageList1.picture(n)));
        return l;
    };
    Image1 = picture(40, 1);
    Image2 = picture(210, 2);
    Image3 = picture(380, 3);
    Image4 = picture(550, 4);
    auto spinner = [&](int left, int max, int value) {
        auto *u = new platform::UpDown(0, header);
        u->setRange(0, max);
        u->setValue(value);
        u->setGeometry(left, captionTop - 2, 17, 24);
        return u;
    };
    Label1[1] = label(header, QStringLiteral("Channels: 4"), QRect(16, captionTop, 110, 20), Qt::AlignRight);
    UpDown4 = spinner(130, MaxFixtureChannels, 4);
    Label1[2] = label(header, QStringLiteral("Tilt Angle: 300°"), QRect(166, captionTop, 124, 20), Qt::AlignRight);
    UpDown1 = spinner(294, 360, 300);
    Label1[4] = label(header, QStringLiteral("Pan Angle: 360°"), QRect(336, captionTop, 124, 20), Qt::AlignRight);
    UpDown2 = spinner(464, 360, 360);
    Label1[3] = label(header, QStringLiteral("Beam Angle: 12°"), QRect(506, captionTop, 124, 20), Qt::AlignRight);
    UpDown3 = spinner(634, 360, 12);
    // Connected only after the spinners have their starting values, so building the header runs no
    // change handler. The captions above therefore spell out the same numbers: 4 channels, 300,
    // 360 and 12 degrees. Change a start value and its caption together.
    connect(UpDown1, &platform::UpDown::Change, this, [this](int) { UpDown1_Change(); });
    connect(UpDown2, &platform::UpDown::Change, this, [this](int) { UpDown2_Change(); });
    connect(UpDown3, &platform::UpDown::Change, this, [this](int) { UpDown3_Change(); });
    connect(UpDown4, &platform::UpDown::Change, this, [this](int) { UpDown4_Change(); });
}

// ---------------------------------------------------------------------------
// Load
// ---------------------------------------------------------------------------

void Library::Form_Load()
{
    // While a fixture is being replayed the defaults are skipped, since they would overwrite what
    // the replay has already put in the window.
    if (!shared().LibraryLoading) {
        shared().HelpFile = rt::programFolder() + QStringLiteral("/help/DMXShowdeck.chm");
        dmxdevice::SetChannelCount(512);
        for (QWidget *panel : {Picture3, Picture4, Picture5})
            panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
        ImageCombo1->clearItems();
        for (const FixtureTypeInfo &t : fixtureTypes())
            ImageCombo1->addItem(QString::fromLatin1(t.key), QString::fromLatin1(t.text), t.comboIcon);
        ImageCombo1->setSelectedIndex(1);
        applyCount(4);
        BuildChannelRows();
        SV1->move(0, 0);
        ImageCombo2->clearItems();
        for (const PresetEffectInfo &e : presetEffects())
            ImageCombo2->addItem(QString::fromLatin1(e.key), QString::fromLatin1(e.text), e.icon);
        ImageCombo2->setSelectedIndex(1);
        UpDown6->setValue(1);
        // Called directly so that the strip's start text and fader addresses are set even if the
        // spinner already stood at 1.
        UpDown6_Change();
    }
    // Set on both paths, and last: Channel_Scroll ignores fader moves until then, so filling the
    // window sends no levels.
    m_loaded = true;
}

// ---------------------------------------------------------------------------
// Toolbar
// ---------------------------------------------------------------------------

void Library::btnNew_Click(bool value)
{
    if (!value)
        return;
    // Yes ends this press after the save attempt, whether or not a file was written; the fixture
    // stays in the window and New has to be pressed again. Only no, or an unmodified fixture,
    // leads to the emptying below.
    if (shared().LibraryModified && MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?"))) {
        btnSave_Click(true);
    } else {
        // Before the count changes: the strip's faders were made for the old channel count, and
        // their tested channels are given back by the addresses those faders hold.
        closeTestStrip();
        applyCount(4);
        Text1->clear();
        Label2[0]->clear();
        BuildChannelRows();
        // Last, because clearing the name box above marks the fixture as modified again.
        shared().LibraryModified = false;
    }
    btnNew->setPicture(ImageList3.picture(1));
    btnNew->setValue(false);
}

void Library::btnOpen_Click(bool value)
{
    if (!value)
        return;
    // Each way out after the first check goes through this, or the button would stay pressed or
    // the hourglass would stay on.
    const auto end = [this] {
        m_hourglass.set(false);
        btnOpen->setPicture(ImageList3.picture(3));
        btnOpen->setValue(false);
    };
    if (shared().LibraryModified && MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?"))) {
        if (!Text1->text().isEmpty())
            btnSave_Click(true);
        else
            MessageDialog(QStringLiteral("OK"), QStringLiteral("You must give a name for this Fixture!"));
        end();
        return;
    }
    // The flag stays until a file is taken: a cancelled dialog or a damaged
    // file leaves the fixture and its changes as they were.
    const QString path = dialogs().chooseOpenFile(this, libraryFolder(), m_fixtureFile);
    if (path.isEmpty()) {
        end();
        return;
    }
    m_hourglass.set(true);
    const FixtureReadResult read = readFixtureFile(path);
    if (read.status == FixtureReadResult::Status::Unreadable || read.status == FixtureReadResult::Status::Damaged) {
        // Off before the message, which waits for the user.
        m_hourglass.set(false);
        MessageDialog(QStringLiteral("OK"), read.error);
        end();
        return;
    }
    // Only now, with a readable file in hand, is the strip closed; a cancelled dialog or a damaged
    // file leaves it open with its tested levels.
    closeTestStrip();
    Replay replay(*this);
    librarylogic::replayFixture(read.definition, replay);
    // The replay runs the same handlers as the user's edits, and those raise the flag, so it can
    // be cleared only after the replay.
    shared().LibraryModified = false;
    m_fixtureFile = path;
    m_hourglass.set(false);
    // Extra content is no failure: the fixture has been loaded by now and the message only
    // informs.
    if (read.status == FixtureReadResult::Status::ExtraContent)
        MessageDialog(QStringLiteral("OK"), read.error);
    end();
}

void Library::btnSave_Click(bool value)
{
    if (!value)
        return;
    const auto end = [this] {
        btnSave->setPicture(ImageList3.picture(5));
        btnSave->setValue(false);
    };
    // An empty name stops the save before the fixture is checked or a file asked for, and opens
    // the name box for typing.
    if (Text1->text().isEmpty()) {
        MessageDialog(QStringLiteral("OK"), QStringLiteral("You must give a name for this Fixture!"));
        end();
        Text1->clear();
        setNameMode(true);
        Text1->setFocus();
        return;
    }
    ValidateFixture();
    // ValidateFixture reports through this member: true means the user chose to go back to the
    // fixture.
    if (SaveCancelled) {
        end();
        return;
    }
    const QString path = dialogs().chooseSaveFile(this, libraryFolder(), m_fixtureFile);
    if (path.isEmpty()) {
        end();
        return;
    }
    QString error;
    // The flag and the remembered path change only after a successful write. After a failure the
    // fixture still counts as modified, and the next dialog is given the earlier path.
    if (writeFixtureFile(path, currentFixture(), &error)) {
        shared().LibraryModified = false;
        m_fixtureFile = path;
    } else
        MessageDialog(QStringLiteral("OK"), QStringLiteral("The fixture could not be saved.\n") + error);
    end();
}

void Library::SSRibbon14_Click(bool value)
{
    if (!value)
        return;
    // An open chooser goes without a choice: opened again, the window shows
    // no chooser over Name and Type.
    putAwayChooser();
    // Only the fixture's own changes are asked about here, and only they
    // are cleared: the show's unsaved changes stay marked.
    if (shared().LibraryModified && MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?"))) {
        // After yes the window stays open, whether or not the save went through; closing takes
        // another press.
        btnSave_Click(true);
        SSRibbon14->setValue(false);
        return;
    }
    shared().LibraryModified = false;
    // The tested channels go back to the main window's levels.
    closeTestStrip();
    // closeEvent normally refuses and presses the close button instead. With this set it accepts,
    // so a close event raised while hiding does not start this handler again.
    m_hiding = true;
    done(QDialog::Accepted);
    hide();
    m_hiding = false;
    SSRibbon14->setValue(false);
}

// ---------------------------------------------------------------------------
// Validation
// ---------------------------------------------------------------------------

void Library::ValidateFixture()
{
    SaveCancelled = false;
    const QStringList problems = fixtureProblems(currentFixture());
    if (problems.isEmpty())
        return;
    // Set just around this one message, so that later messages appear in their usual form.
    shared().MessageUseTextBox = true;
    const bool mend = MessageDialog(QStringLiteral("YesNo"), fixtureProblemsQuestion(problems));
    shared().MessageUseTextBox = false;
    // Yes stops the save so the problems can be mended; no lets the fixture be written with them.
    SaveCancelled = mend;
}

FixtureDefinition Library::currentFixture() const
{
    librarylogic::HeaderContent h;
    h.name = Text1->text();
    h.type = ImageCombo1->selectedIndex();
    h.tilt = UpDown1->value();
    h.pan = UpDown2->value();
    h.beam = UpDown3->value();
    h.count = UpDown4->value();
    std::vector<librarylogic::RowContent> rows;
    // The spinner's count may be ahead of the rows built so far. With a count of 6 and 4 rows, 4
    // rows are read, while h.count still says 6. SSCommand1, Text2 and ListView1 must have at
    // least as many entries as Label5.
    const int n = std::min(h.count, int(Label5.size()));
    rows.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        librarylogic::RowContent row;
        row.functionTag = SSCommand1[size_t(r)]->property("Tag").toString();
        row.name = Text2[size_t(r)]->text();
        const platform::ListView &list = *ListView1[size_t(r)];
        row.items.reserve(size_t(list.count()));
        // List items are numbered from 1, and each is copied into the row without a null check, so
        // the loop must stay within 1 to count().
        for (int i = 1; i <= list.count(); ++i)
            row.items.push_back(*list.item(i));
        rows.push_back(std::move(row));
    }
    return librarylogic::fixtureFromRows(h, rows);
}

// ---------------------------------------------------------------------------
// Name, type and angles
// ---------------------------------------------------------------------------

void Library::setNameMode(bool entry)
{
    Label2[0]->setVisible(!entry);
    Label1[5]->setVisible(entry);
    Text1->setVisible(entry);
    SSRibbon1->setVisible(entry);
}

bool Library::nameEntryMode() const
{
    // isHidden tells whether the box itself was hidden by setNameMode. isVisible would also be
    // false while the test strip covers the header or the window is closed.
    return !Text1->isHidden();
}

void Library::SSRibbon2_Click(bool value)
{
    if (!value)
        return;
    // Saving reads Text1 and not the name display, so from here on a save asks for a name until
    // one is typed.
    Text1->clear();
    setNameMode(true);
    Text1->setFocus();
    SSRibbon2->setValue(false);
}

void Library::SSRibbon1_Click(bool value)
{
    if (!value)
        return;
    Label2[0]->setText(Text1->text());
    setNameMode(false);
    SSRibbon1->setValue(false);
}

void Library::SSRibbon15_Click(bool value)
{
    if (!value)
        return;
    ImageCombo1->setText(QStringLiteral("Please make your choice:"));
    ImageCombo1->show();
    ImageCombo1->raise();
    SSRibbon15->setValue(false);
}

void Library::ImageCombo1_Click()
{
    // An index without a table entry leaves caption and pictures as they were, but still marks the
    // fixture as modified and puts the list away.
    if (const FixtureTypeInfo *t = fixtureType(ImageCombo1->selectedIndex())) {
        QLabel *images[4] = {Image1, Image2, Image3, Image4};
        // A picture number of 0 means no change: for a type with 2, 0, 0, 5 only the first and
        // last image are replaced, and the middle two keep their old pictures.
        for (int i = 0; i < 4; ++i)
            if (t->pictures[size_t(i)] != 0)
                images[i]->setPixmap(pixmap(ImageList1.picture(t->pictures[size_t(i)])));
        Label1[0]->setText(QString::fromLatin1(t->caption));
        for (QWidget *w : {static_cast<QWidget *>(Label1[2]), static_cast<QWidget *>(Label1[4]),
                           static_cast<QWidget *>(Image2), static_cast<QWidget *>(Image3)})
            w->setVisible(t->showsTiltAndPan);
    }
    shared().LibraryModified = true;
    ImageCombo1->hide();
}

void Library::UpDown1_Change()
{
    Label1[2]->setText(QStringLiteral("Tilt Angle: %1°").arg(UpDown1->value()));
    shared().LibraryModified = true;
}

void Library::UpDown2_Change()
{
    // The captions do not follow the spinners' order: tilt is Label1[2], pan is Label1[4] and beam
    // is Label1[3].
    Label1[4]->setText(QStringLiteral("Pan Angle: %1°").arg(UpDown2->value()));
    shared().LibraryModified = true;
}

void Library::UpDown3_Change()
{
    Label1[3]->setText(QStringLiteral("Beam Angle: %1°").arg(UpDown3->value()));
    shared().LibraryModified = true;
}

// ---------------------------------------------------------------------------
// Dialogs and the rest
// ---------------------------------------------------------------------------

void Library::setDialogs(FixtureFileDialogs *dialogs)
{
    // The pointer is not owned, so the dialogs must outlive their use here. Passing null brings
    // back the desktop dialogs.
    m_dialogs = dialogs;
}

FixtureFileDialogs &Library::dialogs()
{
    if (m_dialogs)
        return *m_dialogs;
    // Made at the first request and kept for the later ones.
    if (!m_desktopDialogs)
        m_desktopDialogs = std::make_unique<QtFixtureFileDialogs>();
    return *m_desktopDialogs;
}

QString Library::libraryFolder() const
{
    return rt::programFolder() + QStringLiteral("/DMXlibrary");
}

void Library::reject()
{
    // The innermost step goes first, wherever the keyboard is.
    for (QWidget *panel : {static_cast<QWidget *>(SV1), Picture5, Picture4, Picture3})
        if (panel->isVisible()) {
            // The panel gets the key as if it had the focus, so its own handling of Escape decides
            // what happens. sendEvent returns only after delivery, which is why a local event is
            // enough.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(panel, &escape);
            return;
        }
    // QDialog's own reject is not called, since it would close the window without the question
    // about changes and without giving back the tested channels.
    SSRibbon14->setValue(true);
}

void Library::closeEvent(QCloseEvent *event)
{
    if (m_hiding) {
        event->accept();
        return;
    }
    // The window system's close request is refused and turned into a press of the close button,
    // which then hides the window itself if nothing is left to save.
    event->ignore();
    SSRibbon14->setValue(true);
}

void Library::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 102, 153));
    p.fillRect(QRect(0, 0, width(), ToolbarHeight), QColor(10, 34, 58));
    // geometry() is in the parent's coordinates, so this area fits only while Picture2 is a direct
    // child of the window.
    p.fillRect(Picture2->geometry(), QColor(0, 86, 130));
    p.setPen(QColor(150, 196, 228));
    // A one pixel pen draws the right and bottom edges one pixel outside the given size; taking 1
    // off each keeps the whole frame within the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Library::mousePressEvent(QMouseEvent *event)
{
    // Dragging the band or the body moves the window (WindowDrag).
    event->accept();
}
