// Every window and dialog of benchscope keeps the platform's window habits
// (support/windowhabits.h). The program is made as it runs, and each window
// is opened through the program's own entry points: every menu item and
// button that opens a window ("...", "..") of every window shown, and the
// instrument and tool windows named below; every window that shows, modal
// or not, is checked as it shows. A window added later behind such an entry
// is checked without new test code.

#include "wm/wmsupport.h"

#include "support/windowhabits.h"

#include "app.h"
#include "bode/tbode_plot.h"
#include "generator/comport.h"
#include "hardware/calibrationwindows.h"
#include "hardware/hardwaredialog.h"
#include "generator/tform1_fgen.h"
#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "recorder/tform1_rec.h"
#include "remote/remotecommand.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/speedbutton.h"
#include "sharedmem/sharedblock.h"

#include "controls/urlopener.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMap>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The instrument windows stand on their own (each opens from the others'
// buttons and may outlive them): no owner, and the mouse first, as the
// original's main windows were. Their menus and buttons are walked, their
// titles checked.
const QStringList kMainWindows = {QStringLiteral("Oscilloscope"), QStringLiteral("Function Generator"),
                                  QStringLiteral("Bode Plotter"), QStringLiteral("Transient Recorder")};

// Entries that open a window without saying so by "...": among them the
// help, whose viewer the test refuses, so that the notice shows instead.
const QStringList kOpeners = {QStringLiteral("Function Generator"), QStringLiteral("Transient Recorder"),
                              QStringLiteral("Bode Plotter"),       QStringLiteral("More Functions"),
                              QStringLiteral("Wave Editor"),        QStringLiteral("Wave Sequence"),
                              QStringLiteral("About"),              QStringLiteral("Add Text"),
                              QStringLiteral("Contents"),           QStringLiteral("Help"),
                              QStringLiteral("Setting up the parallel port")};

// Tool windows that stay open beside their instrument window while the user
// works on: left open through the walk, and opened before the rest of their
// window's entries, so that every window opened after them is checked
// against them (nothing of theirs may cover it).
const QStringList kStayOpen = {QStringLiteral("Add Text"), QStringLiteral("Wave Sequence"),
                               QStringLiteral("Waveform Parameters")};

// Habits a window is let off, "<name>: <habit>", and why.
const QMap<QString, QString> kExempt = {
    {QStringLiteral("Extended calibration time [TForm9]: owner"),
     QStringLiteral("the wait at start-up comes before any instrument window that could own it")},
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
    QStringLiteral("More Functions [TBtnBottomDlg1_fgen]"),
    QStringLiteral("Open Data [QFileDialog] Text file (*.txt) from Bode Plotter > Open Data..."),
    QStringLiteral("Open Image [QFileDialog] Bitmap file (*.bmp) from Bode Plotter > Open Image..."),
    QStringLiteral("Open [QFileDialog] Bitmaps (*.bmp) from Oscilloscope > Open Image..."),
    QStringLiteral("Open [QFileDialog] Bitmaps (*.bmp) from Transient Recorder > Open Image..."),
    QStringLiteral("Open [QFileDialog] Library File (*.LIB *.lib) from Wave Editor > Open..."),
    QStringLiteral("Open [QFileDialog] Setup file (*.set) from Oscilloscope > Recall Settings..."),
    QStringLiteral("Open [QFileDialog] Setup file (*.set) from Transient Recorder > Recall Settings..."),
    QStringLiteral("Open [QFileDialog] Text file (*.txt) from Oscilloscope > Open DSO Data..."),
    QStringLiteral("Open [QFileDialog] Text file (*.txt) from Transient Recorder > Open Data..."),
    QStringLiteral("Oscilloscope"),
    QStringLiteral("Oscilloscope [QDialog] No hardware response!"),
    QStringLiteral("Oscilloscope [QDialog] Oscilloscope"),
    QStringLiteral("Oscilloscope [QDialog] The 1GS/s sampling mode"),
    QStringLiteral("Oscilloscope [QMessageBox] Software runs now in Dem"),
    QStringLiteral("Oscilloscope [QMessageBox] Software runs now in dem"),
    QStringLiteral("Oscilloscope [TBtnBottomDlg]"),
    QStringLiteral("Print Preview [QDialog] Caption:"),
    QStringLiteral("Print Setup [QPrintDialog]"),
    QStringLiteral("Save As Bitmap [QFileDialog] Bitmap (*.bmp) from Wave Editor > Save As Bitmap..."),
    QStringLiteral("Save As [QFileDialog] Bitmap file (*.bmp) from Oscilloscope > Save Image..."),
    QStringLiteral("Save As [QFileDialog] Bitmap file (*.bmp) from Transient Recorder > Save Image..."),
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
    QStringLiteral("Transient Recorder"),
    QStringLiteral("Transient Recorder [QDialog] Transient Recorder"),
    QStringLiteral("Wait Time [TOKRightDlg_1]"),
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
    for (const QString &m : kMainWindows)
        if (w->windowTitle().startsWith(m) && w->findChild<QMenuBar *>())
            return true;
    return false;
}

// Qt's own dialogs work the keyboard as Qt makes them.
bool isQtsOwn(const QWidget *w)
{
    return qobject_cast<const QFileDialog *>(w) || qobject_cast<const QPrintDialog *>(w)
           || qobject_cast<const QColorDialog *>(w) || w->inherits("QPageSetupDialog");
}

