// Every window, panel and dialog of the show program keeps the habits of the
// platform (tests/support/windowhabits.h): Tab reaches every enabled button,
// box and spinner, which shows the focus by a mark that is seen; a framed
// window's title fits its title bar; a dialog has an
// owner and opens over it, on the screen; an edit that opens on a value has
// the value selected; Escape in a panel or chooser never closes the window
// under it; Delete or Escape in a list or grid never removes data without
// a question.
//
// The walk opens what the main window opens, as a user does. What it checks
// is found as it shows (top-level widgets, each modal dialog as it runs,
// and every panel that answers the keyboard as a dialog does: a widget with
// platform::DialogKeys), each time it opens, and it names what it must
// reach: a window or panel on that list that was not checked fails the
// test, as does a dialog that the action named with it did not open, a
// panel of the program the walk never opened, and an opening of a window or
// panel that went unchecked. Each is checked with its window active: the
// keyboard must be on one of its widgets. A window is checked while no
// panel of it holds Tab; the panel is checked on its own. An exemption
// names one window, or controls of one, and says why; it never swallows a
// window's other faults, and one that no longer matches fails too.

#include "wm/showdeck/showondisplay.h"

#include "support/windowhabits.h"

#include "library/librarywindow.h"
#include "patch/insertpanel.h"
#include "scenes/sceneeditor.h"
#include "services/messagedialog.h"
#include "shell/mainwindow.h"
#include "shell/splash.h"

#include "model/showmodule.h"

#include "controls/datagrid.h"
#include "controls/listview.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"
#include "controls/updown.h"

#include "ornscroller.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

