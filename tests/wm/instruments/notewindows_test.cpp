// The "Add Text" note of each screen (scope, recorder, Bode plotter) under a
// real window manager: it opens active with the caret in its text, it
// minimises and restores with its screen's window, and a minimised Bode
// plotter comes back, note and all, by every way that opens it.

#include "instruments/recorder/recorderrig.h"
#include "wm/wmsupport.h"

#include "support/windowhabits.h"

#include "bode/bodewindows.h"
#include "common/tform_9.h"
#include "controls/modal.h"
#include "controls/windowplace.h"
#include "generator/generatorwindows.h"
#include "generator/tform1_fgen.h"
#include "scope/notewindows.h"
#include "scope/tform1.h"

#include <QMessageBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::RecorderRig;
using wmtest::showFramed;
using wmtest::WmState;
using wmtest::wmState;

// The program's windows as it makes them: the scope with its note, the
// recorder, the generator (made on first use) and the Bode plotter.
struct Program
{
    Program()
    {
        r.scope.g.Form_9 = &scopeNote;
        connectNoteWindows(r.scope.entries, r.scope.g, *r.scope.form, scopeNote);
        generator.beforeCreate = [](TForm1_fgen &w) { w.pump = [] {}; };
    }
    ~Program() { r.scope.g.Form_9 = nullptr; }

    TForm1 &scope() { return *r.scope.form; }

    RecorderRig r;
    ScopeState &ss = r.scope.form->state();
    TForm_9 scopeNote{NoteFields{ss.NoteShown, ss.NoteX, ss.NoteY, ss.NoteTransparent}, [] {}, 263, r.scope.form.get()};
    GeneratorWindows generator{r.scope.g, r.scope.driver, r.dialogs, *r.scope.form, r.scope.entries};
    BodeWindows bode{r.scope.g, r.dialogs, *r.scope.form, r.scope.entries, generator};
};

// One screen: how it is brought up, its window and note, and the user's
// right click on its picture.
struct Screen
{
    const char *name;
    std::function<QWidget *(Program &)> open; // shows the window, returns it
    std::function<TForm_9 &(Program &)> note;
    std::function<void(Program &)> rightClick;
};

const Screen kScreens[] = {
    {"scope",
     [](Program &p) -> QWidget * { return &p.scope(); },
     [](Program &p) -> TForm_9 & { return p.scopeNote; },
     [](Program &p) { p.scope().Image1MouseDown(Qt::RightButton, 120, 90); }},
    {"recorder",
     [](Program &p) -> QWidget * {
         p.scope().SpeedButton27Click();
         return &p.r.rec();
     },
     [](Program &p) -> TForm_9 & { return p.r.windows->note; },
     [](Program &p) { p.r.rec().Image1MouseDown(Qt::RightButton, 120, 90); }},
    {"Bode plotter",
     [](Program &p) -> QWidget * {
         p.scope().SpeedButton26Click(); // "Circuit Analyzer"
         return &p.bode.window;
     },
     [](Program &p) -> TForm_9 & { return p.bode.note; },
     [](Program &p) { p.bode.window.Image1MouseDown(Qt::RightButton, 120, 90); }},
};

class NoteWindows : public ::testing::Test
{
protected:
    void SetUp() override { wmtest::requireWindowManager(); }

    // The screen's window shown and active, its note opened by a right click.
    static QWidget *openWithNote(Program &p, const Screen &screen)
    {
        showFramed(&p.scope());
        QWidget *owner = screen.open(p);
        if (!showFramed(owner) || !wmtest::activate(owner))
            return nullptr;
        screen.rightClick(p);
        if (!wmtest::waitForWmState(&screen.note(p), WmState::Normal))
            return nullptr;
        // Its activation, asked for once the window is mapped, arrives
        // after the state above: a minimise sent before it would be undone
        // by it, as the window manager brings back a window it activates.
        (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &screen.note(p); }, 3000);
        return owner;
    }
};

} // namespace

TEST_F(NoteWindows, AddTextOpensTheNoteActiveWithTheCaretInItsText)
{
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Program p;
        ASSERT_TRUE(openWithNote(p, screen));
        TForm_9 &note = screen.note(p);
        // The window the keyboard goes to: Qt counts a tool window active
        // with its owner already, before the window manager has even mapped
        // it, so qWaitForWindowActive() would not wait.
        EXPECT_TRUE(QTest::qWaitFor([&note] { return QApplication::activeWindow() == &note; }, 3000));
        EXPECT_TRUE(note.Memo1->hasFocus());
        // What the user types goes into the note.
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClicks(focus, QStringLiteral("Gain"));
        EXPECT_EQ(note.Memo1->toPlainText(), QStringLiteral("Gain"));
    }
}

