// Playback in the real main window: transport buttons, labels, timers and
// the levels that reach the DMX driver through the patched channel faders.

#include "mainplaybackfixture.h"

#include "showdeck/support/hand.h"
#include "fakeplayback.h"

#include "library/fixturefile.h"
#include "model/showfile.h"
#include "model/showmodule.h"
#include "patch/faderstrip.h"
#include "playback/mainplayback.h"
#include "scenes/sceneeditor.h"
#include "services/framepacer.h"
#include "shell/showfiles.h"
#include "showdeck/support/ourfixtures.h"

#include "controls/datagrid.h"
#include "controls/dropdown.h"
#include "controls/maskedit.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"
#include "ornscroller.h"
#include "runtime/filelookup.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QDialog>
#include <QTest>

#include <algorithm>
#include <set>
#include <tuple>

using namespace showdeck;

namespace {

// Three dimmers and a show of two scenes on them.
void demoShow()
{
    ShowFixtures().Add(QStringLiteral("0"), QStringLiteral("Dimmer.dmx"), 1, 3, 1);
    auto a = playbacktest::addScene("Intro", 1);
    playbacktest::recordStep(a, "00:01.0", "00:00.0", {255, 255, 255});
    playbacktest::recordStep(a, "00:00.4", "00:00.0", {215, 255, 235});
    playbacktest::recordStep(a, "00:00.0", "00:00.3", {215, 0, 235});
    auto b = playbacktest::addScene("Out", 2);
    playbacktest::recordStep(b, "00:01.0", "00:00.0", {215, 0, 235});
    playbacktest::recordStep(b, "00:00.2", "00:00.0", {255, 10, 255});
}

} // namespace

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The clock changes ten times a second while a show plays: its new text
// repaints the clock alone, not the panel (nor the skin) behind it, and it
// keeps the panel's colours.
TEST_F(MainPlaybackTest, ClockChangeRepaintsTheClockAlone)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QApplication::processEvents();
    PaintCounter panel(main->Picture7), clock(pb->lblTime);
    pb->setTimeText(QStringLiteral("00:01.3"));
    QTRY_VERIFY(clock.paints > 0);
    QApplication::processEvents();
    EXPECT_EQ(panel.paints, 0);
    for (QLabel *l : {pb->lblTime, pb->lblLoop, pb->lblSpeed}) {
        EXPECT_EQ(l->palette().color(QPalette::Window), QColor(Main::DisplayPanelColour)) << l->objectName().toStdString();
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(120, 230, 255)) << l->objectName().toStdString();
    }
}

TEST_F(MainPlaybackTest, TransportControlsAndLabels)
{
    const struct
    {
        platform::PictureButton *button;
        const char *tip;
    } tips[] = {{main->btnPlay, "Play the Show"}, {main->btnPauze, "Pause the Show"},
                {main->btnStop, "Stop the Show"}, {main->btnLoop, "Play All Scenes Looped"},
                {main->btnNext, "Next Scene"},    {main->btnPrevious, "Previous Scene"}};
    for (const auto &t : tips)
        EXPECT_EQ(t.button->toolTip(), QString::fromLatin1(t.tip));
    EXPECT_EQ(main->SpeedSlider->toolTip(), "Set the Speed");
    EXPECT_EQ(pb->lblTime->text(), "00:00.0");
    EXPECT_EQ(pb->lblLoop->text(), "1");
    EXPECT_EQ(pb->lblSpeed->text(), "100 %");
    EXPECT_EQ(pb->lblTime->parentWidget(), main->Picture7);
    for (rt::Timer *t : {pb->PlayTimer, pb->WaitTimer, pb->TimeTimer})
        EXPECT_FALSE(t->isEnabled());

    const struct
    {
        qint16 value;
        const char *text;
    } speeds[] = {{1, "1000 %"}, {2, "500 %"}, {20, "50 %"}, {10, "100 %"}};
    for (const auto &s : speeds) {
        main->SpeedSlider->setValue(s.value);
        EXPECT_EQ(pb->lblSpeed->text(), QString::fromLatin1(s.text));
    }
}

TEST_F(MainPlaybackTest, PlayWithoutScenesIsRefused)
{
    main->btnPlay->setValue(true);
    EXPECT_FALSE(main->btnPlay->value());
    EXPECT_FALSE(shared().Playing);
    EXPECT_FALSE(pb->PlayTimer->isEnabled());
}

TEST_F(MainPlaybackTest, RefusedButtonsGetTheirNormalPictureBack)
{
    const struct
    {
        platform::PictureButton *button;
        int normal;
    } buttons[] = {{main->btnStop, 11},     {main->btnPauze, 13}, {main->btnPlay, 15},
                   {main->btnPrevious, 17}, {main->btnNext, 19},  {main->btnLoop, 23}};
    for (const auto &b : buttons) {
        b.button->setPicture(main->ImageList3.picture(b.normal + 1)); // as under the pointer
        b.button->setValue(true);
        EXPECT_FALSE(b.button->value()) << b.normal;
        EXPECT_EQ(b.button->picture(), main->ImageList3.picture(b.normal)) << b.normal;
    }
    EXPECT_FALSE(shared().Playing);
}

