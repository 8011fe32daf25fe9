/*
 * Edits a waveform library as plain text and draws the wave it describes. Preview turns the memo's
 * text into bytes, lets wavefiles parse them, puts the result in the generator's second table and
 * has the picture redrawn. Opening a file runs the same preview, and saving writes the same bytes
 * that a preview parses. The document's modified flag decides whether New, Open and close ask
 * about saving; a written file clears it. The controls must exist before FormCreate runs, since it
 * empties the memo and draws a picture.
 */
#include "waveeditor.h"

#include "controls/windowplace.h"

#include "curve.h"
#include "genstate.h"
#include "synthesis.h"
#include "wavefiles.h"

#include "common/imagefile.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"

#include "runtime/cp1252.h"
#include "runtime/textfile.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Wave Editor");
const QString kSaveChanges = QStringLiteral("Save changes to file?");
const QString kNoName = QStringLiteral("*.lib");

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // mimeData() may return null, and a copied image may have data without text; neither can be
    // pasted into the memo.
    return data && data->hasText();
}

} // namespace

TWave_editor1::TWave_editor1(InstrumentGlobals &g, GeneratorState &s, ScopeDialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_g(g)
    , m_s(s)
    , m_dialogs(dialogs)
{
    buildControls();
    platform::setOuterGeometry(this, QRect(180, 140, 470, 330)); // the design place
    FormCreate();
}

void TWave_editor1::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    buildMenu(bar);

    auto *row = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Unwrapped, so a line on the screen is a line to readLibrary, which takes it as a point, a
    // repeat, a gap or a jump.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(true); // Tab goes on to the buttons
    row->addWidget(Memo1, 1);

    auto *right = new QVBoxLayout;
    // The preview with its scale marks beside the lines at one eighth, one
    // half and seven eighths of its height.
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const int imageLeft = 26, imageTop = 4;
    panel->setFixedSize(imageLeft + curve::kWidth + 6, imageTop + curve::kHeight + 6);
    Image1 = new QLabel(panel);
    Image1->setGeometry(imageLeft, imageTop, curve::kWidth, curve::kHeight);
    const std::pair<const char *, int> marks[] = {
        {"+1", curve::kHeight / 8}, {"0", curve::kHeight / 2}, {"-1", curve::kHeight * 7 / 8}};
    for (const auto &[text, y] : marks) {
        auto *mark = new QLabel(QString::fromLatin1(text), panel);
        mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each mark is 16 high and starts 8 above its line, which centres it there; it ends at x =
        // 2 + 21 = 23, three pixels short of the image.
        mark->setGeometry(2, imageTop + y - 8, imageLeft - 5, 16);
    }
    right->addWidget(panel);
    Label4 = new QLabel(QStringLiteral("Two cycles of the wave "), this);
    QSizePolicy keepPlace = Label4->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true); // the buttons stay where they are
    Label4->setSizePolicy(keepPlace);
    Label4->hide();
    right->addWidget(Label4);
    right->addWidget(new QLabel(QStringLiteral("Data points max. 32000"), this));

    const std::pair<const char *, void (TWave_editor1::*)()> buttons[] = {
        {"Open...", &TWave_editor1::SpeedButton1Click},
        {"Preview", &TWave_editor1::SpeedButton4Click},
        {"Save", &TWave_editor1::SpeedButton2Click},
        {"Save As...", &TWave_editor1::SpeedButton3Click},
        {"Close", &TWave_editor1::SpeedButton5Click}};
    auto *grid = new QGridLayout;
    int i = 0;
    for (const auto &[text, handler] : buttons) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setFocusPolicy(Qt::TabFocus); // a click leaves the focus in the memo
        // The init capture copies the member pointer: before C++20 a lambda cannot capture a
        // structured binding by name, and the array behind it is gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
        grid->addWidget(b, i / 2, i % 2);
        ++i;
    }
    right->addLayout(grid);
    right->addStretch();
    row->addLayout(right);
    outer->addLayout(row);
}

void TWave_editor1::buildMenu(QMenuBar *bar)
{
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"), this, [this] { New1Click(); });
    file->addAction(QStringLiteral("&Open"), this, [this] { Open1Click(); });
    file->addAction(QStringLiteral("&Save"), this, [this] { Save1Click(); });
    file->addAction(QStringLiteral("Save &As..."), this, [this] { SaveAs1Click(); });
    file->addAction(QStringLiteral("Save As Bitmap..."), this, [this] { SaveAsBitmap1Click(); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), this, [this] { Exit1Click(); });

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    connect(edit, &QMenu::aboutToShow, this, [this] { Edit1Click(); });
    const auto item = [this, edit](const char *text, QKeySequence keys, void (TWave_editor1::*handler)()) {
        QAction *a = edit->addAction(QString::fromLatin1(text), this, [this, handler] { (this->*handler)(); });
        a->setShortcut(keys);
        return a;
    };
    Undo1 = item("&Undo", QKeySequence::Undo, &TWave_editor1::Undo1Click);
    item("Cu&t", QKeySequence::Cut, &TWave_editor1::Cut1Click);
    item("&Copy", QKeySequence::Copy, &TWave_editor1::Copy1Click);
    Paste1 = item("&Paste", QKeySequence::Paste, &TWave_editor1::Paste1Click);
    item("Select &All", QKeySequence::SelectAll, &TWave_editor1::SelectAll1Click);

    bar->addAction(QStringLiteral("&Help"), this, [this] { Help1Click(); });
}