// A note stays on top of its own window only: docked below the window's
// title bar, its right edge on the window's, it leaves the title bar's
// buttons free, and a message of the program opened later comes above it.
TEST_F(NoteWindows, TheNoteDocksBelowItsTitleBarAndUnderTheProgramsMessages)
{
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Program p;
        QWidget *owner = openWithNote(p, screen);
        ASSERT_TRUE(owner);
        TForm_9 &note = screen.note(p);
        note.dockTo(platform::outerGeometry(owner), QSize());
        const QRect frame = wmtest::settledFrame(owner);
        const QRect docked = wmtest::settledFrame(&note);
        EXPECT_EQ(docked.top(), owner->geometry().top()) << "not just below the title bar";
        EXPECT_EQ(docked.right(), frame.right());
        EXPECT_EQ(windowhabits::coveredParts(*owner, wmtest::stackedAbove), "");

        // The window asks; its note stays above it.
        owner->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner));
        QMessageBox message(QMessageBox::Warning, QStringLiteral("Oscilloscope"),
                            QStringLiteral("The file is not a valid data file of this program."), QMessageBox::Ok,
                            owner);
        // Over the note, wherever the message shows.
        message.move(docked.topLeft());
        const wmtest::SeenDialog seen = wmtest::watchDialog(&note, owner, [&] { platform::runModal(message); });
        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(seen.aboveAsker) << "the message lies under the note";
    }
}

TEST_F(NoteWindows, TheNoteMinimisesAndRestoresWithItsWindow)
{
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Program p;
        QWidget *owner = openWithNote(p, screen);
        ASSERT_TRUE(owner);
        TForm_9 &note = screen.note(p);
        wmtest::userMinimize(owner);
        ASSERT_TRUE(wmtest::waitForWmState(owner, WmState::Iconic));
        QTest::qWait(200);
        EXPECT_EQ(wmState(&note), WmState::Iconic);
        wmtest::userActivate(owner);
        EXPECT_TRUE(wmtest::waitForWmState(owner, WmState::Normal));
        EXPECT_TRUE(wmtest::waitForWmState(&note, WmState::Normal));
    }
}