TEST_F(MainPlaybackTest, AnOpenedShowPlaysThroughTheFaders)
{
    demoShow();
    openShow();
    ASSERT_EQ(main->Channel.size(), 3u);
    driver.calls.clear();

    QTest::mouseClick(main->btnPlay, Qt::LeftButton);
    EXPECT_TRUE(shared().Playing);
    EXPECT_TRUE(main->btnPlay->value());
    EXPECT_FALSE(main->btnPlay->isEnabled());
    EXPECT_TRUE(pb->TimeTimer->isEnabled());
    EXPECT_LT(play(), 10000);
    EXPECT_FALSE(shared().Playing);
    EXPECT_FALSE(main->btnPlay->value());
    EXPECT_TRUE(main->btnPlay->isEnabled());

    // Channel 1 (fader 0): 255 -> 215 over 0.4 s, one level per tick, each
    // level sent once; then scene 2 fades it back up.
    std::vector<int> ch1 = levelsSent(1);
    const std::vector<int> fadeDown{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
    ASSERT_GE(ch1.size(), fadeDown.size());
    EXPECT_EQ(std::vector<int>(ch1.begin(), ch1.begin() + static_cast<long>(fadeDown.size())), fadeDown);
    // Every channel ends each fade on its recorded level: channel 2 reaches
    // 255 - 0 = 255 at the jump of step 3; channel 3 ends scene 2 on
    // 255 - 255 = 0, and the end of the show puts scene 1, step 1 out (0)
    // without scene 2's first level (20) in between.
    const std::vector<int> ch2 = levelsSent(2);
    EXPECT_NE(std::find(ch2.begin(), ch2.end(), 255), ch2.end());
    EXPECT_NE(std::find(ch2.begin(), ch2.end(), 245), ch2.end());
    const std::vector<int> ch3 = levelsSent(3);
    ASSERT_GE(ch3.size(), 3u);
    EXPECT_EQ(std::vector<int>(ch3.end() - 3, ch3.end()), (std::vector<int>{1, 0, 0}));
    // The end puts scene 1, step 1 out again.
    EXPECT_EQ(ch1.back(), 0);
    EXPECT_EQ(levelsSent(2).back(), 0);
    for (const QString &call : driver.calls)
        EXPECT_TRUE(call.startsWith(QLatin1String("SetData ")) || call == QLatin1String("CommitFrame") ||
                    call == QLatin1String("MarkFrame"))
            << call.toStdString();
    // The fade down's last levels (channel 1 at 40, channel 3 at 20) are
    // committed before step 3 jumps channel 2 to 255.
    const qsizetype commit = driver.calls.indexOf(QStringLiteral("CommitFrame"));
    ASSERT_GE(commit, 2);
    EXPECT_EQ(driver.calls.mid(commit - 2, 2), (QStringList{"SetData 1 40", "SetData 3 20"}));
    // Every tick and jump before and after it is marked as a whole state.
    EXPECT_GT(driver.calls.count(QStringLiteral("MarkFrame")), 2);
    EXPECT_NE(driver.calls.indexOf(QStringLiteral("MarkFrame"), commit), -1);
    EXPECT_FALSE(driver.calls.mid(0, commit).contains(QStringLiteral("SetData 2 255")));
    EXPECT_TRUE(driver.calls.mid(commit).contains(QStringLiteral("SetData 2 255")));
}

namespace {

// Where in sent the levels from..to appear as one run, `stride` levels per
// write, in the order they appear.
std::vector<size_t> runsOf(const std::vector<int> &sent, int from, int to, int stride = 1)
{
    std::vector<int> run;
    for (int v = from;; v += from < to ? stride : -stride) {
        run.push_back(v);
        if (v == to)
            break;
    }
    std::vector<size_t> at;
    for (auto it = sent.begin(); (it = std::search(it, sent.end(), run.begin(), run.end())) != sent.end(); ++it)
        at.push_back(static_cast<size_t>(it - sent.begin()));
    return at;
}

} // namespace

TEST_F(MainPlaybackTest, DriverLogShowsEveryChannelFadeFromItsStartToItsTarget)
{
    demoShow();
    openShow();
    driver.calls.clear();
    main->btnPlay->setValue(true);
    ASSERT_LT(play(), 10000);
    ASSERT_FALSE(shared().Playing);

    // DMX level = 255 - fader value. Scene 1, step 2 fades channels 1 and 3
    // down from the step's start in 40 ticks; scene 2, step 2 brings all
    // three back in 20 ticks in each of its two passes. Each channel moves
    // its distance over the fade's ticks in equal steps; a channel that
    // would stay on its level for a tick is not sent again.
    const struct
    {
        int channel;
        int from;
        int to;
        int stride;
        size_t times;
    } fades[] = {
        {1, 0, 40, 1, 1}, {3, 0, 20, 1, 1}, {1, 40, 0, 2, 2}, {2, 255, 245, 1, 2}, {3, 20, 0, 1, 2},
    };
    for (const auto &f : fades) {
        const std::vector<int> sent = levelsSent(f.channel);
        EXPECT_EQ(runsOf(sent, f.from, f.to, f.stride).size(), f.times)
            << "channel " << f.channel << ": " << f.from << " -> " << f.to;
    }
    // Scene 1's fade comes before scene 2's way back.
    for (int channel : {1, 3}) {
        const std::vector<int> sent = levelsSent(channel);
        const int down = channel == 1 ? 40 : 20;
        const auto out = runsOf(sent, 0, down);
        const auto back = runsOf(sent, down, 0, channel == 1 ? 2 : 1);
        ASSERT_FALSE(out.empty() || back.empty()) << channel;
        EXPECT_LT(out.front(), back.front()) << channel;
    }
    // Channel 2 jumps to full at scene 1's wait step, before it fades.
    const std::vector<int> ch2 = levelsSent(2);
    const auto full = std::find(ch2.begin(), ch2.end(), 255);
    ASSERT_NE(full, ch2.end());
    EXPECT_EQ(std::count(ch2.begin(), full, 0), full - ch2.begin());
}

TEST_F(MainPlaybackTest, PauseStopAndTheClockInTheWindow)
{
    demoShow();
    openShow();
    main->btnLoop->setValue(true);
    EXPECT_FALSE(main->btnLoop->value()); // Loop releases itself
    EXPECT_FALSE(main->btnLoop->isEnabled());
    for (int i = 0; i < 30; ++i)
        pb->PlayTimer->fire();
    pb->TimeTimer->fire();
    EXPECT_EQ(pb->lblTime->text().size(), 7);

    main->btnPauze->setValue(true);
    EXPECT_FALSE(shared().Playing);
    EXPECT_TRUE(main->btnLoop->isEnabled());
    EXPECT_FALSE(main->btnPauze->isEnabled());
    EXPECT_FALSE(pb->PlayTimer->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    main->btnLoop->setValue(true);
    EXPECT_TRUE(shared().Playing);
    EXPECT_TRUE(pb->PlayTimer->isEnabled() || pb->WaitTimer->isEnabled());

    hand::set(*main, 2, 100);
    main->btnStop->setValue(true);
    EXPECT_FALSE(shared().Playing);
    EXPECT_FALSE(main->btnStop->value());
    EXPECT_EQ(main->Channel[0]->Value(), 255);
    EXPECT_EQ(main->Channel[2]->Value(), 255);
    EXPECT_EQ(pb->lblTime->text(), "00:00.0");
    EXPECT_EQ(pb->lblLoop->text(), "1");
    for (rt::Timer *t : {pb->PlayTimer, pb->WaitTimer, pb->TimeTimer})
        EXPECT_FALSE(t->isEnabled());
}

TEST_F(MainPlaybackTest, RealTimersPlayAShortShow)
{
    ShowFixtures().Add(QStringLiteral("0"), QStringLiteral("Dimmer.dmx"), 1, 2, 1);
    auto s = playbacktest::addScene("quick", 1);
    playbacktest::recordStep(s, "00:00.1", "00:00.0", {0, 255});
    playbacktest::recordStep(s, "00:00.1", "00:00.0", {20, 235});
    playbacktest::recordStep(s, "00:00.0", "00:00.1", {40, 215});
    openShow();
    driver.calls.clear();
    main->btnPlay->setValue(true);
    QTRY_VERIFY_WITH_TIMEOUT(!shared().Playing, 10000);
    const std::vector<int> ch1 = levelsSent(1);
    EXPECT_NE(std::find(ch1.begin(), ch1.end(), 235), ch1.end());
    EXPECT_NE(std::find(ch1.begin(), ch1.end(), 215), ch1.end());
    EXPECT_EQ(ch1.back(), 255); // back at scene 1, step 1
}

// A fader moved fast before Play (far more repaints a second than the wire's
// frames, each drawn at once) leaves the window drawing the show from its
// start with the real timers: the clock and the fading fader move in the
// first half second. After Stop a change is drawn at once again.
TEST_F(MainPlaybackTest, AFaderMovedFastBeforePlayLeavesTheWindowDrawingThePlay)
{
    ShowFixtures().Add(QStringLiteral("0"), QStringLiteral("Dimmer.dmx"), 1, 2, 1);
    auto s = playbacktest::addScene("two dimmers", 1);
    playbacktest::recordStep(s, "00:00.0", "00:00.2", {255, 255}); // both at 0
    playbacktest::recordStep(s, "00:01.0", "00:00.0", {0, 255});   // dimmer 1 to full
    openShow();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QApplication::processEvents();
    FramePacer &pacer = main->framePacer();
    OrnScroller *moved = hand::fader(*main, 1);
    for (int i = 0; i < 400; ++i) {
        const int64_t frames = pacer.framesDrawn();
        moved->setValue(qint16(60 + i % 120));
        for (int k = 0; k < 3; ++k)
            QApplication::processEvents();
        ASSERT_GT(pacer.framesDrawn(), frames) << "move " << i;
    }

    PaintCounter fader(hand::fader(*main, 0)), clock(pb->lblTime);
    const int64_t atPlay = pacer.framesDrawn();
    main->btnPlay->setValue(true);
    QTest::qWait(500);
    // About 22 frames a second: 11 in the half second; a busy machine may
    // draw fewer, never none.
    EXPECT_GE(pacer.framesDrawn() - atPlay, 4);
    EXPECT_GT(clock.paints, 0);
    EXPECT_GT(fader.paints, 0);
    EXPECT_LT(main->Channel[0]->Value(), 255) << "the fade has begun";

    main->btnStop->setValue(true);
    ASSERT_FALSE(shared().Playing);
    QTest::qWait(100);
    const int64_t frames = pacer.framesDrawn();
    moved->setValue(200);
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
    EXPECT_GT(pacer.framesDrawn(), frames) << "without a show playing, drawn at once";
}

TEST_F(MainPlaybackTest, SceneButtonsStartTheirScenes)
{
    demoShow();
    openShow();
    SceneEditor *editor = SceneEditor::of(*main);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->btnScene.size(), 2u);

    // A click on the second button plays scene 2 alone.
    QTest::mouseClick(editor->btnScene[1], Qt::LeftButton);
    EXPECT_TRUE(editor->btnScene[1]->value());
    EXPECT_TRUE(shared().Playing);
    EXPECT_EQ(CurrentScene, 2);
    EXPECT_EQ(main->Channel[1]->Value(), 0); // step 1's start
    play();
    EXPECT_FALSE(shared().Playing);
    EXPECT_FALSE(editor->btnScene[1]->value());
    EXPECT_EQ(CurrentScene, 2);

    // A click on another scene while one plays: only the new one shows pressed.
    QTest::mouseClick(editor->btnScene[0], Qt::LeftButton);
    QTest::mouseClick(editor->btnScene[1], Qt::LeftButton);
    EXPECT_FALSE(editor->btnScene[0]->value());
    EXPECT_TRUE(editor->btnScene[1]->value());
    main->btnStop->setValue(true);

    // Play presses the first button, the tick the second.
    main->btnPlay->setValue(true);
    EXPECT_TRUE(editor->btnScene[0]->value());
    play();
    EXPECT_EQ(CurrentScene, 3);
    for (auto *b : editor->btnScene)
        EXPECT_FALSE(b->value());
}

TEST_F(MainPlaybackTest, LoopStartsEveryScenePassAfresh)
{
    demoShow();
    openShow();
    main->btnLoop->setValue(true);
    // Scene 2 loops twice; its button is still pressed from the first round
    // when the second round reaches it, and it must start again from pass 1.
    std::vector<std::pair<int, int>> seen{{CurrentScene, CurrentLoop}};
    for (int i = 0; i < 600 && seen.size() < 9; ++i) {
        fireNext();
        if (seen.back() != std::pair<int, int>(CurrentScene, CurrentLoop))
            seen.emplace_back(CurrentScene, CurrentLoop);
    }
    const std::vector<std::pair<int, int>> expected{{1, 1}, {2, 1}, {2, 2}, {1, 1}, {2, 1}, {2, 2}, {1, 1}};
    ASSERT_GE(seen.size(), expected.size());
    const std::vector<std::pair<int, int>> first(seen.begin(), seen.begin() + 7);
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(shared().Playing);
    // After the wrap only the scene that plays shows pressed.
    SceneEditor *editor = SceneEditor::of(*main);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->btnScene[0]->value(), CurrentScene == 1);
    EXPECT_EQ(editor->btnScene[1]->value(), CurrentScene == 2);

    // While the show plays, New refuses; after Stop it works.
    main->btnNew->setValue(true);
    EXPECT_EQ(ShowFiles::of(*main)->lastResult(), CommandResult::Refused);
    EXPECT_EQ(ShowScenes().Count(), 2);
    main->btnStop->setValue(true);
    EXPECT_FALSE(shared().Playing);
}

