// Every window and dialog of benchscope keeps the platform's window habits
// (support/windowhabits.h). The program is made as it runs, and each window
// is opened through the program's own entry points: every menu item and
// button of every window shown is pressed, and every window that shows
// after it, modal or not, is checked as it shows, framed by the window
// manager. A window added later behind any entry is checked without new
// test code. Escape is given to every window but the instrument windows:
// it closes it, answers no question No and throws no typed text away; and
// Delete in every list or text box asks first or can be undone.
//
// An exemption names one window, one habit and the one fault it lets off
// (the control, where the fault is about one), and says why; one that
// matches no fault any more fails the test, as does an entry the walk is
// told not to press that no window offers.

#include "wm/wmsupport.h"

#include "support/windowhabits.h"

#include "app.h"
#include "bode/tbode_plot.h"
#include "generator/commform.h"
#include "generator/comport.h"
#include "generator/genstate.h"
#include "generator/tform900.h"
#include "generator/wavesequence.h"
#include "common/ownership.h"
#include "instruments/support/acquisitiontext.h"
#include "instruments/support/ptypeer.h"
#include "hardware/calibrationwindows.h"
#include "hardware/hardwaredialog.h"
#include "generator/tform1_fgen.h"
#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "recorder/tform1_rec.h"
#include "remote/remotecommand.h"
#include "remote/tformx1.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/speedbutton.h"
#include "sharedmem/sharedblock.h"

#include "controls/urlopener.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QShortcut>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// The instrument windows stand on their own (each opens from the others'
// buttons and may outlive them): no owner, and the mouse first, as the
// original's main windows were. Their menus and buttons are walked, their
// titles checked. By kind: the oscilloscope's title names its mode.
const std::pair<const char *, const char *> kMainWindows[] = {{"TForm1", "Oscilloscope"},
                                                              {"TForm1_fgen", "Function Generator"},
                                                              {"TBode_plot", "Bode Plotter"},
                                                              {"TForm1_rec", "Transient Recorder"}};

// Tool windows that stay open beside their instrument window while the user
// works on: left open through the walk, and opened before the rest of their
// window's entries, so that every window opened after them is checked
// against them (nothing of theirs may cover it).
const QStringList kStayOpen = {QStringLiteral("Add Text"), QStringLiteral("Wave Sequence"),
                               QStringLiteral("Waveform Parameters")};

// Entries pressed after the rest of their window's: they take the window's
// place or close it.
const QStringList kLast = {QStringLiteral("Transient Recorder"),
                           QStringLiteral("Bode Plotter"),
                           QStringLiteral("Oscilloscope"),
                           QStringLiteral("Close"),
                           QStringLiteral("Exit"),
                           QStringLiteral("OK"),
                           QStringLiteral("Cancel")};

// Entries the walk leaves alone, "<window> > <entry>", and why. Each must be
// offered by the window it names.
struct Unpressed
{
    const char *entry;
    const char *why;
};
const Unpressed kNotPressed[] = {
    {"Oscilloscope > Exit", "ends the program"},
    {"Oscilloscope > Exit to Menu", "ends the program"},
    {"Transient Recorder > Exit", "ends the program"},
    {"Transient Recorder > Exit to Menu", "ends the program"},
    // These run until Stop is pressed, inside their press: the walk would
    // wait for ever. Their windows (the automatic scale's notice) are
    // reached below through the program's entry points.
    {"Oscilloscope > Run", "runs the oscilloscope until Stop"},
    {"Transient Recorder > Run", "records until Stop"},
    {"Bode Plotter > Start", "sweeps, running the oscilloscope, until Stop"},
    {"Bode Plotter > Automatic Voltage Scale", "measures, running the oscilloscope, until switched off"},
};

// Faults a window is let off: one window, one habit, one fault of it (which
// names the control where it is about one), and why.
struct Exemption
{
    const char *window; // as the walk names it
    const char *habit;
    const char *fault;
    const char *why;
};
const Exemption kExempt[] = {
    {"Extended calibration time [TForm9]", "owner", "no owner",
     "the wait at start-up comes before any instrument window that could own it"},
    {"Bode Plotter", "covered", "Spectrum Analyzer covers Start / Stop",
     "shown again by the recorder's way back as it stood, under the scope that the user left on top and that "
     "takes the recorder's place; at the walk's places the two overlap"},
};

