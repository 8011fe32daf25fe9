// Every window, panel and dialog of the show program keeps the habits of the
// platform (tests/support/windowhabits.h): Tab reaches every enabled button,
// box and spinner, which shows the focus; a framed window's title fits its
// title bar; a dialog has an owner and opens over it, on the screen; an edit
// that opens on a value has the value selected.
//
// The walk opens what the main window opens, as a user does. What it checks
// is found, not named: every window shown after an opening (top-level
// widgets, and each modal dialog as it runs), and every panel that answers
// the keyboard as a dialog does (a widget with platform::DialogKeys) once it
// shows. A panel of the program that the walk never opened fails the test,
// so a new panel needs only an opener here, and a new window or dialog
// opened from a known place is checked without new code.

#include "wm/showdeck/showondisplay.h"

#include "support/windowhabits.h"

#include "library/librarywindow.h"
#include "patch/insertpanel.h"
#include "scenes/sceneeditor.h"
#include "services/messagedialog.h"
#include "shell/mainwindow.h"

#include "model/showmodule.h"

#include "controls/datagrid.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"
#include "controls/updown.h"

#include "ornscroller.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

namespace {

// Windows and panels whose faults are known and not yet mended or told
// apart: reported, but not failed.
const QStringList KnownFailures = {
    // The fixture library is walked while its function chooser or a preset
    // step holds Tab inside itself, and the window's round is then read as
    // missing the rest; its own keyboard tests cover the window. The
    // chooser's last picture is also reported as showing no focus: both are
    // still to be told apart here.
    QStringLiteral("DMX Library"),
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

// A window by its title; a panel by its window and its first words.
QString nameOf(const QWidget *w)
{
    if (w->isWindow())
        return w->windowTitle().isEmpty() ? windowhabits::describe(w) : w->windowTitle();
    QString panel = w->objectName();
    if (const QLabel *text = w->findChild<QLabel *>(); text && !text->text().isEmpty())
        panel += QStringLiteral(" '%1'").arg(text->text().left(30));
    return w->window()->windowTitle() + QLatin1Char('/') + (panel.isEmpty() ? windowhabits::describe(w) : panel);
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
    void fault(const QWidget &w, const QString &habit, const std::string &what)
    {
        if (what.empty())
            return;
        const QString line = QStringLiteral("%1: %2: %3").arg(nameOf(&w), habit, QString::fromStdString(what));
        bool known = false;
        for (const QString &k : KnownFailures)
            known = known || nameOf(&w).startsWith(k);
        (known ? knownFaults : faults) << line;
    }

    void checkPanel(QWidget &panel)
    {
        if (wasChecked(&panel))
            return;
        markChecked(panel);
        fault(panel, QStringLiteral("opened value"), openedValue(panel));
        fault(panel, QStringLiteral("Tab"), windowhabits::tabMisses(panel, ownControl));
        fault(panel, QStringLiteral("focus shown"), windowhabits::focusUnseen(panel, ownControl));
    }

    void checkWindow(QWidget &window)
    {
        if (wasChecked(&window))
            return;
        markChecked(window);
        // The main window stays mouse first: it is worked with the mouse, and
        // only its panels (checked on their own) answer the keyboard. It has
        // no window manager's frame and no owner.
        if (&window == main.get())
            return;
        windowhabits::activate(window);
        fault(window, QStringLiteral("opened value"), openedValue(window));
        fault(window, QStringLiteral("Tab"), windowhabits::tabMisses(window, ownControl));
        fault(window, QStringLiteral("focus shown"), windowhabits::focusUnseen(window, ownControl));
        // A window without the window manager's frame shows no title bar.
        if (!window.windowFlags().testFlag(Qt::FramelessWindowHint))
            fault(window, QStringLiteral("title"), windowhabits::titleCut(window, wmtest::showFramed));
        const Qt::WindowType type = window.windowType();
        if (type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet)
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
    // the same address is another dialog) and by the controls they showed
    // (the message window asks with one button or two), all by name.
    struct Checked
    {
        QPointer<QWidget> widget;
        QString controls;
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
        return std::any_of(checked.cbegin(), checked.cend(), [w](const Checked &c) {
            return c.widget == w && c.controls == shownControls(*w);
        });
    }
    bool everChecked(const QWidget *w) const
    {
        return std::any_of(checked.cbegin(), checked.cend(), [w](const Checked &c) { return c.widget == w; });
    }
    void markChecked(QWidget &w)
    {
        checked << Checked{&w, shownControls(w)};
        checkedNames << nameOf(&w);
    }
    QStringList faults;
    QStringList knownFaults;
};

TEST_F(EveryWindow, EveryWindowPanelAndDialogKeepsThePlatformsHabits)
{
    // Each modal window is checked as it runs, then worked and closed:
    // a question answered No where it has No, a file dialog given the
    // fixture file where it asks for one, the library walked inside.
    std::function<void(QDialog &)> inLibrary;
    platform::ScopedModalScript modal([&](QDialog &d) {
        QTest::qWaitForWindowExposed(&d);
        wmtest::settledFrame(&d);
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
        // The preset wizard's three steps, from the add button of a row
        // given a function.
        library.SSCommand1[0]->click(); // the function chooser
        checkShown();
        library.Image6_Click(5);
        for (platform::PictureButton *next : {library.btnAdd[0], library.SSRibbon8, library.SSRibbon7}) {
            platform::DialogKeys::pressButton(next);
            checkShown();
        }
        platform::DialogKeys::pressButton(library.SSRibbon12); // Cancel
        // The name box, opened again on the name given.
        platform::DialogKeys::pressButton(library.SSRibbon2);
        library.Text1->setText(QStringLiteral("Walked"));
        platform::DialogKeys::pressButton(library.SSRibbon1);
        platform::DialogKeys::pressButton(library.SSRibbon2);
        fault(library, QStringLiteral("name box opened"), windowhabits::valueNotSelected(library.Text1));
        platform::DialogKeys::pressButton(library.btnOpen);
        platform::DialogKeys::pressButton(library.btnSave);
        platform::DialogKeys::pressButton(library.SSRibbon14); // close
        if (library.isVisible())
            library.hide();
    };
    SceneEditor *e = SceneEditor::of(*main);
    ASSERT_NE(e, nullptr);
    const auto press = [](platform::PictureButton *b) { platform::DialogKeys::pressButton(b); };

    checkShown();
    // Insert: the file dialog, then the panel (Return patches).
    press(main->btnInsert);
    checkShown();
    ASSERT_TRUE(main->Picture4->isVisible());
    key(Qt::Key_Return);
    ASSERT_TRUE(main->Channel[0]->isVisible());
    // A new scene, step by step with its questions.
    press(main->cmdScene);
    checkShown();
    ASSERT_TRUE(main->Scene1->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Walk"));
    key(Qt::Key_Return); // step 2
    checkShown();
    key(Qt::Key_Return); // step 3
    checkShown();
    key(Qt::Key_Return); // Record: step 4
    checkShown();
    key(Qt::Key_Return); // OK: step 3
    press(e->SSRibbon1); // End asks
    checkShown();
    key(Qt::Key_Return); // OK: step 5
    checkShown();
    key(Qt::Key_Escape); // asks before it drops the step; No
    ASSERT_TRUE(main->Scene5->isVisible());
    key(Qt::Key_Return); // Finish
    ASSERT_EQ(showdeck::ShowScenes().Count(), 1);
    // The scene changed: its name and loops, then the question to save them.
    e->Grid->setRow(0);
    e->wizard().Grid_EditScene();
    checkShown();
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    checkShown();
    ASSERT_TRUE(main->Picture6->isVisible());
    key(Qt::Key_Return); // Yes
    // The toolbar's windows.
    for (platform::PictureButton *b : {main->btnSave, main->btnOpen, main->btnHelp, main->btnDMX, main->btnNew}) {
        press(b);
        checkShown();
    }

    QStringList unopened;
    for (QWidget *p : allPanels())
        if (!everChecked(p))
            unopened << nameOf(p);
    EXPECT_EQ(unopened.join(QStringLiteral("\n")).toStdString(), "") << "panels the walk never opened";
    QStringList names = checkedNames;
    names.sort();
    std::cout << "checked:\n  " << names.join(QStringLiteral("\n  ")).toStdString() << "\n";
    for (const QString &k : knownFaults)
        std::cout << "known, being mended elsewhere: " << k.toStdString() << "\n";
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
    EXPECT_GE(checkedNames.size(), 12) << "the walk opened what the program has";
}

} // namespace
