/*
 * Drives the scene wizard click by click against a fake host and checks what it leaves in the
 * shared show, in the host's panels, boxes, grid and buttons, and in the ownership of the faders.
 * A new-scene run goes name, loops, recording, times, End, OK, Finish; an edit run starts from the
 * grid or a chosen step and works on a scene that already exists. The scenes live in global state
 * reached through ShowScenes(), so the fixture resets them around every test. Scenes, steps and
 * channels are numbered from 1, while grid rows, chosen steps and faders count from 0.
 */
#include "fakesceneeditorhost.h"

#include "model/showmodule.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace showdeck;
using P = WizardPanel;

namespace {

// Holds the wizard together with everything it is given: the fake host, the two flags and the
// fader owner. The tests steer it by setting host fields and flags between clicks, just as a user
// would type or a show would start.
class SceneWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene collection outlives a test object, so it is emptied here and again in
        // TearDown; otherwise the scene counts and numbers expected below would depend on which
        // test ran before.
        resetShowModule();
        // Three faders, all at 255. Levels a test does not move are therefore recorded as 255,
        // which is where the 255s in the expected fader writes come from.
        host.setFaders({255, 255, 255});
        // Linked here and not at construction, because faders is declared after host and does not
        // exist yet when host is built.
        host.owner = &faders;
    }
    void TearDown() override { resetShowModule(); }

    // A whole new-scene run: name, loops, one recording per entry of
    // levels (fader 0 moved to it) with the given times, End, OK, Finish.
    void recordScene(const QString &name, const QString &loops, const std::vector<int16_t> &levels,
                     const QString &fade = "00:00.0", const QString &wait = "00:00.0")
    {
        wizard.cmdScene_Click();
        host.name = name;
        wizard.SSRibbon8_Click();
        // Filled only after the click that opens step 2, because a new scene starts there with 1
        // in the box.
        host.loops = loops;
        wizard.SSRibbon3_Click();
        for (int16_t v : levels) {
            host.moveFader(0, v);
            wizard.SSRibbon10_Click();
            // The times must be set after the recording click: recording a new step puts both
            // boxes back to 00:00.0, so values set earlier would be lost. The next click then
            // stores them in the step.
            host.fade = fade;
            host.wait = wait;
            wizard.SSRibbon4_Click();
        }
        wizard.SSRibbon1_Click();
        wizard.SSCommand1_Click();
        wizard.SSRibbon13_Click();
    }

    // Reads the names in collection order, so a comparison with it checks order and count as well
    // as the names.
    QStringList sceneNames() const
    {
        QStringList names;
        for (const ScenePtr &s : ShowScenes())
            names << s->SceneName;
        return names;
    }

    // Declaration order matters from here on: the wizard is built from host, the flags and faders,
    // so it must come last. Members are destroyed in reverse order, so it also goes first.
    FakeSceneEditorHost host;
    bool modified = false;
    bool playing = false;
    std::set<int> handHolds; // faders the mouse holds
    // Both lambdas read the fixture's members at the moment of the call, so setting playing or
    // handHolds in a test changes the owner's answers at once, with no further call.
    FaderOwner faders{[this] { return playing; }, [this](int i) { return handHolds.count(i) > 0; }};
    SceneWizard wizard{host, SceneEditorFlags{modified, playing, faders}};
};

} // namespace

// Follows the panels through a whole run, including one refusal of the End confirmation, and
// checks that position, button and grid are settled only at the right step.
TEST_F(SceneWizardTest, ANewSceneWalksThroughTheFivePanels)
{
    host.position[P::Scene1] = QPoint(40, 20);
    wizard.cmdScene_Click();
    EXPECT_FALSE(modified) << "opening the wizard changes nothing yet";
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene1});

    host.name = "Intro";
    wizard.SSRibbon8_Click();
    ASSERT_EQ(ShowScenes().Count(), 1);
    EXPECT_EQ(ShowScenes().Item(1)->Key, "1");
    EXPECT_EQ(ShowScenes().Item(1)->SceneName, "Intro");
    EXPECT_EQ(host.loops, "1");
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene2});
    EXPECT_EQ(host.position[P::Scene2], QPoint(40, 20)); // where the user left step 1

    host.loops = " 2";
    wizard.SSRibbon3_Click();
    EXPECT_EQ(ShowScenes().Item(1)->Loops, 2);
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene3});

    wizard.SSRibbon10_Click();
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene4});
    wizard.SSRibbon4_Click();
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene3});

    wizard.SSRibbon1_Click();
    // The confirmation opens on top of step 3 without hiding it, so both panels count as shown
    // until one of the two answers is given.
    EXPECT_EQ(host.shownPanels(), (std::vector<P>{P::Scene3, P::Picture5}));
    wizard.SSCommand2_Click(); // not yet: back to step 3
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene3});
    wizard.SSRibbon1_Click();
    wizard.SSCommand1_Click();
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene5});

    host.position[P::Scene5] = QPoint(100, 90);
    // The counter runs on through the whole test, so it is noted just before Finish to show that
    // Finish releases the scene button exactly once.
    const int releases = host.sceneButtonReleases;
    wizard.SSRibbon13_Click();
    EXPECT_TRUE(host.shownPanels().empty());
    EXPECT_EQ(host.position[P::Scene1], QPoint(100, 90)); // the next run starts here
    EXPECT_EQ(host.sceneButtonReleases, releases + 1);
    ASSERT_EQ(host.gridRows.size(), 1u);
    // The columns are number, name, loops, steps and total time. One step with no fade and no wait
    // gives 00:00.0 whatever the loops.
    EXPECT_EQ(host.gridRows[0].join('\t'), "1\tIntro\t2\t1\t00:00.0");
    EXPECT_EQ(host.buttons, std::vector<QString>{"Intro"});
    // After Finish the step list holds a single row of two empty cells, not the steps of the scene
    // just recorded.
    EXPECT_EQ(host.stepRows, std::vector<QString>{"\t"});
    EXPECT_EQ(host.boundColumn, "Column 0");
    EXPECT_FALSE(wizard.runOpen());
}