TEST_F(MainPlaybackTest, PauseAndResumeTakeOneClickEach)
{
    demoShow();
    openShow();
    // Clicked as a user clicks, each transport button toggles its state.
    for (platform::PictureButton *resumer : {main->btnPlay, main->btnLoop}) {
        QTest::mouseClick(resumer, Qt::LeftButton);
        ASSERT_TRUE(shared().Playing);
        for (int round = 0; round < 2; ++round) {
            pb->PlayTimer->fire();
            QTest::mouseClick(main->btnPauze, Qt::LeftButton);
            EXPECT_TRUE(Paused);
            EXPECT_FALSE(shared().Playing);
            QTest::mouseClick(resumer, Qt::LeftButton);
            EXPECT_FALSE(Paused);
            EXPECT_TRUE(shared().Playing);
            EXPECT_TRUE(pb->PlayTimer->isEnabled() || pb->WaitTimer->isEnabled());
        }
        QTest::mouseClick(main->btnStop, Qt::LeftButton);
        EXPECT_FALSE(shared().Playing);
    }
}

TEST_F(MainPlaybackTest, ClosingWhilePlayingPausesTheShowFirst)
{
    demoShow();
    openShow();
    shared().Modified = true;

    // Yes: the show is saved (Save refuses while a show plays) and the
    // window stays, paused.
    main->btnPlay->setValue(true);
    pb->PlayTimer->fire();
    messages->answer(true);
    const QString saved = folder.filePath(QStringLiteral("saved.shw"));
    dialogs.saveAnswers.push_back(saved);
    main->close();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_FALSE(shared().Modified);
    EXPECT_FALSE(shared().Playing);
    EXPECT_TRUE(Paused);

    // Unchanged: the program ends and no level follows the interface's stop.
    main->btnPlay->setValue(false);
    main->btnPlay->setValue(true);
    ASSERT_TRUE(shared().Playing);
    driver.calls.clear();
    main->close();
    EXPECT_EQ(ended, 1);
    for (rt::Timer *t : {pb->PlayTimer, pb->WaitTimer, pb->TimeTimer})
        EXPECT_FALSE(t->isEnabled());
    EXPECT_EQ(driver.calls, QStringList{"StopDevice"});
}