// Every window and dialog the walk must reach, by the name check() gives it
// (its title, and its kind where titles are shared).
const QStringList kMustReach = {
    QStringLiteral("Add Text [QWidget]"),
    QStringLiteral("Bode Plotter"),
    QStringLiteral("Bode Plotter [TOKBottomDlg_1]"),
    QStringLiteral("Color [TBtnBottomDlg2]"),
    QStringLiteral("Color [TBtnBottomDlg_21]"),
    QStringLiteral("Color [TBtnBottomDlg_2]"),
    QStringLiteral("Communication Settings [TCommFrm]"),
    QStringLiteral("Extended calibration time [TForm9]"),
    QStringLiteral("File Error [QDialog] no such file.txt  could"),
    QStringLiteral("Fine Tune [TForm8]"),
    QStringLiteral("Frequency Step [TOKRightDlg_2]"),
    QStringLiteral("Function Generator"),
    QStringLiteral("Function Generator [TBtnBottomDlg_fgen]"),
    QStringLiteral("Function Generator: edit of the RMS"),
    QStringLiteral("Function Generator: edit of the amplitude"),
    QStringLiteral("Function Generator: edit of the frequency"),
    QStringLiteral("Function Generator: edit of the offset"),
    QStringLiteral("Function generator [TAboutBox_fgen]"),
    QStringLiteral("Help [QMessageBox] The help could not be op from Bode Plotter > Help"),
    QStringLiteral("Help [QMessageBox] The help could not be op from Function Generator > Contents"),
    QStringLiteral("Help [QMessageBox] The help could not be op from Oscilloscope > Contents"),
    QStringLiteral("Help [QMessageBox] The help could not be op from Oscilloscope > Setting up the parallel port"),
    QStringLiteral("Help [QMessageBox] The help could not be op from Transient Recorder > Contents"),
    QStringLiteral("Help [QMessageBox] The help could not be op from Wave Editor > Help"),
    QStringLiteral("Help [QMessageBox] The help could not be op from Wave Sequence > Help"),
    QStringLiteral("Help [QMessageBox] The help could not be op from Waveform Parameters > Help"),
    QStringLiteral("Information [QMessageBox] Vector Averaging mode:"),
    QStringLiteral("More Functions [TBtnBottomDlg1_fgen]"),
    QStringLiteral("Open Data [QFileDialog] Text file (*.txt) from Bode Plotter > Open Data..."),
    QStringLiteral("Open Image [QFileDialog] Bitmap file (*.bmp) from Bode Plotter > Open Image..."),
    QStringLiteral("Open [QFileDialog] Bitmaps (*.bmp) from Oscilloscope > Open Image..."),
    QStringLiteral("Open [QFileDialog] Bitmaps (*.bmp) from Transient Recorder > Open Image..."),
    QStringLiteral("Open [QFileDialog] Library File (*.LIB *.lib) from Wave Editor > Open"),
    QStringLiteral("Open [QFileDialog] Library File (*.LIB *.lib) from Wave Editor > Open..."),
    QStringLiteral("Open [QFileDialog] Setup file (*.set) from Oscilloscope > Recall Settings..."),
    QStringLiteral("Open [QFileDialog] Setup file (*.set) from Transient Recorder > Recall Settings..."),
    QStringLiteral("Open [QFileDialog] Text file (*.txt) from Oscilloscope > Open DSO Data..."),
    QStringLiteral("Open [QFileDialog] Text file (*.txt) from Transient Recorder > Open Data..."),
    QStringLiteral("Oscilloscope"),
    QStringLiteral("Oscilloscope [QDialog] No hardware response!"),
    QStringLiteral("Oscilloscope [QDialog] Oscilloscope"),
    QStringLiteral("Oscilloscope [QDialog] The 1GS/s sampling mode"),
    QStringLiteral("Oscilloscope [QMessageBox] Please make sure that al"),
    QStringLiteral("Oscilloscope [QMessageBox] Software runs now in Dem"),
    QStringLiteral("Oscilloscope [QMessageBox] Software runs now in dem"),
    QStringLiteral("Oscilloscope [TBtnBottomDlg]"),
    QStringLiteral("Phase Plot Info: [QMessageBox] To get the Phase Plot:"),
    QStringLiteral("Print Preview [QDialog] Caption:"),
    QStringLiteral("Print Setup [QPrintDialog]"),
    QStringLiteral("Save As Bitmap [QFileDialog] Bitmap (*.bmp) from Wave Editor > Save As Bitmap..."),
    QStringLiteral("Save As [QFileDialog] Bitmap file (*.bmp) from Oscilloscope > Save Image..."),
    QStringLiteral("Save As [QFileDialog] Bitmap file (*.bmp) from Transient Recorder > Save Image..."),
    QStringLiteral("Save As [QFileDialog] Library File (*.lib) from Wave Editor > Save"),
    QStringLiteral("Save As [QFileDialog] Library File (*.lib) from Wave Editor > Save As..."),
    QStringLiteral("Save As [QFileDialog] Setup file (*.set) from Oscilloscope > Save Settings..."),
    QStringLiteral("Save As [QFileDialog] Setup file (*.set) from Transient Recorder > Save Settings..."),
    QStringLiteral("Save As [QFileDialog] Text file (*.txt) from Oscilloscope > Save FFT Data..."),
    QStringLiteral("Save As [QFileDialog] Text file (*.txt) from Transient Recorder > AutoSave Data..."),
    QStringLiteral("Save As [QFileDialog] Text file (*.txt) from Wave Sequence > Save As..."),
    QStringLiteral("Save Data [QFileDialog] Text file (*.txt) from Bode Plotter > Save Data..."),
    QStringLiteral("Save Image [QFileDialog] Bitmap file (*.bmp) from Bode Plotter > Save Image..."),
    QStringLiteral("Select Color [QColorDialog] for Color [TBtnBottomDlg2]"),
    QStringLiteral("Select Color [QColorDialog] for Color [TBtnBottomDlg_21]"),
    QStringLiteral("Select Color [QColorDialog] for Color [TBtnBottomDlg_2]"),
    QStringLiteral("Spectrum Analyzer"),
    QStringLiteral("Transient Recorder"),
    QStringLiteral("Transient Recorder [QDialog] Transient Recorder"),
    QStringLiteral("Wait Time [TOKRightDlg_1]"),
    QStringLiteral("Warning [QMessageBox] Error on line 1 of the i"),
    QStringLiteral("Wave Editor [TWave_editor1]"),
    QStringLiteral("Wave Sequence [QMessageBox] The text in the edit win"),
    QStringLiteral("Wave Sequence [TForm900]"),
    QStringLiteral("Waveform Parameters [TForm_99]"),
};

QString plain(const QString &text)
{
    return QString(text).remove(QLatin1Char('&')).trimmed();
}

bool isMain(const QWidget *w)
{
    return std::any_of(std::begin(kMainWindows), std::end(kMainWindows),
                       [w](const auto &m) { return w->inherits(m.first); });
}

// Qt's own dialogs work the keyboard as Qt makes them.
bool isQtsOwn(const QWidget *w)
{
    return qobject_cast<const QFileDialog *>(w) || qobject_cast<const QPrintDialog *>(w) ||
           qobject_cast<const QColorDialog *>(w) || w->inherits("QPageSetupDialog");
}

bool notPressed(const QString &entry)
{
    return std::any_of(std::begin(kNotPressed), std::end(kNotPressed),
                       [&entry](const Unpressed &u) { return entry == QLatin1String(u.entry); });
}

// The lists, grids and text boxes of a window that Delete works in.
QList<QWidget *> listsOf(const QWidget &window)
{
    QList<QWidget *> found;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->window() != &window || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus ||
            qobject_cast<QHeaderView *>(w))
            continue;
        if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            found << w;
    }
    return found;
}

// What a list, grid or text box holds.
QString contentsOf(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return edit->toPlainText();
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return edit->toPlainText();
    QStringList cells;
    if (const auto *view = qobject_cast<const QAbstractItemView *>(w); view && view->model()) {
        const QAbstractItemModel &m = *view->model();
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                cells << m.index(r, c).data().toString();
    }
    return cells.join(QLatin1Char('\t'));
}

// The text box a user types into first: the first editable one shown.
QPlainTextEdit *typingBox(const QWidget &window)
{
    for (QPlainTextEdit *e : window.findChildren<QPlainTextEdit *>())
        if (e->window() == &window && e->isVisible() && e->isEnabled() && !e->isReadOnly())
            return e;
    return nullptr;
}

// A question without Cancel: it waits for Yes or No, which Escape never
// gives for the user.
bool waitsForAnswer(const QWidget &w)
{
    const auto *box = qobject_cast<const QMessageBox *>(&w);
    if (!box)
        return false;
    bool no = false;
    for (QAbstractButton *b : box->buttons()) {
        const QMessageBox::ButtonRole role = box->buttonRole(b);
        if (role == QMessageBox::RejectRole)
            return false;
        no = no || role == QMessageBox::NoRole;
    }
    return no;
}