TEST_F(SceneWizardTest, TheFinishedRowAddsUpTheStepTimes)
{
    recordScene("Intro", "2", {200, 50}, "00:10.5", "00:50.0");
    ASSERT_EQ(host.gridRows.size(), 1u);
    // The total is (fade + wait) summed over the steps, times the loops: (10.5 + 50.0) * 2 steps *
    // 2 loops = 242 seconds, shown as 04:02.0.
    EXPECT_EQ(host.gridRows[0].join('\t'), "1\tIntro\t2\t2\t04:02.0");
    recordScene("Outro", "1", {0});
    EXPECT_EQ(host.gridRows[1].join('\t'), "2\tOutro\t1\t1\t00:00.0");
    EXPECT_EQ(host.buttons, (std::vector<QString>{"Intro", "Outro"}));
}

// Once step 1 has added the scene, going back and pressing Next again must find that same scene.
// Adding a second one would leave "One" behind in the show with no row or button of its own.
TEST_F(SceneWizardTest, BackAndNextAgainRenamesInsteadOfAddingAnother)
{
    wizard.cmdScene_Click();
    host.name = "One";
    wizard.SSRibbon8_Click();
    wizard.SSRibbon11_Click();
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene1});
    host.name = "Two";
    wizard.SSRibbon8_Click();
    EXPECT_EQ(sceneNames(), QStringList{"Two"});
    wizard.SSRibbon3_Click();
    wizard.SSRibbon2_Click();
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene2});
}

TEST_F(SceneWizardTest, EveryCancelDropsTheNewSceneAndNothingElse)
{
    // A finished scene is put in first, so that a cancel which removed too much would show up as a
    // missing "Kept".
    recordScene("Kept", "1", {10});
    using Step = void (SceneWizard::*)();
    // One row per panel: how far to walk, which button to press there, and which panel must be up
    // before it is pressed.
    struct Case
    {
        int reach; // panels to walk through before the cancel
        Step cancel;
        P panel;
    };
    const Case cases[] = {
        {1, &SceneWizard::SSRibbon6_Click, P::Scene1}, {2, &SceneWizard::SSRibbon12_Click, P::Scene2},
        {3, &SceneWizard::SSRibbon9_Click, P::Scene3}, {4, &SceneWizard::SSRibbon5_Click, P::Scene4},
        {5, &SceneWizard::SSRibbon7_Click, P::Scene5},
    };
    for (const Case &c : cases) {
        const int releases = host.sceneButtonReleases;
        wizard.cmdScene_Click();
        // The conditions add up, so a case makes the clicks of all shorter cases too. For reach 3
        // that is the opening, SSRibbon8 and SSRibbon3, which ends on Scene3.
        if (c.reach >= 2)
            wizard.SSRibbon8_Click();
        if (c.reach >= 3)
            wizard.SSRibbon3_Click();
        if (c.reach >= 4)
            wizard.SSRibbon10_Click();
        if (c.reach >= 5) {
            wizard.SSRibbon4_Click();
            wizard.SSRibbon1_Click();
            wizard.SSCommand1_Click();
        }
        // Stops the test if the walk went wrong; otherwise a cancel pressed from another panel
        // could pass for the one meant.
        ASSERT_TRUE(host.shown(c.panel)) << c.reach;
        (wizard.*c.cancel)();
        EXPECT_EQ(sceneNames(), QStringList{"Kept"}) << c.reach;
        EXPECT_TRUE(host.shownPanels().empty()) << c.reach;
        EXPECT_EQ(host.sceneButtonReleases, releases + 1) << c.reach;
        EXPECT_FALSE(wizard.runOpen());
        EXPECT_FALSE(wizard.SceneAdded());
    }
    // The cancelled runs added no row: the only one left belongs to "Kept".
    EXPECT_EQ(host.gridRows.size(), 1u);
}

// Here two panels are open at once, step 3 and the confirmation, and a cancel on the first has to
// take the second with it.
TEST_F(SceneWizardTest, CancelOnStepThreeAlsoClosesTheEndConfirmation)
{
    wizard.cmdScene_Click();
    wizard.SSRibbon8_Click();
    wizard.SSRibbon3_Click();
    wizard.SSRibbon1_Click();
    wizard.SSRibbon9_Click();
    EXPECT_TRUE(host.shownPanels().empty());
    wizard.SSCommand1_Click(); // a stale OK opens nothing
    EXPECT_TRUE(host.shownPanels().empty());
    EXPECT_EQ(ShowScenes().Count(), 0);
}

