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
#include "generator/comport.h"
#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "remote/remotecommand.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "sharedmem/sharedblock.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMenuBar>
#include <QPrintDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

// The instrument windows stand on their own (each opens from the others'
// buttons and may outlive them): no owner, and the mouse first, as the
// original's main windows were. Their menus and buttons are walked, their
// titles checked.
const QStringList kMainWindows = {QStringLiteral("Oscilloscope"), QStringLiteral("Function Generator"),
                                  QStringLiteral("Bode Plotter"), QStringLiteral("Transient Recorder")};

// Entries that open a window without saying so by "...".
const QStringList kOpeners = {QStringLiteral("Function Generator"), QStringLiteral("Transient Recorder"),
                              QStringLiteral("Bode Plotter"),       QStringLiteral("More Functions"),
                              QStringLiteral("Wave Editor"),        QStringLiteral("Wave Sequence"),
                              QStringLiteral("About"),              QStringLiteral("Add Text")};

// Faults found here that are being mended on other branches at the same
// time: "<window title>: <habit>" and the branch. The lead removes an entry
// when that branch is merged.
const std::map<QString, const char *> kBeingMended = {
    {QStringLiteral("Fine Tune: owner"), "wip-bs-gen"},     // Fine Tune over the generator
    {QStringLiteral("Wave Editor: owner"), "wip-bs-gen"},   // no owner: opens under the generator
    {QStringLiteral("Wave Sequence: owner"), "wip-bs-gen"}, // the same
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
    }

    // ---- The checks ----

    void fault(const QWidget &w, const char *habit, const std::string &detail)
    {
        if (detail.empty())
            return;
        const QString key = plain(w.windowTitle()) + QStringLiteral(": ") + QLatin1String(habit);
        const QString line = key + QStringLiteral(": ") + QString::fromStdString(detail);
        if (auto known = kBeingMended.find(key); known != kBeingMended.end()) {
            mendedElsewhere << line + QStringLiteral(" (being mended on ") + QLatin1String(known->second) + ')';
            return;
        }
        faults << line;
    }

    void check(QWidget &w)
    {
        if (checked.contains(&w))
            return;
        checked.insert(&w);
        seenTitles << plain(w.windowTitle());
        wmtest::settledFrame(&w);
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
        check(*m);
        busy = false;
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
        else
            m->hide();
    }

    // Runs an entry; checks and walks the windows it opened, and closes them
    // again but for the instrument windows.
    void open(const std::function<void()> &entry)
    {
        const QList<QWidget *> before = windowhabits::shownWindows();
        entry();
        QTest::qWait(100);
        for (QWidget *w : windowhabits::windowsNotIn(before)) {
            if (!w->isVisible() || !wmtest::showFramed(w))
                continue;
            check(*w);
            // Walked at once: an instrument opened later may disable what
            // leads on from this one (the recorder the generator's menus).
            walk(w);
            if (!isMain(w))
                w->close();
        }
    }

    // Every entry of a window that opens another.
    void walk(QWidget *window)
    {
        if (walked.contains(window))
            return;
        walked.insert(window);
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
        for (QAction *a : actions)
            if (a->isEnabled() && opensAWindow(a->text()))
                open([a] {
                    if (auto *menu = qobject_cast<QMenu *>(a->parent()))
                        emit menu->aboutToShow(); // items are set as the menu drops
                    if (a->isEnabled())
                        a->trigger();
                });
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() && opensAWindow(b->text()))
                open([b] { b->click(); });
    }

    InstrumentGlobals g;
    PortDriver driver{[](uint16_t, std::string &error) -> std::unique_ptr<portio::PortIo> {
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
    QSet<QWidget *> checked;
    QSet<QWidget *> walked;
    QStringList seenTitles;
    QStringList faults;
    QStringList mendedElsewhere;
};

TEST_F(AllWindows, EveryWindowKeepsTheHabits)
{
    windows->create();
    windows->form.show();
    ASSERT_TRUE(wmtest::showFramed(&windows->form));
    // The start-up timer's two ticks, with their messages.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !windows->form.Timer3.isEnabled(); }, 10000));
    check(windows->form);
    // Windows behind something else than a button or a menu item, while the
    // oscilloscope shows.
    open([this] { QTest::mouseClick(windows->form.Image1, Qt::RightButton, {}, QPoint(100, 100)); }); // "Add Text"
    open([] {
        TComPort port; // "Communication Settings", as the wave sequence's serial port asks
        port.ShowSetupDialog();
    });
    walk(&windows->form);
    for (const QString &m : mendedElsewhere)
        std::cout << "known, being mended elsewhere: " << m.toStdString() << "\n";
    std::cout << "windows checked: " << seenTitles.join(QStringLiteral(", ")).toStdString() << "\n";
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
}

} // namespace