// Notes every window that shows, for the walk to ask after.
class ShowWatch : public QObject
{
public:
    QList<QPointer<QWidget>> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && !qobject_cast<QMenu *>(w) && type != Qt::Popup && type != Qt::ToolTip &&
                type != Qt::Desktop && !shown.contains(w))
                shown << w;
        }
        return false;
    }
};

class AllWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wmtest::requireWindowManager();
        // The help viewer refuses every page: the program's notice shows.
        platform::setUrlOpener([](const QUrl &) { return false; });
        QFile ini(QStringLiteral("Oscivue.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Menu_220]\r\nHWdialog=0\r\n[Hardware]\r\nDemoMode=1\r\n");
        ini.close();
        const std::string tag = std::to_string(::getpid());
        dsoBlock = std::make_unique<platform::SharedBlock>("/allwin_dso_" + tag, remote::kDsoBlockSize);
        remoteBlock = std::make_unique<platform::SharedBlock>("/allwin_box_" + tag, remote::kRemoteBlockSize);
        ASSERT_TRUE(remoteBlock->open());
        windows = std::make_unique<ProgramWindows>(g, driver, hw, dialogs, entries, *remoteBlock);
        dialogs.setParent(&windows->form);
        watch.setInterval(40);
        QObject::connect(&watch, &QTimer::timeout, [this] { checkModal(); });
        watch.start();
        qApp->installEventFilter(&showWatch);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&showWatch);
        watch.stop();
        if (windows)
            windows->form.hide();
        windows.reset();
        platform::setUrlOpener({});
    }

    // The program as it starts: the oscilloscope shown, its start-up
    // timer's two ticks done, with their messages.
    void start()
    {
        windows->create();
        windows->form.show();
        ASSERT_TRUE(wmtest::showFramed(&windows->form));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !windows->form.Timer3.isEnabled(); }, 10000));
    }

    // ---- The checks ----

    // How the named list knows a window: its title, and for a dialog whose
    // title another window has too, its kind.
    QString nameOf(const QWidget &w) const
    {
        const QString title = plain(w.windowTitle());
        if (isMain(&w))
            return title;
        QString name = title + QStringLiteral(" [") + QLatin1String(w.metaObject()->className()) + ']';
        // A file dialog by what it looks for, and by the entry that opened
        // it: several ask alike.
        if (const auto *files = qobject_cast<const QFileDialog *>(&w)) {
            if (!files->nameFilters().isEmpty())
                name += QLatin1Char(' ') + files->nameFilters().constFirst();
            return name + QStringLiteral(" from ") + opener;
        }
        // The colour picker by the dialog it picks for.
        if (qobject_cast<const QColorDialog *>(&w) && w.parentWidget())
            return name + QStringLiteral(" for ") + nameOf(*w.parentWidget()->window());
        // A plain dialog or message by the start of what it says.
        if (w.metaObject() == &QDialog::staticMetaObject || w.metaObject() == &QMessageBox::staticMetaObject)
            for (const QLabel *l : w.findChildren<QLabel *>())
                if (!l->text().isEmpty() && !Qt::mightBeRichText(l->text())) {
                    name += QLatin1Char(' ') + l->text().section(QLatin1Char('\n'), 0, 0).left(24).trimmed();
                    break;
                }
        // The help's notice, alike for every help entry, by the entry.
        if (title == QLatin1String("Help"))
            name += QStringLiteral(" from ") + opener;
        return name;
    }

    // A window as the entries that open dialogs name it: an instrument
    // window by its name alone (its title may carry a file's).
    static QString mainName(const QWidget &w)
    {
        for (const auto &[kind, name] : kMainWindows)
            if (w.inherits(kind))
                return QLatin1String(name);
        return plain(w.windowTitle());
    }

    // The faults of a habit, one by one ("a, b, c"): each is let off only
    // by an exemption that names it.
    void fault(const QWidget &w, const char *habit, const std::string &detail)
    {
        if (detail.empty())
            return;
        const QString where = nameOf(w);
        for (const QString &one : QString::fromStdString(detail).split(QStringLiteral(", "))) {
            bool exempt = false;
            for (size_t i = 0; i < std::size(kExempt); ++i)
                if (where == QLatin1String(kExempt[i].window) && qstrcmp(habit, kExempt[i].habit) == 0 &&
                    one == QLatin1String(kExempt[i].fault)) {
                    exemptionsUsed.insert(i);
                    exempt = true;
                }
            if (!exempt)
                faults << where + QStringLiteral(": ") + QLatin1String(habit) + QStringLiteral(": ") + one;
        }
    }

    // Every showing is checked: a window shown again, or a new one where an
    // old one was, is checked again.
    void check(QWidget &w)
    {
        reached.insert(nameOf(w));
        checkedOnce << &w;
        wmtest::settledFrame(&w);
        // Every window of the program has the window manager's frame: its
        // title bar, with the buttons that move and close it.
        const auto framed = [&w] { return w.windowHandle() && !w.windowHandle()->frameMargins().isNull(); };
        if (!QTest::qWaitFor(framed, 2000))
            fault(w, "frame", "shows without a frame");
        // As it opens, nothing of the program lies over it but its own
        // windows (as it lay before a window opened with it was checked).
        fault(w, "covered",
              coveredAtOpening.contains(&w) ? coveredAtOpening.take(&w)
                                            : windowhabits::coveredParts(w, wmtest::stackedAbove));

        // What opened with the focus on a value has it selected.
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->window() == &w && qobject_cast<QLineEdit *>(focus) &&
            !qobject_cast<QLineEdit *>(focus)->text().isEmpty())
            fault(w, "edit opened on a value", windowhabits::valueNotSelected(focus));
        fault(w, "captions", windowhabits::cutCaptions(w));
        fault(w, "title", windowhabits::titleCut(w, [](QWidget *p) { return wmtest::showFramed(p); }));
        if (isMain(&w))
            return;
        toEscape.insert(nameOf(w));
        // A dialog opens over its owner; a tool window keeps a place of its
        // own, above its owner.
        fault(w, "owner", windowhabits::ownerFaults(w, w.isModal(), wmtest::stackedAbove));
        if (isQtsOwn(&w))
            return;
        fault(w, "Tab", windowhabits::tabMisses(w));
        fault(w, "focus shown", windowhabits::focusUnseen(w));
    }

    // A modal window is checked as it shows, then Escape is given to it:
    // nothing waits for a user.
    void checkModal()
    {
        if (busy)
            return;
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible())
            return;
        // Checked once the window manager has it; one it never takes is
        // checked all the same (and has no frame).
        if (!wmtest::stackingOrder().contains(m->winId()) && unmanagedTicks[m]++ < 50)
            return;
        busy = true;
        ++questions;
        // Back from the window opened inside it: closed, unchecked again.
        const bool ledOn = ledOnFrom.removeAll(m) > 0;
        if (!ledOn)
            check(*m);
        busy = false;
        if (!ledOn && leadOn(*m))
            return;
        escapeModal(*m);
    }

    // Escape, where the keyboard is in a modal window, closes it as Cancel
    // does: it answers no question No and accepts nothing. A question
    // without Cancel waits for its answer.
    void escapeModal(QWidget &m)
    {
        escaped << nameOf(m);
        QPointer<QWidget> alive(&m);
        auto *box = qobject_cast<QMessageBox *>(&m);
        auto *dialog = qobject_cast<QDialog *>(&m);
        const bool waits = waitsForAnswer(m);
        if (dialog)
            dialog->setResult(-1);
        // The serial port's settings: what opened them applies nothing.
        if (qobject_cast<TCommFrm *>(&m))
            settingsEscaped = sequencePortOpen() ? 1 : 0;
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(windowhabits::within(m, at) ? at : &m, Qt::Key_Escape);
        if (!alive)
            return;
        if (box && box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::NoRole)
            fault(m, "Escape", "answered No");
        else if (dialog && !box && !m.isVisible() && dialog->result() == QDialog::Accepted)
            fault(m, "Escape", "accepted it");
        if (!m.isVisible())
            return;
        if (!waits)
            fault(m, "Escape", "does not close it");
        if (dialog)
            dialog->reject();
        else
            m.hide();
    }

    // Escape in a window other than an instrument window, where the
    // keyboard is in it, with text typed into its text box: it closes the
    // window, asking first where closing would throw the text away (the
    // question is cancelled, and the window and its text stay), and a
    // window closed without a question keeps the text for its next showing.
    void escapeWindow(QWidget &w)
    {
        escaped << nameOf(w);
        windowhabits::activate(w);
        QPointer<QPlainTextEdit> box = typingBox(w);
        QString typed;
        if (box) {
            box->setFocus(Qt::OtherFocusReason);
            box->moveCursor(QTextCursor::End);
            QTest::keyClicks(box, QStringLiteral("x"));
            typed = box->toPlainText();
        }
        QWidget *at = QApplication::focusWidget();
        const int asked = questions;
        QTest::keyClick(windowhabits::within(w, at) ? at : &w, Qt::Key_Escape);
        QTest::qWait(50);
        const bool questioned = questions > asked;
        // A window of its own (an editor) is no dialog: Escape may leave it.
        const bool closes = w.windowType() != Qt::Window;
        if (box && box->toPlainText() != typed)
            fault(w, "Escape",
                  questioned ? "the typed text went, though the question was cancelled"
                             : "the typed text went without a question");
        else if (w.isVisible() && !questioned && closes)
            fault(w, "Escape", "does not close it");
        else if (!w.isVisible() && questioned)
            fault(w, "Escape", "closed it, though the question was cancelled");
        // What was typed is taken back, so the walk leaves no edit behind.
        if (box && box->toPlainText() == typed)
            box->undo();
    }

    // What opens only from inside a modal window: the modal window's button
    // is pressed once it is checked; the window it opens is checked and
    // closed as it shows, then the modal window. True when the modal window
    // is kept open for that.
    bool leadOn(QWidget &m)
    {
        std::function<void()> press;
        if (m.windowTitle() == QLatin1String("Color")) {
            // A colour dialog's colour buttons open the picker.
            if (auto *colour = m.findChild<SpeedButton *>())
                press = [colour] { colour->press(); };
        } else if (chooseHardware && qobject_cast<TBtnBottomDlg *>(&m)) {
            // The instrument chosen instead of the demo.
            auto *hardware = static_cast<TBtnBottomDlg *>(&m)->RadioButton1;
            press = [hardware] { hardware->click(); };
        }
        if (!press)
            return false;
        ledOnFrom << &m;
        // After the watch's tick: the window opened runs its own modal loop,
        // in which the watch ticks again.
        QTimer::singleShot(0, &m, press);
        return true;
    }

    // Runs an entry; checks the windows it opened and tries the keys in
    // them (Escape closes one, and the entry opens it again), walks them,
    // and closes them again but for the instrument windows and the tool
    // windows that stay open.
    void open(const std::function<void()> &entry)
    {
        const QList<QWidget *> before = windowhabits::shownWindows();
        const qsizetype watchedFrom = showWatch.shown.size();
        const QString outer = opener;
        const auto run = [&] {
            entry();
            opener = outer;
            QTest::qWait(100);
            // The wave sequence went on to open its port after Escape.
            if (std::exchange(settingsEscaped, -1) == 0 && sequencePortOpen())
                faults << QStringLiteral("Communication Settings [TCommFrm]: Escape: applied: the port opened from ") +
                              outer;
        };
        run();
        // What showed and went again before it could be checked.
        for (qsizetype i = watchedFrom; i < showWatch.shown.size(); ++i) {
            QWidget *w = showWatch.shown.at(i);
            if (w && !w->isVisible() && !checkedOnce.contains(w) && !before.contains(w))
                fault(*w, "shown", "showed and went before it could be checked");
        }
        // Windows that open together are seen as they lie before any is
        // checked: the checks bring each to the front in turn.
        const QList<QWidget *> opened = windowhabits::windowsNotIn(before);
        for (QWidget *w : opened)
            (void)wmtest::showFramed(w); // one without a frame is checked all the same
        for (QWidget *w : opened)
            if (w->isVisible())
                coveredAtOpening.insert(w, windowhabits::coveredParts(*w, wmtest::stackedAbove));
        for (QWidget *w : opened) {
            if (!w->isVisible())
                continue;
            // One shown again (with its instrument window) was tried before.
            const bool again = checkedOnce.contains(w);
            check(*w);
            if (!isMain(w) && !again) {
                deleteIn(*w);
                escapeWindow(*w);
                if (!w->isVisible())
                    run();
            }
            // Walked at once: an instrument opened later may disable what
            // leads on from this one (the recorder the generator's menus).
            walk(w);
            if (isMain(w))
                deleteIn(*w);
            else if (kStayOpen.contains(plain(w->windowTitle()))) {
                if (!w->isVisible())
                    run(); // closed by its own button: it stays open beside its window
            } else if (w->isVisible()) {
                w->close();
                if (w->isVisible())
                    w->hide();
            }
        }
    }

    // Delete in each list, grid and text box of a window, all of it
    // selected: it asks first (the question is cancelled: nothing goes), or
    // what it removes comes back by undo.
    void deleteIn(QWidget &window)
    {
        for (QWidget *list : listsOf(window)) {
            const QString before = contentsOf(list);
            listsTried << nameOf(window) + QLatin1Char('/') + windowhabits::describe(list);
            if (before.isEmpty())
                continue;
            windowhabits::activate(window);
            list->setFocus(Qt::TabFocusReason);
            auto *plainEdit = qobject_cast<QPlainTextEdit *>(list);
            auto *rich = qobject_cast<QTextEdit *>(list);
            if (plainEdit)
                plainEdit->selectAll();
            else if (rich)
                rich->selectAll();
            else if (auto *view = qobject_cast<QAbstractItemView *>(list))
                view->selectAll();
            const int asked = questions;
            QTest::keyClick(list, Qt::Key_Delete);
            QTest::qWait(50);
            if (contentsOf(list) == before)
                continue;
            const std::string what = windowhabits::describe(list).toStdString();
            if (questions > asked) {
                fault(window, "Delete in a list", what + ": removed, though the question was cancelled");
                continue;
            }
            if (plainEdit && plainEdit->document()->isUndoAvailable())
                QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
            else if (rich && rich->document()->isUndoAvailable())
                QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
            if (contentsOf(list) != before)
                fault(window, "Delete in a list", what + ": removed without a question, and undo brings nothing back");
        }
    }

    // A menu item chosen as the user does, in the window named by `from`.
    void choose(QAction *a, const QString &from)
    {
        if (auto *menu = qobject_cast<QMenu *>(a->parent()))
            emit menu->aboutToShow(); // items are set as the menu drops
        opener = from + plain(a->text());
        if (a->isEnabled())
            a->trigger();
    }

    // Every entry of a window: each menu item and each button, pressed as
    // the user does; what shows after it is checked. A checkable item or
    // button of its own (in no group) is pressed twice, so the walk leaves
    // it as it was.
    void walk(QWidget *window)
    {
        if (walked.contains(window))
            return;
        walked << window;
        QList<QAction *> actions;
        std::function<void(QMenu *)> collect = [&](QMenu *menu) {
            for (QAction *a : menu->actions())
                if (a->menu())
                    collect(a->menu());
                else if (!a->isSeparator() && a->isVisible())
                    actions << a;
        };
        if (auto *bar = window->findChild<QMenuBar *>()) {
            for (QAction *a : bar->actions()) {
                if (a->menu())
                    collect(a->menu());
                else if (!a->isSeparator() && a->isVisible())
                    actions << a; // an item of the bar itself ("Help")
            }
        }
        struct Entry
        {
            QString text;
            std::function<bool()> run; // false when no longer offered
            bool twice;
        };
        QList<Entry> entries;
        const QString from = mainName(*window) + QStringLiteral(" > ");
        for (QAction *a : actions) {
            const QString text = plain(a->text());
            offered << from + text;
            if (notPressed(from + text))
                continue;
            entries.append({text,
                            [this, a = QPointer<QAction>(a), from] {
                                if (!a)
                                    return false;
                                choose(a, from);
                                return true;
                            },
                            a->isCheckable() && !a->actionGroup()});
        }
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (b->window() != window || !b->isVisible() || windowhabits::insideCompound(b) ||
                qobject_cast<QMenuBar *>(b->parentWidget()))
                continue;
            const QString text = plain(windowhabits::describe(b));
            offered << from + text;
            if (notPressed(from + text))
                continue;
            entries.append({text,
                            [this, b = QPointer<QAbstractButton>(b), from, text] {
                                if (!b || !b->isVisible() || !b->isEnabled())
                                    return false;
                                opener = from + text;
                                b->click();
                                return true;
                            },
                            b->isCheckable() && !b->autoExclusive() && !b->group()});
        }
        // The windows that stay open first, then the generator: every window
        // after them opens beside them. Last what takes the window's place
        // or closes it (the recorder and the Bode plotter take the
        // oscilloscope's place).
        const auto rank = [](const Entry &e) {
            return kStayOpen.contains(e.text)                      ? 0
                   : e.text == QLatin1String("Function Generator") ? 1
                   : kLast.contains(e.text)                        ? 3 + kLast.indexOf(e.text)
                                                                   : 2;
        };
        std::stable_sort(entries.begin(), entries.end(),
                         [&rank](const Entry &l, const Entry &r) { return rank(l) < rank(r); });
        // Used as the user does: in the window, which is the one that asks.
        for (const Entry &e : entries)
            for (int press = 0; press < (e.twice ? 2 : 1); ++press) {
                const QString before = afterEach ? heldNow() : QString();
                countsBefore = writesNow();
                open([window, run = e.run] {
                    if (!window->isVisible())
                        return; // closed or replaced by an entry before
                    window->raise();
                    window->activateWindow();
                    (void)QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 1000);
                    (void)run();
                });
                if (afterEach)
                    afterEach(from + e.text, before);
            }
    }

    // ---- Under an owner ----

    // What an owner holds, as text: the acquisition's settings and the
    // generator's output, each of the outputs `owner` holds now (empty for
    // the others).
    QString heldNow() const
    {
        QString text;
        if (g.Owners.holder(Ownership::Acquisition) == heldBy)
            text += testsupport::acquisitionText(g, allowedCh1) +
                    QStringLiteral(", running %1; ").arg(windows->form.runActive());
        if (g.Generator && g.Owners.holder(Ownership::Generator) == heldBy) {
            const GeneratorState &s = *g.Generator;
            text += QStringLiteral("function %1, off %2, frequency %3, amplitude %4, waveform %5")
                        .arg(s.GenFunctionType)
                        .arg(s.GenOutputOff)
                        .arg(s.GenFrequency)
                        .arg(s.GenAmplitude)
                        .arg(qHashRange(s.GenWaveTable.begin(), s.GenWaveTable.end()));
        }
        return text;
    }

    // Walks the oscilloscope, generator and Bode plotter windows in the
    // middle of `owner`'s run, which `begin` starts (it may return at once
    // or run until `end` stops it), checking after each press that what
    // the owner holds did not change.
    void walkUnder(Owner owner, const std::function<void()> &begin, const std::function<void()> &end)
    {
        heldBy = owner;
        allowedCh1 = owner == Owner::Sweep; // the plotter's "V Range" (Ownership::allowances())
        bool walkedAll = false;
        const Ownership::Output output = owner == Owner::Sequence ? Ownership::Generator : Ownership::Acquisition;
        // The walk starts once the run holds its output.
        QTimer start;
        start.setInterval(20);
        QObject::connect(&start, &QTimer::timeout, [&] {
            if (g.Owners.holder(output) != owner)
                return;
            start.stop();
            afterEach = [this](const QString &entry, const QString &before) {
                // A run that an entry ends may end a moment later (the
                // sequence stops on its next tick): what follows is not
                // the owner's.
                if (endsTheRun(entry)) {
                    (void)QTest::qWaitFor([this] { return !g.Owners.held(Ownership::Both); }, 5000);
                    endedByAnEntry = true;
                }
                const QString after = heldNow();
                // The entry that opened the window of the entry that ended
                // the run sees the end too.
                if (after.isEmpty() && endedByAnEntry)
                    return;
                if (after != before && !endsTheRun(entry))
                    changed << entry + QStringLiteral(":\n  ") + before + QStringLiteral("\n  ") + after;
                // Whatever the value: nobody but the owner and what it
                // allows wrote.
                if (!endsTheRun(entry))
                    if (const QString who = strangersSince(countsBefore); !who.isEmpty())
                        written << entry + QStringLiteral(": ") + who;
            };
            // What no click reaches first: the clicks end with the entries
            // that end the run.
            pressTheRest();
            for (QWidget *w : std::initializer_list<QWidget *>{&windows->form, g.Form1_fgen, g.Bode_plot})
                if (w && w->isVisible())
                    walk(w);
            afterEach = nullptr;
            walkedAll = true;
            end();
        });
        start.start();
        begin();
        ASSERT_TRUE(QTest::qWaitFor([&] { return walkedAll; }, 550000));
        // Every output is the user's again once the run has ended.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !g.Owners.held(Ownership::Both); }, 5000));
        EXPECT_EQ(changed.join(QStringLiteral("\n")).toStdString(), "") << "changed under the owner";
        EXPECT_EQ(written.join(QStringLiteral("\n")).toStdString(), "") << "written under the owner";
        EXPECT_GT(pressedMore, 0) << "nothing beyond the clicks was pressed";
    }

    // The program with the generator and the Bode plotter open beside the
    // oscilloscope.
    void startWithInstruments()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        windows->form.SpeedButton26Click(); // "Circuit Analyzer": the generator and the plotter
        ASSERT_TRUE(g.Form1_fgen && g.Bode_plot);
        g.Bode_plot->rangeClick(0); // 1kHz
        g.Bode_plot->startClick(3); // 100Hz: ten points
        windows->form.show();
        ASSERT_TRUE(wmtest::showFramed(&windows->form));
    }

    // Entries that end the owner's run by design, saying why: what comes
    // after is the next owner's.
    bool endsTheRun(const QString &entry) const
    {
        static const QMap<Owner, QStringList> ends = {
            {Owner::Sweep,
             {QStringLiteral("Oscilloscope > Transient Recorder"),
              QStringLiteral("Transient Recorder > Spectrum Analyzer")}},
            {Owner::Sequence, {QStringLiteral("Wave Sequence > Exit")}},
            // The scope shown by remote control: the recorder hands it back.
            {Owner::Recorder,
             {QStringLiteral("Remote > 14,1"), QStringLiteral("Remote > 14,2"), QStringLiteral("Remote > 14,40")}},
        };
        return ends.value(heldBy).contains(entry);
    }

    // ---- Writes counted by the doors ----

    using Counts = std::map<std::pair<Owner, Setting>, int>;
    Counts writesNow() const
    {
        Counts c;
        for (Owner w : kAllOwners)
            for (Setting s : kAllSettings)
                c[{w, s}] = g.Owners.writes(w, s);
        return c;
    }
    // The writes since `before` by anybody but the owner and what it lets
    // others write ("<writer> <setting> ×n"), while the owner holds them.
    QString strangersSince(const Counts &before) const
    {
        QStringList out;
        for (const auto &[key, n] : writesNow()) {
            const Owner writer = key.first;
            const Setting setting = key.second;
            const int more = n - before.at(key);
            if (more <= 0 || writer == heldBy)
                continue;
            const bool allowed = std::any_of(
                Ownership::allowances().begin(), Ownership::allowances().end(), [&](const Ownership::Allowance &a) {
                    return a.holder == heldBy && a.setting == setting && a.writer == writer;
                });
            // An output the owner does not hold is anybody's.
            if (!allowed && g.Owners.holder(Ownership::outputOf(setting)) == heldBy)
                out << QStringLiteral("%1 wrote setting %2 (%3 times)")
                           .arg(Ownership::ownerName(writer))
                           .arg(int(setting))
                           .arg(more);
        }
        return out.join(QStringLiteral(", "));
    }

    // ---- What no click reaches ----

    // Runs one more entry as the walk does: checked after it like a click.
    void pressOne(const QString &entry, const std::function<void()> &run)
    {
        if (notPressed(entry) || (afterEach && heldNow().isEmpty()))
            return;
        ++pressedMore;
        const QString before = afterEach ? heldNow() : QString();
        countsBefore = writesNow();
        opener = entry;
        open(run);
        if (afterEach)
            afterEach(entry, before);
    }

    // Every window of the program, shown or hidden: each of its actions
    // (a hidden window's menus too), each shortcut by its key, and the
    // context menu of each of its widgets, every item of it; then every
    // command number remote control may send, known or not. Found by
    // findChildren, so a writer added later is pressed too.
    void pressTheRest()
    {
        QList<QPointer<QWidget>> windowsNow;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (qobject_cast<QMenu *>(w) || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop ||
                qobject_cast<QFileDialog *>(w) || qobject_cast<QMessageBox *>(w))
                continue;
            windowsNow << w;
        }
        for (const QPointer<QWidget> &window : windowsNow) {
            if (!window)
                continue;
            const QString from = mainName(*window) + QStringLiteral(" > ");
            // Actions: a shown window's menu bar was clicked through above.
            // Held by QPointer: an entry may rebuild a menu and delete the
            // actions found before it.
            QList<QPointer<QAction>> actions;
            for (QAction *a : window->findChildren<QAction *>())
                actions << a;
            for (const QPointer<QAction> &a : actions) {
                if (!a || !window || a->isSeparator() || a->menu())
                    continue;
                // A shown instrument window's menus are clicked through below.
                const bool clicked =
                    window->isVisible() && window->findChild<QMenuBar *>() && qobject_cast<QMenu *>(a->parent());
                if (clicked && a->shortcut().isEmpty())
                    continue;
                const QString text = from + plain(a->text());
                if (clicked) {
                    // By its key, as the user gives it.
                    pressOne(text + QStringLiteral(" (key)"), [w = window, seq = a->shortcut()] {
                        if (w && w->isVisible()) {
                            windowhabits::activate(*w);
                            QTest::keySequence(w, seq);
                        }
                    });
                    continue;
                }
                pressOne(text, [a = QPointer<QAction>(a)] {
                    if (!a)
                        return;
                    if (auto *menu = qobject_cast<QMenu *>(a->parent()))
                        emit menu->aboutToShow();
                    if (a->isEnabled())
                        a->trigger();
                });
            }
            QList<QPointer<QShortcut>> shortcuts;
            if (window)
                for (QShortcut *sc : window->findChildren<QShortcut *>())
                    shortcuts << sc;
            for (const QPointer<QShortcut> &sc : shortcuts)
                if (sc)
                    pressOne(from + sc->key().toString(), [w = window, sc] {
                        if (!sc || !sc->isEnabled())
                            return;
                        if (w && w->isVisible()) {
                            windowhabits::activate(*w);
                            QTest::keySequence(w, sc->key());
                        } else {
                            emit sc->activated();
                        }
                    });
            // Context menus: a right click on every widget; the menu that
            // pops up is read and closed, then each item is chosen.
            QList<QPointer<QWidget>> widgets;
            if (window)
                for (QWidget *c : window->findChildren<QWidget *>())
                    widgets << c;
            for (const QPointer<QWidget> &c : widgets) {
                if (!c || !window || c->window() != window || !c->isEnabled() ||
                    c->contextMenuPolicy() == Qt::NoContextMenu || c->contextMenuPolicy() == Qt::PreventContextMenu)
                    continue;
                const QString where = from + windowhabits::describe(c) + QStringLiteral(" (context) > ");
                QList<QPointer<QAction>> items;
                QTimer reader;
                reader.setInterval(10);
                QObject::connect(&reader, &QTimer::timeout, [&items, &reader] {
                    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                        for (QAction *a : menu->actions())
                            if (!a->isSeparator() && !a->menu())
                                items << a;
                        reader.stop();
                        menu->close();
                    }
                });
                reader.start();
                const QPoint at = c->rect().center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, c->mapToGlobal(at));
                QApplication::sendEvent(c, &event);
                reader.stop();
                for (const QPointer<QAction> &a : items)
                    if (a)
                        pressOne(where + plain(a->text()), [a] {
                            if (a && a->isEnabled())
                                a->trigger();
                        });
            }
        }
        // Every command number, known and unknown, as the poll applies it:
        // what waits for the owner is left waiting. A Run left pressed
        // would run until Stop; the scope shown last (the recorder hands
        // back for it).
        for (int command : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 99, 14})
            for (int argument : {0, 1, 2, 40}) {
                if (command == remote::rcRun && argument != 0)
                    continue;
                if (command == remote::rcShowScope && argument == 0)
                    continue; // hidden, then shown again: the same as shown
                const remote::RemoteAction action = remote::decodeRemoteCommand(command, argument);
                pressOne(QStringLiteral("Remote > %1,%2").arg(command).arg(argument), [this, action] {
                    if (!waitsForOwner(g, action))
                        applyOwnedRemoteAction(windows->form, action);
                });
            }
    }

    static constexpr Owner kAllOwners[] = {Owner::User,   Owner::Sweep,  Owner::Sequence,
                                           Owner::Recall, Owner::Remote, Owner::Recorder};
    static constexpr Setting kAllSettings[] = {
        Setting::VoltsCh1,    Setting::VoltsCh2, Setting::PositionCh1, Setting::PositionCh2, Setting::CouplingCh1,
        Setting::CouplingCh2, Setting::TimeBase, Setting::Trigger,     Setting::RunSingle,   Setting::GeneratorOutput};
    Counts countsBefore;
    QStringList written;
    int pressedMore = 0;

    std::function<void(const QString &entry, const QString &before)> afterEach;
    bool endedByAnEntry = false;
    Owner heldBy = Owner::User;
    bool allowedCh1 = false;
    QStringList changed;

    InstrumentGlobals g;
    // No port, until the test opens one where no instrument answers.
    bool portOpens = false;
    PortDriver driver{[this](uint16_t, std::string &error) -> std::unique_ptr<portio::PortIo> {
        if (portOpens)
            return std::make_unique<portio::NullPort>(true);
        error = "no parallel port";
        return nullptr;
    }};
    ScopeHardware hw{g, driver};
    QtScopeDialogs dialogs;
    ScopeEntryPoints entries;
    std::unique_ptr<platform::SharedBlock> dsoBlock;
    std::unique_ptr<platform::SharedBlock> remoteBlock;
    std::unique_ptr<ProgramWindows> windows;

    QTimer watch;
    bool busy = false;
    // The entry being run, "<window> > <entry>": what opened a dialog.
    QString opener;
    // The hardware dialog chooses the instrument (else it is only looked at).
    bool chooseHardware = false;
    QList<QPointer<QWidget>> ledOnFrom; // modal windows whose inner window was opened
    QList<QPointer<QWidget>> walked;    // a window gone is never taken for a new one
    QList<QPointer<QWidget>> checkedOnce;
    QHash<QWidget *, int> unmanagedTicks;
    QHash<const QWidget *, std::string> coveredAtOpening;
    ShowWatch showWatch;
    int questions = 0; // modal windows shown so far
    // Escape given to "Communication Settings": 1 with the wave sequence's
    // port open then, 0 with it closed; -1 when not given.
    int settingsEscaped = -1;
    bool sequencePortOpen() const { return windows && windows->generatorWindows.waveSequence.ComPort1().Connected(); }
    QSet<QString> reached;
    QSet<QString> offered;  // "<window> > <entry>"
    QSet<QString> toEscape; // every window checked but the instrument windows
    QStringList escaped;
    QStringList listsTried;
    std::set<size_t> exemptionsUsed;
    QStringList faults;
};