// Pause, pick a step, move a fader, press Play: the show does not go on
// while the wizard is open, and says so; the moved fader stays, and Record,
// a new fade time and OK store both.
TEST_F(MainPlaybackTest, AStepEditedWhilePausedIsStoredAndTheShowWaits)
{
    demoShow();
    openShow();
    SceneEditor *e = SceneEditor::of(*main);
    ASSERT_NE(e, nullptr);
    main->btnPlay->setValue(true);
    for (int i = 0; i < 5; ++i)
        fireNext();
    main->btnPauze->setValue(true);
    ASSERT_TRUE(Paused);

    ASSERT_NO_FATAL_FAILURE(openSecondStep(*e, 1));
    ASSERT_TRUE(e->wizard().SceneEditMode());
    hand::set(*main, 0, 100);

    messages->answer(true);
    QTest::mouseClick(main->btnPlay, Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(FinishSceneFirst)});
    EXPECT_TRUE(Paused);
    EXPECT_FALSE(shared().Playing);
    EXPECT_FALSE(main->btnPlay->value());
    EXPECT_TRUE(main->btnPlay->isEnabled());
    for (rt::Timer *t : {pb->PlayTimer, pb->WaitTimer, pb->TimeTimer})
        EXPECT_FALSE(t->isEnabled());
    EXPECT_EQ(main->Channel[0]->Value(), 100);

    QTest::mouseClick(e->SSRibbon10, Qt::LeftButton); // Record
    ASSERT_TRUE(main->Scene4->isVisibleTo(main.get()));
    e->Fade->setText(QStringLiteral("00:03.5"));
    QTest::mouseClick(e->SSRibbon4, Qt::LeftButton); // OK
    const SceneStepPtr step = ShowScenes().Item(2)->Steps()->Item(2);
    EXPECT_EQ(step->SceneChannel()->Item(1)->ChannelValue, 100);
    EXPECT_EQ(step->FadeTime, "00:03.5");
    EXPECT_EQ(messages->texts().size(), 1);

    // With the run ended the show goes on.
    e->wizard().SSRibbon1_Click();
    e->wizard().SSCommand1_Click();
    e->wizard().SSRibbon13_Click();
    ASSERT_FALSE(e->wizard().runOpen());
    QTest::mouseClick(main->btnPlay, Qt::LeftButton);
    EXPECT_FALSE(Paused);
    EXPECT_TRUE(shared().Playing);
}

// Paused, a step open for editing and one fader pushed to the top: Stop
// ends the show and leaves the faders to the wizard, so Record stores the
// user's level and the step before keeps its own.
TEST_F(MainPlaybackTest, StopUnderAnOpenStepKeepsTheUsersLevelsForRecord)
{
    demoShow();
    openShow();
    SceneEditor *e = SceneEditor::of(*main);
    ASSERT_NE(e, nullptr);
    main->btnPlay->setValue(true);
    for (int i = 0; i < 5; ++i)
        fireNext();
    main->btnPauze->setValue(true);
    ASSERT_TRUE(Paused);

    ASSERT_NO_FATAL_FAILURE(openSecondStep(*e, 0));
    ASSERT_TRUE(e->wizard().SceneEditMode());
    hand::set(*main, 1, 0); // level 255
    const std::vector<int> set{main->Channel[0]->Value(), main->Channel[1]->Value(), main->Channel[2]->Value()};
    driver.calls.clear();

    QTest::mouseClick(main->btnStop, Qt::LeftButton);
    EXPECT_FALSE(Paused);
    EXPECT_FALSE(shared().Playing);
    EXPECT_EQ(pb->lblTime->text(), "00:00.0");
    EXPECT_EQ(levelsSent(1).size() + levelsSent(2).size() + levelsSent(3).size(), 0u);
    EXPECT_EQ((std::vector<int>{main->Channel[0]->Value(), main->Channel[1]->Value(), main->Channel[2]->Value()}), set);
    EXPECT_TRUE(messages->texts().isEmpty());

    QTest::mouseClick(e->SSRibbon10, Qt::LeftButton); // Record
    QTest::mouseClick(e->SSRibbon4, Qt::LeftButton);  // OK
    e->wizard().SSRibbon1_Click();
    e->wizard().SSCommand1_Click();
    e->wizard().SSRibbon13_Click();
    const auto steps = ShowScenes().Item(1)->Steps();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(steps->Item(2)->SceneChannel()->Item(i + 1)->ChannelValue, set[size_t(i)]) << i;
    EXPECT_EQ(steps->Item(1)->SceneChannel()->Item(2)->ChannelValue, 255);
    EXPECT_EQ(steps->Item(2)->SceneChannel()->Item(2)->ChannelValue, 0);
}