namespace {

// Exemptions: one window, and where they are controls of it, those
// controls by name, for one habit, and why.
struct Exemption
{
    const char *where;                  // a window or panel, as the walk names it
    std::vector<const char *> controls; // as the faults name them; none for the whole window
    const char *habit;
    const char *why;
};
const Exemption Exemptions[] = {
    {"main window",
     {"btnNew", "btnOpen", "btnSave", "btnInsert", "btnDMX", "btnHelp", "btnStop", "btnPauze", "btnPlay", "btnPrevious",
      "btnNext", "btnLoop", "cmdScene", "btnScene0", "Up0", "Down0"},
     "Tab",
     "the main window's toolbar, transport, scene and fader nudge buttons are worked with the mouse; only its "
     "panels answer the keyboard, each checked on its own (the focus mark of these buttons is checked all the "
     "same, the focus given them directly)"},
    {"DMX Library",
     {"Text1"},
     "name box opened",
     "the name box opens empty on purpose: a fixture's new name is typed, not the old one edited"},
};

// The dialog an action must open, each by the action and what it opens
// ("toolbar Open → file dialog: open"), and the windows and panels the walk
// must check, by the names it gives.
const QStringList MustReach = {
    QStringLiteral("splash"),
    QStringLiteral("main window"),
    QStringLiteral("main window/Picture4"), // the insert panel
    QStringLiteral("main window/Scene1"),
    QStringLiteral("main window/Scene2"),
    QStringLiteral("main window/Scene3"),
    QStringLiteral("main window/Scene4"),
    QStringLiteral("main window/Scene5"),
    QStringLiteral("main window/Picture5"),
    QStringLiteral("main window/Picture6"),
    QStringLiteral("DMX Library/SV1"),
    QStringLiteral("DMX Library/Picture3"),
    QStringLiteral("DMX Library/Picture4"),
    QStringLiteral("DMX Library/Picture5"),
    QStringLiteral("Insert → file dialog: open"),
    QStringLiteral("toolbar Open → message window: question"), // the changes not saved
    QStringLiteral("toolbar Open → file dialog: open"),
    QStringLiteral("toolbar Save → file dialog: save"),
    QStringLiteral("toolbar Help → message window: notice"), // no help file here
    QStringLiteral("toolbar DMX → DMX Library"),
    QStringLiteral("Escape in main window/Scene4 → message window: question"),
    QStringLiteral("Escape in main window/Scene5 → message window: question"),
    QStringLiteral("Delete in SceneGrid → message window: question"),
    QStringLiteral("library Save without a name → message window: notice"),
    QStringLiteral("library Save → message window: text box"), // the fixture's problems
    QStringLiteral("library Save → file dialog: save"),
    QStringLiteral("Escape in platform::ListView → message window: question"), // the library closes
};

// The program's own controls that the keyboard must reach.
bool ownControl(const QWidget *w)
{
    return qobject_cast<const platform::PictureButton *>(w) || qobject_cast<const platform::UpDown *>(w);
}

// A panel that answers the keyboard as a dialog does.
bool isPanel(const QWidget *w)
{
    return w->findChild<platform::DialogKeys *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// A window by what it is (the message window by its form, a file dialog by
// its kind) or its title; a panel by its window and its object name.
QString nameOf(const QWidget *w)
{
    if (w->isWindow()) {
        if (w->objectName() == QLatin1String("Main"))
            return QStringLiteral("main window");
        if (w->objectName() == QLatin1String("Splash"))
            return QStringLiteral("splash");
        if (const auto *message = qobject_cast<const frmMessage *>(w)) {
            if (message->Text1->isVisible())
                return QStringLiteral("message window: text box");
            return message->Command2->isVisible() ? QStringLiteral("message window: question")
                                                  : QStringLiteral("message window: notice");
        }
        if (const auto *files = qobject_cast<const QFileDialog *>(w))
            return files->acceptMode() == QFileDialog::AcceptOpen ? QStringLiteral("file dialog: open")
                                                                  : QStringLiteral("file dialog: save");
        return w->windowTitle().isEmpty() ? windowhabits::describe(w) : w->windowTitle();
    }
    const QString panel = w->objectName().isEmpty() ? windowhabits::describe(w) : w->objectName();
    return nameOf(w->window()) + QLatin1Char('/') + panel;
}

// A window or panel of `window` that answers the keyboard and shows now.
bool panelShown(const QWidget &window)
{
    const QList<QWidget *> all = window.findChildren<QWidget *>();
    return std::any_of(all.cbegin(), all.cend(), [&window](const QWidget *p) {
        return p->window() == &window && p->isVisible() && isPanel(p);
    });
}

// Not wholly on a screen (where it fits one).
std::string offScreen(const QWidget &w)
{
    const QRect frame = windowhabits::frameNow(w);
    for (const QScreen *s : QGuiApplication::screens())
        if (s->availableGeometry().contains(frame))
            return {};
    return "not wholly on a screen";
}

// What the lists and grids of a window hold, row by row.
QStringList listContents(const QWidget &window)
{
    QStringList rows;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (w->window() != &window)
            continue;
        const QString name = windowhabits::describe(w) + QLatin1Char(':');
        if (qobject_cast<const QHeaderView *>(w))
            continue; // a grid's headings are part of the grid
        if (const auto *view = qobject_cast<const QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel &m = *view->model();
            for (int r = 0; r < m.rowCount(); ++r)
                rows << name + m.index(r, std::min(1, m.columnCount() - 1)).data().toString();
        } else if (const auto *list = qobject_cast<const platform::ListView *>(w)) {
            for (int i = 1; i <= list->count(); ++i)
                rows << name + list->item(i)->text;
        }
    }
    return rows;
}

// The shown lists and grids of a window that hold rows.
QList<QWidget *> listsWithRows(const QWidget &window)
{
    QList<QWidget *> found;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->window() != &window || !w->isVisible() || w->focusPolicy() == Qt::NoFocus)
            continue;
        const auto *view = qobject_cast<const QHeaderView *>(w) ? nullptr : qobject_cast<const QAbstractItemView *>(w);
        const auto *list = qobject_cast<const platform::ListView *>(w);
        if ((view && view->model() && view->model()->rowCount() > 0) || (list && list->count() > 0))
            found << w;
    }
    return found;
}

// An edit of `area` that has the focus as the window or panel opens, on a value.
std::string openedValue(const QWidget &area)
{
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!windowhabits::within(area, line) || line->text().isEmpty() || line->isReadOnly())
        return {};
    return windowhabits::valueNotSelected(line);
}