QPoint TWave_editor1::dialogAt() const
{
    // Relative to the window, so a dialog follows it: at the design place (180, 140) it opens at
    // (280, 220).
    return pos() + QPoint(100, 80);
}

// ---- Life ----

void TWave_editor1::FormCreate()
{
    WaveEditorFileName.clear();
    curve_0();
    m_s.WaveEditorMayClose = true;
}

// The state of a new text, used at creation and by New. The modified flag is cleared after the
// memo, so that emptying it does not count as an edit to be saved.
void TWave_editor1::curve_0()
{
    Memo1->clear();
    Memo1->document()->setModified(false);
    WaveEditorFileName.clear();
    m_saveName = kNoName;
    setWindowTitle(kCaption);
    showPicture(curve::curve_0());
}

void TWave_editor1::curve_1()
{
    showPicture(curve::curve_1(m_s.GenPreviewSamples));
}

void TWave_editor1::showPicture(const QImage &img)
{
    // Kept beside the label's pixmap because Save As Bitmap writes this image.
    m_picture = img;
    Image1->setPixmap(QPixmap::fromImage(img));
}

bool TWave_editor1::modified() const
{
    return Memo1->document()->isModified();
}

// ---- Text and files ----

namespace {

// The memo's lines with CR LF between them, in the files' code page.
QByteArray memoBytes(const QPlainTextEdit *memo)
{
    // Every kind of line end becomes a single LF first; replacing LF directly would turn an
    // existing CR LF into CR CR LF.
    QString text = memo->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return rt::toCp1252(text);
}

} // namespace

void TWave_editor1::SpeedButton4Click()
{
    // The table it writes is the one the generator plays from.
    if (refusedByOwner(m_g.Owners, Ownership::Generator, m_dialogs, QStringLiteral("The preview can be made"),
                       kCaption, dialogAt()))
        return;
    // The resize can only grow the table, and it has to come before the fill, which writes 32767
    // entries without checking the size.
    std::vector<int16_t> &table = m_s.GenSecondBuffer;
    if (table.size() < static_cast<size_t>(GeneratorState::kMemorySize))
        table.resize(GeneratorState::kMemorySize, 0);
    // A text with too few points for a wave then leaves 127 in these entries, not what an earlier
    // preview wrote.
    std::fill(table.begin(), table.begin() + 32767, int16_t(127));

    const wavefiles::LibraryRead read = wavefiles::readLibrary(memoBytes(Memo1));
    // A fault is reported but does not stop the preview: what could be read is still used when it
    // is complete.
    if (read.error)
        m_dialogs.message(QStringLiteral("Error found in data file"), QStringLiteral("Warning"),
                          ScopeDialogs::Kind::Warning, dialogAt());
    if (read.complete()) {
        wavefiles::applyLibrary(read, table);
        m_s.GenSineTableReady = false;
    }
    // The preview is drawn whatever was read.
    if (laske_1) {
        laske_1();
    } else {
        synthesis::laske_1(m_s, {});
        curve_1();
    }
    Label4->show();
}

void TWave_editor1::SpeedButton1Click()
{
    // Opening replaces the text: unsaved changes are asked about first.
    if (!settleChanges(false))
        return;
    const QString path = m_dialogs.openFile(wavefiles::libraryOpenQuestion(m_g.AppFolder));
    if (path.isEmpty())
        return;
    // Read before anything changes: a file that cannot be read leaves the
    // text, its name and the caption as they were.
    QString error;
    const auto text = rt::readTextFile(path, &error);
    if (!text) {
        m_dialogs.message(error, kCaption, ScopeDialogs::Kind::Error, dialogAt());
        return;
    }
    QString t = *text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(t);
    Memo1->document()->setModified(false);
    // The preview reads the memo, not the file, and reports nothing back: even when it is refused
    // or finds a fault, the text stays open under its file's name.
    SpeedButton4Click();
    named(path);
}

void TWave_editor1::named(const QString &path)
{
    WaveEditorFileName = path;
    setWindowTitle(kCaption + QLatin1Char(' ') + QFileInfo(path).fileName());
}

bool TWave_editor1::writeTo(const QString &path)
{
    QString error;
    // On failure the modified flag stays as it was, so unsaved edits are still asked about on the
    // next New, Open or close.
    if (!rt::writeFileAtomic(path, memoBytes(Memo1), &error)) {
        m_dialogs.message(error, kCaption, ScopeDialogs::Kind::Error, dialogAt());
        return false;
    }
    Memo1->document()->setModified(false);
    return true;
}