// Open and New end a paused show as Stop does: Pause comes up, the clock
// shows 0, and Play starts the opened show at its beginning.
TEST_F(MainPlaybackTest, OpenAndNewEndAPausedShow)
{
    demoShow();
    const QString path = folder.filePath(QStringLiteral("demo.shw"));
    ASSERT_TRUE(writeShowFile(path, ShowFixtures(), ShowScenes()));
    resetShowModule();
    ShowFiles *files = ShowFiles::of(*main);
    files->setDialogs(&dialogs);
    const auto open = [&] {
        dialogs.openAnswers.push_back(path);
        main->btnOpen->setValue(true);
        ASSERT_EQ(files->lastResult(), CommandResult::Done);
    };
    for (const bool byOpen : {true, false}) {
        open();
        main->btnPlay->setValue(true);
        for (int i = 0; i < 30; ++i)
            fireNext();
        QTest::qSleep(120);
        pb->TimeTimer->fire();
        main->btnPauze->setValue(true);
        ASSERT_TRUE(Paused);
        ASSERT_NE(pb->lblTime->text(), "00:00.0");

        if (byOpen)
            open();
        else
            main->btnNew->setValue(true);
        EXPECT_FALSE(Paused) << byOpen;
        EXPECT_FALSE(main->btnPauze->value()) << byOpen;
        EXPECT_TRUE(main->btnPauze->isEnabled()) << byOpen;
        EXPECT_EQ(pb->lblTime->text(), "00:00.0") << byOpen;
        if (!byOpen)
            continue;
        main->btnPlay->setValue(true);
        EXPECT_EQ(CurrentScene, 1);
        EXPECT_EQ(CurrentStep, 1);
        EXPECT_EQ(pb->engine().FadeTick, 0);
        EXPECT_EQ(pb->lblTime->text(), "00:00.0");
        main->btnStop->setValue(true);
    }
}

// A scene left open in the wizard is not played: while its run is open the
// show does not start at all, and once it is cancelled Play plays the
// listed scenes.
TEST_F(MainPlaybackTest, TheSceneInTheWizardIsNotPlayed)
{
    demoShow();
    openShow();
    SceneEditor *e = SceneEditor::of(*main);
    main->cmdScene->setValue(true);
    e->Text3->setText(QStringLiteral("Unfinished"));
    e->wizard().SSRibbon8_Click();
    ASSERT_EQ(ShowScenes().Count(), 3);

    main->btnPlay->setValue(true);
    main->btnNext->setValue(true);
    EXPECT_FALSE(shared().Playing);
    EXPECT_EQ(CurrentScene, 0);
    EXPECT_EQ(messages->texts().size(), 2);

    e->wizard().SSRibbon12_Click(); // Cancel
    ASSERT_EQ(ShowScenes().Count(), 2);
    main->btnPlay->setValue(true);
    EXPECT_LT(play(), 10000);
    EXPECT_FALSE(shared().Playing);
    EXPECT_EQ(CurrentScene, 3);
}

// New and Open would throw away the scene in the wizard and the levels the
// user set for it: while its run is open they say why and change nothing.
TEST_F(MainPlaybackTest, NewAndOpenWaitForTheSceneInTheWizard)
{
    demoShow();
    openShow();
    SceneEditor *e = SceneEditor::of(*main);
    ShowFiles *files = ShowFiles::of(*main);
    files->setDialogs(&dialogs);
    main->cmdScene->setValue(true);
    ASSERT_TRUE(e->wizard().runOpen());
    hand::set(*main, 0, 123);
    const int scenes = ShowScenes().Count();
    for (platform::PictureButton *b : {main->btnNew, main->btnOpen}) {
        SCOPED_TRACE(b->objectName().toStdString());
        const int told = int(messages->texts().size());
        b->setValue(true);
        EXPECT_EQ(files->lastResult(), CommandResult::Refused);
        EXPECT_EQ(messages->texts().mid(told),
                  QStringList{QString::fromLatin1(showdeck::FinishSceneBeforeAnotherShow)});
        EXPECT_FALSE(b->value());
        EXPECT_TRUE(e->wizard().runOpen());
        EXPECT_EQ(ShowScenes().Count(), scenes);
        EXPECT_EQ(main->Channel[0]->Value(), 123);
    }
    e->wizard().SSRibbon6_Click(); // Cancel
    ASSERT_FALSE(e->wizard().runOpen());
    main->btnNew->setValue(true);
    EXPECT_EQ(files->lastResult(), CommandResult::Done);
    EXPECT_EQ(ShowScenes().Count(), 0);
}

// ---------------------------------------------------------------------------
// The faders' owner: every way playback starts or writes the faders, from a
// stopped, a paused and a playing show, with the scene wizard closed, open
// on a new scene and open on a step of a scene.
// ---------------------------------------------------------------------------

namespace {

enum class Entry { Play, Loop, Next, Previous, Stop, SceneButton, SceneEnd, Pause };
enum class Show { Stopped, Paused, Playing };
enum class WizardRun { Closed, NewScene, StepEdit };

const char *entryName(Entry e)
{
    constexpr const char *names[] = {"Play",         "Loop",           "Next", "Previous", "Stop",
                                     "scene button", "end of a scene", "Pause"};
    return names[int(e)];
}
const char *showName(Show s)
{
    constexpr const char *names[] = {"stopped", "paused", "playing"};
    return names[int(s)];
}
const char *runName(WizardRun r)
{
    constexpr const char *names[] = {"wizard closed", "new scene open", "step edit open"};
    return names[int(r)];
}

// Three scenes of two steps on three dimmers: each holds its first levels
// for 0.3 s, then fades to its second over 2 s.
void threeScenes()
{
    ShowFixtures().Add(QStringLiteral("0"), QStringLiteral("Dimmer.dmx"), 1, 3, 1);
    const int16_t levels[3][2][3] = {{{200, 200, 200}, {100, 150, 60}},
                                     {{60, 240, 90}, {220, 20, 180}},
                                     {{30, 30, 30}, {250, 130, 10}}};
    for (int s = 0; s < 3; ++s) {
        auto scene = playbacktest::addScene(QStringLiteral("S%1").arg(s + 1), 1);
        for (const auto &step : levels[s])
            playbacktest::recordStep(scene, &step == &levels[s][0] ? "00:00.3" : "00:02.0", "00:00.0",
                                     {step[0], step[1], step[2]});
    }
}

// What a row expects after its entry and a few timer events.
struct Outcome
{
    Show after;          // the show's state
    bool refused;        // the message that the wizard holds the faders
    bool fadersKept;     // every fader as it was before the entry
    bool wire;           // levels reached the driver
    int scene = -1;      // CurrentScene after (-1: not checked)
};

Outcome expected(Entry entry, Show show, WizardRun run)
{
    // Open on a playing show, the wizard is refused; the entry then meets a
    // playing show with the wizard closed.
    const bool open = run != WizardRun::Closed && show != Show::Playing;
    if (open) {
        switch (entry) {
        case Entry::Stop:
            return {Show::Stopped, false, true, false, 2}; // a paused show ends, the faders stay
        case Entry::SceneEnd:
        case Entry::Pause:
            return {show, false, true, false, 2}; // no timer runs; nothing to pause
        default:
            return {show, true, true, false, 2};
        }
    }
    switch (entry) {
    case Entry::Play:
        // Paused, it resumes; playing, it is disabled and the show goes on.
        return {Show::Playing, false, false, true, show == Show::Stopped ? 1 : 2};
    case Entry::Loop:
        return {Show::Playing, false, false, true, show == Show::Paused ? 2 : 1};
    case Entry::Next:
        return {Show::Playing, false, false, true, 3};
    case Entry::Previous:
        return {Show::Playing, false, false, true, 1};
    case Entry::Stop:
        return {Show::Stopped, false, false, true, 2};
    case Entry::SceneButton:
        // Paused, any scene button resumes the paused scene.
        return {Show::Playing, false, false, true, show == Show::Paused ? 2 : 3};
    case Entry::SceneEnd:
        if (show == Show::Playing)
            return {Show::Playing, false, false, true, 3};
        return {show, false, true, false, 2};
    case Entry::Pause:
        // Only a show that plays is paused; a stopped one stays stopped.
        return {show == Show::Playing ? Show::Paused : show, false, true, false, 2};
    }
    return {};
}

} // namespace