// The recorder's Options > Colors... asks for the oscilloscope's colours,
// which the recorder's follow, while the oscilloscope is hidden: the dialog
// belongs to the recorder, which asks.
TEST_F(AllWindows, TheRecordersColorsBelongToTheRecorder)
{
    ASSERT_NO_FATAL_FAILURE(start());
    windows->form.SpeedButton27Click(); // the recorder takes the oscilloscope's place
    TForm1_rec &rec = windows->recorderWindows->recorder;
    ASSERT_TRUE(wmtest::showFramed(&rec));
    ASSERT_FALSE(windows->form.isVisible());
    open([&rec] {
        ASSERT_TRUE(wmtest::activate(&rec));
        rec.Colors1->trigger();
    });
    EXPECT_TRUE(reached.contains(QStringLiteral("Color [TBtnBottomDlg2]")));
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
}

// Every menu item and button of the oscilloscope, the generator and the
// Bode plotter, pressed in the middle of a sweep, a playing wave sequence
// and a recording: what the run holds stays as it set it, but for what the
// owner lets the user write. One test per owner: each walk is long.
TEST_F(AllWindows, ASweepKeepsWhatItHoldsThroughEveryEntry)
{
    ASSERT_NO_FATAL_FAILURE(startWithInstruments());
    TBode_plot &bode = *g.Bode_plot;
    walkUnder(
        Owner::Sweep,
        [&bode] {
            bode.SpeedButton1->setDown(true);
            bode.SpeedButton1Click();
        },
        [&bode] {
            bode.SpeedButton2->setDown(true);
            bode.SpeedButton2Click();
        });
}

