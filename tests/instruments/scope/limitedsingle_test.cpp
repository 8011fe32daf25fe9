/*
 * Checks limitedSingle(), a Single that gives up after the given milliseconds, on emulated
 * hardware. The emulator's trigger delay decides the outcome: a record is published and the call
 * returns true, or the limit passes, nothing is read and it returns false. The acquisition calls
 * return only when they have ended, so a test that must act during one does so from onPump.
 */
#include "windowrig.h"

#include <gtest/gtest.h>

using testsupport::hardwareIni;
using testsupport::WindowRig;

namespace {

void triggerOn(WindowRig &rig)
{
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click();
    ASSERT_EQ(rig.g.TrigOff, 0);
}

} // namespace

TEST(LimitedSingle, AcquiresWhenTheTriggerComesAndStopsAtTheLimitWhenNot)
{
    WindowRig rig(true, hardwareIni());
    rig.emu.setTriggerDelay(30);
    rig.start();
    ASSERT_FALSE(rig.g.DemoMode);
    triggerOn(rig);

    int published = rig.published;
    EXPECT_TRUE(rig.form->limitedSingle(2000));
    EXPECT_EQ(rig.published, published + 1);
    EXPECT_FALSE(rig.form->SpeedButtonSingle->isDown());
    EXPECT_TRUE(rig.g.AcqIdle);

    // No trigger: the wait ends on the hardware's clock, as a stopped Single.
    rig.emu.setTriggerDelay(-1);
    // At 10 ms a pump the limit takes 200 pumps; the upper bound below allows ten more.
    rig.msPerPump = 10;
    const int64_t start = rig.clockMs;
    published = rig.published;
    EXPECT_FALSE(rig.form->limitedSingle(2000));
    EXPECT_GE(rig.clockMs - start, 2000);
    EXPECT_LT(rig.clockMs - start, 2100);
    EXPECT_EQ(rig.published, published) << "nothing read";
    EXPECT_FALSE(rig.form->SpeedButtonSingle->isDown());
    EXPECT_TRUE(rig.g.AcqIdle);

    // A plain Single afterwards has no limit again: it waits until stopped.
    int pumps = 0;
    rig.onPump = [&] {
        // 500 pumps are 5 s, so a 2 s limit left over from the call above would end this wait too
        // early.
        if (++pumps == 500) {
            rig.form->SpeedButtonSingle->setDown(false);
            rig.form->SpeedButtonSingleClick();
        }
    };
    rig.form->SpeedButtonSingle->setDown(true);
    rig.form->SpeedButtonSingleClick();
    EXPECT_GE(pumps, 500);
    EXPECT_GT(rig.clockMs - start, 4000);
}

TEST(LimitedSingle, InsideRunItStopsTheLoopWhichEndsAfterIt)
{
    WindowRig rig(true, hardwareIni());
    rig.emu.setTriggerDelay(5);
    rig.start();
    bool acquired = false;
    int calls = 0;
    rig.onPump = [&] {
        if (rig.published == 2 && calls == 0) {
            // Counted before the call, because limitedSingle pumps too and would enter here again
            // while published is still 2.
            ++calls;
            acquired = rig.form->limitedSingle(2000);
        }
    };
    rig.form->SpeedButtonRun->setDown(true);
    // The pump never releases the Run button itself, so this returns only once limitedSingle has
    // stopped Run.
    rig.form->SpeedButtonRunClick();
    EXPECT_TRUE(acquired);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(rig.form->runActive());
    EXPECT_FALSE(rig.form->SpeedButtonRun->isDown());
    EXPECT_TRUE(rig.g.AcqIdle);
}
