/*
 * Drives the remote-control window through a shared block as an outside program would, and checks
 * what that does to the scope's front panel. A test writes the argument and the command into two
 * slots, fires the window's timer by hand, lets the queued work run, and then reads buttons,
 * sliders and globals. The command slot going back to 0 tells that the command was taken, even one
 * without effect; during a calibration the command stays in place for a later poll.
 */
#include "remote/remotecommand.h"
#include "remote/tformx1.h"
#include "scope/speedbutton.h"
#include "instruments/scope/windowrig.h"
#include "sharedmem/sharedblock.h"

#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include <unistd.h>

using testsupport::WindowRig;

namespace {

struct RemoteRig
{
    // The process id and the counter keep the block names apart, between test processes running
    // side by side and between rigs of one process.
    RemoteRig() : box("/rmwin_" + std::to_string(::getpid()) + "_" + std::to_string(++counter), remote::kRemoteBlockSize)
    {
        EXPECT_TRUE(box.open());
        rig.start();
        remote = std::make_unique<TFormx1>(*rig.form, box);
        remote->FormCreate();
    }
    // The outside program's order: argument first, then the command.
    void send(int32_t command, int32_t argument)
    {
        box.setSlot(1, argument);
        box.setSlot(0, command);
    }
    // One poll and the queued command it starts.
    void poll()
    {
        remote->Timer1.fire();
        QCoreApplication::processEvents();
    }
    static inline int counter = 0;
    WindowRig rig;
    platform::SharedBlock box;
    // Declared last, so it is destroyed before the form and the block it was built on.
    std::unique_ptr<TFormx1> remote;
};

} // namespace

TEST(RemoteWindow, CommandsWorkTheFrontPanelAtTheNextPoll)
{
    RemoteRig r;
    EXPECT_EQ(r.remote->windowTitle(), QStringLiteral("VSA-I/O"));
    EXPECT_FALSE(r.remote->isVisible());
    EXPECT_TRUE(r.remote->Timer1.isEnabled());
    auto &f = *r.rig.form;

    r.send(6, 200);
    r.poll();
    EXPECT_EQ(r.box.slot(0), 0);
    // Arguments beyond the slider's ends are clamped: 200 gives 127 and, below, -300 gives -128.
    EXPECT_EQ(f.TrackBar1->value(), 127);
    r.send(6, -300);
    r.poll();
    EXPECT_EQ(f.TrackBar1->value(), -128);

    r.send(9, 255);
    r.poll();
    EXPECT_EQ(f.TrackBar3->value(), 254);

    r.send(10, 7);
    r.poll();
    EXPECT_TRUE(f.SpeedButton_ext->isDown());
    EXPECT_EQ(r.rig.g.TrigSource, 1);
    r.send(10, -1);
    r.poll();
    EXPECT_TRUE(f.SpeedButton3->isDown());
    EXPECT_EQ(r.rig.g.TrigSource, 16);

    r.send(11, 0);
    r.poll();
    EXPECT_EQ(r.rig.g.TrigEdge, 0);

    r.send(13, 2);
    r.poll();
    EXPECT_TRUE(f.SpeedButton_gnd2->isDown());

    r.send(3, 12);
    r.poll();
    // Argument 12 lands on button 13: the index is one above the argument.
    ASSERT_TRUE(f.TimeDivButtons[13]);
    EXPECT_TRUE(f.TimeDivButtons[13]->isDown());

    // Ignored, slot 0 cleared all the same.
    const uint8_t att = r.rig.g.AttCh1;
    // Two commands whose argument is one too large, then three numbers that start nothing.
    for (const auto &[command, argument] : {std::pair{1, 8}, {3, 15}, {0, 1}, {15, 1}, {-1, 1}}) {
        r.send(command, argument);
        r.poll();
        EXPECT_EQ(r.box.slot(0), 0) << command;
    }
    EXPECT_EQ(r.rig.g.AttCh1, att);
    r.send(1, 7); // 5mV
    r.poll();
    EXPECT_EQ(r.rig.g.AttCh1, 6);
}

TEST(RemoteWindow, HideAndShowTheScope)
{
    RemoteRig r;
    r.rig.form->show();
    r.send(14, 0);
    r.poll();
    EXPECT_FALSE(r.rig.form->isVisible());
    r.send(14, 1);
    r.poll();
    EXPECT_TRUE(r.rig.form->isVisible());
}

TEST(RemoteWindow, ACommandWaitsOutACalibration)
{
    RemoteRig r;
    r.rig.g.Calibrating = true;
    r.send(6, 50);
    r.poll();
    EXPECT_EQ(r.box.slot(0), 6);
    EXPECT_NE(r.rig.form->TrackBar1->value(), 50);
    r.rig.g.Calibrating = false;
    r.poll();
    EXPECT_EQ(r.box.slot(0), 0);
    EXPECT_EQ(r.rig.form->TrackBar1->value(), 50);
}