// ---- The walk ----

class EveryWindow : public ShowOnDisplay
{
protected:
    void SetUp() override
    {
        // Every showing of a window or panel is an opening the walk checks.
        qApp->installEventFilter(&openings);
        ShowOnDisplay::SetUp();
    }
    void TearDown() override
    {
        ShowOnDisplay::TearDown();
        qApp->removeEventFilter(&openings);
    }

    // Counts each window's and panel's openings: its Show events.
    struct Openings : QObject
    {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::Show || !watched->isWidgetType())
                return false;
            auto *w = static_cast<QWidget *>(watched);
            if (!windowhabits::isUserWindow(w) && !isPanel(w))
                return false;
            if (!count.contains(w)) {
                widgets << w;
                // Another widget made later at the same address opens anew.
                connect(w, &QObject::destroyed, this, [this, w] { count.remove(w); });
            }
            ++count[w];
            return false;
        }
        QHash<const QWidget *, int> count;
        QList<QPointer<QWidget>> widgets; // in the order first opened
    } openings;

    // One fault per control of a check's list ("a, b, c"): each `what`,
    // or as the control's part in brackets says ("b (by Shift+Tab)").
    void faultPerControl(const QWidget &w, const QString &habit, const std::string &what, const char *each)
    {
        if (what.empty())
            return;
        for (QString c : QString::fromStdString(what).split(QStringLiteral(", "))) {
            std::string how = each;
            if (const qsizetype open = c.indexOf(QStringLiteral(" (")); open > 0 && c.endsWith(QLatin1Char(')'))) {
                how = std::string(each) + " " + c.mid(open + 2, c.size() - open - 3).toStdString();
                c.truncate(open);
            }
            fault(w, habit, how, c);
        }
    }

    // The edit an area opened on, named for the fault.
    static QString focusedEdit() { return windowhabits::describe(QApplication::focusWidget()); }

    // A fault of a window or panel (of one control of it, where named).
    void fault(const QWidget &w, const QString &habit, const std::string &what, const QString &control = {})
    {
        if (what.empty())
            return;
        const QString where = nameOf(&w);
        for (size_t i = 0; i < std::size(Exemptions); ++i) {
            const Exemption &e = Exemptions[i];
            if (where != QLatin1String(e.where) || habit != QLatin1String(e.habit))
                continue;
            if (e.controls.empty() && control.isEmpty()) {
                exemptionsUsed.insert(QString::fromLatin1(e.where));
                return;
            }
            for (const char *c : e.controls)
                if (control == QLatin1String(c)) {
                    exemptionsUsed.insert(QString::fromLatin1(e.where) + QLatin1Char('/') + QLatin1String(c));
                    return;
                }
        }
        faults << QStringLiteral("%1%2: %3: %4%5")
                      .arg(where, control.isEmpty() ? QString() : QLatin1Char('/') + control, habit,
                           QString::fromStdString(what),
                           doing.isEmpty() ? QString() : QStringLiteral(" (after: %1)").arg(doing));
    }

    // The keyboard's habits of a window or panel: as it opens (`opening`),
    // its window made active first, the keyboard on one of its widgets and
    // a value opened on selected; then, and whenever its controls change,
    // Tab round every control, each showing the focus.
    void checkKeys(QWidget &area, bool opening)
    {
        if (opening) {
            fault(area, QStringLiteral("focus"), windowhabits::focusFaults(area));
            fault(area, QStringLiteral("opened value"), openedValue(area), focusedEdit());
        }
        faultPerControl(area, QStringLiteral("Tab"), windowhabits::tabMisses(area, ownControl), "not reached");
        faultPerControl(area, QStringLiteral("focus shown"), windowhabits::focusUnseen(area, ownControl), "not shown");
    }

    void checkPanel(QWidget &panel)
    {
        if (wasChecked(&panel))
            return;
        const bool opening = !checkedInThisOpening(&panel);
        markChecked(panel);
        checkKeys(panel, opening);
    }

    void checkWindow(QWidget &window)
    {
        // Checked while no panel of it holds Tab: the panel is checked on
        // its own, and the window again once the panel has gone.
        if (wasChecked(&window) || panelShown(window))
            return;
        const bool opening = !checkedInThisOpening(&window);
        markChecked(window);
        checkKeys(window, opening);
        // A window without the window manager's frame shows no title bar.
        if (!window.windowFlags().testFlag(Qt::FramelessWindowHint))
            fault(window, QStringLiteral("title"), windowhabits::titleCut(window, wmtest::showFramed));
        // Every window but the main one belongs to an owner, whatever its
        // kind (a plain window too).
        if (nameOf(&window) == QLatin1String("main window"))
            fault(window, QStringLiteral("on a screen"), offScreen(window));
        else
            fault(window, QStringLiteral("owner"), windowhabits::ownerFaults(window, true, wmtest::stackedAbove));
        windowhabits::activate(window);
    }

    // Everything shown now that was not checked yet.
    void checkShown()
    {
        for (QWidget *w : windowhabits::shownWindows()) {
            checkWindow(*w);
            for (QWidget *p : w->findChildren<QWidget *>())
                if (p->window() == w && p->isVisible() && isPanel(p))
                    checkPanel(*p);
        }
    }

    // Does what the user does as `action` (a dialog it opens is reached as
    // "action → dialog"), then checks what shows.
    void act(const QString &action, const std::function<void()> &does)
    {
        const QString before = doing;
        doing = action;
        does();
        checkShown();
        doing = before;
    }

    // Escape in a panel, the keyboard inside it, questions answered No: it
    // puts away the panel's step at most, never the window under it.
    void escapeIn(QWidget &panel)
    {
        ASSERT_TRUE(panel.isVisible()) << nameOf(&panel).toStdString();
        QWidget *window = panel.window();
        if (!panel.isAncestorOf(QApplication::focusWidget()))
            windowhabits::activate(panel);
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at && panel.isAncestorOf(at)) << nameOf(&panel).toStdString() << ": no focus inside";
        act(QStringLiteral("Escape in ") + nameOf(&panel), [at] { QTest::keyClick(at, Qt::Key_Escape); });
        escaped << nameOf(&panel);
        if (!window->isVisible()) {
            fault(panel, QStringLiteral("Escape"), "closed the window under it");
            windowhabits::activate(*window); // shown again, so the walk goes on
        }
    }

    // Delete, then Escape, in each list or grid of the window that holds
    // rows, questions answered No: no row goes. Escape may close the window
    // (Escape closes); it is given last.
    void listKeys(QWidget &window)
    {
        const QList<QWidget *> lists = listsWithRows(window);
        if (lists.isEmpty()) {
            faults << nameOf(&window) + QStringLiteral(": lists: none holds rows to try the keys on");
            return;
        }
        for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Escape}) {
            for (QWidget *list : lists) {
                if (!window.isVisible())
                    break;
                const QStringList before = listContents(window);
                windowhabits::activate(*list);
                list->setFocus(Qt::TabFocusReason);
                const QString what = k == Qt::Key_Delete ? QStringLiteral("Delete") : QStringLiteral("Escape");
                act(QStringLiteral("%1 in %2").arg(what, windowhabits::describe(list)),
                    [list, k] { QTest::keyClick(list, k); });
                QStringList gone = before;
                for (const QString &row : listContents(window))
                    gone.removeOne(row);
                if (!gone.isEmpty())
                    fault(window, k == Qt::Key_Delete ? QStringLiteral("Delete in a list") : QStringLiteral("Escape in a list"),
                          QStringLiteral("removed '%1' without a question").arg(gone.join(QStringLiteral("; "))).toStdString(),
                          windowhabits::describe(list));
                listsTried << windowhabits::describe(list);
            }
        }
    }

    // Every panel of every window the program made, shown or not.
    QList<QWidget *> allPanels() const
    {
        QList<QWidget *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            for (QWidget *p : w->findChildren<QWidget *>())
                if (p->window() == w && isPanel(p))
                    found << p;
        return found;
    }

    // A key as the user gives it, to the main window (active again after a
    // dialog the walk closed).
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        if (QApplication::activeWindow() != main.get()) {
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 5000));
        }
        QWidget *at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr) << "nothing has the focus";
        QTest::keyClick(at, k, modifiers);
    }

    // What was checked: live ones by pointer (a dialog made again later at
    // the same address is another dialog), by their opening, by the
    // controls they showed (the message window asks with one button or two)
    // and by name; all by name.
    struct Checked
    {
        QPointer<QWidget> widget;
        int opening;
        QString controls;
        QString name; // the message window's forms share their controls
    };
    QList<Checked> checked;
    QStringList checkedNames;
    static QString shownControls(const QWidget &w)
    {
        QStringList names;
        for (const QWidget *c : windowhabits::controlsOf(w, ownControl))
            names << windowhabits::describe(c);
        return names.join(QLatin1Char(','));
    }
    bool wasChecked(const QWidget *w) const
    {
        return std::any_of(checked.cbegin(), checked.cend(), [this, w](const Checked &c) {
            return c.widget == w && c.opening == openings.count.value(w) && c.controls == shownControls(*w) &&
                   c.name == nameOf(w);
        });
    }
    bool checkedInThisOpening(const QWidget *w) const
    {
        return std::any_of(checked.cbegin(), checked.cend(), [this, w](const Checked &c) {
            return c.widget == w && c.opening == openings.count.value(w);
        });
    }
    bool everChecked(const QWidget *w) const
    {
        return std::any_of(checked.cbegin(), checked.cend(), [w](const Checked &c) { return c.widget == w; });
    }
    void markChecked(QWidget &w)
    {
        checked << Checked{&w, openings.count.value(&w), shownControls(w), nameOf(&w)};
        checkedNames << nameOf(&w);
    }
    // The openings of live windows and panels that were never checked.
    QStringList openingsUnchecked() const
    {
        QStringList missed;
        for (const QPointer<QWidget> &w : openings.widgets) {
            if (!w)
                continue;
            for (int n = 1; n <= openings.count.value(w); ++n)
                if (std::none_of(checked.cbegin(), checked.cend(),
                                 [&](const Checked &c) { return c.widget == w && c.opening == n; }))
                    missed << QStringLiteral("%1, opening %2").arg(nameOf(w)).arg(n);
        }
        return missed;
    }

    // The action under way, as the user names it: a dialog is reached as
    // "action → dialog".
    QString doing;
    QStringList reached;

    QStringList faults;
    QStringList escaped;
    QStringList listsTried;
    std::set<QString> exemptionsUsed;
};