// A scene plays 1 to 32767 times (a 16-bit count, and always once): the
// box takes a whole number in that range, and refuses anything else with
// the range, staying on step 2.
TEST_F(SceneWizardTest, TheLoopsBoxTakesAWholeNumberOfLoopsInRangeOnly)
{
    // The second value is the expected loop count, with 0 standing for a refusal. Blanks around
    // the digits are accepted, but a sign, a fraction, an exponent or trailing words are not;
    // 32768 is the first number too large for 16 bits.
    const std::pair<const char *, int16_t> cases[] = {
        {"1", 1},  {" 7 ", 7}, {"32767", 32767}, {"", 0},    {"p", 0},     {"0", 0},  {"2.5", 0},
        {"7 loops", 0}, {"-3", 0}, {"32768", 0},     {"99999", 0}, {"1e3", 0}, {"+4", 0}};
    for (const auto &[text, loops] : cases) {
        SCOPED_TRACE(text);
        wizard.cmdScene_Click();
        wizard.SSRibbon8_Click();
        // The scene just added is the last one, and since items count from 1 its number equals
        // Count().
        const ScenePtr scene = ShowScenes().Item(ShowScenes().Count());
        // A marker that none of the accepted cases uses: if 9 is still there after the click, a
        // refused text has written nothing to the scene.
        scene->Loops = 9;
        // Emptied for every case, so that the message compared below can only come from this text.
        host.told.clear();
        host.loops = text;
        wizard.SSRibbon3_Click();
        if (loops > 0) {
            EXPECT_EQ(scene->Loops, loops);
            EXPECT_TRUE(host.told.isEmpty());
            EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene3});
        } else {
            EXPECT_EQ(scene->Loops, 9);
            EXPECT_EQ(host.told, QStringList{QString::fromLatin1(LoopsRange)});
            EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene2});
        }
        // Ends the run from whichever step it stands on, step 3 after an accepted text and step 2
        // after a refused one, so that the next case can open a new one.
        wizard.SSRibbon9_Click();
    }
}

TEST_F(SceneWizardTest, TheWizardNeedsAPatchedChannelAndSaysSo)
{
    // Fader 0 stands with nothing patched; the first patched channel takes it.
    host.setFaders({0});
    // The count of patched channels decides, not the number of faders: one fader is present here
    // and the wizard still refuses to open.
    host.patched = 0;
    wizard.cmdScene_Click();
    EXPECT_TRUE(host.shownPanels().empty());
    // The button comes up although no run began; without that it would stay pressed with no wizard
    // on the screen.
    EXPECT_EQ(host.sceneButtonReleases, 1);
    EXPECT_FALSE(wizard.runOpen());
    EXPECT_FALSE(modified);
    ASSERT_EQ(host.told, QStringList{QString::fromLatin1(NothingToRecord)});
    EXPECT_FALSE(host.told.front().contains(QLatin1Char('\n')));

    // One patched dimmer records a scene.
    host.patched = 1;
    recordScene("Solo", "1", {100});
    EXPECT_EQ(sceneNames(), QStringList{"Solo"});
    EXPECT_EQ(host.buttons, std::vector<QString>{"Solo"});
    // Still the one message from the refused opening: the successful run said nothing.
    EXPECT_EQ(host.told.size(), 1);
}

TEST_F(SceneWizardTest, AnEditedSceneShowsItsNewTotalAndNameAtOnce)
{
    recordScene("Bright", "1", {10});
    recordScene("Dim", "3", {10, 20}, "00:02.5", "00:03.0");
    // Two steps of 2.5 + 3.0 seconds make 11, and three loops make 33. With four loops the edit
    // below must show 44.
    ASSERT_EQ(host.gridRows[1].join('\t'), "2\tDim\t3\t2\t00:33.0");
    host.currentRow = 1;
    wizard.Grid_EditScene();
    host.name = "Dim Down";
    wizard.SSRibbon8_Click();
    host.loops = "4";
    wizard.SSRibbon3_Click();
    // Yes on the edit confirmation stores name and loops together, and the row and the button are
    // refreshed by the same click, without a Finish.
    wizard.SSCommand4_Click();
    EXPECT_EQ(host.gridRows[1].join('\t'), "2\tDim Down\t4\t2\t00:44.0");
    EXPECT_EQ(host.buttons, (std::vector<QString>{"Bright", "Dim Down"}));
}

TEST_F(SceneWizardTest, OpeningClearsTheTouchMarksAndRecordingClearsThemAgain)
{
    // Moved before the wizard opens, so this touch must not count in the recording. Fader 2 is
    // moved after the opening and must count.
    host.moveFader(1, 100);
    wizard.cmdScene_Click();
    EXPECT_FALSE(host.faders[1].touched);
    wizard.SSRibbon8_Click();
    wizard.SSRibbon3_Click();
    host.moveFader(2, 40);
    // A leftover value, set on purpose so that the reset to 00:00.0 by the recording can be seen.
    host.fade = "01:00.0";
    wizard.SSRibbon10_Click();
    for (const FaderReading &f : host.faders)
        EXPECT_FALSE(f.touched);
    EXPECT_EQ(host.fade, "00:00.0");
    EXPECT_EQ(host.wait, "00:00.0");
    EXPECT_EQ(host.spinnerResets, 1);
    const SceneChannelPtr levels = ShowScenes().Item(1)->Steps()->Item(1)->SceneChannel();
    ASSERT_EQ(levels->Count(), 3);
    // Channel 2 is fader 1, whose touch was cleared by the opening; channel 3 is fader 2, touched
    // during the run. All three channels are recorded, but only the touched one is marked as
    // changed.
    EXPECT_FALSE(levels->Item(2)->Changed);
    EXPECT_TRUE(levels->Item(3)->Changed);
    EXPECT_EQ(levels->Item(3)->ChannelValue, 40);
}

