// Pause and resume in the real main window, on its real timers and event
// loop: Pause holds only a show that plays, and a resume puts back on the
// wire, in one frame, what the pause left on stage before the show goes on.

#include "mainplaybackfixture.h"

#include "fakeplayback.h"
#include "showdeck/support/hand.h"

#include "controls/picturebutton.h"
#include "ornscroller.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <string>

using namespace showdeck;

namespace {

// Two dimmers. Scene One: step 1 at DMX 100 for 2 s, step 2 at DMX 200
// for 0.5 s. Scene Two: both at full for 0.5 s.
void waitingShow()
{
    ShowFixtures().Add(QStringLiteral("0"), QStringLiteral("Dimmer.dmx"), 1, 2, 1);
    auto one = playbacktest::addScene("One", 1);
    playbacktest::recordStep(one, "00:00.0", "00:02.0", {155, 155});
    playbacktest::recordStep(one, "00:00.0", "00:00.5", {55, 55});
    playbacktest::recordStep(playbacktest::addScene("Two", 1), "00:00.0", "00:00.5", {0, 0});
}

// The driver calls up to the first frame call, one a line.
std::string untilFirstFrame(const QStringList &calls)
{
    QStringList out;
    for (const QString &c : calls) {
        out << c;
        if (c == QLatin1String("CommitFrame") || c == QLatin1String("MarkFrame"))
            break;
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A stopped show (stopped in its first step, or ended) is not paused by
// Pause: the button comes back up, and Play plays scene 1 from step 1.
TEST_F(MainPlaybackTest, PauseOnAStoppedShowComesBackUpAndPlayStartsAtTheBeginning)
{
    waitingShow();
    openShow();
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "stopped");
        QTest::mouseClick(main->btnPlay, Qt::LeftButton);
        if (ended)
            play();
        else
            QTest::mouseClick(main->btnStop, Qt::LeftButton);
        ASSERT_FALSE(shared().Playing);
        QTest::mouseClick(main->btnPauze, Qt::LeftButton);
        EXPECT_FALSE(Paused);
        EXPECT_FALSE(main->btnPauze->value());
        EXPECT_TRUE(main->btnPauze->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (rt::Timer *t : {pb->PlayTimer, pb->WaitTimer, pb->TimeTimer})
            EXPECT_FALSE(t->isEnabled());

        driver.calls.clear();
        QTest::mouseClick(main->btnPlay, Qt::LeftButton);
        EXPECT_EQ(CurrentScene, 1);
        EXPECT_EQ(CurrentStep, 1);
        // Step 1's wait of 2 s, less what the clock moved since the step
        // began (a busy machine takes a millisecond or two).
        EXPECT_LE(pb->WaitTimer->interval(), 2000);
        EXPECT_GE(pb->WaitTimer->interval(), 1900);
        EXPECT_EQ(pb->lblTime->text(), "00:00.0");
        QTest::mouseClick(main->btnStop, Qt::LeftButton);
    }
}

// Paused in a wait at DMX 100, another writer puts its own levels on the
// faders: a scene recorded and cancelled after fader 1 went to DMX 94, or a
// scene row chosen in the list. Play puts DMX 100 back at once, in a frame
// of its own, and the step then ends when the rest of its wait is over.
TEST_F(MainPlaybackTest, AResumePutsThePausedLevelsBackBeforeTheShowGoesOn)
{
    struct Case
    {
        const char *name;
        std::function<void(SceneEditor &)> meanwhile;
        const char *putBack; // the driver calls, then the frame
    };
    const Case cases[] = {
        {"a new scene, fader 1 at 94, Cancel",
         [this](SceneEditor &e) {
             QTest::mouseClick(main->cmdScene, Qt::LeftButton);
             ASSERT_TRUE(e.wizard().runOpen());
             hand::set(*main, 0, 255 - 94);
             QTest::mouseClick(e.SSRibbon6, Qt::LeftButton); // Cancel
             ASSERT_FALSE(e.wizard().runOpen());
         },
         "SetData 1 100\nCommitFrame"},
        {"scene Two's row chosen",
         [](SceneEditor &e) { e.Grid->setRow(e.Grid->row() == 1 ? 0 : 1); },
         "SetData 1 100\nSetData 2 100\nCommitFrame"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetShowModule();
        waitingShow();
        openShow();
        SceneEditor *e = SceneEditor::of(*main);
        ASSERT_NE(e, nullptr);
        e->Grid->setRow(0);

        QTest::mouseClick(main->btnPlay, Qt::LeftButton);
        QTest::qWait(200);
        QTest::mouseClick(main->btnPauze, Qt::LeftButton);
        ASSERT_TRUE(Paused);
        ASSERT_EQ(CurrentStep, 1);
        ASSERT_NO_FATAL_FAILURE(c.meanwhile(*e));
        ASSERT_NE(main->Channel[0]->Value(), 155);
        // Paused, the timers are off: nothing is sent on their account.
        driver.calls.clear();
        QTest::qWait(300);
        EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(' ').toStdString();

        QTest::mouseClick(main->btnPlay, Qt::LeftButton);
        ASSERT_TRUE(shared().Playing);
        EXPECT_EQ(untilFirstFrame(driver.calls), c.putBack);
        EXPECT_EQ(main->Channel[0]->Value(), 155);
        EXPECT_EQ(main->Channel[1]->Value(), 155);

        QTRY_VERIFY_WITH_TIMEOUT(CurrentStep == 2 || !shared().Playing, 5000);
        EXPECT_EQ(levelsSent(1), (std::vector<int>{100, 200}));
        QTest::mouseClick(main->btnStop, Qt::LeftButton);
    }
}

// Paused half-way through a fade on the real timers, the hand pulls fader 1
// away; Play puts the fade's level at the pause back, and the fade goes on
// from there to its target without a step back.
TEST_F(MainPlaybackTest, AFadePausedOnTheRealTimersGoesOnFromItsPausedLevel)
{
    ShowFixtures().Add(QStringLiteral("0"), QStringLiteral("Dimmer.dmx"), 1, 2, 1);
    auto s = playbacktest::addScene("fade", 1);
    playbacktest::recordStep(s, "00:00.0", "00:00.0", {255, 255});
    playbacktest::recordStep(s, "00:03.0", "00:00.0", {0, 0});
    playbacktest::recordStep(s, "00:00.0", "00:00.3", {0, 0});
    openShow();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseClick(main->btnPlay, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(CurrentStep == 2 && main->Channel[0]->Value() < 180, 5000);
        QTest::mouseClick(main->btnPauze, Qt::LeftButton);
        ASSERT_TRUE(Paused);
        const int paused = 255 - main->Channel[0]->Value();
        ASSERT_GT(paused, 0);
        ASSERT_LT(paused, 255);
        hand::set(*main, 0, 250);
        driver.calls.clear();
        QTest::qWait(200);
        EXPECT_TRUE(driver.calls.isEmpty());

        QTest::mouseClick(main->btnPlay, Qt::LeftButton);
        EXPECT_EQ(untilFirstFrame(driver.calls), "SetData 1 " + std::to_string(paused) + "\nCommitFrame");
        QTRY_VERIFY_WITH_TIMEOUT(CurrentStep == 3 || !shared().Playing, 5000);
        const std::vector<int> sent = levelsSent(1);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), paused);
        EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
        EXPECT_EQ(sent.back(), 255);
        QTest::mouseClick(main->btnStop, Qt::LeftButton);
    }
}