bool opensAWindow(const QString &text)
{
    const QString t = plain(text);
    return t.endsWith(QLatin1String("..")) || kOpeners.contains(t);
}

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
    }
    void TearDown() override
    {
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
                    name += QLatin1Char(' ') + l->text().left(24).trimmed();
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
        for (const QString &m : kMainWindows)
            if (isMain(&w) && w.windowTitle().startsWith(m))
                return m;
        return plain(w.windowTitle());
    }

    void fault(const QWidget &w, const char *habit, const std::string &detail)
    {
        if (!detail.empty() && !kExempt.contains(nameOf(w) + QStringLiteral(": ") + QLatin1String(habit)))
            faults << nameOf(w) + QStringLiteral(": ") + QLatin1String(habit) + QStringLiteral(": ")
                          + QString::fromStdString(detail);
    }

    // Every showing is checked: a window shown again, or a new one where an
    // old one was, is checked again.
    void check(QWidget &w)
    {
        reached.insert(nameOf(w));
        wmtest::settledFrame(&w);
        // As it opens, nothing of the program lies over it but its own
        // windows.
        fault(w, "covered", windowhabits::coveredParts(w, wmtest::stackedAbove));
        // What opened with the focus on a value has it selected.
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->window() == &w && qobject_cast<QLineEdit *>(focus)
            && !qobject_cast<QLineEdit *>(focus)->text().isEmpty())
            fault(w, "edit opened on a value", windowhabits::valueNotSelected(focus));
        fault(w, "captions", windowhabits::cutCaptions(w));
        fault(w, "title", windowhabits::titleCut(w, [](QWidget *p) { return wmtest::showFramed(p); }));
        if (isMain(&w))
            return;
        // A dialog opens over its owner; a tool window keeps a place of its
        // own, above its owner.
        fault(w, "owner", windowhabits::ownerFaults(w, w.isModal(), wmtest::stackedAbove));
        if (isQtsOwn(&w))
            return;
        fault(w, "Tab", windowhabits::tabMisses(w));
        fault(w, "focus shown", windowhabits::focusUnseen(w));
    }

    // A modal window is checked as it shows, then cancelled: nothing waits
    // for a user.
    void checkModal()
    {
        if (busy)
            return;
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || !wmtest::stackingOrder().contains(m->winId()))
            return;
        busy = true;
        // Back from the window opened inside it: closed, unchecked again.
        const bool ledOn = ledOnFrom.removeAll(m) > 0;
        if (!ledOn)
            check(*m);
        busy = false;
        if (!ledOn && leadOn(*m))
            return;
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
        else
            m->hide();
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

    // Runs an entry; checks and walks the windows it opened, and closes them
    // again but for the instrument windows.
    void open(const std::function<void()> &entry)
    {
        const QList<QWidget *> before = windowhabits::shownWindows();
        const QString outer = opener;
        entry();
        opener = outer;
        QTest::qWait(100);
        for (QWidget *w : windowhabits::windowsNotIn(before)) {
            if (!w->isVisible() || !wmtest::showFramed(w))
                continue;
            check(*w);
            // Walked at once: an instrument opened later may disable what
            // leads on from this one (the recorder the generator's menus).
            walk(w);
            if (!isMain(w) && !kStayOpen.contains(plain(w->windowTitle())))
                w->close();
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

    // Every entry of a window that opens another.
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
                else if (!a->isSeparator())
                    actions << a;
        };
        if (auto *bar = window->findChild<QMenuBar *>())
            for (QAction *a : bar->actions())
                if (a->menu())
                    collect(a->menu());
                else if (!a->isSeparator())
                    actions << a; // an item of the bar itself ("Help")
        struct Entry
        {
            QString text;
            std::function<void()> run;
        };
        QList<Entry> entries;
        const QString from = mainName(*window) + QStringLiteral(" > ");
        for (QAction *a : actions)
            if (a->isEnabled() && opensAWindow(a->text()))
                entries.append({plain(a->text()), [this, a, from] { choose(a, from); }});
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() && opensAWindow(b->text()))
                entries.append({plain(b->text()), [this, b, from] {
                                    opener = from + plain(b->text());
                                    b->click();
                                }});
        // The windows that stay open first, then the generator: every window
        // after them opens beside them.
        // (The recorder and the Bode plotter take the oscilloscope's place:
        // they come in their turn.)
        const auto rank = [](const Entry &e) {
            return kStayOpen.contains(e.text) ? 0 : e.text == QLatin1String("Function Generator") ? 1 : 2;
        };
        std::stable_sort(entries.begin(), entries.end(),
                         [&rank](const Entry &l, const Entry &r) { return rank(l) < rank(r); });
        // Used as the user does: in the window, which is the one that asks.
        for (const Entry &e : entries)
            open([window, run = e.run] {
                window->raise();
                window->activateWindow();
                (void)QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 1000);
                run();
            });
    }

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
    QList<QPointer<QWidget>> walked; // a window gone is never taken for a new one
    QSet<QString> reached;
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

TEST_F(AllWindows, EveryWindowKeepsTheHabits)
{
    ASSERT_NO_FATAL_FAILURE(start());
    check(windows->form);
    // Windows behind something else than a button or a menu item, while the
    // oscilloscope shows.
    open([this] { QTest::mouseClick(windows->form.Image1, Qt::RightButton, {}, QPoint(100, 100)); }); // "Add Text"
    open([] {
        TComPort port; // "Communication Settings", as the wave sequence's serial port asks
        port.ShowSetupDialog();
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
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
}

} // namespace