TEST_F(AllWindows, APlayingSequenceKeepsWhatItHoldsThroughEveryEntry)
{
    ASSERT_NO_FATAL_FAILURE(startWithInstruments());
    TForm900 &sequence = windows->generatorWindows.waveSequence;
    walkUnder(
        Owner::Sequence,
        [&sequence] {
            // Steps longer than the walk: the sequence's own next step is
            // no change under it.
            sequence.Memo1->setPlainText(QStringLiteral("1\t300\t0\t4\t3600\n2\t500\t0\t4\t3600"));
            sequence.Button1Click();
            sequence.engine().Timer1Timer(); // the first step plays
        },
        [&sequence] { sequence.engine().stop(); });
}

TEST_F(AllWindows, ARecordingKeepsWhatItHoldsThroughEveryEntry)
{
    ASSERT_NO_FATAL_FAILURE(startWithInstruments());
    TForm1_rec &rec = windows->recorderWindows->recorder;
    walkUnder(
        Owner::Recorder,
        [this, &rec] {
            windows->form.SpeedButton27Click();
            rec.SpeedButtonRun->setDown(true);
            rec.SpeedButtonRunClick();
        },
        [&rec] {
            rec.SpeedButton5->setDown(true); // "Oscilloscope": the hand-back
            rec.SpeedButton5Click();
        });
}