TEST_F(MainPlaybackTest, TheFadersHaveOneOwnerWhileTheWizardIsOpen)
{
    const auto snapshot = [this] {
        std::vector<int> v;
        for (int i = 0; i < 3; ++i)
            v.push_back(main->Channel[size_t(i)]->Value());
        return v;
    };
    const auto wireLevels = [this] {
        return int(std::count_if(driver.calls.begin(), driver.calls.end(),
                                 [](const QString &c) { return c.startsWith(QLatin1String("SetData")); }));
    };
    const auto showNow = [] { return Paused ? Show::Paused : (shared().Playing ? Show::Playing : Show::Stopped); };

    for (const Entry entry : {Entry::Play, Entry::Loop, Entry::Next, Entry::Previous, Entry::Stop,
                              Entry::SceneButton, Entry::SceneEnd, Entry::Pause}) {
        for (const Show show : {Show::Stopped, Show::Paused, Show::Playing}) {
            for (const WizardRun run : {WizardRun::Closed, WizardRun::NewScene, WizardRun::StepEdit}) {
                const std::string row =
                    std::string(entryName(entry)) + ", " + showName(show) + ", " + runName(run);
                SCOPED_TRACE(row);
                SceneEditor *e = openAfresh(threeScenes);
                ASSERT_NE(e, nullptr);

                // Scene 2 is current: playing, paused in its first step, or stopped.
                QTest::mouseClick(main->btnPlay, Qt::LeftButton);
                fireNext();
                QTest::mouseClick(main->btnNext, Qt::LeftButton);
                ASSERT_EQ(CurrentScene, 2);
                fireNext();
                if (show == Show::Paused)
                    QTest::mouseClick(main->btnPauze, Qt::LeftButton);
                else if (show == Show::Stopped)
                    QTest::mouseClick(main->btnStop, Qt::LeftButton);
                ASSERT_EQ(showNow(), show);

                const int toldBefore = int(messages->texts().size());
                if (run == WizardRun::NewScene) {
                    main->cmdScene->setValue(true);
                } else if (run == WizardRun::StepEdit) {
                    ASSERT_NO_FATAL_FAILURE(openSecondStep(*e, 1));
                }
                // Leaves no run and no show for the next row.
                const auto tidy = [&] {
                    if (e->wizard().runOpen())
                        e->wizard().SSRibbon9_Click();
                    QTest::mouseClick(main->btnStop, Qt::LeftButton);
                    if (main->btnStop->value())
                        main->btnStop->setValue(false);
                };
                const bool open = run != WizardRun::Closed && show != Show::Playing;
                if (e->wizard().runOpen() != open) {
                    ADD_FAILURE() << "the wizard is " << (open ? "shut" : "open");
                    tidy();
                    continue;
                }
                if (run != WizardRun::Closed && show == Show::Playing) {
                    // Playback holds the faders: the wizard says so and stays shut.
                    EXPECT_EQ(messages->texts().mid(toldBefore), QStringList{QString::fromLatin1(ShowHoldsFaders)});
                    EXPECT_FALSE(main->cmdScene->value());
                } else {
                    EXPECT_EQ(messages->texts().size(), toldBefore);
                }

                // The user's own level, set by hand on the first fader.
                hand::set(*main, 0, 123);
                const std::vector<int> before = snapshot();
                driver.calls.clear();
                const int told = int(messages->texts().size());

                switch (entry) {
                case Entry::Play:
                    QTest::mouseClick(main->btnPlay, Qt::LeftButton);
                    break;
                case Entry::Loop:
                    QTest::mouseClick(main->btnLoop, Qt::LeftButton);
                    break;
                case Entry::Next:
                    QTest::mouseClick(main->btnNext, Qt::LeftButton);
                    break;
                case Entry::Previous:
                    QTest::mouseClick(main->btnPrevious, Qt::LeftButton);
                    break;
                case Entry::Stop:
                    QTest::mouseClick(main->btnStop, Qt::LeftButton);
                    break;
                case Entry::SceneButton:
                    QTest::mouseClick(e->btnScene[2], Qt::LeftButton);
                    break;
                case Entry::Pause:
                    QTest::mouseClick(main->btnPauze, Qt::LeftButton);
                    break;
                case Entry::SceneEnd:
                    for (int i = 0; i < 3000 && CurrentScene == 2 && (pb->PlayTimer->isEnabled() ||
                                                                      pb->WaitTimer->isEnabled());
                         ++i)
                        fireNext();
                    break;
                }
                // The show runs on for a while, if it runs.
                for (int i = 0; i < 40 && (pb->PlayTimer->isEnabled() || pb->WaitTimer->isEnabled()); ++i)
                    fireNext();

                const Outcome want = expected(entry, show, run);
                const QStringList said = messages->texts().mid(told);
                EXPECT_EQ(said, want.refused ? QStringList{QString::fromLatin1(FinishSceneFirst)} : QStringList{});
                EXPECT_EQ(showNow(), want.after);
                EXPECT_EQ(snapshot() == before, want.fadersKept);
                EXPECT_EQ(wireLevels() > 0, want.wire) << driver.calls.join(QLatin1Char(' ')).toStdString();
                if (want.scene >= 0) {
                    EXPECT_EQ(CurrentScene, want.scene);
                }
                EXPECT_EQ(e->wizard().runOpen(), open);
                if (want.refused) {
                    // The press comes up, so the next click presses again.
                    platform::PictureButton *pressed[] = {main->btnPlay, main->btnLoop,     main->btnNext,
                                                          main->btnPrevious, main->btnStop, e->btnScene[2]};
                    EXPECT_FALSE(pressed[int(entry)]->value());
                    EXPECT_TRUE(pressed[int(entry)]->isEnabled());
                }
                if (want.after != Show::Playing) {
                    EXPECT_FALSE(pb->PlayTimer->isEnabled() || pb->WaitTimer->isEnabled());
                }
                if (entry == Entry::Pause && show == Show::Stopped) {
                    EXPECT_FALSE(main->btnPauze->value()); // back up at once
                }

                tidy();
            }
        }
    }
}

