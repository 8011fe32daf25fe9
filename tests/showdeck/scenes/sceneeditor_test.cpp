/*
 * Drives the scene editor inside the real main window, mostly with mouse clicks and keys, and
 * checks the widgets, the show's scenes and the calls that reach the driver. A test first calls
 * load(), which patches the faders and returns the editor; recordScene() then walks the wizard
 * from its first step to Finish. The scenes, the Modified flag and the program folder are shared
 * state outside the fixture, so they are put back around each test. Questions are answered by a
 * script that has to be filled before the press that asks, and a question without a queued answer
 * gets No.
 */
#include "showdeck/shell/shellfixture.h"

#include "showdeck/support/hand.h"
#include "scenes/sceneeditor.h"

#include "model/showmodule.h"

#include "controls/datagrid.h"
#include "controls/dropdown.h"
#include "controls/maskedit.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"
#include "controls/updown.h"

#include "library/fixturefile.h"
#include "patch/insertpanel.h"
#include "showdeck/support/ourfixtures.h"

#include "ornscroller.h"
#include "runtime/filelookup.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <string>

using namespace showdeck;

namespace {

// The main window with its scene editor and a patched strip of dimmer
// channels, all faders at the top (level 0) to start with.
class SceneEditorTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The show's scenes are reached through global calls, so the reset here and the one in
        // TearDown() keep the scenes of one test out of the next.
        resetShowModule();
        // The library folder must exist before load() writes its fixture file there. The failed
        // assert ends SetUp() before the program folder is changed.
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("DMXlibrary"))));
        rt::setProgramFolder(folder.path());
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        rt::setProgramFolder(QString());
        resetShowModule();
    }

    // Opens the main window with the given number of patched dimmer channels. On return the faders
    // stand at 255, the show counts as saved and the driver's log is empty, so that a test sees
    // only its own effects.
    SceneEditor &load(int faders)
    {
        Main &m = loadMain();
        if (faders > 0) {
            FixtureDefinition d = ourfixtures::dimmer();
            d.ChannelList.assign(size_t(faders), d.ChannelList.front());
            EXPECT_TRUE(writeFixtureFile(folder.filePath(QStringLiteral("DMXlibrary/Dimmers.dmx")), d));
            auto *panel = m.findChild<InsertPanel *>();
            // Takes the place of the file dialog, so that the insert panel gets the library file
            // just written without a user. The panel keeps this hook, and a later insert in the
            // same test uses it as well.
            panel->chooseFixtureFile = [this](const QString &) -> std::optional<QString> {
                return folder.filePath(QStringLiteral("DMXlibrary/Dimmers.dmx"));
            };
            // Pressing the button opens the insert panel; its box and OK are then used as a user
            // would, so the channels come from the normal patch code.
            m.btnInsert->setValue(true);
            panel->Text2->setText(QStringLiteral("1"));
            panel->btnOK_Click();
        }
        EXPECT_EQ(m.Channel.size(), size_t(std::max(faders, 1))); // fader 0 stands unpatched too
        // Fader values run against the levels: value 255 is level 0, and a fader at 99 sends 255 -
        // 99 = 156.
        for (size_t i = 0; i < m.Channel.size(); ++i)
            hand::set(m, int(i), 255);
        // The patching and the fader moves above have changed the show and called the driver, so
        // both marks are cleared last.
        shared().Modified = false;
        driver.calls.clear();
        SceneEditor *editor = SceneEditor::of(m);
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    // A real click at the button's centre, so a disabled or blocked button shows its refusal,
    // which a direct call of its handler would not.
    static void press(platform::PictureButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        // Selecting everything first makes the typed text replace the old one. For the time boxes
        // the digits alone are typed and the mask supplies the rest: "00500" reads 00:50.0.
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    static void spin(platform::UpDown *u, int times)
    {
        for (int i = 0; i < times; ++i)
            u->press(true);
    }

    // A new scene recorded through the wizard's controls; each entry of
    // steps is the value of fader 0 for that step.
    void recordScene(SceneEditor &e, const QString &name, const std::vector<int16_t> &steps)
    {
        // Opens step 1. This needs the wizard closed, since a second run is refused while one is
        // open.
        main->cmdScene->setValue(true);
        type(e.Text3, name);
        // Next on step 1 adds the scene to the show, and Next on step 2 leads to the record step.
        // The loop count is left as the wizard sets it, which is 1.
        press(e.SSRibbon8);
        press(e.SSRibbon3);
        for (int16_t v : steps) {
            hand::set(*main, 0, v);
            // Record stores the faders and opens the time step; its OK leads back to the record
            // step for the next value. The times are left at zero.
            press(e.SSRibbon10);
            press(e.SSRibbon4);
        }
        // End only asks; the OK on its question leads to step 5, and Finish there closes the run.
        // The faders stay at the last recorded step.
        press(e.SSRibbon1);
        e.SSCommand1->click();
        press(e.SSRibbon13);
    }

    QStringList captions(const SceneEditor &e) const
    {
        QStringList out;
        // Hidden buttons are left out because the first button outlives its scene: with no scenes
        // it is still in btnScene, but hidden.
        for (const platform::PictureButton *b : e.btnScene)
            if (!b->isHidden())
                out << b->caption();
        return out;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(SceneEditorTest, RecordingIntroGivesItsRowAndButton)
{
    SceneEditor &e = load(3);
    main->cmdScene->setValue(true);
    EXPECT_TRUE(main->cmdScene->value()); // stays down while the wizard is open
    EXPECT_TRUE(main->Scene1->isVisibleTo(main.get()));
    EXPECT_FALSE(shared().Modified) << "opening the wizard changes nothing yet";

    type(e.Text3, "Intro");
    press(e.SSRibbon8);
    EXPECT_FALSE(e.SSRibbon8->value()); // springs back
    EXPECT_TRUE(main->Scene2->isVisibleTo(main.get()));
    EXPECT_FALSE(main->Scene1->isVisibleTo(main.get()));
    EXPECT_EQ(e.Text4->text(), "1");
    // One press of the arrow takes the loops from 1 to 2, which doubles the total time checked at
    // the end.
    e.UpDown5->press(true);
    EXPECT_EQ(e.Text4->text(), "2");
    press(e.SSRibbon3);

    for (int16_t level : {200, 50}) {
        hand::set(*main, 1, level);
        press(e.SSRibbon10);
        ASSERT_TRUE(main->Scene4->isVisibleTo(main.get()));
        // Checked on both rounds: the time boxes start from zero for each step and do not keep the
        // times of the step before.
        EXPECT_EQ(e.Fade->Text(), "00:00.0");
        // Ten presses on the seconds and five on the tenths give 10.5 s. With the 50.0 s wait,
        // each step lasts 60.5 s.
        spin(e.UpDown1[1], 10);
        spin(e.UpDown1[2], 5);
        EXPECT_EQ(e.Fade->Text(), "00:10.5");
        type(e.Wait, "00500");
        EXPECT_EQ(e.Wait->Text(), "00:50.0");
        press(e.SSRibbon4);
        ASSERT_TRUE(main->Scene3->isVisibleTo(main.get()));
    }
    press(e.SSRibbon1);
    EXPECT_TRUE(main->Picture5->isVisibleTo(main.get()));
    e.SSCommand1->click();
    EXPECT_TRUE(main->Scene5->isVisibleTo(main.get()));
    press(e.SSRibbon13);

    EXPECT_FALSE(main->Scene5->isVisibleTo(main.get()));
    EXPECT_FALSE(main->cmdScene->value());
    ASSERT_EQ(e.Grid->rows(), 1);
    // The cells are number, name, loops, steps and total time: 2 loops of 2 steps at 60.5 s make
    // 242 s, so 04:02.0.
    EXPECT_EQ(e.Grid->rowText(0), "1\tIntro\t2\t2\t04:02.0");
    EXPECT_EQ(e.btnScene[0]->caption(), "Intro");
    EXPECT_FALSE(e.btnScene[0]->isHidden());

    // Items count from 1 while faders count from 0, so Item(2) of the channels is fader 1, the one
    // moved above.
    const SceneChannelPtr second = ShowScenes().Item(1)->Steps()->Item(2)->SceneChannel();
    ASSERT_EQ(second->Count(), 3);
    EXPECT_EQ(second->Item(2)->ChannelValue, 50);
    // The step keeps the distance from the step before: from 200 to 50 is 150, with 200 held in
    // Prev.
    EXPECT_EQ(second->Item(2)->Dif, 150);
    EXPECT_EQ(second->Item(2)->Prev, 200);
    EXPECT_TRUE(second->Item(2)->Changed);
    // Fader 0 was not moved between the two recordings, so only the channel that was touched is
    // marked as changed.
    EXPECT_FALSE(second->Item(1)->Changed);
}

TEST_F(SceneEditorTest, SelectingARowSendsItsFirstStepOncePerFader)
{
    SceneEditor &e = load(4);
    recordScene(e, "One", {10});
    recordScene(e, "Two", {99});
    // Going to row 1 and back to row 0 makes the last setRow() a true change of row, whichever row
    // the recording left current.
    e.Grid->setRow(1);
    e.Grid->setRow(0);
    driver.calls.clear();
    e.Grid->setRow(1);
    // Each fader is sent exactly once, also those whose level stays the same: 255 - 99 = 156 for
    // the first, and 255 - 255 = 0 for the other three.
    EXPECT_EQ(driver.calls, (QStringList{"SetData 1 156", "SetData 2 0", "SetData 3 0", "SetData 4 0"}));
    EXPECT_EQ(main->Channel[0]->Value(), 99);
}

TEST_F(SceneEditorTest, DeletingTheSecondOfFourScenes)
{
    SceneEditor &e = load(2);
    for (const char *name : {"S1", "S2", "S3", "S4"})
        recordScene(e, name, {10});
    ASSERT_EQ(captions(e), (QStringList{"S1", "S2", "S3", "S4"}));
    e.Grid->setRow(1);
    e.Grid->setFocus();
    // The answer is queued before the key, because the question is asked and answered inside the
    // key press.
    messages->answer(true);
    QTest::keyClick(e.Grid, Qt::Key_Delete);
    ASSERT_EQ(messages->texts(), QStringList{"Delete scene S2?"});

    EXPECT_EQ(captions(e), (QStringList{"S1", "S3", "S4"}));
    EXPECT_EQ(e.btnScene.size(), 3u);
    // Two columns, edge to edge.
    EXPECT_EQ(e.btnScene[1]->pos(), QPoint(e.btnScene[0]->width(), e.btnScene[0]->y()));
    EXPECT_EQ(e.btnScene[2]->pos(), QPoint(e.btnScene[0]->x(), e.btnScene[0]->height()));
    ASSERT_EQ(e.Grid->rows(), 3);
    EXPECT_EQ(e.Grid->rowText(0).section('\t', 0, 1), "1\tS1");
    // The rows are numbered anew: S3 was number 3 and is now number 2, with no gap left by S2.
    EXPECT_EQ(e.Grid->rowText(1).section('\t', 0, 1), "2\tS3");
    EXPECT_EQ(e.Grid->rowText(2).section('\t', 0, 1), "3\tS4");
    EXPECT_EQ(ShowScenes().Count(), 3);

    // Each deletion asks its own question and so uses up one answer.
    for (int i = 0; i < 3; ++i) {
        messages->answer(true);
        e.Grid->deleteCurrentRow();
    }
    EXPECT_TRUE(captions(e).isEmpty());
    // The button at index 0 is kept and hidden when the last scene goes, so there is still one to
    // show for the next scene.
    EXPECT_TRUE(e.btnScene[0]->isHidden());
    EXPECT_EQ(ShowScenes().Count(), 0);
}

// A scene button shown pressed (the paused scene's) stays with its scene
// when a row is deleted, and the buttons report nothing to playback: a
// deleted scene's press goes with it.
TEST_F(SceneEditorTest, APressedSceneButtonStaysWithItsSceneWhenARowIsDeleted)
{
    struct Case
    {
        // pressed and deleted are indexes among the four scenes; after lists the three buttons
        // that remain. With scene 2 pressed and scene 1 deleted, the pressed button moves to index
        // 1.
        const char *name;
        int pressed;
        int deleted;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {"a scene before the pressed one", 2, 1, {false, true, false}},
        {"the pressed scene", 1, 1, {false, false, false}},
        {"a scene after the pressed one", 0, 2, {true, false, false}},
        {"the last scene, pressed", 3, 3, {false, false, false}},
    };
    SceneEditor &e = load(2);
    std::vector<std::pair<int, bool>> seen;
    e.btnScene_Click = [&](int i, bool v) { seen.emplace_back(i, v); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first button is kept when the list is emptied, so a press left from the case before
        // would carry over into this one.
        for (platform::PictureButton *b : e.btnScene)
            b->setValue(false);
        while (e.Grid->rows() > 0) {
            messages->answer(true);
            e.Grid->deleteCurrentRow();
        }
        for (const char *name : {"S1", "S2", "S3", "S4"})
            recordScene(e, name, {10});
        e.btnScene[size_t(c.pressed)]->setValue(true);
        // Pressing the button reports to playback itself; the log is cleared so that only reports
        // caused by the deletion would show.
        seen.clear();
        e.Grid->setRow(c.deleted);
        messages->answer(true);
        e.Grid->deleteCurrentRow();
        ASSERT_EQ(e.btnScene.size(), 3u);
        std::vector<bool> pressed;
        for (const platform::PictureButton *b : e.btnScene)
            pressed.push_back(b->value());
        EXPECT_EQ(pressed, c.after);
        EXPECT_TRUE(seen.empty());
    }
}

// No key throws away work without a question: Delete asks first, No is
// the default, and No (or Escape on the question) keeps the scene.
TEST_F(SceneEditorTest, DeleteAsksBeforeItRemovesAScene)
{
    SceneEditor &e = load(2);
    for (const char *name : {"S1", "S2"})
        recordScene(e, name, {10});
    e.Grid->setRow(1);
    e.Grid->setFocus();
    // No answer is queued here, so the script gives No.
    QTest::keyClick(e.Grid, Qt::Key_Delete); // answered No
    ASSERT_EQ(messages->asked().size(), 1u);
    EXPECT_EQ(messages->asked()[0].text, QStringLiteral("Delete scene S2?"));
    EXPECT_EQ(messages->asked()[0].kind, QStringLiteral("YesNo"));
    EXPECT_TRUE(messages->asked()[0].noFirst) << "No is the default";
    EXPECT_EQ(captions(e), (QStringList{"S1", "S2"}));
    EXPECT_EQ(e.Grid->rows(), 2);
    EXPECT_EQ(ShowScenes().Count(), 2);
    QTest::keyClick(e.Grid, Qt::Key_Escape);
    EXPECT_EQ(ShowScenes().Count(), 2) << "Escape in the list removes nothing";
}

TEST_F(SceneEditorTest, CancelRemovesTheNewScene)
{
    SceneEditor &e = load(2);
    recordScene(e, "Kept", {10});
    // Each Cancel with the new scene already added (after step 1's Next).
    const std::pair<platform::PictureButton *, int> cancels[] = {
        {e.SSRibbon6, 1}, {e.SSRibbon12, 2}, {e.SSRibbon9, 3}, {e.SSRibbon5, 4}, {e.SSRibbon7, 5}};
    for (const auto &[cancel, step] : cancels) {
        main->cmdScene->setValue(true);
        press(e.SSRibbon8);
        // On the way forward step 1 has no scene yet, so its Cancel could not show a removal.
        // Going on and then back gives it one.
        if (step == 1)
            press(e.SSRibbon11); // back to step 1: the scene stays added
        if (step >= 3)
            press(e.SSRibbon3);
        if (step >= 4)
            press(e.SSRibbon10);
        if (step == 5) {
            press(e.SSRibbon4);
            press(e.SSRibbon1);
            e.SSCommand1->click();
        }
        // The kept scene and the new one: this proves that there was a scene for the cancel to
        // remove, otherwise the count of 1 below would mean nothing.
        ASSERT_EQ(ShowScenes().Count(), 2);
        ASSERT_TRUE(cancel->parentWidget()->isVisibleTo(main.get()));
        press(cancel);
        EXPECT_FALSE(cancel->parentWidget()->isVisibleTo(main.get()));
        EXPECT_FALSE(main->cmdScene->value());
        EXPECT_EQ(ShowScenes().Count(), 1);
    }
    EXPECT_EQ(e.Grid->rows(), 1);
}

TEST_F(SceneEditorTest, CancelAfterASaveMarksTheShowChangedAgain)
{
    SceneEditor &e = load(2);
    recordScene(e, "Kept", {10});
    main->cmdScene->setValue(true);
    press(e.SSRibbon8);        // the new scene is in the show now
    shared().Modified = false; // as a Save at this point leaves it
    press(e.SSRibbon12);
    // The saved show held two scenes and now there is one, so the cancel counts as a change.
    // Without a save in between, the same cancel leaves the show unmodified.
    EXPECT_EQ(ShowScenes().Count(), 1);
    EXPECT_TRUE(shared().Modified);
}

TEST_F(SceneEditorTest, NothingPatchedIsRefusedWithAReasonAndOneDimmerRecords)
{
    load(0);
    main->cmdScene->setValue(true);
    // The button springs back, because no run was opened for it to stand for.
    EXPECT_FALSE(main->cmdScene->value());
    EXPECT_FALSE(main->Scene1->isVisibleTo(main.get()));
    ASSERT_EQ(messages->asked().size(), 1u);
    EXPECT_EQ(messages->asked()[0].kind, "OK");
    EXPECT_EQ(messages->asked()[0].text, QString::fromLatin1(NothingToRecord));
    // One line in the message window.
    const QLabel &label = *messageForm().Label1;
    EXPECT_EQ(label.text(), QString::fromLatin1(NothingToRecord));
    // The text must fit the label on one line, so a longer wording or another font can fail here.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
}

TEST_F(SceneEditorTest, OneDimmerRecordsAScene)
{
    SceneEditor &e = load(1);
    recordScene(e, "Solo", {120});
    EXPECT_TRUE(messages->asked().empty());
    ASSERT_EQ(e.Grid->rows(), 1);
    // One channel is enough for a full scene: one loop, one step and no time.
    EXPECT_EQ(e.Grid->rowText(0), "1\tSolo\t1\t1\t00:00.0");
    EXPECT_EQ(captions(e), QStringList{"Solo"});
    EXPECT_EQ(ShowScenes().Item(1)->Steps()->Item(1)->SceneChannel()->Item(1)->ChannelValue, 120);
}

TEST_F(SceneEditorTest, EachArrowStepsTheFieldTheBoxShows)
{
    SceneEditor &e = load(2);
    main->cmdScene->setValue(true);
    press(e.SSRibbon8);
    press(e.SSRibbon3);
    press(e.SSRibbon10);
    const struct
    {
        const char *typed;
        // Index into the three arrows beside a time box.
        int field; // 0 minutes, 1 seconds, 2 tenths
        bool up;
        const char *want;
    } cases[] = {
        {"00050", 1, true, "00:06.0"},  {"01305", 2, true, "01:30.6"},  {"00015", 1, true, "00:02.5"},
        {"00015", 0, false, "00:01.5"}, {"60000", 0, true, "60:00.0"},  {"00590", 1, true, "00:59.0"},
        {"00009", 2, true, "00:00.9"},  {"00750", 1, true, "00:75.0"},  {"00750", 1, false, "00:59.0"},
        {"00000", 1, false, "00:00.0"},
    };
    for (const auto &c : cases) {
        // Both time boxes go through the same cases with their own arrows, so a spinner wired to
        // the wrong box fails.
        for (auto [box, spinners] : {std::pair{e.Fade, e.UpDown1}, std::pair{e.Wait, e.UpDown2}}) {
            type(box, QString::fromLatin1(c.typed));
            spinners[size_t(c.field)]->press(c.up);
            EXPECT_EQ(box->Text(), QString::fromLatin1(c.want)) << c.typed << " field " << c.field;
        }
    }
}

TEST_F(SceneEditorTest, ChoosingAStepFromTheDropDownEditsIt)
{
    SceneEditor &e = load(3);
    recordScene(e, "A", {10, 20, 30});
    recordScene(e, "B", {40});
    e.Grid->setRow(0);
    ASSERT_TRUE(e.Grid->openDropDown());
    platform::DropDown *combo = e.StepCombo[0];
    EXPECT_EQ(combo->rowCount(), 3);
    EXPECT_TRUE(combo->isColumnHidden(0));
    driver.calls.clear();
    // Rows of the drop-down count from 0, so this is step 2, recorded at 20: 255 - 20 = 235 goes
    // out for the first channel and 0 for the others.
    combo->choose(1);
    combo->hide();
    EXPECT_EQ(driver.calls, (QStringList{"SetData 1 235", "SetData 2 0", "SetData 3 0"}));
    // The cell shows the scene's number of steps; choosing a step must not write the chosen step's
    // value into it.
    EXPECT_EQ(e.Grid->cell(0, 3), "3");
    EXPECT_TRUE(main->Scene3->isVisibleTo(main.get()));
    EXPECT_TRUE(e.wizard().SceneEditMode());

    // The grid stays on the run's row and keeps its rows while it is open.
    main->cmdScene->setValue(true); // no second run
    EXPECT_FALSE(main->cmdScene->value());
    EXPECT_FALSE(main->Scene1->isVisibleTo(main.get()));
    e.Grid->setCurrentCell(1, 1); // the user's click on another row
    // The editor's own row and the row Qt's view holds are checked apart, as one could move
    // without the other.
    EXPECT_EQ(e.Grid->row(), 0);
    EXPECT_EQ(e.Grid->currentRow(), 0);

    // Fader 2 is Item(3) of the step. Record in this mode overwrites step 2 with the new level
    // instead of adding a fourth step.
    hand::set(*main, 2, 5);
    press(e.SSRibbon10);
    const SceneChannelPtr levels = ShowScenes().Item(1)->Steps()->Item(2)->SceneChannel();
    EXPECT_EQ(levels->Item(3)->ChannelValue, 5);
    EXPECT_TRUE(levels->Item(3)->Changed);
    EXPECT_FALSE(levels->Item(2)->Changed); // loading the step was no touch
}

TEST_F(SceneEditorTest, PanelsAreDraggedInsideTheWindow)
{
    load(2);
    main->resize(1000, 700);
    main->cmdScene->setValue(true);
    QFrame *panel = main->Scene1;
    const QPoint start = panel->pos();
    const QPoint grab = panel->mapToGlobal(QPoint(5, 5));
    // The local position stays at (5, 5) in all these events, and the drag shows in the global
    // position alone, which must therefore decide where the panel goes.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(grab), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(panel, &down);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(grab + QPoint(30, 40)), Qt::NoButton, Qt::LeftButton,
                     {});
    QCoreApplication::sendEvent(panel, &move);
    EXPECT_EQ(panel->pos(), start + QPoint(30, 40));
    QMouseEvent far(QEvent::MouseMove, QPointF(5, 5), QPointF(grab + QPoint(5000, 5000)), Qt::NoButton, Qt::LeftButton,
                    {});
    QCoreApplication::sendEvent(panel, &far);
    // A drag far outside stops with the panel's lower right corner on the window's, so the whole
    // panel stays within reach.
    EXPECT_EQ(panel->pos(), QPoint(main->width() - panel->width(), main->height() - panel->height()));
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(grab), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(panel, &up);

    // The next panel opens where the user left this one.
    const QPoint left = panel->pos();
    press(SceneEditor::of(*main)->SSRibbon8);
    EXPECT_EQ(main->Scene2->pos(), left);
}

TEST_F(SceneEditorTest, NewAndOpenRebuildTheList)
{
    SceneEditor &e = load(2);
    recordScene(e, "A", {10});
    recordScene(e, "B", {20});
    // Added to the show directly and without steps, so the list has to take it from the show and
    // not from what the wizard recorded.
    const ScenePtr c = ShowScenes().Add("3", "C");
    // Empties only the list and the buttons. The scenes stay in the show, which is why
    // showScenes() can bring them all back.
    e.clearScenes();
    EXPECT_EQ(e.Grid->rows(), 0);
    EXPECT_TRUE(captions(e).isEmpty());
    e.showScenes();
    EXPECT_EQ(captions(e), (QStringList{"A", "B", "C"}));
    // A scene without steps still gets a row and a button, with zero loops, steps and time.
    EXPECT_EQ(e.Grid->rowText(2), "3\tC\t0\t0\t00:00.0");
    EXPECT_EQ(e.StepCombo[0]->boundColumn(), "Column 0");
}

TEST_F(SceneEditorTest, FiveFinishedScenesLieWhereOpenPutsThem)
{
    SceneEditor &e = load(2);
    for (const char *name : {"S1", "S2", "S3", "S4", "S5"})
        recordScene(e, name, {10});
    ASSERT_EQ(e.btnScene.size(), 5u);
    std::vector<QRect> recorded;
    for (const platform::PictureButton *b : e.btnScene)
        recorded.push_back(b->geometry());
    const QRect first = recorded[0];
    // Scene i lies in column i % 2 and row i / 2, so the fifth one, index 4, starts the third row.
    const QPoint right(first.width(), 0), down(0, first.height());
    EXPECT_EQ(recorded[1].topLeft(), first.topLeft() + right);
    EXPECT_EQ(recorded[2].topLeft(), first.topLeft() + down);
    EXPECT_EQ(recorded[3].topLeft(), first.topLeft() + right + down);
    EXPECT_EQ(recorded[4].topLeft(), first.topLeft() + down + down);

    // What New and Open do to the list.
    e.clearScenes();
    e.showScenes();
    ASSERT_EQ(e.btnScene.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Position and size must match exactly: adding buttons one by one and building them all at
        // once must lay them out alike.
        EXPECT_EQ(e.btnScene[i]->geometry(), recorded[i]) << i;
        EXPECT_EQ(e.btnScene[i]->caption(), QStringLiteral("S%1").arg(i + 1));
    }
}

TEST_F(SceneEditorTest, SceneButtonsReportToPlayback)
{
    SceneEditor &e = load(2);
    recordScene(e, "A", {10});
    recordScene(e, "B", {20});
    std::vector<std::pair<int, bool>> seen;
    e.btnScene_Click = [&](int i, bool v) { seen.emplace_back(i, v); };
    // A change of value from code reports as a click does, with the index counted from 0, once for
    // down and once for up.
    e.btnScene[1]->setValue(true);
    e.btnScene[1]->setValue(false);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
}

TEST_F(SceneEditorTest, FinishingTheFirstSceneLeavesTheFadersAsTheyAre)
{
    SceneEditor &e = load(2);
    recordScene(e, "A", {10, 200});
    // Selecting a row sends its first step, which would put the fader back to 10. The value 200
    // shows that finishing makes the new row current without that.
    EXPECT_EQ(main->Channel[0]->Value(), 200);
    EXPECT_EQ(e.Grid->row(), 0);
}

TEST_F(SceneEditorTest, TheRecordStepShowsItsLampAndTheButtonsTheirNames)
{
    SceneEditor &e = load(2);
    main->cmdScene->setValue(true);
    press(e.SSRibbon8);
    press(e.SSRibbon3);
    const QImage step3 = main->Scene3->grab().toImage();
    // The centre of the Record button must be clearly red. The limits leave room for differences
    // in how the picture is drawn.
    const QColor lamp = step3.pixelColor(e.SSRibbon10->geometry().center());
    EXPECT_GT(lamp.red(), 150);
    EXPECT_LT(lamp.green(), 120);
    // The open run must end first, since recordScene() cannot start while the wizard is open.
    press(e.SSRibbon9);

    recordScene(e, "A", {10});
    const QImage button = e.btnScene[0]->grab().toImage();
    // The same plate at the same size without a caption. Any difference between the two images
    // must then come from the caption.
    const QImage plain = [&] {
        platform::PictureButton blank;
        blank.resize(e.btnScene[0]->size());
        blank.setPicture(e.btnScene[0]->picture());
        return blank.grab().toImage();
    }();
    EXPECT_NE(button, plain); // the caption is drawn on the plate
}

TEST_F(SceneEditorTest, TextsMeantToBreakShowTheirLastSentenceOnALineOfItsOwn)
{
    load(2);
    const struct
    {
        QWidget *panel;
        QString first, second;
    } cases[] = {
        {main->Scene3, QStringLiteral("Record the Scene step by step. Set the sliders and press the Record button."),
         QStringLiteral("Press End to end this Scene.")},
        {main->Picture6,
         QStringLiteral("You are edting an existing Scene. If you want to Edit the steps, choose a step in the dropdown "
                        "box."),
         QStringLiteral("Do you want to save the changes?")},
    };
    for (const auto &c : cases) {
        const QLabel *text = nullptr;
        // The label is found by its second sentence, wherever it lies in the panel; the comparison
        // below then covers the whole text with its line break.
        for (const QLabel *l : c.panel->findChildren<QLabel *>())
            if (l->text().contains(c.second))
                text = l;
        ASSERT_NE(text, nullptr) << c.second.toStdString();
        EXPECT_EQ(text->text(), c.first + QLatin1Char('\n') + c.second);
        // Both parts, wrapped at the label's width, fit its height.
        const QRect needed = text->fontMetrics().boundingRect(QRect(0, 0, text->contentsRect().width(), 10000),
                                                              Qt::TextWordWrap | Qt::AlignLeft, text->text());
        EXPECT_LE(needed.height(), text->contentsRect().height()) << c.second.toStdString();
        if (c.panel == main->Scene3) { // wide enough for its first sentence on one line
            EXPECT_LE(text->fontMetrics().horizontalAdvance(c.first), text->contentsRect().width());
        }
    }
}

TEST_F(SceneEditorTest, TheWizardIsWalkedWithTheKeyboardAlone)
{
    SceneEditor &e = load(2);
    // Focus and isVisible() need a window that is shown, unlike the tests that ask isVisibleTo().
    main->show();
    // Keys go to whatever holds the focus at that moment, so a step that opens without taking the
    // focus breaks the walk.
    const auto key = [this](int k) {
        QTest::keyClick(main->focusWidget() ? main->focusWidget() : main.get(), Qt::Key(k));
    };
    const auto shown = [](QWidget *panel) { return panel->isVisible(); };

    main->cmdScene->setValue(true);
    ASSERT_EQ(main->focusWidget(), e.Text3); // the first field: typing names the scene
    QTest::keyClicks(main->focusWidget(), QStringLiteral("Keys"));
    key(Qt::Key_Return);
    ASSERT_TRUE(shown(main->Scene2));
    EXPECT_EQ(main->focusWidget(), e.Text4);
    // The box already holds 1, and nothing is selected here by hand. The 2 loops in the final row
    // show that typing replaces the old text.
    QTest::keyClicks(main->focusWidget(), QStringLiteral("2"));
    key(Qt::Key_Return);
    ASSERT_TRUE(shown(main->Scene3));
    key(Qt::Key_Return); // Record
    ASSERT_TRUE(shown(main->Scene4));
    EXPECT_EQ(main->focusWidget(), e.Fade);
    QTest::keyClicks(main->focusWidget(), QStringLiteral("00025"));
    key(Qt::Key_Return); // OK
    ASSERT_TRUE(shown(main->Scene3));

    // Tab goes round the step's buttons: Record, <Back, End, Cancel.
    EXPECT_EQ(main->focusWidget(), e.SSRibbon10);
    key(Qt::Key_Tab);
    EXPECT_EQ(main->focusWidget(), e.SSRibbon2);
    key(Qt::Key_Tab);
    EXPECT_EQ(main->focusWidget(), e.SSRibbon1);
    key(Qt::Key_Tab);
    // The second Tab leaves Cancel, so the ring closes at Record after four steps.
    key(Qt::Key_Tab);
    EXPECT_EQ(main->focusWidget(), e.SSRibbon10);
    QTest::keyClick(main->focusWidget() ? main->focusWidget() : main.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(main->focusWidget(), e.SSRibbon9);
    QTest::keyClick(main->focusWidget() ? main->focusWidget() : main.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(main->focusWidget(), e.SSRibbon1);

    // End asks; Escape answers only the question, and the step stays.
    key(Qt::Key_Space);
    ASSERT_TRUE(shown(main->Picture5));
    key(Qt::Key_Escape);
    EXPECT_FALSE(shown(main->Picture5));
    EXPECT_TRUE(shown(main->Scene3));
    // The focus returns to the button that asked, so the next Return asks again.
    EXPECT_EQ(main->focusWidget(), e.SSRibbon1);
    key(Qt::Key_Return); // End again
    key(Qt::Key_Return); // OK
    ASSERT_TRUE(shown(main->Scene5));
    key(Qt::Key_Return); // Finish
    EXPECT_FALSE(shown(main->Scene5));
    ASSERT_EQ(e.Grid->rows(), 1);
    // A fade of 2.5 s with no wait, for one step in two loops, makes 5.0 s.
    EXPECT_EQ(e.Grid->rowText(0), "1\tKeys\t2\t1\t00:05.0");

    // Escape cancels a new scene; in an edit, it never answers No.
    main->cmdScene->setValue(true);
    key(Qt::Key_Escape);
    EXPECT_FALSE(shown(main->Scene1));
    EXPECT_FALSE(main->cmdScene->value());
    e.Grid->setRow(0);
    // The edit run shares the first two steps with a new scene, but Return on step 2 leads to the
    // question whether to save.
    e.wizard().Grid_EditScene();
    ASSERT_EQ(main->focusWidget(), e.Text3);
    QTest::keyClicks(main->focusWidget(), QStringLiteral("Typed"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_TRUE(shown(main->Picture6));
    key(Qt::Key_Escape);
    EXPECT_TRUE(shown(main->Picture6));
    key(Qt::Key_Return); // Yes
    EXPECT_FALSE(shown(main->Picture6));
    // Only the name changes; the loops, the step and its time are kept.
    EXPECT_EQ(e.Grid->rowText(0), "1\tTyped\t2\t1\t00:05.0");
    EXPECT_EQ(captions(e), QStringList{"Typed"});
}

// Escape on a step asks before it drops recorded steps, No first; where no
// recorded step would go it cancels as the step's Cancel does. The Cancel
// button itself drops the new scene as it always did.
TEST_F(SceneEditorTest, EscapeNeverDropsRecordedStepsWithoutAQuestion)
{
    SceneEditor &e = load(2);
    main->show();
    const auto escape = [this] {
        QTest::keyClick(main->focusWidget() ? main->focusWidget() : main.get(), Qt::Key_Escape);
    };
    const auto stepsKept = [] {
        // The value -1 stands for any number of scenes other than one, so it cannot be taken for a
        // step count.
        return ShowScenes().Count() == 1 ? int(ShowScenes().Item(1)->Steps()->Count()) : -1;
    };
    // Each case starts on step 2 of a new scene.
    const struct
    {
        const char *where;
        // Walks from step 2 to the place under test; panel and cancel then name what should be
        // open there and the button that leaves it.
        std::function<void()> reach;
        QFrame *panel;
        platform::PictureButton *cancel;
        bool recorded;
    } cases[] = {
        {"step 4 after Record", [&] { press(e.SSRibbon3), press(e.SSRibbon10); }, main->Scene4, e.SSRibbon5, true},
        {"step 3 after OK", [&] { press(e.SSRibbon3), press(e.SSRibbon10), press(e.SSRibbon4); }, main->Scene3,
         e.SSRibbon9, true},
        {"step 5",
         [&] {
             press(e.SSRibbon3), press(e.SSRibbon10), press(e.SSRibbon4), press(e.SSRibbon1);
             e.SSCommand1->click();
         },
         main->Scene5, e.SSRibbon7, true},
        {"step 2, back from step 3",
         [&] { press(e.SSRibbon3), press(e.SSRibbon10), press(e.SSRibbon4), press(e.SSRibbon2); }, main->Scene2,
         e.SSRibbon12, true},
        {"step 3, nothing recorded", [&] { press(e.SSRibbon3); }, main->Scene3, e.SSRibbon9, false},
        {"step 5, nothing recorded",
         [&] {
             press(e.SSRibbon3), press(e.SSRibbon1);
             e.SSCommand1->click();
         },
         main->Scene5, e.SSRibbon7, false},
    };
    for (const auto &c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.where) + (yes ? ", answered Yes" : ", answered No"));
            main->cmdScene->setValue(true);
            type(e.Text3, QStringLiteral("Rec"));
            press(e.SSRibbon8);
            c.reach();
            ASSERT_TRUE(c.panel->isVisible());
            // Escape is sent to the focused widget, so the case only tests this step if the focus
            // lies in its panel.
            ASSERT_TRUE(c.panel->isAncestorOf(main->focusWidget()));
            // The log of questions grows through the whole test, so each round compares with its
            // length at the start.
            const size_t asked = messages->asked().size();
            if (yes)
                messages->answer(true);
            escape();
            if (!c.recorded) {
                EXPECT_EQ(messages->asked().size(), asked) << "nothing recorded is lost: no question";
                EXPECT_FALSE(e.wizard().runOpen());
                EXPECT_EQ(ShowScenes().Count(), 0);
                EXPECT_FALSE(main->cmdScene->value());
                // Without a question there is nothing to answer Yes to, so the second round is
                // skipped.
                break;
            }
            ASSERT_EQ(messages->asked().size(), asked + 1);
            const ScriptedMessages::Asked &q = messages->asked().back();
            EXPECT_EQ(q.kind, "YesNo");
            EXPECT_EQ(q.text, "Discard the recorded steps?");
            EXPECT_TRUE(q.noFirst);
            if (yes) {
                EXPECT_FALSE(c.panel->isVisible());
                EXPECT_FALSE(e.wizard().runOpen());
                EXPECT_EQ(ShowScenes().Count(), 0);
                EXPECT_FALSE(main->cmdScene->value());
                continue;
            }
            EXPECT_TRUE(c.panel->isVisible());
            EXPECT_TRUE(e.wizard().runOpen());
            // After No the scene is still there with its recorded step, and the run goes on.
            EXPECT_EQ(stepsKept(), 1);
            // Also ends the run for the next round, which needs the wizard closed and the show
            // empty.
            press(c.cancel);
            EXPECT_EQ(messages->asked().size(), asked + 1) << "Cancel asks nothing";
            EXPECT_FALSE(e.wizard().runOpen());
            EXPECT_EQ(ShowScenes().Count(), 0);
        }
    }
}

// While End's question is up, the step behind it takes no clicks or keys:
// quick second clicks change nothing, and Escape answers only the question.
TEST_F(SceneEditorTest, TheEndQuestionHoldsTheStepBehindIt)
{
    SceneEditor &e = load(2);
    main->show();
    main->cmdScene->setValue(true);
    type(e.Text3, QStringLiteral("Held"));
    press(e.SSRibbon8);
    press(e.SSRibbon3);
    press(e.SSRibbon10);
    press(e.SSRibbon4);
    press(e.SSRibbon1);
    ASSERT_TRUE(main->Picture5->isVisible());
    // End, <Back, Record and Cancel in turn. Any one that got through would change the panel shown
    // or end the run.
    for (platform::PictureButton *b : {e.SSRibbon1, e.SSRibbon2, e.SSRibbon10, e.SSRibbon9})
        press(b);
    EXPECT_TRUE(main->Scene3->isVisible());
    EXPECT_FALSE(main->Scene2->isVisible());
    EXPECT_FALSE(main->Scene4->isVisible());
    EXPECT_TRUE(e.wizard().runOpen());
    ASSERT_TRUE(main->Picture5->isAncestorOf(main->focusWidget()));
    QTest::keyClick(main->focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(main->Picture5->isAncestorOf(main->focusWidget())) << "Tab stays in the question";

    QTest::keyClick(main->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(main->Picture5->isVisible());
    EXPECT_TRUE(main->Scene3->isVisible());
    ASSERT_EQ(ShowScenes().Count(), 1);
    EXPECT_EQ(ShowScenes().Item(1)->Steps()->Count(), 1);
    // The recorded step would make an Escape on step 3 ask whether to discard it. No such question
    // came, so the key stopped at End's question.
    EXPECT_TRUE(messages->asked().empty());
    // The step is the user's again.
    EXPECT_EQ(main->focusWidget(), e.SSRibbon1);
    press(e.SSRibbon2);
    EXPECT_TRUE(main->Scene2->isVisible());
}

// The question holds the whole window, not only the step: the toolbar, the
// scene list and the faders take no press until it is answered; then Save
// opens its dialog again.
TEST_F(SceneEditorTest, TheEndQuestionHoldsTheWholeWindow)
{
    SceneEditor &e = load(2);
    // Gives the window a grid row and a scene button, so that the presses below have something
    // they could act on.
    recordScene(e, "Kept", {10});
    main->show();
    int dialogs = 0;
    // Counts each modal dialog and closes it at once; a dialog left open would stop the test
    // there.
    platform::ScopedModalScript modal([&](QDialog &d) {
        ++dialogs;
        d.reject();
    });
    main->cmdScene->setValue(true);
    type(e.Text3, QStringLiteral("Held"));
    press(e.SSRibbon8);
    press(e.SSRibbon3);
    press(e.SSRibbon10);
    press(e.SSRibbon4);
    press(e.SSRibbon1);
    ASSERT_TRUE(main->Picture5->isVisible());
    const int16_t fader = main->Channel[0]->Value();
    // Cleared just before the presses, so that a SetData in the log can only come from one of
    // them.
    driver.calls.clear();

    for (QWidget *w : std::initializer_list<QWidget *>{main->btnSave, main->btnNew, main->btnOpen, main->btnInsert,
                                                       main->cmdScene, main->btnPlay, e.btnScene[0]})
        QTest::mouseClick(w, Qt::LeftButton);
    const QRect cell = e.Grid->visualRect(e.Grid->model()->index(0, 1));
    QTest::mouseClick(e.Grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(e.Grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(e.Grid, Qt::Key_Delete);
    QTest::mouseClick(hand::fader(*main, 0), Qt::LeftButton);
    EXPECT_EQ(dialogs, 0) << "no dialog opened under the question";
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_TRUE(main->Picture5->isVisible());
    EXPECT_TRUE(e.wizard().runOpen());
    EXPECT_TRUE(main->cmdScene->value());
    EXPECT_EQ(main->Channel[0]->Value(), fader);
    EXPECT_TRUE(driver.calls.filter(QStringLiteral("SetData")).isEmpty());
    // The kept scene and the one being recorded: neither the Delete key nor New has removed
    // anything.
    EXPECT_EQ(ShowScenes().Count(), 2);

    // Answered, the window is the user's again.
    e.SSCommand2->click();
    EXPECT_FALSE(main->Picture5->isVisible());
    QTest::mouseClick(main->btnSave, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
}

// With the wizard open every press it refuses says why, with the text the
// transport buttons use, once per press (a held key once): the scene list's
// clicks and keys, its Steps drop-down (which does not open), and Record a
// new Scene pressed again.
TEST_F(SceneEditorTest, WithTheWizardOpenEachRefusedPressSaysWhyOnce)
{
    SceneEditor &e = load(2);
    recordScene(e, "One", {10, 20});
    recordScene(e, "Two", {99});
    main->show();
    // Key presses need the focus on the grid, which a window gets for certain only once it is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    const QString why = QString::fromLatin1(FinishSceneFirst);
    // Worked out at the time of the press, so the point is right even if the grid has been laid
    // out again since.
    const auto centre = [&](int row, int column) {
        return e.Grid->visualRect(e.Grid->model()->index(row, column)).center();
    };
    const auto key = [&](Qt::Key k) {
        // Returns the press as a function; nothing is sent until the loop below calls it. The
        // focus is set each time because the press before may have moved it.
        return [&e, k] {
            e.Grid->setFocus();
            QTest::keyClick(e.Grid, k);
        };
    };
    const std::vector<std::pair<std::string, std::function<void()>>> presses = {
        {"click on another row", [&] { QTest::mouseClick(e.Grid->viewport(), Qt::LeftButton, {}, centre(1, 1)); }},
        {"click on the row", [&] { QTest::mouseClick(e.Grid->viewport(), Qt::LeftButton, {}, centre(0, 1)); }},
        {"double click on the row",
         [&] { QTest::mouseDClick(e.Grid->viewport(), Qt::LeftButton, {}, centre(0, 1)); }},
        {"click on the Steps drop-down",
         [&] { QTest::mouseClick(e.Grid->viewport(), Qt::LeftButton, {}, centre(0, 3)); }},
        {"the Steps drop-down from code", [&] { EXPECT_FALSE(e.Grid->openDropDown()); }},
        {"Up", key(Qt::Key_Up)},
        {"Down", key(Qt::Key_Down)},
        {"Home", key(Qt::Key_Home)},
        {"End", key(Qt::Key_End)},
        {"Page Up", key(Qt::Key_PageUp)},
        {"Page Down", key(Qt::Key_PageDown)},
        {"Return", key(Qt::Key_Return)},
        {"Space", key(Qt::Key_Space)},
        {"F2", key(Qt::Key_F2)},
        {"F4", key(Qt::Key_F4)},
        {"Delete", key(Qt::Key_Delete)},
        {"Down held",
         [&] {
             e.Grid->setFocus();
             QTest::keyPress(e.Grid, Qt::Key_Down);
             for (int i = 0; i < 4; ++i) {
                 // The last argument marks the event as an auto-repeat. One press with four
                 // repeats must give a single message.
                 QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
                 QApplication::sendEvent(e.Grid, &repeat);
             }
             QTest::keyRelease(e.Grid, Qt::Key_Down);
         }},
        {"Record a new Scene again", [&] { QTest::mouseClick(main->cmdScene, Qt::LeftButton); }},
    };
    // A new scene, and a step of scene One opened for editing.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "step edit" : "new scene");
        // Scene One is the run's row in both rounds, so a press on row 1 that was let through
        // would show as a changed row.
        e.Grid->setRow(0);
        if (edit) {
            ASSERT_TRUE(e.Grid->openDropDown());
            e.StepCombo[0]->choose(1);
            e.StepCombo[0]->hide();
        } else {
            main->cmdScene->setValue(true);
        }
        ASSERT_TRUE(e.wizard().runOpen());
        // The button may stand differently in the two kinds of run, so its state is noted here and
        // not assumed.
        const bool buttonDown = main->cmdScene->value();
        for (const auto &[name, press] : presses) {
            SCOPED_TRACE(name);
            const size_t before = messages->asked().size();
            driver.calls.clear();
            press();
            // Exactly one more: none would be a silent refusal, and two would mean that both the
            // press and its effect were refused with a message.
            ASSERT_EQ(messages->asked().size(), before + 1);
            EXPECT_EQ(messages->asked().back().text, why);
            EXPECT_EQ(e.Grid->row(), 0);
            EXPECT_EQ(e.Grid->currentRow(), 0);
            EXPECT_EQ(e.Grid->rows(), 2);
            EXPECT_FALSE(e.StepCombo[0]->isVisible());
            EXPECT_TRUE(driver.calls.filter(QStringLiteral("SetData")).isEmpty());
            EXPECT_TRUE(e.wizard().runOpen());
            EXPECT_EQ(main->cmdScene->value(), buttonDown) << "the button keeps its state";
        }
        // The handler is called directly because the new scene still stands on step 1, where the
        // button of step 3 is not shown and cannot be clicked.
        e.wizard().SSRibbon9_Click(); // Cancel
        ASSERT_FALSE(e.wizard().runOpen());
    }
    // Without the wizard the list is the user's: Down chooses scene Two.
    e.Grid->setFocus();
    QTest::keyClick(e.Grid, Qt::Key_Down);
    // The refusal ends with the run: the same key that was turned away above now moves the row.
    EXPECT_EQ(e.Grid->row(), 1);
}

// Opening and cancelling the wizard on an unchanged show leaves it
// unchanged: New and Open then ask nothing. Only a change to the show asks.
TEST_F(SceneEditorTest, OnlyAChangeToTheShowMarksItModified)
{
    SceneEditor &e = load(2);
    recordScene(e, "One", {10, 20});
    const struct
    {
        const char *name;
        // The cases run in order on one show, so each finds the scenes as the one before left
        // them; the rename and the added scene come last.
        std::function<void()> run;
        bool modified;
    } cases[] = {
        {"opened and cancelled on step 1", [&] {
             main->cmdScene->setValue(true);
             press(e.SSRibbon6);
         }, false},
        {"named, Next, then cancelled", [&] {
             main->cmdScene->setValue(true);
             type(e.Text3, QStringLiteral("Gone"));
             press(e.SSRibbon8);
             press(e.SSRibbon12);
         }, false},
        {"a step recorded, then cancelled", [&] {
             main->cmdScene->setValue(true);
             press(e.SSRibbon8);
             press(e.SSRibbon3);
             press(e.SSRibbon10);
             press(e.SSRibbon5);
         }, false},
        {"a scene edited, answered No", [&] {
             e.Grid->setRow(0);
             // Asks for an edit of the current row as the grid does, so the run begins on step 1
             // with that scene.
             e.Grid->requestEdit();
             press(e.SSRibbon8);
             press(e.SSRibbon3);
             e.SSCommand3->click();
         }, false},
        {"a scene edited, Yes on its own name", [&] {
             e.Grid->setRow(0);
             e.Grid->requestEdit();
             // The name box is left as it was, so Yes writes back what the scene already has, and
             // that is no change.
             press(e.SSRibbon8);
             press(e.SSRibbon3);
             e.SSCommand4->click();
         }, false},
        {"a scene renamed", [&] {
             e.Grid->setRow(0);
             e.Grid->requestEdit();
             type(e.Text3, QStringLiteral("Renamed"));
             press(e.SSRibbon8);
             press(e.SSRibbon3);
             e.SSCommand4->click();
         }, true},
        {"a new scene finished", [&] { recordScene(e, "Two", {30}); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shared().Modified = false; // as saved
        c.run();
        ASSERT_FALSE(e.wizard().runOpen());
        EXPECT_EQ(shared().Modified, c.modified);
    }
    // A fixture inserted while the wizard is open is a change, whatever the
    // wizard's cancel leaves.
    shared().Modified = false;
    main->cmdScene->setValue(true);
    press(e.SSRibbon8);
    auto *panel = main->findChild<InsertPanel *>();
    main->btnInsert->setValue(true);
    panel->Text2->setText(QStringLiteral("1"));
    panel->btnOK_Click();
    // Cancels on step 2, with the new scene already added. The scene goes, but the inserted
    // fixture stays in the patch.
    press(e.SSRibbon12);
    EXPECT_TRUE(shared().Modified);
}

// A fader dragged with the mouse on step 3 leaves the keyboard with the step:
// Return still records, and Tab goes on round the step's buttons.
TEST_F(SceneEditorTest, AFaderDraggedOnStep3LeavesTheKeyboardWithTheStep)
{
    SceneEditor &e = load(2);
    main->show();
    main->cmdScene->setValue(true);
    type(e.Text3, QStringLiteral("Dragged"));
    press(e.SSRibbon8);
    press(e.SSRibbon3);
    ASSERT_EQ(main->focusWidget(), e.SSRibbon10);

    // The drag is done with mouse events on the fader itself, since the focus can only be taken by
    // a real press.
    OrnScroller *f = hand::fader(*main, 1);
    const QPoint from(f->width() / 2, f->height() / 2);
    QTest::mousePress(f, Qt::LeftButton, {}, from);
    QTest::mouseMove(f, from + QPoint(0, 20));
    QTest::mouseRelease(f, Qt::LeftButton, {}, from + QPoint(0, 20));
    const int16_t dragged = f->Value();
    // Only a move away from 255 is asked for. The exact value depends on the fader's height in
    // pixels, so it is read and compared later.
    EXPECT_NE(dragged, 255) << "the fader moved";
    EXPECT_EQ(main->focusWidget(), e.SSRibbon10);
    EXPECT_FALSE(main->ScrollPanel->focusPolicy() & Qt::TabFocus) << "the fader strip's viewport is no tab stop";
    EXPECT_FALSE(main->ScenePanel->focusPolicy() & Qt::TabFocus) << "nor the scene buttons' panel";

    QTest::keyClick(main->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(main->focusWidget(), e.SSRibbon2);
    // Back to Record, so that the Return below presses it and not the <Back button that Tab has
    // reached.
    QTest::keyClick(main->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(main->focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(main->Scene4->isVisible()) << "Return pressed Record";
    ASSERT_EQ(ShowScenes().Count(), 1);
    ASSERT_EQ(ShowScenes().Item(1)->Steps()->Count(), 1);
    // Fader 1 is Item(2), and the step must hold the very value the drag left, not the 255 from
    // load().
    EXPECT_EQ(ShowScenes().Item(1)->Steps()->Item(1)->SceneChannel()->Item(2)->ChannelValue, dragged);
}

// On step 4 Tab goes from each time box through its own arrows, which the
// Up and Down keys press, and on to the buttons.
TEST_F(SceneEditorTest, Step4TabGoesThroughEachBoxAndItsArrows)
{
    SceneEditor &e = load(2);
    main->show();
    main->cmdScene->setValue(true);
    press(e.SSRibbon8);
    press(e.SSRibbon3);
    press(e.SSRibbon10);
    ASSERT_EQ(main->focusWidget(), e.Fade);
    // The ring ends with the fade box, where it began, so a widget missing from the order or an
    // extra stop shifts the list and fails.
    const QList<QWidget *> expected = {e.UpDown1[0], e.UpDown1[1], e.UpDown1[2], e.Wait,      e.UpDown2[0],
                                       e.UpDown2[1], e.UpDown2[2], e.SSRibbon4,  e.SSRibbon5, e.Fade};
    QList<QWidget *> order;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(main->focusWidget(), Qt::Key_Tab);
        order << main->focusWidget();
    }
    EXPECT_EQ(order, expected);
    // The seconds' arrow of the wait time, from the keyboard.
    e.UpDown2[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(e.UpDown2[1], Qt::Key_Up);
    // One press of the key adds one second to the wait of 00:00.0, as a click on the upper arrow
    // does.
    EXPECT_EQ(e.Wait->Text(), "00:01.0");
}