TEST_F(AllWindows, EveryWindowKeepsTheHabits)
{
    // "COM1" a port that opens, so that a port opened by a dialog's Escape
    // shows, whatever serial ports the machine has.
    PtyPeer com1{1};
    ASSERT_TRUE(com1.valid());
    ASSERT_NO_FATAL_FAILURE(start());
    check(windows->form);
    // Windows behind something else than a button or a menu item, while the
    // oscilloscope shows.
    open([this] { QTest::mouseClick(windows->form.Image1, Qt::RightButton, {}, QPoint(100, 100)); }); // "Add Text"
    open([this] {
        TComPort port; // "Communication Settings", as the wave sequence's serial port asks
        if (port.ShowSetupDialog())
            faults << QStringLiteral("Communication Settings [TCommFrm]: Escape: applied the settings");
    });
    walk(&windows->form);
    // Windows that no button or menu item walked opens: through the
    // program's own entry points, as the program reaches them, with the
    // windows that ask on screen.
    windows->form.show();
    if (g.Bode_plot)
        g.Bode_plot->show();
    ASSERT_TRUE(wmtest::showFramed(&windows->form));
    open([this] { windows->loader.loadFrom(QStringLiteral("no such file.txt")); }); // "File Error"
    open([this] { entries.showGsNotice(); });
    open([this] {
        entries.showExtendedCalWait();
        // Its tick runs the oscilloscope until the passes are done: not here.
        g.Form9->Timer1.setEnabled(false);
    });
    open([this] {
        // Automatic voltage scale switched on, with its notice.
        if (g.Bode_plot) {
            g.Bode_plot->AutomaticVoltageScale1Click();
            // Its measuring runs the oscilloscope until stopped: not here.
            g.Bode_plot->Timer1.setEnabled(false);
        }
    });
    open([this] {
        windows->form.fft1Click(); // "Spectrum Analyzer", where "Save FFT Data..." is offered
        choose(windows->form.SaveDataAs1, QStringLiteral("Oscilloscope > "));
    });
    // The generator's displays open an edit on their value when clicked.
    if (TForm1_fgen *gen = g.Form1_fgen) {
        const std::pair<const char *, void (TForm1_fgen::*)()> fields[] = {
            {"frequency", &TForm1_fgen::Image5Click},
            {"offset", &TForm1_fgen::Image7Click},
            {"amplitude", &TForm1_fgen::Image8Click},
            {"RMS", &TForm1_fgen::Image1Click},
        };
        for (const auto &[field, click] : fields) {
            gen->show();
            windowhabits::activate(*gen);
            (gen->*click)();
            QTest::qWait(50);
            reached.insert(QStringLiteral("Function Generator: edit of the ") + QLatin1String(field));
            fault(*gen, field, windowhabits::valueNotSelected(QApplication::focusWidget()));
            if (QWidget *edit = QApplication::focusWidget())
                QTest::keyClick(edit, Qt::Key_Escape);
        }
    }
    open([this] {
        // The instrument chosen in the hardware dialog, at a port where it
        // does not answer: its test fails twice, and the program says so.
        portOpens = true;
        chooseHardware = true;
        opener = QStringLiteral("Oscilloscope > Hardware Setup...");
        windows->form.Hardware1Click();
        chooseHardware = false;
    });
    // The tool windows left open.
    for (QWidget *w : windowhabits::shownWindows())
        if (!isMain(w))
            w->close();
    QStringList missed;
    for (const QString &name : kMustReach)
        if (!reached.contains(name))
            missed << name;
    QStringList unlisted;
    for (const QString &name : reached)
        if (!kMustReach.contains(name))
            unlisted << name;
    unlisted.sort();
    EXPECT_EQ(missed.join(QStringLiteral("\n")).toStdString(), "") << "never reached by the walk";
    EXPECT_EQ(unlisted.join(QStringLiteral("\n")).toStdString(), "") << "reached, but not in the list";
    QStringList unescaped;
    for (const QString &name : toEscape)
        if (!escaped.contains(name))
            unescaped << name;
    unescaped.sort();
    EXPECT_EQ(unescaped.join(QStringLiteral("\n")).toStdString(), "") << "never given Escape";
    // The lists and text boxes the user deletes in.
    for (const char *list : {"Wave Sequence [TForm900]/QPlainTextEdit", "Wave Editor [TWave_editor1]/QPlainTextEdit",
                             "Add Text [QWidget]/QPlainTextEdit", "Bode Plotter/QPlainTextEdit"})
        EXPECT_TRUE(listsTried.contains(QLatin1String(list))) << "Delete never tried in " << list;
    QStringList stale;
    for (size_t i = 0; i < std::size(kExempt); ++i)
        if (!exemptionsUsed.count(i))
            stale << QStringLiteral("%1: %2: %3").arg(kExempt[i].window, kExempt[i].habit, kExempt[i].fault);
    EXPECT_EQ(stale.join(QStringLiteral("\n")).toStdString(), "") << "exemptions that match no fault";
    QStringList unoffered;
    for (const Unpressed &u : kNotPressed)
        if (!offered.contains(QLatin1String(u.entry)))
            unoffered << QLatin1String(u.entry);
    EXPECT_EQ(unoffered.join(QStringLiteral("\n")).toStdString(), "") << "entries left alone that no window offers";
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
}

} // namespace