namespace {

// Every action of the window, its menus and its controls, found as they
// are: one added later is pressed too.
std::vector<QAction *> actionsOf(QWidget &window)
{
    std::vector<QAction *> found;
    std::set<QAction *> seen;
    const auto add = [&](QAction *a) {
        if (a && !a->isSeparator() && seen.insert(a).second)
            found.push_back(a);
    };
    for (QAction *a : window.findChildren<QAction *>())
        add(a);
    for (QWidget *w : window.findChildren<QWidget *>())
        for (QAction *a : w->actions()) {
            add(a);
            if (QMenu *m = a->menu())
                for (QAction *inner : m->actions())
                    add(inner);
        }
    for (QAction *a : window.actions())
        add(a);
    return found;
}

// The key sequences that reach a shortcut of the window: its actions' and
// its shortcut objects'.
std::vector<QKeySequence> shortcutsOf(QWidget &window)
{
    std::vector<QKeySequence> keys;
    for (QAction *a : actionsOf(window))
        for (const QKeySequence &k : a->shortcuts())
            keys.push_back(k);
    for (QShortcut *s : window.findChildren<QShortcut *>())
        for (const QKeySequence &k : s->keys())
            keys.push_back(k);
    return keys;
}

// A right click on w, then action `pick` of the context menu it opens (a
// menu shown or run in a loop of its own). The number of actions that menu
// had; 0 when none opened.
int contextClick(QWidget *w, int pick)
{
    int actions = 0;
    bool handled = false;
    const auto choose = [&] {
        if (handled)
            return;
        handled = true;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        std::vector<QAction *> items;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->isEnabled())
                items.push_back(a);
        actions = int(items.size());
        if (pick < actions) {
            menu->setActiveAction(items[size_t(pick)]);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    };
    QTimer inItsLoop; // a menu run by exec()
    inItsLoop.setSingleShot(true);
    QObject::connect(&inItsLoop, &QTimer::timeout, choose);
    inItsLoop.start(0);
    const QPoint at = w->rect().center();
    const QPointer<QWidget> alive(w);
    QTest::mousePress(w, Qt::RightButton, {}, at);
    if (alive && !QApplication::activePopupWidget()) {
        // What the window system adds to a right press.
        QContextMenuEvent asked(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &asked);
    }
    choose(); // a menu shown by popup()
    if (alive)
        QTest::mouseRelease(w, Qt::RightButton, {}, at);
    return actions;
}

} // namespace

// With the wizard open (a new scene, or a step being edited) every button of
// the main window, every action of it and of its menus, every shortcut by
// its keys, every context menu (a right click on each control, then each
// item of the menu that opens), each grid cell clicked and double-clicked,
// and the keys of the scene list are pressed, as the user would: no fader
// moves and no level goes out, since the wizard's own controls are left
// alone and the user's level is the user's; and nobody but the wizard and
// the hand wrote a fader, whatever the value (the strip's door counts each
// write with its writer, and each change made without a key). The arrows
// beside a fader are the hand's.
TEST_F(MainPlaybackTest, WithTheWizardOpenNoPressOutsideItMovesAFader)
{
    platform::ScopedModalScript modal([](QDialog &d) { d.reject(); });
    main->show();
    QApplication::setActiveWindow(main.get()); // where the window's shortcuts are heard
    const auto othersWrote = [this] {
        int n = 0;
        for (int w = 0; w < FaderWriterCount; ++w)
            if (FaderWriter(w) != FaderWriter::Wizard && FaderWriter(w) != FaderWriter::Hand)
                n += strip->writes(FaderWriter(w));
        return n;
    };
    const auto writers = [this] {
        QStringList all;
        for (int w = 0; w < FaderWriterCount; ++w)
            all << QString::number(strip->writes(FaderWriter(w)));
        return all.join(QLatin1Char(' ')).toStdString();
    };
    const auto snapshot = [this] {
        std::vector<int> v;
        for (size_t i = 0; i < main->Channel.size(); ++i)
            v.push_back(main->Channel[i]->Value());
        return v;
    };
    const auto sent = [this] {
        return std::count_if(driver.calls.begin(), driver.calls.end(),
                             [](const QString &c) { return c.startsWith(QLatin1String("SetData")); });
    };
    for (const WizardRun run : {WizardRun::NewScene, WizardRun::StepEdit}) {
        for (const bool paused : {false, true}) {
            SCOPED_TRACE(std::string(runName(run)) + (paused ? ", paused" : ", stopped"));
            SceneEditor *e = openAfresh(threeScenes);
            ASSERT_NE(e, nullptr);
            if (paused) {
                QTest::mouseClick(main->btnPlay, Qt::LeftButton);
                fireNext();
                QTest::mouseClick(main->btnPauze, Qt::LeftButton);
                ASSERT_TRUE(Paused);
            }
            if (run == WizardRun::NewScene)
                main->cmdScene->setValue(true);
            else
                ASSERT_NO_FATAL_FAILURE(openSecondStep(*e, 1));
            ASSERT_TRUE(e->wizard().runOpen());
            hand::set(*main, 0, 123);
            std::vector<int> before = snapshot();
            driver.calls.clear();
            int othersBefore = othersWrote();

            QStringList pressed;
            const auto checkWriters = [&](const QString &what) {
                pressed << what;
                EXPECT_EQ(othersWrote(), othersBefore)
                    << "after " << what.toStdString() << ": writes by writer " << writers();
                othersBefore = othersWrote(); // each press answers for its own
            };
            const auto check = [&](const QString &what) {
                checkWriters(what);
                EXPECT_EQ(snapshot(), before) << "after " << what.toStdString();
                EXPECT_EQ(sent(), 0) << "after " << what.toStdString() << ": "
                                     << driver.calls.join(QLatin1Char(' ')).toStdString();
                driver.calls.clear();
            };
            // Every action, triggered; every shortcut, by its keys.
            for (QAction *a : actionsOf(*main)) {
                a->trigger();
                check(QStringLiteral("action ") + a->text());
            }
            for (const QKeySequence &k : shortcutsOf(*main)) {
                QTest::keySequence(main.get(), k);
                check(QStringLiteral("keys ") + k.toString());
            }
            ASSERT_TRUE(e->wizard().runOpen());
            // A right click on every control shown outside the wizard, and
            // each item of the menu it opens. One on a fader is the hand's.
            const QWidget *wizardSteps[] = {main->Scene1, main->Scene2, main->Scene3, main->Scene4,
                                            main->Scene5, main->Picture5, main->Picture6};
            std::vector<QPointer<QWidget>> controls;
            for (QWidget *w : main->findChildren<QWidget *>())
                controls.emplace_back(w);
            for (const QPointer<QWidget> &w : controls) {
                if (!w || !w->isVisibleTo(main.get()) ||
                    std::any_of(std::begin(wizardSteps), std::end(wizardSteps),
                                [&w](const QWidget *p) { return p == w || p->isAncestorOf(w); }))
                    continue;
                const bool hands = qobject_cast<OrnScroller *>(w) && w != main->SpeedSlider;
                const QString what = QStringLiteral("right click on ") + w->metaObject()->className() +
                                     QLatin1Char(' ') + w->objectName();
                for (int pick = 0; w; ++pick) {
                    const int items = contextClick(w, pick);
                    if (hands) {
                        checkWriters(what);
                        before = snapshot();
                        driver.calls.clear();
                    } else {
                        check(what + QStringLiteral(", item %1").arg(pick));
                    }
                    if (pick + 1 >= items)
                        break;
                }
                ASSERT_TRUE(e->wizard().runOpen()) << "closed by " << what.toStdString();
            }
            // Every button of the window but the wizard's own and the
            // faders' arrows, pressed and pressed again.
            QWidget *wizardPanels[] = {main->Scene1, main->Scene2, main->Scene3, main->Scene4,
                                       main->Scene5, main->Picture5, main->Picture6};
            for (platform::PictureButton *b : main->findChildren<platform::PictureButton *>()) {
                if (!b->isVisibleTo(main.get()) ||
                    std::any_of(std::begin(wizardPanels), std::end(wizardPanels),
                                [b](QWidget *p) { return p->isAncestorOf(b); }) ||
                    std::find(strip->Up.begin(), strip->Up.end(), b) != strip->Up.end() ||
                    std::find(strip->Down.begin(), strip->Down.end(), b) != strip->Down.end())
                    continue;
                for (int k = 0; k < 2; ++k) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    check(b->objectName());
                    if (!e->wizard().runOpen())
                        break;
                }
                ASSERT_TRUE(e->wizard().runOpen()) << "closed by " << b->objectName().toStdString();
            }
            // Every cell of the scene list, clicked and double-clicked, and
            // the keys that move in it.
            for (int r = 0; r < e->Grid->rowCount(); ++r)
                for (int c = 0; c < e->Grid->columnCount(); ++c) {
                    const QPoint at = e->Grid->visualRect(e->Grid->model()->index(r, c)).center();
                    QTest::mouseClick(e->Grid->viewport(), Qt::LeftButton, {}, at);
                    check(QStringLiteral("cell %1,%2").arg(r).arg(c));
                    QTest::mouseDClick(e->Grid->viewport(), Qt::LeftButton, {}, at);
                    check(QStringLiteral("cell %1,%2 twice").arg(r).arg(c));
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (w != main.get() && w->isVisible() && w->windowType() == Qt::Popup)
                            w->hide(); // a drop-down the cell opened
                }
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                                      Qt::Key_Return, Qt::Key_F2, Qt::Key_Delete}) {
                e->Grid->setFocus();
                QTest::keyClick(e->Grid, key);
                check(QStringLiteral("key %1 in the scene list").arg(key));
            }
            EXPECT_TRUE(e->wizard().runOpen());
            EXPECT_GT(pressed.size(), 20);
            e->wizard().SSRibbon9_Click();
            QTest::mouseClick(main->btnStop, Qt::LeftButton);
        }
    }
}