// Minimised with its note open, the plotter comes back from the window
// manager's list, the scope's "Circuit Analyzer" and the generator's
// Tools | Bode Plotter.
TEST_F(NoteWindows, AMinimisedBodePlotterComesBackByEveryWayThatOpensIt)
{
    struct Way
    {
        const char *name;
        std::function<void(Program &)> open;
    };
    const Way ways[] = {
        {"window list", [](Program &p) { wmtest::userActivate(&p.bode.window); }},
        {"Circuit Analyzer", [](Program &p) { p.scope().SpeedButton26Click(); }},
        {"Tools | Bode Plotter", [](Program &p) { p.generator.generator->BodePlot1Click(); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        Program p;
        ASSERT_TRUE(openWithNote(p, kScreens[2]));
        wmtest::userMinimize(&p.bode.window);
        ASSERT_TRUE(wmtest::waitForWmState(&p.bode.window, WmState::Iconic));
        QTest::qWait(200);
        way.open(p);
        EXPECT_TRUE(wmtest::waitForWmState(&p.bode.window, WmState::Normal));
        EXPECT_TRUE(wmtest::waitForWmState(&p.bode.note, WmState::Normal));
        // Qt hears of the window manager's state a little later.
        EXPECT_TRUE(QTest::qWaitFor([&p] { return !p.bode.window.isMinimized(); }, 3000));
    }
}

// The program's own hide of the plotter (the recorder takes over) takes the
// note along; its next opening brings both back.
TEST_F(NoteWindows, TheProgramsHideOfThePlotterTakesTheNoteAlong)
{
    Program p;
    ASSERT_TRUE(openWithNote(p, kScreens[2]));
    p.r.scope.entries.hideBode();
    EXPECT_TRUE(wmtest::waitForWmState(&p.bode.note, WmState::Withdrawn));
    EXPECT_FALSE(p.bode.note.isVisible());
    p.scope().SpeedButton26Click();
    EXPECT_TRUE(wmtest::waitForWmState(&p.bode.window, WmState::Normal));
    EXPECT_TRUE(wmtest::waitForWmState(&p.bode.note, WmState::Normal));
}

// The program hides a window with its note open and shows it again (the
// generator's Hide Oscilloscope ticked and unticked, the recorder taking
// the plotter's place and giving it back): the note comes back on top of
// its window, its title-bar buttons and text free.
TEST_F(NoteWindows, ANoteShownAgainWithItsWindowComesBackAboveIt)
{
    struct Way
    {
        const char *name;
        int screen;
        std::function<void(Program &, QWidget &)> hide, show;
    };
    const Way ways[] = {
        {"Hide Oscilloscope", 0,
         [](Program &p, QWidget &) {
             p.scope().SpeedButton25Click(); // "Function Generator"
             ASSERT_TRUE(showFramed(p.generator.generator.get()));
             p.generator.generator->HideOscilloscope1Click();
         },
         [](Program &p, QWidget &) { p.generator.generator->HideOscilloscope1Click(); }},
        {"the program's hide and show", 0, [](Program &, QWidget &w) { w.hide(); },
         [](Program &, QWidget &w) { w.show(); }},
        {"the plotter hidden and opened again", 2, [](Program &p, QWidget &) { p.r.scope.entries.hideBode(); },
         [](Program &p, QWidget &) { p.scope().SpeedButton26Click(); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        const Screen &screen = kScreens[way.screen];
        Program p;
        QWidget *owner = openWithNote(p, screen);
        ASSERT_TRUE(owner);
        TForm_9 &note = screen.note(p);
        note.dockTo(platform::outerGeometry(owner), QSize());
        ASSERT_TRUE(wmtest::settledFrame(&note).isValid());
        way.hide(p, *owner);
        ASSERT_TRUE(wmtest::waitForWmState(owner, WmState::Withdrawn));
        ASSERT_TRUE(wmtest::waitForWmState(&note, WmState::Withdrawn));
        way.show(p, *owner);
        ASSERT_TRUE(wmtest::waitForWmState(owner, WmState::Normal));
        ASSERT_TRUE(wmtest::waitForWmState(&note, WmState::Normal));
        wmtest::settledFrame(owner);
        wmtest::settledFrame(&note);
        EXPECT_TRUE(QTest::qWaitFor([&] { return wmtest::stackedAbove(&note, owner); }, 2000))
            << "the note lies under its window";
        EXPECT_EQ(windowhabits::coveredParts(note, wmtest::stackedAbove), "");
    }
}

// Docked at the start, before any note showed, each note docks when it
// first opens at the corner its window has then: the user widened the
// recorder, and the scope came back in the recorder's place.
TEST_F(NoteWindows, ANoteOpensAtTheCornerItsWindowHasThen)
{
    for (int index : {0, 1}) { // the scope, the recorder
        const Screen &screen = kScreens[index];
        const bool scopeNote = index == 0;
        SCOPED_TRACE(screen.name);
        Program p;
        TForm1 &scope = p.scope();
        platform::setOuterGeometry(&scope, QRect(120, 80, 781, 620));
        ASSERT_TRUE(showFramed(&scope));
        // As the start docks them.
        p.r.scope.entries.dockNoteWindows(platform::outerGeometry(&scope), QSize(), QSize());
        scope.SpeedButton27Click();
        ASSERT_TRUE(showFramed(&p.r.rec()));
        platform::setOuterGeometry(&p.r.rec(), QRect(120, 80, 802, 620));
        ASSERT_EQ(wmtest::settledFrame(&p.r.rec()).width(), 802);
        if (scopeNote) {
            p.r.rec().SpeedButton5Click(); // back to the oscilloscope
            ASSERT_TRUE(showFramed(&scope));
        }
        QWidget *owner = scopeNote ? static_cast<QWidget *>(&scope) : &p.r.rec();
        ASSERT_EQ(wmtest::settledFrame(owner).width(), 802);
        ASSERT_TRUE(wmtest::activate(owner));
        screen.rightClick(p);
        TForm_9 &note = screen.note(p);
        ASSERT_TRUE(wmtest::waitForWmState(&note, WmState::Normal));
        EXPECT_EQ(wmtest::settledFrame(&note).right(), wmtest::settledFrame(owner).right());
        EXPECT_EQ(wmtest::settledFrame(&note).top(), owner->geometry().top());
    }
}

// The scope widened to 1000, 1150 and 1300 pixels and narrowed back to 779,
// the note opened and closed at each width: each time it opens at the
// corner the scope has then, never at one it had before.
TEST_F(NoteWindows, ANoteReopensAtTheCornerItsWindowHasAfterWideningAndNarrowing)
{
    Program p;
    TForm1 &scope = p.scope();
    platform::setOuterGeometry(&scope, QRect(0, 60, 779, 620));
    ASSERT_TRUE(showFramed(&scope));
    // As the start docks it.
    p.r.scope.entries.dockNoteWindows(platform::outerGeometry(&scope), QSize(), QSize());
    for (const int width : {1000, 1150, 1300, 779}) {
        SCOPED_TRACE(width);
        platform::setOuterGeometry(&scope, QRect(0, 60, width, 620));
        // 779 is a little under the scope's least width here.
        ASSERT_NEAR(wmtest::settledFrame(&scope).width(), width, 4);
        ASSERT_TRUE(wmtest::activate(&scope));
        kScreens[0].rightClick(p);
        ASSERT_TRUE(wmtest::waitForWmState(&p.scopeNote, WmState::Normal));
        const QRect note = wmtest::settledFrame(&p.scopeNote);
        EXPECT_EQ(note.right(), wmtest::settledFrame(&scope).right());
        EXPECT_EQ(note.top(), scope.geometry().top());
        p.scopeNote.Button3Click(); // "Close"
        ASSERT_TRUE(wmtest::waitForWmState(&p.scopeNote, WmState::Withdrawn));
    }
}