// A run works on one scene from start to end. Starting an edit or deleting a row meanwhile would
// change the scenes beneath it, so such calls are ignored until the run closes.
TEST_F(SceneWizardTest, ASecondRunCannotStartWhileOneIsOpen)
{
    recordScene("First", "1", {10, 20});
    wizard.cmdScene_Click();
    host.name = "Second";
    wizard.SSRibbon8_Click();
    const int releases = host.sceneButtonReleases;
    wizard.cmdScene_Click(); // a second press: the panels stay
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene2});
    // A repeated press is no cancel: the button is not released, because the run it stands for is
    // still open.
    EXPECT_EQ(host.sceneButtonReleases, releases);

    // The grid may not start an edit, change its row, choose a step or
    // delete a row under the open run.
    host.currentRow = 0;
    wizard.Grid_EditScene();
    EXPECT_FALSE(wizard.SceneEditMode());
    EXPECT_FALSE(wizard.canChangeRow());
    EXPECT_FALSE(wizard.canDeleteRow());
    wizard.StepCombo_FillSteps();
    host.chosenStep = 1;
    wizard.StepCombo_StepChosen();
    EXPECT_FALSE(wizard.SceneEditMode());
    wizard.Grid_RowChanged();
    EXPECT_TRUE(host.faderWrites.empty());
    host.deleteRow(wizard);
    EXPECT_EQ(sceneNames(), (QStringList{"First", "Second"}));

    wizard.SSRibbon12_Click();
    EXPECT_EQ(sceneNames(), QStringList{"First"});
    // The refusal was tied to the run alone, so it is lifted as soon as the run is cancelled.
    EXPECT_TRUE(wizard.canDeleteRow());
}

// In an edit the typed name and loops stay in the boxes until the confirmation. Yes stores both,
// while No or a cancel leaves the scene as it was.
TEST_F(SceneWizardTest, EditingNameAndLoopsFromTheGrid)
{
    recordScene("A", "1", {10});
    recordScene("B", "3", {20});
    // Recording the two scenes has already set the flag, so it is cleared to show that the edit
    // sets it again by itself.
    modified = false;
    host.currentRow = 1;
    wizard.Grid_EditScene();
    EXPECT_TRUE(wizard.SceneEditMode());
    EXPECT_EQ(host.name, "B");
    EXPECT_EQ(host.loops, "3");
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene1});

    host.name = "Bee";
    wizard.SSRibbon8_Click();
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene2});
    host.loops = "4";
    wizard.SSRibbon3_Click();
    // Where a new-scene run would go on to recording, an edit from the grid ends in its own
    // confirmation, since there is nothing to record.
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Picture6});
    wizard.SSCommand4_Click();
    EXPECT_EQ(sceneNames(), (QStringList{"A", "Bee"}));
    EXPECT_EQ(ShowScenes().Item(2)->Loops, 4);
    EXPECT_EQ(host.gridRows[1].join('\t'), "2\tBee\t4\t1\t00:00.0");
    EXPECT_EQ(host.buttons, (std::vector<QString>{"A", "Bee"})); // the button follows the name
    EXPECT_TRUE(modified);
    EXPECT_FALSE(wizard.SceneEditMode());
    EXPECT_TRUE(host.shownPanels().empty());

    // No stores nothing; a loops text that is not a number is refused on
    // step 2, and Cancel then leaves Loops.
    wizard.Grid_EditScene();
    host.name = "Never";
    wizard.SSRibbon8_Click();
    wizard.SSRibbon3_Click();
    wizard.SSCommand3_Click();
    // The name was typed and passed step 1, yet the scene still has its old one: in an edit, Next
    // does not store it.
    EXPECT_EQ(ShowScenes().Item(2)->SceneName, "Bee");
    wizard.Grid_EditScene();
    host.loops = "lots";
    wizard.SSRibbon8_Click();
    host.loops = "lots";
    host.told.clear();
    wizard.SSRibbon3_Click();
    EXPECT_EQ(host.told, QStringList{QString::fromLatin1(LoopsRange)});
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene2});
    wizard.SSRibbon12_Click();
    EXPECT_EQ(ShowScenes().Item(2)->Loops, 4);
    EXPECT_EQ(host.gridRows[1][2], "4");
}

// The same Cancel button removes the scene in a new-scene run. In edit mode it must only leave the
// run, since the scene was there before.
TEST_F(SceneWizardTest, CancelInEditModeKeepsTheScene)
{
    recordScene("A", "1", {10});
    host.currentRow = 0;
    wizard.Grid_EditScene();
    wizard.SSRibbon8_Click();
    wizard.SSRibbon12_Click();
    EXPECT_EQ(sceneNames(), QStringList{"A"});
    EXPECT_FALSE(wizard.SceneEditMode());
}

