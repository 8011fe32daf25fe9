// The remote command that shows the scope while the recorder has the
// screen and the hardware: one instrument acquires at a time.

#include "instruments/recorder/recorderrig.h"

#include "remote/remotecommand.h"
#include "remote/tformx1.h"
#include "sharedmem/sharedblock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(RemoteRecorder, ShowScopeWhileRecordingHandsTheHardwareBackAndKeepsTheRecord)
{
    testsupport::RecorderRig r;
    platform::SharedBlock box("/rmrec_" + std::to_string(::getpid()), remote::kRemoteBlockSize);
    ASSERT_TRUE(box.open());
    TFormx1 remoteWindow(*r.scope.form, box);
    remoteWindow.FormCreate();
    const auto send = [&](int32_t command, int32_t argument) {
        box.setSlot(1, argument);
        box.setSlot(0, command);
        remoteWindow.Timer1.fire();
        QCoreApplication::processEvents();
    };

    r.scope.form->show();
    r.scope.form->SpeedButton27Click();
    ASSERT_TRUE(r.rec().isVisible());
    ASSERT_FALSE(r.scope.form->isVisible());
    r.press(r.rec().SpeedButtonRun);
    for (int i = 0; i < 40; ++i)
        r.rec().FastTimer1Timer();
    const auto ch1 = r.rec().store().ch1;
    const int taken = r.rec().store().sampleIndex;

    send(remote::rcShowScope, 1);
    EXPECT_FALSE(r.rec().recording());
    EXPECT_FALSE(r.rec().isVisible());
    EXPECT_TRUE(r.scope.form->isVisible());
    EXPECT_FALSE(r.scope.form->isClosed());
    EXPECT_TRUE(r.rec().store().ch1 == ch1);
    EXPECT_EQ(r.rec().store().sampleIndex, taken);

    // With the scope up, the command does what it always did.
    send(remote::rcShowScope, 0);
    EXPECT_FALSE(r.scope.form->isVisible());
    EXPECT_FALSE(r.rec().isVisible());
    send(remote::rcShowScope, 1);
    EXPECT_TRUE(r.scope.form->isVisible());
    EXPECT_FALSE(r.rec().isVisible());
    remoteWindow.FormCloseQuery();
}

} // namespace
