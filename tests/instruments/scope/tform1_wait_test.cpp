// The waits of the Run and Single loops: what happens between two polls of
// the trigger flag. A round pumps once ('P') and polls; a poll that found the
// flag clear is followed by the idle hook ('I'), a ready one never is.

#include "windowrig.h"

#include <QLabel>

#include <gtest/gtest.h>

using testsupport::hardwareIni;
using testsupport::WindowRig;

namespace {

enum class Loop { Run, Single };

// The window with the instrument, started, its counters cleared and every
// pump and idle call logged; each idle records whether the flag was up.
struct WaitRig : WindowRig
{
    WaitRig()
        : WindowRig(true, hardwareIni())
    {
        emu.setTriggerDelay(30);
        start();
        pumps = idles = published = 0;
        onPump = [this] { log += 'P'; };
        onIdle = [this] {
            log += 'I';
            if (emu.triggerFlag())
                idleWithFlagUp = true;
            if (idleAction)
                idleAction();
        };
    }
    void press(Loop loop)
    {
        SpeedButton *b = loop == Loop::Run ? form->SpeedButtonRun : form->SpeedButtonSingle;
        b->setDown(true);
        loop == Loop::Run ? form->SpeedButtonRunClick() : form->SpeedButtonSingleClick();
    }
    void release(Loop loop)
    {
        SpeedButton *b = loop == Loop::Run ? form->SpeedButtonRun : form->SpeedButtonSingle;
        b->setDown(false);
        loop == Loop::Run ? form->SpeedButtonRunClick() : form->SpeedButtonSingleClick();
    }

    std::string log;
    bool idleWithFlagUp = false;
    std::function<void()> idleAction;
};

QString repeat(const char *s, int n)
{
    return QString::fromLatin1(s).repeated(n);
}

} // namespace

// The flag rises at the fifth poll: four clear polls, four idles, and the
// ready poll goes straight on to the read-out.
TEST(ScopeWait, IdleOnlyAfterAPollThatFoundTheFlagClear)
{
    for (Loop loop : {Loop::Run, Loop::Single}) {
        SCOPED_TRACE(loop == Loop::Run ? "Run" : "Single");
        WaitRig rig;
        rig.emu.setTriggerDelay(4);
        if (loop == Loop::Run) {
            rig.run(2);
            // The stop comes at the first pump of the third pass.
            EXPECT_EQ(QString::fromStdString(rig.log), repeat("PIPIPIPIP", 2) + QStringLiteral("P"));
            EXPECT_EQ(rig.published, 2);
        } else {
            rig.press(Loop::Single);
            EXPECT_EQ(QString::fromStdString(rig.log), QStringLiteral("PIPIPIPIP"));
            EXPECT_EQ(rig.published, 1);
        }
        EXPECT_FALSE(rig.idleWithFlagUp);
    }
}

// A trigger that comes while the loop sleeps is read by the next poll: no
// further idle, and the acquisition follows.
TEST(ScopeWait, FlagRaisedDuringTheIdleIsReadAtTheNextPoll)
{
    for (Loop loop : {Loop::Run, Loop::Single}) {
        SCOPED_TRACE(loop == Loop::Run ? "Run" : "Single");
        WaitRig rig;
        rig.emu.setTriggerDelay(-1);
        rig.idleAction = [&] {
            if (rig.idles == 3)
                rig.emu.raiseTrigger();
        };
        if (loop == Loop::Run) {
            rig.onPump = [&] {
                rig.log += 'P';
                if (rig.published == 1 && rig.form->SpeedButtonRun->isDown())
                    rig.release(Loop::Run);
            };
        }
        rig.press(loop);
        EXPECT_TRUE(QString::fromStdString(rig.log).startsWith(QStringLiteral("PIPIPIP")))
            << rig.log;
        EXPECT_EQ(rig.log.size(), loop == Loop::Run ? 8u : 7u) << rig.log; // Run: its stopping pump
        EXPECT_EQ(rig.published, 1);
        EXPECT_FALSE(rig.idleWithFlagUp);
    }
}

// A trigger that never comes: one idle per round, and Stop given while the
// loop sleeps ends the wait there, as a Stop at any other point does.
TEST(ScopeWait, StopDuringTheIdleEndsTheWaitThatNeverTriggers)
{
    for (Loop loop : {Loop::Run, Loop::Single}) {
        for (int rounds : {1, 100}) {
            SCOPED_TRACE(testing::Message() << (loop == Loop::Run ? "Run " : "Single ") << rounds);
            WaitRig rig;
            rig.emu.setTriggerDelay(-1);
            rig.idleAction = [&] {
                if (rig.idles == rounds)
                    rig.release(loop);
            };
            rig.press(loop);
            EXPECT_EQ(QString::fromStdString(rig.log), repeat("PI", rounds));
            EXPECT_EQ(rig.published, 0);
            EXPECT_FALSE(rig.form->runActive());
            EXPECT_FALSE(rig.form->SpeedButtonRun->isDown());
            EXPECT_FALSE(rig.form->SpeedButtonSingle->isDown());
            EXPECT_TRUE(rig.g.AcqIdle);
            EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Stopped"));
        }
    }
}

// In the demo the pacing timer is the thing waited for: the round that arms
// it sleeps, the round after its tick acquires.
TEST(ScopeWait, DemoRunSleepsUntilThePacingTick)
{
    WindowRig rig;
    rig.start();
    std::string log;
    rig.onPump = [&] { log += 'P'; };
    rig.onIdle = [&] { log += 'I'; };
    rig.run(2);
    EXPECT_EQ(QString::fromStdString(log), repeat("PIP", 2) + QStringLiteral("P"));
}