// Recording over an existing step has to replace its levels, keep its times, bring the step after
// it into line and leave other scenes alone. All of that is checked on the middle step of three.
TEST_F(SceneWizardTest, ChoosingAStepLoadsItAndRecordsItAgain)
{
    recordScene("A", "1", {10, 20, 30}, "00:01.0", "00:02.0");
    recordScene("B", "1", {40, 50});
    // Gives step 2 a fade unlike its neighbours, so that its times can be told apart when they
    // come back into the boxes.
    ShowScenes().Item(1)->Steps()->Item(2)->FadeTime = "00:05.5";
    host.currentRow = 0;
    wizard.StepCombo_FillSteps();
    EXPECT_TRUE(host.stepColumn0Hidden);
    EXPECT_EQ(host.stepRows,
              (std::vector<QString>{"3\t00:01.0\t00:02.0", "3\t00:05.5\t00:02.0", "3\t00:01.0\t00:02.0"}));

    host.chosenStep = 1;
    host.faderWrites.clear();
    modified = false;
    wizard.StepCombo_StepChosen();
    EXPECT_TRUE(wizard.SceneEditMode());
    EXPECT_EQ(host.shownPanels(), std::vector<P>{P::Scene3});
    // Step 2 of A was recorded with fader 0 at 20 and the other two left at 255, and these levels
    // are put on the faders in order.
    EXPECT_EQ(host.faderWrites, (std::vector<std::pair<int, int16_t>>{{0, 20}, {1, 255}, {2, 255}}));
    // Loading the step is no touch of the user's.
    for (const FaderReading &f : host.faders)
        EXPECT_FALSE(f.touched);

    host.moveFader(1, 100);
    wizard.SSRibbon10_Click();
    EXPECT_EQ(host.fade, "00:05.5"); // the step's own times come back
    EXPECT_EQ(host.wait, "00:02.0");
    // Three steps for A and two for B made five resets. Recording over a step adds none, because
    // its stored times are shown instead of zeros.
    EXPECT_EQ(host.spinnerResets, 5); // unchanged since the last new step
    const ScenePtr a = ShowScenes().Item(1);
    const SceneChannelPtr levels = a->Steps()->Item(2)->SceneChannel();
    EXPECT_TRUE(levels->Item(1)->Changed); // untouched now: keeps the mark of its first recording
    EXPECT_TRUE(levels->Item(2)->Changed);
    EXPECT_EQ(levels->Item(2)->ChannelValue, 100);
    EXPECT_EQ(levels->Item(2)->Prev, 255);
    // The difference is taken without sign: from 255 down to 100 is 155. Step 3 goes from 100 back
    // up to 255 and gets 155 as well.
    EXPECT_EQ(levels->Item(2)->Dif, 155);
    // Step 3 now fades from the new level of step 2.
    EXPECT_EQ(a->Steps()->Item(3)->SceneChannel()->Item(2)->Prev, 100);
    // Step 3 itself was not recorded again. Its starting level and difference depend on step 2 and
    // must be worked out anew whenever step 2 changes, or its fade would start from a stale level.
    EXPECT_EQ(a->Steps()->Item(3)->SceneChannel()->Item(2)->Dif, 155);
    EXPECT_TRUE(modified);

    host.fade = "00:09.0";
    wizard.SSRibbon4_Click();
    EXPECT_EQ(a->Steps()->Item(2)->FadeTime, "00:09.0");
    EXPECT_EQ(ShowScenes().Item(2)->Steps()->Item(2)->FadeTime, "00:00.0"); // B untouched
    wizard.SSRibbon1_Click();
    wizard.SSCommand1_Click();
    wizard.SSRibbon13_Click();
    // Steps 1 and 3 take 1.0 + 2.0 seconds each and step 2 now takes 9.0 + 2.0, so 3 + 11 + 3 =
    // 17. Finish rewrites A's row in place and adds neither a row nor a button.
    EXPECT_EQ(host.gridRows[0][4], "00:17.0");
    EXPECT_EQ(host.gridRows.size(), 2u);
    EXPECT_EQ(host.buttons.size(), 2u);
    EXPECT_FALSE(wizard.SceneEditMode());

    // The next press of cmdScene records a new scene.
    wizard.cmdScene_Click();
    // Step 1's Next adds a third scene here, which shows that nothing of the finished edit is
    // carried over into the new run.
    wizard.SSRibbon8_Click();
    EXPECT_EQ(ShowScenes().Count(), 3);
}

// The scene is fixed when the run starts. If it were looked up by the current row at each click, a
// changed selection would send the recording into the wrong scene.
TEST_F(SceneWizardTest, TheRunKeepsItsSceneWhateverTheGridShows)
{
    recordScene("A", "1", {10});
    recordScene("B", "1", {20});
    host.currentRow = 0;
    host.chosenStep = 0;
    wizard.StepCombo_StepChosen();
    host.currentRow = 1; // a row change that slipped through
    host.moveFader(0, 77);
    wizard.SSRibbon10_Click();
    // The level 77 reaches A, chosen at the start, and B, which is now the selected row, keeps its
    // 20.
    EXPECT_EQ(ShowScenes().Item(1)->Steps()->Item(1)->SceneChannel()->Item(1)->ChannelValue, 77);
    EXPECT_EQ(ShowScenes().Item(2)->Steps()->Item(1)->SceneChannel()->Item(1)->ChannelValue, 20);
    // Back to step 2 and on to the edit confirmation: the boxes hold A's own
    // name, so Yes renames nothing by mistake.
    wizard.SSRibbon4_Click();
    wizard.SSRibbon2_Click();
    wizard.SSRibbon3_Click();
    wizard.SSCommand4_Click();
    EXPECT_EQ(sceneNames(), (QStringList{"A", "B"}));
}

TEST_F(SceneWizardTest, RowChangePutsTheFirstStepOnTheFaders)
{
    // Two steps with different levels, so that the 10 written below can only come from the first
    // one.
    recordScene("A", "1", {10, 99});
    host.setFaders({1, 2, 3, 4}); // more faders than levels
    host.faderWrites.clear();
    host.currentRow = 0;
    wizard.Grid_RowChanged();
    // Only as many faders are written as the step has levels. The fourth fader is left alone.
    EXPECT_EQ(host.faderWrites, (std::vector<std::pair<int, int16_t>>{{0, 10}, {1, 255}, {2, 255}}));

    // Three rows with nothing to show: a scene without steps, a row past the end, and -1 for no
    // row. Each must leave the faders as they are.
    ShowScenes().Add("2", "Empty");
    host.faderWrites.clear();
    host.currentRow = 1;
    wizard.Grid_RowChanged();
    host.currentRow = 7;
    wizard.Grid_RowChanged();
    host.currentRow = -1;
    wizard.Grid_RowChanged();
    EXPECT_TRUE(host.faderWrites.empty());
}