TEST_F(EveryWindow, EveryWindowPanelAndDialogKeepsThePlatformsHabits)
{
    // The splash, as the program starts: checked before it hands over.
    {
        Splash splash;
        splash.loadMain = [] { return nullptr; };
        splash.show();
        markChecked(splash);
        fault(splash, QStringLiteral("on a screen"), offScreen(splash));
    }

    // Each modal window is checked as it runs, then worked and closed:
    // a question answered No where it has No, a file dialog given the
    // fixture file where it asks for one, the library walked inside.
    std::function<void(QDialog &)> inLibrary;
    platform::ScopedModalScript modal([&](QDialog &d) {
        (void)QTest::qWaitForWindowExposed(&d);
        wmtest::settledFrame(&d);
        reached << QStringLiteral("%1 → %2").arg(doing, nameOf(&d));
        checkShown();
        checkWindow(d);
        if (auto *message = qobject_cast<frmMessage *>(&d)) {
            platform::DialogKeys::pressButton(message->Command2->isVisible() ? message->Command2 : message->Command1);
        } else if (auto *files = qobject_cast<QFileDialog *>(&d)) {
            if (files->acceptMode() == QFileDialog::AcceptOpen && files->nameFilters().join(' ').contains(".dmx")) {
                files->selectFile(dimmerFile());
                static_cast<QDialog *>(files)->accept(); // as its Open button does
            } else {
                files->reject();
            }
        } else if (auto *library = qobject_cast<Library *>(&d)) {
            inLibrary(*library);
        } else {
            d.reject();
        }
    });
    inLibrary = [&](QDialog &d) {
        auto &library = static_cast<Library &>(d);
        const auto press = [&](const char *action, platform::PictureButton *b) {
            act(QStringLiteral("library ") + QLatin1String(action), [b] { platform::DialogKeys::pressButton(b); });
        };
        // The function chooser: Escape puts it away, then a function is chosen.
        act(QStringLiteral("library row 1 function"), [&] { library.SSCommand1[0]->click(); });
        escapeIn(*library.SV1);
        act(QStringLiteral("library row 1 function"), [&] { library.SSCommand1[0]->click(); });
        act(QStringLiteral("library chooser Color"), [&] { library.Image6_Click(5); });
        // The preset wizard's three steps, from the add button of the row;
        // Escape in each, then on to the next.
        const std::vector<std::pair<const char *, platform::PictureButton *>> steps = {
            {"row 1 Add", library.btnAdd[0]},
            {"wizard step 1 Next", library.SSRibbon8},
            {"wizard step 2 Next", library.SSRibbon7}};
        QWidget *panels[] = {library.Picture3, library.Picture4, library.Picture5};
        for (size_t step = 0; step < steps.size(); ++step) {
            for (size_t k = 0; k <= step; ++k)
                press(steps[k].first, steps[k].second);
            escapeIn(*panels[step]);
        }
        for (const auto &[action, next] : steps)
            press(action, next);
        library.Text4[1]->setText(QStringLiteral("100"));
        press("wizard Finish", library.SSRibbon13); // the row's list holds a preset
        // The test strip over the header, its nudge buttons among the controls.
        press("strip", library.btnSlider);
        press("strip", library.btnSlider);
        // The name box, opened again on the name given.
        press("Name", library.SSRibbon2);
        library.Text1->setText(QStringLiteral("Walked"));
        press("name tick", library.SSRibbon1);
        press("Name", library.SSRibbon2);
        fault(library, QStringLiteral("name box opened"), windowhabits::valueNotSelected(library.Text1),
              library.Text1->objectName());
        // Save without a name: the notice; with one: the fixture's problems
        // in the text box.
        press("name tick", library.SSRibbon1);
        press("Save without a name", library.btnSave);
        library.Text1->setText(QStringLiteral("Walked"));
        press("name tick", library.SSRibbon1);
        press("Save", library.btnSave);
        // The keys in the preset list; Escape closes the window last.
        listKeys(library);
        if (library.isVisible())
            press("close", library.SSRibbon14);
        if (library.isVisible())
            library.hide();
    };
    SceneEditor *e = SceneEditor::of(*main);
    ASSERT_NE(e, nullptr);
    const auto press = [&](const char *action, platform::PictureButton *b) {
        act(QLatin1String(action), [b] { platform::DialogKeys::pressButton(b); });
    };
    // Return as the user gives it, to what has the focus in the main window.
    const auto enter = [&](const char *action) { act(QLatin1String(action), [&] { key(Qt::Key_Return); }); };
    // A new scene up to its step (1 .. 3), as the user types it.
    const auto newSceneTo = [&](int step) {
        press("Record a new Scene", main->cmdScene);
        ASSERT_TRUE(main->Scene1->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Walk"));
        const char *next[] = {"", "Return in step 1", "Return in step 2"};
        for (int s = 1; s < step; ++s)
            enter(next[s]);
    };

    checkShown();
    // Insert: the file dialog, then the panel; Escape puts it away, and
    // opened again, Return patches.
    press("Insert", main->btnInsert);
    ASSERT_TRUE(main->Picture4->isVisible());
    escapeIn(*main->Picture4);
    press("Insert", main->btnInsert);
    ASSERT_TRUE(main->Picture4->isVisible());
    enter("Return in the insert panel");
    ASSERT_TRUE(main->Channel[0]->isVisible());
    // A new scene, step by step with its questions; Escape in steps 1 to 3
    // cancels the new scene, which is begun again.
    for (int step = 1; step <= 3; ++step) {
        newSceneTo(step);
        escapeIn(*std::array<QFrame *, 3>{main->Scene1, main->Scene2, main->Scene3}[size_t(step) - 1]);
    }
    newSceneTo(3);
    enter("Return in step 3"); // Record: step 4
    escapeIn(*main->Scene4); // asks before it drops the step; No
    ASSERT_TRUE(main->Scene4->isVisible());
    enter("Return in step 4");  // OK: step 3
    press("End", e->SSRibbon1); // End asks
    escapeIn(*main->Picture5); // back to step 3
    press("End", e->SSRibbon1);
    enter("Return in the end question"); // OK: step 5
    escapeIn(*main->Scene5); // asks before it drops the step; No
    ASSERT_TRUE(main->Scene5->isVisible());
    enter("Return in step 5"); // Finish
    ASSERT_EQ(showdeck::ShowScenes().Count(), 1);
    // The scene changed: its name and loops, then the question to save them.
    e->Grid->setRow(0);
    act(QStringLiteral("edit scene 1"), [&] { e->wizard().Grid_EditScene(); });
    enter("Return in step 1");
    enter("Return in step 2");
    ASSERT_TRUE(main->Picture6->isVisible());
    escapeIn(*main->Picture6); // it has no cancel: the question stays
    ASSERT_TRUE(main->Picture6->isVisible());
    enter("Return in the save question"); // Yes
    // The main window's own controls, with no panel open, and the keys in
    // its scene list.
    checkShown();
    listKeys(*main);
    EXPECT_EQ(showdeck::ShowScenes().Count(), 1) << "the scene list lost its scene";
    // The toolbar's windows.
    press("toolbar Save", main->btnSave);
    press("toolbar Open", main->btnOpen);
    press("toolbar Help", main->btnHelp);
    press("toolbar DMX", main->btnDMX);
    press("toolbar New", main->btnNew);

    QStringList unopened;
    for (QWidget *p : allPanels())
        if (!everChecked(p))
            unopened << nameOf(p);
    EXPECT_EQ(unopened.join(QStringLiteral("\n")).toStdString(), "") << "panels the walk never opened";
    QStringList unreached;
    for (const QString &n : MustReach)
        if (!checkedNames.contains(n) && !reached.contains(n))
            unreached << n;
    EXPECT_EQ(unreached.join(QStringLiteral("\n")).toStdString(), "") << "windows, panels and dialogs never checked";
    EXPECT_EQ(openingsUnchecked().join(QStringLiteral("\n")).toStdString(), "") << "openings never checked";
    QStringList unescaped;
    for (const QString &n : checkedNames)
        if (n.contains(QLatin1Char('/')) && !escaped.contains(n) && !unescaped.contains(n))
            unescaped << n;
    EXPECT_EQ(unescaped.join(QStringLiteral("\n")).toStdString(), "") << "panels Escape was never tried in";
    EXPECT_TRUE(listsTried.contains(QStringLiteral("SceneGrid"))) << "the keys never tried in the scene list";
    QStringList stale;
    for (const Exemption &e : Exemptions) {
        QStringList names;
        for (const char *c : e.controls)
            names << QString::fromLatin1(e.where) + QLatin1Char('/') + QLatin1String(c);
        if (e.controls.empty())
            names << QString::fromLatin1(e.where);
        for (const QString &n : names)
            if (!exemptionsUsed.count(n))
                stale << n;
    }
    EXPECT_EQ(stale.join(QStringLiteral("\n")).toStdString(), "") << "exemptions that match no fault any more";
    QStringList names = checkedNames;
    names.removeDuplicates();
    names.sort();
    std::cout << "checked:\n  " << names.join(QStringLiteral("\n  ")).toStdString() << "\n";
    QStringList opened = reached;
    opened.removeDuplicates();
    std::cout << "dialogs opened:\n  " << opened.join(QStringLiteral("\n  ")).toStdString() << "\n";
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
}

} // namespace