QString TWave_editor1::saveAsName()
{
    FileQuestion q;
    q.caption = QStringLiteral("Save As");
    q.folder = wavefiles::libFolder(m_g.AppFolder);
    q.filter = QStringLiteral("Library File (*.lib);;All files (*.*)");
    q.defaultSuffix = QStringLiteral("lib");
    q.fileName = WaveEditorFileName.isEmpty() ? m_saveName : QFileInfo(WaveEditorFileName).fileName();
    q.askOverwrite = true;
    return m_dialogs.saveFile(q);
}

bool TWave_editor1::saveTo(const QString &path)
{
    // The name and caption change after a successful write; a failed Save As keeps pointing at the
    // old file.
    if (!writeTo(path))
        return false;
    named(path);
    return true;
}

bool TWave_editor1::saveAs()
{
    const QString path = saveAsName();
    return !path.isEmpty() && saveTo(path);
}

void TWave_editor1::SpeedButton2Click()
{
    if (WaveEditorFileName.isEmpty())
        saveAs();
    else
        writeTo(WaveEditorFileName);
}

void TWave_editor1::SpeedButton3Click()
{
    saveAs();
}

bool TWave_editor1::settleChanges(bool closing)
{
    // A plan with this one question, so that New, Open and this window's own close follow the same
    // path as a quit that asks several windows.
    QuitPlan plan;
    plan.ask([this, closing](QuitPlan::Answer &answer) { return changesQuestion(answer, closing); });
    return plan.run();
}

// Asks now and acts later: the answer carries what Yes or No has to do, and nothing is written or
// given up here. An unmodified text passes with no dialog and nothing added to the answer.
bool TWave_editor1::changesQuestion(QuitPlan::Answer &answer, bool closing)
{
    if (!modified())
        return true;
    switch (m_dialogs.yesNoCancel(kSaveChanges, kCaption, dialogAt())) {
    case ScopeDialogs::Answer::Yes: {
        // A cancelled or failed save keeps the text: nothing goes on.
        const QString path = saveAsName();
        if (path.isEmpty())
            return false;
        // Runs after this function has returned, hence the path by value. A false result reports a
        // failed write.
        answer.save = [this, path] { return saveTo(path); };
        return true;
    }
    case ScopeDialogs::Answer::No:
        // Clearing the flag leaves the text itself in the memo, but it no longer raises the
        // question. For New and Open nothing is cleared: they replace the text themselves or, if
        // the file dialog is cancelled, still need the flag.
        if (closing)
            answer.act = [this] { Memo1->document()->setModified(false); };
        return true;
    case ScopeDialogs::Answer::Cancel:
        break;
    }
    return false;
}

void TWave_editor1::New1Click()
{
    if (settleChanges(false))
        curve_0();
}

void TWave_editor1::SaveAsBitmap1Click()
{
    const FileQuestion q =
        saveQuestion(QStringLiteral("Save As Bitmap"), QDir(m_g.AppFolder).filePath(QStringLiteral("data")),
                     QStringLiteral("Bitmap (*.bmp);;All files (*.*)"), QStringLiteral("bmp"));
    const QString path = m_dialogs.saveFile(q);
    if (path.isEmpty())
        return;
    // Writes the picture last drawn, which can be older than the text: edits do not redraw it
    // until Preview.
    if (const auto error = writeBmp(m_picture, path))
        m_dialogs.message(*error, kCaption, ScopeDialogs::Kind::Error, dialogAt());
}

// ---- Close ----

void TWave_editor1::SpeedButton5Click()
{
    // Goes through closeEvent, so the button, the Exit item and the window frame meet the same
    // question.
    close();
}

bool TWave_editor1::FormCloseQuery()
{
    // Cancel, or Yes without a written file: the edits would be lost, so
    // the window, the generator and the program stay open.
    m_s.WaveEditorMayClose = settleChanges(true);
    return m_s.WaveEditorMayClose;
}

void TWave_editor1::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// ---- Edit ----

void TWave_editor1::Edit1Click()
{
    Undo1->setEnabled(Memo1->document()->isUndoAvailable());
    Paste1->setEnabled(clipboardHasText());
}

void TWave_editor1::Undo1Click()
{
    Memo1->undo();
}

void TWave_editor1::Cut1Click()
{
    Memo1->cut();
}

void TWave_editor1::Copy1Click()
{
    Memo1->copy();
}

void TWave_editor1::Paste1Click()
{
    // Checked again here because the shortcut can arrive without the menu opening first.
    if (clipboardHasText())
        Memo1->paste();
}

void TWave_editor1::SelectAll1Click()
{
    Memo1->selectAll();
}

void TWave_editor1::Help1Click()
{
    if (help)
        help(QStringLiteral("WFG30.chm"), 15, 108, QStringLiteral("WFG30.HLP"), QStringLiteral("Editing_the_Wave"));
}