TEST_F(SceneWizardTest, DeletingRowsRebuildsButtonsAndNumbers)
{
    for (const char *name : {"S1", "S2", "S3", "S4"})
        recordScene(name, "1", {10});
    modified = false;
    host.currentRow = 1;
    host.deleteRow(wizard);
    EXPECT_EQ(sceneNames(), (QStringList{"S1", "S3", "S4"}));
    EXPECT_EQ(host.buttons, (std::vector<QString>{"S1", "S3", "S4"}));
    ASSERT_EQ(host.gridRows.size(), 3u);
    // The first column is the position and not a lasting number: after S2 is gone, S3 moves up
    // from 3 to 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host.gridRows[size_t(i)][0], QString::number(i + 1));
    EXPECT_EQ(host.gridRows[1][1], "S3");
    EXPECT_EQ(host.currentRow, 0);
    EXPECT_TRUE(modified);

    host.currentRow = 0;
    host.deleteRow(wizard);
    EXPECT_EQ(host.buttons, (std::vector<QString>{"S3", "S4"}));
    host.deleteRow(wizard);
    // Deletes the last scene, so the rebuild is also tried with nothing left to show.
    host.deleteRow(wizard);
    EXPECT_TRUE(host.buttons.empty());
    EXPECT_TRUE(host.gridRows.empty());
    EXPECT_EQ(ShowScenes().Count(), 0);
}

// While a show plays the faders are playback's: no wizard run opens to
// record from them, and each way in says why; no scene is deleted.
TEST_F(SceneWizardTest, NothingIsDeletedOrEditedWhileAShowPlays)
{
    recordScene("A", "1", {10});
    host.faderWrites.clear();
    const int releases = host.sceneButtonReleases;
    playing = true;
    host.currentRow = 0;
    EXPECT_FALSE(wizard.canDeleteRow());
    host.deleteRow(wizard);
    wizard.Grid_EditScene();
    host.chosenStep = 0;
    wizard.StepCombo_StepChosen();
    wizard.cmdScene_Click();
    EXPECT_FALSE(wizard.runOpen());
    EXPECT_EQ(faders.holder(), FaderWriter::Show);
    const QString why = QString::fromLatin1(ShowHoldsFaders);
    // Three messages for three refused ways in: grid edit, step choice and new scene. The refused
    // deletion adds none.
    EXPECT_EQ(host.told, (QStringList{why, why, why}));
    EXPECT_TRUE(host.faderWrites.empty());
    // Only cmdScene has a button to release; the other two refused ways in do not touch it.
    EXPECT_EQ(host.sceneButtonReleases, releases + 1); // cmdScene comes up
    EXPECT_TRUE(host.shownPanels().empty());
    EXPECT_EQ(ShowScenes().Count(), 1);
    // Selecting another row stays allowed while playing, unlike during a run.
    EXPECT_TRUE(wizard.canChangeRow());

    // Paused or stopped, the same ways open a run.
    playing = false;
    wizard.StepCombo_StepChosen();
    EXPECT_TRUE(wizard.runOpen());
    EXPECT_EQ(faders.holder(), FaderWriter::Wizard);
}

// Every way into the wizard takes the faders and every way out gives them
// back; while it holds them, the grid's row puts nothing on them, a show
// may not take them, and the hand still moves its own.
TEST_F(SceneWizardTest, ARunHoldsTheFadersFromItsStartToItsEnd)
{
    // A has two steps because the third way in chooses step index 1.
    recordScene("A", "1", {10, 20});
    recordScene("B", "1", {40});
    using Action = std::function<void()>;
    const std::pair<const char *, Action> ins[] = {
        {"new scene", [&] { wizard.cmdScene_Click(); }},
        {"grid edit",
         [&] {
             host.currentRow = 0;
             wizard.Grid_EditScene();
         }},
        {"step chosen",
         [&] {
             host.currentRow = 0;
             host.chosenStep = 1;
             wizard.StepCombo_StepChosen();
         }},
    };
    const std::pair<const char *, Action> outs[] = {
        {"cancel", [&] { wizard.SSRibbon6_Click(); }},
        {"finish",
         [&] {
             wizard.SSRibbon1_Click();
             wizard.SSCommand1_Click();
             wizard.SSRibbon13_Click();
         }},
        {"edit confirmation",
         [&] {
             wizard.SSRibbon3_Click();
             wizard.SSCommand3_Click();
         }},
        {"open or new", [&] { wizard.abandonRun(); }},
    };
    // Each way in is paired with each way out, twelve runs in all, and every pass must end with
    // the faders free for the next one.
    for (const auto &[in, open] : ins) {
        for (const auto &[out, close] : outs) {
            SCOPED_TRACE(std::string(in) + " / " + out);
            open();
            ASSERT_TRUE(wizard.runOpen());
            EXPECT_EQ(faders.holder(), FaderWriter::Wizard);
            EXPECT_FALSE(faders.mayTake(FaderWriter::Show));
            EXPECT_EQ(faders.refusal(FaderWriter::Show), QString::fromLatin1(FinishSceneFirst));
            EXPECT_FALSE(faders.mayWrite(FaderWriter::Show, 0));
            EXPECT_TRUE(faders.mayWrite(FaderWriter::Hand, 0));
            // Choosing a step puts its levels on the faders as the run opens. Those writes are
            // cleared, so that the check below sees only what the row change does.
            host.faderWrites.clear();
            host.currentRow = 1;
            wizard.Grid_RowChanged();
            EXPECT_TRUE(host.faderWrites.empty());
            close();
            if (wizard.runOpen()) // a step of the edit confirmation it does not reach
                wizard.abandonRun();
            EXPECT_EQ(faders.holder(), FaderWriter::Nobody);
            EXPECT_TRUE(faders.mayTake(FaderWriter::Show));
            EXPECT_TRUE(host.told.isEmpty());
        }
    }
}