// While paused, the scene button shown pressed is the paused scene's: a
// click on it asks the show to go on, as any scene button does. With the
// wizard open the first click is refused with the reason and the button
// stays down; without it, the show goes on.
TEST_F(MainPlaybackTest, AClickOnThePausedScenesButtonGoesOnOrSaysWhyNot)
{
    for (const bool wizardOpen : {true, false}) {
        SCOPED_TRACE(wizardOpen ? "wizard open" : "wizard shut");
        SceneEditor *e = openAfresh(threeScenes);
        ASSERT_NE(e, nullptr);
        QTest::mouseClick(main->btnPlay, Qt::LeftButton);
        fireNext();
        QTest::mouseClick(main->btnPauze, Qt::LeftButton);
        ASSERT_TRUE(Paused);
        platform::PictureButton *paused = e->btnScene[size_t(CurrentScene - 1)];
        ASSERT_TRUE(paused->value());
        if (wizardOpen)
            main->cmdScene->setValue(true);
        const int told = int(messages->texts().size());

        QTest::mouseClick(paused, Qt::LeftButton);
        if (wizardOpen) {
            EXPECT_EQ(messages->texts().mid(told), QStringList{QString::fromLatin1(FinishSceneFirst)});
            EXPECT_TRUE(Paused);
            EXPECT_TRUE(paused->value()) << "it still shows the paused scene";
            e->wizard().SSRibbon6_Click();
        } else {
            EXPECT_EQ(messages->texts().size(), told);
            EXPECT_FALSE(Paused);
            EXPECT_TRUE(shared().Playing);
            EXPECT_TRUE(paused->value());
        }
        QTest::mouseClick(main->btnStop, Qt::LeftButton);
    }
}

// A click on a fader or one of its arrows takes the keyboard from the scene
// list: Up and Down then nudge that fader, and choose no other scene,
// whose levels would go on stage over the operator's.
TEST_F(MainPlaybackTest, AClickOnAFaderTakesTheKeysFromTheSceneList)
{
    threeScenes();
    openShow();
    SceneEditor *e = SceneEditor::of(*main);
    ASSERT_NE(e, nullptr);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    for (const int by : {0, 1, 2}) { // the fader, its Up arrow, its Down arrow
        SCOPED_TRACE(by);
        e->Grid->setRow(0);
        e->Grid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), e->Grid);
        hand::set(*main, 1, 100);
        QWidget *clicked = by == 0 ? static_cast<QWidget *>(hand::fader(*main, 1))
                                   : static_cast<QWidget *>(by == 1 ? strip->Up[1] : strip->Down[1]);
        QTest::mouseClick(clicked, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), hand::fader(*main, 1));
        const int16_t held = main->Channel[1]->Value();
        driver.calls.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_EQ(e->Grid->currentRow(), 0) << "another scene chosen";
        EXPECT_EQ(main->Channel[1]->Value(), held + 1) << "Down lowers the level, Up raises it";
        EXPECT_EQ(levelsSent(1), std::vector<int>{}) << "fader 0 kept its level";
    }
}