// The owner's rule: who may take the strip and write a fader, for every
// writer under every holder. The wizard takes the strip by its own run.
TEST_F(SceneWizardTest, OneHolderAtATimeAndTheHandAboveThem)
{
    const FaderWriter writers[] = {FaderWriter::Show, FaderWriter::Wizard, FaderWriter::Grid, FaderWriter::Hand,
                                   FaderWriter::File, FaderWriter::Patch, FaderWriter::Nobody};
    constexpr size_t W = std::size(writers);
    static_assert(W == size_t(FaderWriterCount), "a row for every writer");
    // Short local names for the table. They are a type of their own and not FaderWriter values, so
    // the holder check below translates them one by one.
    enum Holder { Nobody, Show, Wizard };
    // Per holder: may Show, Wizard, Grid, Hand, File, Patch, Nobody write
    // fader 0 (free of the hand).
    const struct
    {
        Holder holder;
        // Read across the Wizard row: Show, Grid and File may not write, while Wizard, Hand and
        // Patch may. Nobody may not write under any holder.
        bool may[W];
        const char *refusalOfShow;
        const char *refusalOfWizard;
    } rows[] = {
        {Nobody, {true, true, true, true, true, true, false}, "", ""},
        {Show, {true, false, false, true, false, false, false}, "", ShowHoldsFaders},
        {Wizard, {false, true, false, true, false, true, false}, FinishSceneFirst, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.holder));
        // This flag alone makes Show the holder, while the Wizard row needs a run that is really
        // open.
        playing = row.holder == Show;
        if (row.holder == Wizard) {
            wizard.cmdScene_Click();
            ASSERT_TRUE(wizard.runOpen());
        }
        ASSERT_EQ(int(faders.holder()), int(row.holder == Nobody ? FaderWriter::Nobody
                                           : row.holder == Show ? FaderWriter::Show
                                                                : FaderWriter::Wizard));
        for (size_t w = 0; w < W; ++w) {
            EXPECT_EQ(faders.mayWrite(writers[w], 0), row.may[w]) << w;
            // The fader the mouse holds is the hand's alone.
            handHolds = {0};
            EXPECT_EQ(faders.mayWrite(writers[w], 0), writers[w] == FaderWriter::Hand) << w;
            handHolds.clear();
        }
        EXPECT_EQ(faders.refusal(FaderWriter::Show), QString::fromLatin1(row.refusalOfShow));
        // The text is empty where the wizard may have the strip, which includes the row where it
        // already holds it.
        EXPECT_EQ(faders.refusal(FaderWriter::Wizard), QString::fromLatin1(row.refusalOfWizard));
        // The wizard takes the strip only from nobody (or keeps its own).
        if (row.holder != Wizard)
            wizard.cmdScene_Click();
        // Under Nobody the click above opened a run, under Wizard it was open already, and under
        // Show the click was refused.
        EXPECT_EQ(wizard.runOpen(), row.holder != Show);
        wizard.SSRibbon6_Click();
        EXPECT_FALSE(wizard.runOpen());
    }
}

// While a show plays the faders are playback's: a row click only selects.
TEST_F(SceneWizardTest, ARowClickWhilePlayingLeavesTheFaders)
{
    recordScene("A", "1", {10});
    recordScene("B", "1", {40});
    host.faderWrites.clear();
    playing = true;
    host.currentRow = 1;
    wizard.Grid_RowChanged();
    EXPECT_TRUE(host.faderWrites.empty());
    playing = false; // paused or stopped: the row's first step comes up
    wizard.Grid_RowChanged();
    // The second row is B, whose first step has fader 0 at 40.
    EXPECT_EQ(host.faderWrites.front(), (std::pair<int, int16_t>{0, 40}));
}

// The new scene of an open run is in the show but not finished: playback
// leaves it out until Finish gives it its row and button.
TEST_F(SceneWizardTest, TheNewSceneIsUnfinishedUntilItsFinish)
{
    recordScene("A", "1", {10});
    EXPECT_FALSE(wizard.holdsUnfinishedScene());
    wizard.cmdScene_Click();
    // The scene comes into being with step 1's Next and not when the wizard opens, so until then
    // nothing is unfinished.
    EXPECT_FALSE(wizard.holdsUnfinishedScene()); // not added yet
    host.name = "B";
    wizard.SSRibbon8_Click();
    EXPECT_TRUE(wizard.holdsUnfinishedScene());
    host.moveFader(0, 5);
    wizard.SSRibbon10_Click();
    wizard.SSRibbon4_Click();
    EXPECT_TRUE(wizard.holdsUnfinishedScene());
    wizard.SSRibbon1_Click();
    wizard.SSCommand1_Click();
    wizard.SSRibbon13_Click();
    EXPECT_FALSE(wizard.holdsUnfinishedScene());
    EXPECT_EQ(ShowScenes().Count(), 2);

    // An edit run holds no unfinished scene.
    host.currentRow = 0;
    wizard.Grid_EditScene();
    ASSERT_TRUE(wizard.runOpen());
    EXPECT_FALSE(wizard.holdsUnfinishedScene());
}

TEST_F(SceneWizardTest, EveryChangeOfTheScenesMarksTheShow)
{
    using Action = std::function<void()>;
    // Every action must close the run it opens. The clean-up below deletes rows, which is refused
    // during a run, so a run left open would keep its loop going for good.
    const std::pair<const char *, Action> cases[] = {
        // A scene added and cancelled leaves the show as it was: no change.
        {"add",
         [&] {
             wizard.cmdScene_Click();
             wizard.SSRibbon8_Click();
             wizard.SSRibbon3_Click();
             wizard.SSRibbon10_Click();
             wizard.SSRibbon4_Click();
             wizard.SSRibbon1_Click();
             wizard.SSCommand1_Click();
             wizard.SSRibbon13_Click();
         }},
        {"record",
         [&] {
             host.currentRow = 0;
             host.chosenStep = 0;
             wizard.StepCombo_StepChosen();
             wizard.SSRibbon10_Click();
             // Leaves by step 4's Cancel. In an edit that does not take back the recording, so the
             // show stays marked.
             wizard.SSRibbon5_Click();
         }},
        {"retime",
         [&] {
             host.currentRow = 0;
             host.chosenStep = 0;
             wizard.StepCombo_StepChosen();
             wizard.SSRibbon4_Click();
             wizard.SSRibbon9_Click();
         }},
        {"rename",
         [&] {
             host.currentRow = 0;
             wizard.Grid_EditScene();
             host.name = "Renamed"; // Yes on the scene's own name is no change
             wizard.SSRibbon8_Click();
             wizard.SSRibbon3_Click();
             wizard.SSCommand4_Click();
         }},
        {"delete",
         [&] {
             host.currentRow = 1;
             host.deleteRow(wizard);
         }},
    };
    recordScene("A", "1", {10});
    for (const auto &[what, action] : cases) {
        // Gives each case a second scene, so that the deletion has a row to work on and A is left
        // for the others.
        recordScene("B", "1", {20});
        // Cleared after recordScene, which sets the flag itself; from here on only the action can
        // set it.
        modified = false;
        action();
        EXPECT_TRUE(modified) << what;
        // Brings the show back to A alone from whatever the case left: three scenes after the
        // adding, one after the deletion.
        while (ShowScenes().Count() > 1) {
            host.currentRow = ShowScenes().Count() - 1;
            host.deleteRow(wizard);
        }
        ASSERT_EQ(ShowScenes().Count(), 1) << what;
    }
    // Looking at a scene changes nothing.
    modified = false;
    host.currentRow = 0;
    wizard.Grid_RowChanged();
    wizard.StepCombo_FillSteps();
    EXPECT_FALSE(modified);
}

TEST_F(SceneWizardTest, OpenRebuildsRowsAndButtonsFromTheShow)
{
    const ScenePtr a = ShowScenes().Add("1", "A");
    a->Loops = 1;
    a->Steps()->Add("1", "00:01.0", "00:01.0");
    ShowScenes().Add("2", "B");
    wizard.showScenes();
    ASSERT_EQ(host.gridRows.size(), 2u);
    EXPECT_EQ(host.gridRows[0].join('\t'), "1\tA\t1\t1\t00:02.0");
    // A scene without steps still gets its row and button. Its loops were not set and show as 0,
    // and its total is 00:00.0.
    EXPECT_EQ(host.gridRows[1].join('\t'), "2\tB\t0\t0\t00:00.0");
    EXPECT_EQ(host.buttons, (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(host.boundColumn, "Column 0");
}

// The run's scene disappears while its panels are still open. The remaining clicks must get
// through without it, and Finish must not write a row or a button for a scene that is no longer in
// the show.
TEST_F(SceneWizardTest, AShowReplacedUnderAnOpenRunLeavesNoStrayRow)
{
    wizard.cmdScene_Click();
    wizard.SSRibbon8_Click();
    resetShowModule(); // what Open does to the scenes
    wizard.SSRibbon3_Click();
    wizard.SSRibbon10_Click();
    wizard.SSRibbon4_Click();
    wizard.SSRibbon1_Click();
    wizard.SSCommand1_Click();
    wizard.SSRibbon13_Click();
    EXPECT_TRUE(host.gridRows.empty());
    EXPECT_TRUE(host.buttons.empty());
    EXPECT_FALSE(wizard.runOpen());

    // The other way out of such a run: it is dropped as a whole, with its panels, without a click
    // on any of them.
    wizard.cmdScene_Click();
    wizard.abandonRun();
    EXPECT_FALSE(wizard.runOpen());
    EXPECT_TRUE(host.shownPanels().empty());
}

// A key may cancel a run without a question only where nothing recorded
// is dropped: a new scene's recorded steps are asked for (Yes drops them),
// an edit keeps what it wrote whatever the answer.
TEST_F(SceneWizardTest, AKeyCancelsWithoutAQuestionOnlyWhereNoRecordedStepIsDropped)
{
    EXPECT_TRUE(wizard.mayCancelByKey()) << "no run";
    wizard.cmdScene_Click();
    host.name = "New";
    wizard.SSRibbon8_Click();
    wizard.SSRibbon3_Click();
    EXPECT_TRUE(wizard.mayCancelByKey()) << "nothing recorded yet";
    wizard.SSRibbon10_Click();
    EXPECT_TRUE(host.asked.isEmpty());
    EXPECT_FALSE(wizard.mayCancelByKey()) << "No keeps the step";
    // The answer is taken by the number of the question. The next one is the second, so it reads
    // the second entry, true.
    host.answers = {false, true}; // the first question had No
    EXPECT_TRUE(wizard.mayCancelByKey()) << "Yes lets it go";
    EXPECT_EQ(host.asked, (QStringList{DiscardRecordedSteps, DiscardRecordedSteps}));
    // The run has stood on step 4 since the recording, so that panel's Cancel is the one that
    // drops the scene and its step.
    wizard.SSRibbon5_Click();
    EXPECT_TRUE(ShowScenes().Count() == 0);

    recordScene("Kept", "1", {10});
    host.currentRow = 0;
    host.chosenStep = 0;
    wizard.StepCombo_StepChosen();
    ASSERT_TRUE(wizard.SceneEditMode());
    wizard.SSRibbon10_Click();
    // The list keeps the two earlier questions, so its size is noted to show that the edit asks no
    // further one.
    const qsizetype asked = host.asked.size();
    EXPECT_TRUE(wizard.mayCancelByKey()) << "an edit drops nothing";
    EXPECT_EQ(host.asked.size(), asked);
}
