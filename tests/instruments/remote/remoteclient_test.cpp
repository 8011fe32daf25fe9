// The remote control as an outside program sees it: the client runs as a
// process of its own and opens the blocks by name; the scope's poll is fired
// by hand, each command acted on at the next poll.

#include "remote/remotecommand.h"
#include "remote/sharepublisher.h"
#include "remote/tformx1.h"
#include "scope/speedbutton.h"
#include "scope/timebase.h"
#include "instruments/hardware/calibrationrig.h"
#include "instruments/scope/windowrig.h"
#include "sharedmem/sharedblock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QSlider>

#include <pwd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <iostream>

using testsupport::WindowRig;

namespace {

std::string uniqueName(const char *what)
{
    static int counter = 0;
    return "/rc_" + std::string(what) + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

// One run of the client; its exit code, its output lines in *out.
int client(const std::string &dso, const std::string &remote, const QStringList &steps, QStringList *out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(REMOTE_CLIENT),
            QStringList{QString::fromStdString(dso), QString::fromStdString(remote)} + steps);
    // The wait blocks for up to 20 seconds. A client that hangs is killed and waited for again, so
    // that no process outlives the test, and -1 marks the run as failed.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A crashed client has no meaningful exit code, so it is reported as -1 like a timeout.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The same client under another user's uid (nobody's), where this process
// may start one (it runs as root); -3 where it may not.
int clientAsNobody(const std::string &dso, const std::string &remote, const QStringList &steps)
{
    // Changing the uid needs root and the setpriv tool. The result -3 is kept apart from -1 so
    // that the caller can skip the case instead of failing it.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return -3;
    QProcess p;
    // User, group and supplementary groups are all changed, so the blocks the client makes belong
    // to uid 65534 and no group right of root's is left to it.
    p.start(QStringLiteral("setpriv"),
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(REMOTE_CLIENT),
                        QString::fromStdString(dso), QString::fromStdString(remote)} +
                steps);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString userName(uid_t uid)
{
    // getpwuid returns null for a uid without an account entry, and the number then stands in for
    // the name.
    const passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// The scope with both blocks as the program opens them, the remote window
// polling the command block and every acquisition published.
struct ClientRig
{
    // The WindowRig is held by reference and must outlive this object. Members are built in
    // declaration order, so the names exist before the blocks that take them, and the remote
    // window, declared last, is destroyed before the command block it polls.
    explicit ClientRig(WindowRig &windowRig)
        : rig(windowRig)
        , dsoName(uniqueName("dso"))
        , remoteName(uniqueName("vsa"))
        , dso(dsoName, remote::kDsoBlockSize)
        , box(remoteName, remote::kRemoteBlockSize)
    {
        EXPECT_TRUE(dso.open());
        EXPECT_TRUE(box.open());
        // The callback captures this object and stays in the WindowRig, so no acquisition may run
        // once the ClientRig is gone. It counts the publication before writing the block, which
        // lets tests compare the number of acquisitions with what arrived.
        rig.entries.SaveShareData = [this] {
            ++rig.published;
            remote::publishShareData(rig.g, dso);
        };
        remoteWindow = std::make_unique<TFormx1>(*rig.form, box);
        remoteWindow->FormCreate();
    }
    int run(const QStringList &steps, QStringList *out = nullptr) { return client(dsoName, remoteName, steps, out); }
    int send(int32_t command, int32_t argument)
    {
        return run({QStringLiteral("send"), QString::number(command), QString::number(argument)});
    }
    // One poll and the queued command it starts.
    void poll()
    {
        // Firing the timer only queues the command. Without the event processing that follows, the
        // form would still show the old state when the test looks at it.
        remoteWindow->Timer1.fire();
        QCoreApplication::processEvents();
    }
    int32_t clientRead(const char *which, int slot)
    {
        QStringList out;
        // A missing output line turns into 0 below, the same as a slot that really holds 0. The
        // check of the exit code is what tells the two apart.
        EXPECT_EQ(run({QStringLiteral("read"), QString::fromLatin1(which), QString::number(slot)}, &out), 0);
        return out.value(0).toInt();
    }

    WindowRig &rig;
    std::string dsoName, remoteName;
    platform::SharedBlock dso;
    platform::SharedBlock box;
    std::unique_ptr<TFormx1> remoteWindow;
};

// One command as a client sends it, with a predicate that looks at the form and the globals after
// the poll, and a label printed on failure.
struct CommandCase
{
    int32_t command, argument;
    std::function<bool(TForm1 &, InstrumentGlobals &)> done;
    const char *what;
};

SpeedButton *timeDiv(TForm1 &f, const char *caption)
{
    // An unknown caption gives a negative row and so a null button. The callers dereference the
    // result at once, so they must pass captions that are in the time base table.
    const int row = timeBaseIndex(caption);
    return row >= 0 ? f.TimeDivButtons[row] : nullptr;
}

const std::vector<CommandCase> &commandCases()
{
    // The cases run in this order on one rig, each starting from the state the last one left. That
    // is why 9 100 stands between 9 0 and 9 -5: the slider has to move back from 100, so the final
    // 0 cannot be a leftover. Volts/div arguments count from the coarsest range down: 0 selects
    // 15V with code 27, 7 selects 5mV with code 6. Source 7 is clamped to 2, which is EXT, and -1
    // to 0, which is CH1.
    static const std::vector<CommandCase> cases = {
        {6, 200, [](TForm1 &f, InstrumentGlobals &) { return f.TrackBar1->value() == 127; }, "6 200 -> 127"},
        {6, -300, [](TForm1 &f, InstrumentGlobals &) { return f.TrackBar1->value() == -128; }, "6 -300 -> -128"},
        {7, 40, [](TForm1 &f, InstrumentGlobals &) { return f.TrackBar2->value() == 40; }, "7 40"},
        {9, 255, [](TForm1 &f, InstrumentGlobals &) { return f.TrackBar3->value() == 254; }, "9 255 -> 254"},
        {9, 0, [](TForm1 &f, InstrumentGlobals &) { return f.TrackBar3->value() == 0; }, "9 0 -> 0"},
        {9, 100, [](TForm1 &f, InstrumentGlobals &) { return f.TrackBar3->value() == 100; }, "9 100"},
        {9, -5, [](TForm1 &f, InstrumentGlobals &) { return f.TrackBar3->value() == 0; }, "9 -5 -> 0"},
        {10, 7, [](TForm1 &f, InstrumentGlobals &g) { return f.SpeedButton_ext->isDown() && g.TrigSource == 1; },
         "10 7 -> EXT"},
        {10, -1, [](TForm1 &f, InstrumentGlobals &g) { return f.SpeedButton3->isDown() && g.TrigSource == 16; },
         "10 -1 -> CH1"},
        {11, 0, [](TForm1 &f, InstrumentGlobals &g) { return f.SpeedButton6->isDown() && g.TrigEdge == 0; },
         "11 0 -> falling"},
        {11, 1, [](TForm1 &f, InstrumentGlobals &g) { return f.SpeedButton5->isDown() && g.TrigEdge == 32; },
         "11 1 -> rising"},
        {13, 2, [](TForm1 &f, InstrumentGlobals &) { return f.SpeedButton_gnd2->isDown(); }, "13 2 -> CH2 GND"},
        {12, 0, [](TForm1 &f, InstrumentGlobals &) { return f.SpeedButton_ac1->isDown(); }, "12 0 -> CH1 AC"},
        {3, 12, [](TForm1 &f, InstrumentGlobals &) { return timeDiv(f, "10us")->isDown(); }, "3 12 -> 10us"},
        {3, 14, [](TForm1 &f, InstrumentGlobals &) { return timeDiv(f, "2us")->isDown(); }, "3 14 -> 2us"},
        {1, 0, [](TForm1 &, InstrumentGlobals &g) { return g.AttCh1 == 27; }, "1 0 -> CH1 15V"},
        {2, 7, [](TForm1 &, InstrumentGlobals &g) { return g.AttCh2 == 6; }, "2 7 -> CH2 5mV"},
        {8, 1, [](TForm1 &f, InstrumentGlobals &) { return f.SpeedButton7->isDown(); }, "8 1 -> trigger ON"},
        {8, 0, [](TForm1 &f, InstrumentGlobals &) { return f.SpeedButton8->isDown(); }, "8 0 -> trigger OFF"},
    };
    return cases;
}

} // namespace

TEST(RemoteClient, EachCommandActsAtTheNextPollAlsoWithTheScopeHidden)
{
    // Each round builds a fresh rig, so the hidden round does not inherit settings from the
    // visible one.
    for (const bool hidden : {false, true}) {
        WindowRig rig;
        ClientRig c(rig);
        rig.form->show();
        rig.start();
        if (hidden) {
            // The scope is hidden through the remote command itself, and the table below is then
            // worked through without the window on screen.
            ASSERT_EQ(c.send(14, 0), 0);
            c.poll();
            ASSERT_FALSE(rig.form->isVisible());
        }
        for (const CommandCase &k : commandCases()) {
            ASSERT_EQ(c.send(k.command, k.argument), 0) << k.what;
            c.poll();
            EXPECT_TRUE(k.done(*rig.form, rig.g)) << k.what << (hidden ? " (hidden)" : "");
            // Read by the client process rather than through the rig's own mapping, so the cleared
            // slot is confirmed from the other side.
            EXPECT_EQ(c.clientRead("remote", 0), 0) << k.what;
        }
        // None of the commands in the table may show or hide the window as a side effect.
        EXPECT_EQ(rig.form->isVisible(), !hidden);
    }
}

TEST(RemoteClient, UnknownCommandsAndArgumentsDoNothingButClearTheCommand)
{
    WindowRig rig;
    ClientRig c(rig);
    rig.start();
    // Taken after the start, so that they hold the settings in force just before the first bad
    // command.
    const uint8_t att1 = rig.g.AttCh1, timeCode = rig.g.TimeCode;
    const int position = rig.form->TrackBar1->value();
    // The first entry names std::pair so that the element type can be deduced for the rest. The
    // arguments lie just outside the tables on both sides: volts/div ends at 7 and time/div at 14.
    // Commands 0, 15 and -1 lie outside the range 1 to 14.
    for (const auto &[command, argument] : {std::pair{1, 8}, {1, -1}, {3, 15}, {3, -1}, {0, 3}, {15, 1}, {-1, 1}}) {
        ASSERT_EQ(c.send(command, argument), 0);
        c.poll();
        EXPECT_EQ(c.clientRead("remote", 0), 0) << command << " " << argument;
    }
    EXPECT_EQ(rig.g.AttCh1, att1);
    EXPECT_EQ(rig.g.TimeCode, timeCode);
    EXPECT_EQ(rig.form->TrackBar1->value(), position);
}

TEST(RemoteClient, TheArgumentIsTheOneInTheBlockAtThePoll)
{
    WindowRig rig;
    ClientRig c(rig);
    rig.start();
    // The client sends 6 with 10 and then replaces the argument with 20 before any poll. The
    // slider ends at 20, so the argument is read when the command is taken, not remembered from
    // when it was sent. A client should therefore have the argument in place before it writes the
    // command.
    ASSERT_EQ(c.run({"send", "6", "10", "arg", "20"}), 0);
    c.poll();
    EXPECT_EQ(rig.form->TrackBar1->value(), 20);
}

TEST(RemoteClient, RunStartedAndStoppedFromOutsidePublishesEveryPass)
{
    WindowRig rig;
    ClientRig c(rig);
    rig.start();
    // Nothing has been published yet, so the data found after Run comes from Run.
    ASSERT_EQ(c.clientRead("dso", remote::kSlotPresent), 0);
    ASSERT_EQ(c.send(4, 1), 0);
    // Inside Run: the poll keeps firing; a position command acts, then a stop.
    int passes = 0;
    bool moved = false;
    // Called repeatedly from inside Run, which is still on the stack below the first poll. Pass 20
    // sends a position and pass 40 the stop, each with a nested poll of its own, because the outer
    // poll does not return before Run ends.
    rig.onPump = [&] {
        ++passes;
        if (passes == 20) {
            EXPECT_EQ(c.send(6, 33), 0);
            c.poll();
            moved = rig.form->TrackBar1->value() == 33;
        }
        if (passes == 40) {
            EXPECT_EQ(c.send(4, 0), 0);
            c.poll();
        }
        // A way out if the stop from outside has no effect: the test fails here and releases the
        // button itself instead of looping for ever.
        if (passes == 2000 && rig.form->SpeedButtonRun->isDown()) {
            ADD_FAILURE() << "Run was not stopped from outside";
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
    };
    c.poll(); // starts Run; returns when the stop has been acted on
    // The lambda refers to locals of this test and its pass numbers belong to this Run, so it is
    // taken off before the Single further down.
    rig.onPump = nullptr;
    EXPECT_TRUE(moved);
    EXPECT_FALSE(rig.form->SpeedButtonRun->isDown());
    EXPECT_FALSE(rig.form->runActive());
    EXPECT_GT(rig.published, 1);
    EXPECT_EQ(c.run({"data", "0"}), 0);
    // The demo's samples: not all alike.
    QStringList out;
    QStringList steps{"read", "dso"};
    // Takes 64 samples, 16 apart, so they reach up to offset 1008 of the channel. More than two
    // different values among them rule out a flat or two-level block.
    for (int i = 0; i < 64; ++i)
        steps << QString::number(remote::kSlotSamples1 + i * 16);
    ASSERT_EQ(c.run(steps, &out), 0);
    out.removeDuplicates();
    EXPECT_GT(out.size(), 2);
    // Both channels come from one acquisition and must carry the same rate.
    EXPECT_EQ(c.clientRead("dso", remote::kSlotRate1), c.clientRead("dso", remote::kSlotRate2));

    // Single: exactly one acquisition.
    const int before = rig.published;
    // The client empties the published data before asking for the Single, so the present flag read
    // at the end can only have been set by this acquisition.
    ASSERT_EQ(c.run({"zero-data", "send", "5", "1"}), 0);
    c.poll();
    EXPECT_EQ(rig.published, before + 1);
    EXPECT_EQ(c.clientRead("dso", remote::kSlotPresent), 1);
}

TEST(RemoteClient, SettingsReachThePublishedBlock)
{
    WindowRig rig;
    ClientRig c(rig);
    rig.start();
    // CH1 15V, CH2 5mV, 100ms/div: one Single publishes them.
    ASSERT_EQ(c.run({"send", "1", "0"}), 0);
    // The block holds a single command, so each one is polled before the next is sent. Two sends
    // in a row would leave only the second to be acted on.
    c.poll();
    ASSERT_EQ(c.run({"send", "2", "7"}), 0);
    c.poll();
    ASSERT_EQ(c.run({"send", "5", "1"}), 0);
    c.poll();
    QStringList out;
    ASSERT_EQ(c.run({"read", "dso", "1", "4100", "2", "4101"}, &out), 0);
    // The slots are asked for in the order 1, 4100, 2, 4101, which gives CH2 before CH1 in both
    // pairs: 5mV is 40 and 15V is 120000 in full-scale millivolts. The zero lines are taken from
    // the running rig, as 255 minus the stored value.
    EXPECT_EQ(out, (QStringList{"40", "120000", QString::number(255 - rig.g.ZeroCh2),
                                QString::number(255 - rig.g.ZeroCh1)}));
}

TEST(RemoteClient, SpectrumModeTakesThePairedRange)
{
    WindowRig rig;
    ClientRig c(rig);
    rig.start();
    rig.form->SpectrumButton->setDown(true);
    // The handler is called by hand after the button is set down, and the assertion below makes
    // sure spectrum mode is really on before the command is sent.
    rig.form->fft1Click();
    ASSERT_TRUE(rig.g.SpectrumMode);
    ASSERT_EQ(c.send(3, 6), 0); // "1ms"
    c.poll();
    const int row = timeBaseIndex("1ms");
    // The entry for a row can be null, so it is checked before the button is dereferenced. The
    // same row number serves the range buttons and the time base table.
    ASSERT_NE(rig.form->RangeButtons[row], nullptr);
    EXPECT_TRUE(rig.form->RangeButtons[row]->isDown());
    // The acquisition must follow the range as well: the time code has to be the one from the same
    // table row, not just the button pressed.
    EXPECT_EQ(rig.g.TimeCode, kTimeBaseRows[row].timeCode);
}

TEST(RemoteClient, ShowTheScopeBesideTheRecorder)
{
    WindowRig rig;
    ClientRig c(rig);
    int recorderShown = 0;
    // Stands in for the recorder window: the scope's call to show it is only counted.
    rig.entries.recorderShow = [&] { ++recorderShown; };
    rig.form->show();
    rig.start();
    // Switches to the recorder, which hides the scope. Command 14 then has to bring the scope back
    // from that state, not just from a hide of its own making.
    rig.form->SpeedButton27Click();
    ASSERT_EQ(recorderShown, 1);
    ASSERT_FALSE(rig.form->isVisible());
    ASSERT_EQ(c.send(14, 1), 0);
    c.poll();
    EXPECT_TRUE(rig.form->isVisible());
    ASSERT_EQ(c.send(14, 0), 0);
    c.poll();
    EXPECT_FALSE(rig.form->isVisible());
}

TEST(RemoteClient, ACommandSentDuringACalibrationActsAfterItWithTheSameResults)
{
    // The calibration by itself first, for its results.
    QStringList alone;
    CalOffsetSet offsets;
    {
        // The reference run lives in its own block, so its rig is gone before the second one is
        // built. Both rigs start from the same ini settings, which is what makes their logs and
        // offsets comparable.
        testsupport::CalibrationRig rig(testsupport::iniToCalibrate());
        rig.start();
        alone = rig.log();
        offsets = rig.g.CalOffsets;
    }
    testsupport::CalibrationRig rig(testsupport::iniToCalibrate());
    ClientRig c(rig);
    bool sent = false;
    int waitingPolls = 0;
    rig.onPump = [&] {
        // The pump also runs outside the calibration. Sending there would let the command act at
        // once and miss the case under test.
        if (!rig.g.Calibrating)
            return;
        if (!sent) {
            sent = c.send(6, 50) == 0;
            // Inside a lambda this assertion leaves only the lambda, not the test. That is why the
            // flag is asserted again after the start.
            ASSERT_TRUE(sent);
        }
        // Polls under the calibration leave the command waiting.
        if (waitingPolls < 3) {
            c.poll();
            ++waitingPolls;
            // The command code must still stand in slot 0: a poll that cleared it during the
            // calibration would lose the command, as nothing sends it again.
            EXPECT_EQ(c.box.slot(0), 6);
        }
    };
    rig.start();
    rig.onPump = nullptr;
    ASSERT_TRUE(sent);
    // An identical log and identical offsets show that neither the waiting command nor the extra
    // polls disturbed the calibration.
    EXPECT_EQ(rig.log(), alone);
    EXPECT_EQ(rig.g.CalOffsets, offsets);
    // The start has returned and the command has still not acted. It takes the poll below to carry
    // it out.
    EXPECT_NE(rig.form->TrackBar1->value(), 50);
    c.poll();
    EXPECT_EQ(c.clientRead("remote", 0), 0);
    EXPECT_EQ(rig.form->TrackBar1->value(), 50);
}

TEST(RemoteClient, LeftoversOfEverySizeAreUsedGrownAndCleared)
{
    struct Case
    {
        int bytes;
        int fill;
    };
    // An empty block, one smaller than either block needs, and one larger than both. With 100
    // bytes of 0x11 the command slot would read 0x11111111, which is no known command, so it too
    // has to end as zero after the poll.
    for (const Case k : {Case{0, 0}, Case{100, 0x11}, Case{80000, 0x22}}) {
        const std::string dsoName = uniqueName("ldso"), remoteName = uniqueName("lvsa");
        const QString bytes = QString::number(k.bytes), fill = QString::number(k.fill);
        ASSERT_EQ(client(dsoName, remoteName, {"make", "dso", bytes, fill, "make", "remote", bytes, fill}), 0);
        // Only the 80000-byte leftover gets a command. It must survive the opening, which zeroes
        // the published part of the DSO block but not a waiting command, and act at the first poll
        // below.
        if (k.bytes >= remote::kRemoteBlockSize) { // a command waits in the leftover
            ASSERT_EQ(client(dsoName, remoteName, {"send", "6", "50"}), 0);
        }
        {
            platform::SharedBlock dso(dsoName, remote::kDsoBlockSize);
            platform::SharedBlock box(remoteName, remote::kRemoteBlockSize);
            ASSERT_EQ(remote::openShareBlocks(dso, box).state, remote::ShareBlocksOpened::Open) << k.bytes;
            EXPECT_FALSE(dso.created());
            QStringList out;
            ASSERT_EQ(client(dsoName, remoteName, {"size", "dso", "size", "remote"}, &out), 0);
            // Opening grows a block that is too small and leaves a larger one at its size: 100
            // bytes become the full block, 80000 stay 80000.
            EXPECT_EQ(out.value(0).toInt(), std::max(k.bytes, remote::kDsoBlockSize)) << k.bytes;
            EXPECT_EQ(out.value(1).toInt(), std::max(k.bytes, remote::kRemoteBlockSize)) << k.bytes;
            // The published slots are zero, the tail keeps what it held.
            const QString lastPublished = QString::number(4 * remote::kPublishedSlots - 1);
            EXPECT_EQ(client(dsoName, remoteName, {"bytes", "dso", "0", lastPublished, "0"}), 0) << k.bytes;
            if (k.bytes > 4 * remote::kPublishedSlots) {
                EXPECT_EQ(client(dsoName, remoteName,
                                 {"bytes", "dso", QString::number(4 * remote::kPublishedSlots),
                                  QString::number(remote::kDsoBlockSize - 1), fill}),
                          0);
            }

            WindowRig rig;
            rig.start();
            // Declared after the form and the command block it uses, so it is destroyed before
            // both. Everything in this scope has to go before the names are checked below.
            TFormx1 remoteWindow(*rig.form, box);
            remoteWindow.FormCreate();
            remoteWindow.Timer1.fire();
            QCoreApplication::processEvents();
            EXPECT_EQ(box.slot(0), 0);
            if (k.bytes >= remote::kRemoteBlockSize) {
                EXPECT_EQ(rig.form->TrackBar1->value(), 50) << k.bytes;
            }
        }
        // The last of our holders let go: the names are gone.
        EXPECT_EQ(client(dsoName, remoteName, {"size", "dso"}), 2) << k.bytes;
        EXPECT_EQ(client(dsoName, remoteName, {"size", "remote"}), 2) << k.bytes;
    }
}

TEST(RemoteClient, PublishingNeverTouchesTheTailOfTheBlock)
{
    const std::string dsoName = uniqueName("tdso"), remoteName = uniqueName("tvsa");
    // The whole DSO block is filled with 165 before the scope opens it, so any byte changed by the
    // opening or by a publication shows up in the tail.
    ASSERT_EQ(client(dsoName, remoteName, {"make", "dso", "40000", "165", "make", "remote", "400"}), 0);
    WindowRig rig;
    platform::SharedBlock dso(dsoName, remote::kDsoBlockSize);
    platform::SharedBlock box(remoteName, remote::kRemoteBlockSize);
    ASSERT_EQ(remote::openShareBlocks(dso, box).state, remote::ShareBlocksOpened::Open);
    rig.entries.SaveShareData = [&] {
        ++rig.published; // counted for the Run the rig stops
        remote::publishShareData(rig.g, dso);
    };
    rig.start();
    rig.run(3);
    EXPECT_EQ(client(dsoName, remoteName, {"data", "0"}), 0);
    // The 8199 published slots of four bytes end at 32795. The remaining bytes, up to 39999, must
    // still hold the fill after the acquisitions.
    EXPECT_EQ(client(dsoName, remoteName, {"bytes", "dso", "32796", "39999", "165"}), 0);
}

TEST(RemoteClient, AnUnopenableNameIsACreationFailure)
{
    // A shared memory name may not contain further slashes after the first, so the system refuses
    // this one. The result must be Failed, which is kept apart from NoRemote, the answer when
    // another user or another copy has the blocks.
    platform::SharedBlock dso("/no/such/folder", remote::kDsoBlockSize);
    platform::SharedBlock box(uniqueName("uvsa"), remote::kRemoteBlockSize);
    EXPECT_EQ(remote::openShareBlocks(dso, box).state, remote::ShareBlocksOpened::Failed);
    // The command block is not made after a failed DSO block.
    EXPECT_FALSE(box.isOpen());
}

TEST(RemoteClient, AnOwnBlockOpenToAllIsUsedAndNarrowedToItsOwner)
{
    const std::string dsoName = uniqueName("wdso"), remoteName = uniqueName("wvsa");
    // The leftovers belong to this user but are open to everyone with mode 0666, as an earlier
    // program could have left them.
    ASSERT_EQ(client(dsoName, remoteName,
                     {"make", "dso", "40000", "0", "chmod", "dso", "0666", "make", "remote", "400", "0", "chmod",
                      "remote", "0666"}),
              0);
    WindowRig rig;
    platform::SharedBlock dso(dsoName, remote::kDsoBlockSize);
    platform::SharedBlock box(remoteName, remote::kRemoteBlockSize);
    const remote::ShareBlocksOpened opened = remote::openShareBlocks(dso, box);
    ASSERT_EQ(opened.state, remote::ShareBlocksOpened::Open);
    // Narrowing the mode needs no word to the user. A notice is expected only when remote control
    // is given up.
    EXPECT_TRUE(opened.notice.isEmpty());
    QStringList out;
    ASSERT_EQ(client(dsoName, remoteName, {"mode", "dso", "mode", "remote"}, &out), 0);
    EXPECT_EQ(out, (QStringList{"600", "600"}));
    rig.start();
    TFormx1 remoteWindow(*rig.form, box);
    remoteWindow.FormCreate();
    // Mode 600 still lets the owner's own programs in, so the client can send commands after the
    // narrowing.
    ASSERT_EQ(client(dsoName, remoteName, {"send", "6", "44"}), 0);
    remoteWindow.Timer1.fire();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.form->TrackBar1->value(), 44);
}

// Another user's blocks: the scope runs on without remote control, says
// which block is whose, that it may be left over and how it is freed, and
// leaves their blocks as they were. The owner check is stood in for (our own
// blocks taken for someone else's) and, where this process can start the
// client under another uid, done for real.
TEST(RemoteClient, AnotherUsersBlocksLeaveTheScopeWithoutRemoteControl)
{
    struct Case
    {
        const char *what;
        bool dsoForeign, remoteForeign, realUser;
    };
    const Case cases[] = {
        {"both stood in for", true, true, false},
        {"the DSO block stood in for", true, false, false},
        {"the command block stood in for", false, true, false},
        {"both made by nobody", true, true, true},
    };
    const uid_t me = ::geteuid();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const std::string dsoName = uniqueName("fdso"), remoteName = uniqueName("fvsa");
        QStringList make;
        // The steps are collected first, so that the same list can be run either as this user or
        // as nobody.
        if (k.dsoForeign)
            make << "make" << "dso" << "40000" << "0" << "chmod" << "dso" << "0644";
        if (k.remoteForeign)
            make << "make" << "remote" << "400" << "0" << "chmod" << "remote" << "0666";
        if (k.realUser) {
            const int made = clientAsNobody(dsoName, remoteName, make);
            // Only this case is skipped. The stood-in cases need no special rights and have
            // already run.
            if (made == -3) {
                std::cout << "[ SKIPPED  ] " << k.what << ": needs root to start a client as nobody\n";
                continue;
            }
            ASSERT_EQ(made, 0);
        } else {
            ASSERT_EQ(client(dsoName, remoteName, make), 0);
        }
        // The notice names the user who really owns the block. In the stood-in cases that is this
        // process's user, not the made-up uid me + 1 that the block is told to expect.
        const QString owner = k.realUser ? userName(65534) : userName(me);

        WindowRig rig;
        platform::SharedBlock dso(dsoName, remote::kDsoBlockSize);
        platform::SharedBlock box(remoteName, remote::kRemoteBlockSize);
        // The expected owner has to be set before the opening, which is where it is compared.
        if (!k.realUser) {
            if (k.dsoForeign)
                dso.setExpectedOwner(me + 1);
            if (k.remoteForeign)
                box.setExpectedOwner(me + 1);
        }
        const remote::ShareBlocksOpened opened = remote::openShareBlocks(dso, box);
        // One foreign block is enough to give up both. A scope that published data but took no
        // commands, or the reverse, would be half a remote control, so neither block may stay
        // open.
        ASSERT_EQ(opened.state, remote::ShareBlocksOpened::NoRemote);
        EXPECT_FALSE(dso.isOpen());
        EXPECT_FALSE(box.isOpen());
        // The message shows the name without its leading slash, hence mid(1). The paths for the rm
        // line keep it, because it joins the name to /dev/shm.
        const QString dsoLine = QStringLiteral("The shared memory \"%1\" belongs to the user \"%2\".")
                                    .arg(QString::fromStdString(dsoName).mid(1), owner);
        const QString boxLine = QStringLiteral("The shared memory \"%1\" belongs to the user \"%2\".")
                                    .arg(QString::fromStdString(remoteName).mid(1), owner);
        QStringList lines, paths;
        if (k.dsoForeign) {
            lines << dsoLine;
            paths << QStringLiteral("/dev/shm") + QString::fromStdString(dsoName);
        }
        if (k.remoteForeign) {
            lines << boxLine;
            paths << QStringLiteral("/dev/shm") + QString::fromStdString(remoteName);
        }
        // Whose, that they may be a killed copy's leftovers, and what frees them.
        const bool both = paths.size() == 2;
        lines << QStringLiteral("%1 may be in use by that user's copy of the program, or left over from one that "
                                "was killed. When no copy of theirs runs, that user or root frees %2 with:")
                     .arg(both ? QStringLiteral("They") : QStringLiteral("It"),
                          both ? QStringLiteral("them") : QStringLiteral("it"))
              << QStringLiteral("rm ") + paths.join(QLatin1Char(' '))
              << QStringLiteral("The oscilloscope runs without remote control.");
        EXPECT_EQ(opened.notice, lines.join(QLatin1Char('\n')));

        // The scope works as usual; its polls and publications reach no block.
        rig.entries.SaveShareData = [&] {
            ++rig.published;
            // The block is closed here. Publishing into it has to be harmless, since the scope
            // goes on acquiring without remote control.
            remote::publishShareData(rig.g, dso);
        };
        rig.start();
        TFormx1 remoteWindow(*rig.form, box);
        remoteWindow.FormCreate();
        if (k.remoteForeign) {
            // A command is put into the foreign block on purpose. If the poll read it, the slider
            // would move to 50, which the check after the poll excludes.
            ASSERT_EQ(client(dsoName, remoteName, {"send", "6", "50"}), 0);
        }
        rig.run(3);
        remoteWindow.Timer1.fire();
        QCoreApplication::processEvents();
        EXPECT_GE(rig.published, 3);
        EXPECT_NE(rig.form->TrackBar1->value(), 50);

        // Theirs as they made them: size, mode, content; ours not left behind.
        QStringList out;
        if (k.dsoForeign) {
            ASSERT_EQ(client(dsoName, remoteName, {"size", "dso", "mode", "dso", "read", "dso", "8198"}, &out), 0);
            // Slot 8198 is the present flag. It was made as 0 and stays 0 although at least three
            // acquisitions ran, and the mode is not narrowed as it would be for an own block.
            EXPECT_EQ(out, (QStringList{"40000", "644", "0"}));
        } else {
            // The client answers 2 for a name that does not exist, so this side of the pair must
            // not be left behind when the other one is foreign.
            EXPECT_EQ(client(dsoName, remoteName, {"size", "dso"}), 2);
        }
        if (k.remoteForeign) {
            ASSERT_EQ(client(dsoName, remoteName, {"size", "remote", "mode", "remote", "read", "remote", "0"}, &out),
                      0);
            // The 6 in slot 0 is the command sent above, still waiting: the poll neither acted on
            // it nor cleared it.
            EXPECT_EQ(out, (QStringList{"400", "666", "6"}));
        } else {
            EXPECT_EQ(client(dsoName, remoteName, {"size", "remote"}), 2);
        }
        ::shm_unlink(dsoName.c_str());
        ::shm_unlink(remoteName.c_str());
    }
}

// Another program cuts a block short while the scope runs: the next poll or
// publication grows it back first and goes on, whatever the cut left.
TEST(RemoteClient, ABlockCutShortBetweenPollsOrPublicationsIsGrownBack)
{
    struct Case
    {
        int cut;
        bool commandBeforeCut;
        int position; // TrackBar1 after the poll
    };
    // With the command sent before the cut, the result depends on which bytes survive, as growing
    // back fills with zeros. Cut to 0, the command is lost. Cut to 4, command 6 is left but its
    // argument reads 0, so the slider goes to 0. Cut to 8 or 399, both slots survive and the
    // slider goes to 50. Without a command before the cut, it is sent after the block has grown
    // back and reaches 50 in each case.
    for (const Case k : {Case{0, false, 50}, Case{6, false, 50}, Case{200, false, 50}, Case{0, true, 0},
                         Case{4, true, 0}, Case{8, true, 50}, Case{399, true, 50}}) {
        SCOPED_TRACE(k.cut);
        WindowRig rig;
        ClientRig c(rig);
        rig.start();
        // Gives the slider a known start, so that the expected 0 does not depend on the loaded
        // settings.
        rig.form->TrackBar1->setValue(0);
        rig.form->TrackBar1Change();
        if (k.commandBeforeCut) {
            ASSERT_EQ(c.send(6, 50), 0);
        }
        ASSERT_EQ(c.run({"truncate", "remote", QString::number(k.cut)}), 0);
        // Touching a mapped page that lies wholly past the end of the object raises SIGBUS, so the
        // poll has to restore the size before it reads slot 0.
        c.poll(); // no SIGBUS
        // Slot 99 covers bytes 396 to 399, the end of a 400-byte block. The client can read it
        // only if the whole size is back.
        EXPECT_EQ(c.clientRead("remote", 99), 0) << "grown back to its whole size";
        if (!k.commandBeforeCut) {
            ASSERT_EQ(c.send(6, 50), 0);
            c.poll();
        }
        EXPECT_EQ(rig.form->TrackBar1->value(), k.position);
        EXPECT_EQ(c.clientRead("remote", 0), 0);
        // Commands go on.
        ASSERT_EQ(c.send(6, -20), 0);
        c.poll();
        EXPECT_EQ(rig.form->TrackBar1->value(), -20);
    }

    // The cuts fall at nothing, near the start, in the middle of the samples, exactly behind the
    // published slots, and one byte short of the full size.
    for (const int cut : {0, 100, 20000, 32796, 39999}) {
        SCOPED_TRACE(cut);
        WindowRig rig;
        ClientRig c(rig);
        rig.start();
        // Cut before each of two publications.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(c.run({"truncate", "dso", QString::number(cut)}), 0);
            rig.run(1);
        }
        QStringList out;
        ASSERT_EQ(c.run({"size", "dso"}, &out), 0);
        EXPECT_EQ(out.value(0).toInt(), remote::kDsoBlockSize);
        EXPECT_EQ(c.clientRead("dso", remote::kSlotPresent), 1);
        QStringList steps{"read", "dso"};
        // A step of 97 picks 43 samples spread over the channel, from 0 to 4074, without asking
        // the client for all 4096.
        for (int i = 0; i < InstrumentGlobals::kHalf; i += 97)
            steps << QString::number(remote::kSlotSamples1 + i);
        ASSERT_EQ(c.run(steps, &out), 0);
        QStringList want;
        for (int i = 0; i < InstrumentGlobals::kHalf; i += 97)
            want << QString::number(rig.g.Samples[InstrumentGlobals::kHalf + i]);
        EXPECT_EQ(out, want);
    }
}

// Two copies of the program for one user: the first started serves the
// blocks; the second says so and uses neither, so every command goes to the
// first and only the first publishes. Once the first has ended, a copy
// started then serves.
TEST(RemoteClient, ASecondCopyLeavesRemoteControlWithTheFirst)
{
    const std::string dsoName = uniqueName("2dso"), remoteName = uniqueName("2vsa");
    struct Copy
    {
        // Building a copy does not open its blocks. The test calls openShareBlocks itself, between
        // construction and start, so that it can look at the result.
        Copy(const std::string &dsoName, const std::string &remoteName)
            : dso(dsoName, remote::kDsoBlockSize), box(remoteName, remote::kRemoteBlockSize)
        {
        }
        void start()
        {
            rig.entries.SaveShareData = [this] {
                ++rig.published;
                remote::publishShareData(rig.g, dso);
            };
            rig.start();
            remoteWindow = std::make_unique<TFormx1>(*rig.form, box);
            remoteWindow->FormCreate();
        }
        void poll()
        {
            remoteWindow->Timer1.fire();
            QCoreApplication::processEvents();
        }
        // Declared first and so destroyed last: the remote window goes before the command block
        // and the form it works on, and the blocks go before the rig whose callback writes to
        // them.
        WindowRig rig;
        platform::SharedBlock dso, box;
        std::unique_ptr<TFormx1> remoteWindow;
    };
    // Held by pointer so that the test can end this copy while the second is still there.
    auto first = std::make_unique<Copy>(dsoName, remoteName);
    const remote::ShareBlocksOpened firstOpened = remote::openShareBlocks(first->dso, first->box);
    ASSERT_EQ(firstOpened.state, remote::ShareBlocksOpened::Open);
    EXPECT_TRUE(firstOpened.notice.isEmpty());
    first->start();

    Copy second(dsoName, remoteName);
    // The first copy still holds the blocks. The second gets NoRemote as it would for a foreign
    // block, but with a notice that speaks of a running copy instead of an owner.
    const remote::ShareBlocksOpened secondOpened = remote::openShareBlocks(second.dso, second.box);
    ASSERT_EQ(secondOpened.state, remote::ShareBlocksOpened::NoRemote);
    EXPECT_EQ(secondOpened.notice,
              QStringLiteral("Another copy of the program is running and serves the shared memory \"%1\" and "
                             "\"%2\".\nRemote control stays with that copy.\n"
                             "The oscilloscope runs without remote control.")
                  .arg(QString::fromStdString(dsoName).mid(1), QString::fromStdString(remoteName).mid(1)));
    EXPECT_FALSE(second.dso.isOpen());
    EXPECT_FALSE(second.box.isOpen());
    second.start();
    // The second's own settings after its start. They must not move while commands go to the
    // first.
    const uint8_t secondTimeCode = second.rig.g.TimeCode;
    const int secondPosition = second.rig.form->TrackBar1->value();

    // Whichever copy polls first: every command is the first's.
    struct Command
    {
        int32_t command, argument;
        const char *timeDiv; // the first's time/div after it
        int position;        // the first's CH1 position after it
    };
    // Each row gives the whole expected state, not just what its command changes: after 3 10 the
    // time/div stays at 50us through both position commands.
    const Command commands[] = {{3, 8, "0.2ms", 0}, {3, 10, "50us", 0}, {6, 50, "50us", 50}, {6, -20, "50us", -20}};
    first->rig.form->TrackBar1->setValue(0);
    first->rig.form->TrackBar1Change();
    bool secondFirst = true;
    for (const Command &k : commands) {
        SCOPED_TRACE(std::to_string(k.command) + "," + std::to_string(k.argument));
        ASSERT_EQ(client(dsoName, remoteName, {"send", QString::number(k.command), QString::number(k.argument)}), 0);
        // The order of the two polls changes with every command, so the second gets the chance to
        // take the first and third commands before the first copy looks.
        if (secondFirst)
            second.poll();
        first->poll();
        if (!secondFirst)
            second.poll();
        secondFirst = !secondFirst;
        EXPECT_TRUE(timeDiv(*first->rig.form, k.timeDiv)->isDown());
        EXPECT_EQ(first->rig.form->TrackBar1->value(), k.position);
        EXPECT_EQ(second.rig.g.TimeCode, secondTimeCode);
        EXPECT_EQ(second.rig.form->TrackBar1->value(), secondPosition);
    }

    // The second's acquisitions reach no block; the first's do.
    ASSERT_EQ(client(dsoName, remoteName, {"zero-data"}), 0);
    // The data was zeroed just before, so a present flag of 1 now could only come from these two
    // acquisitions of the second copy.
    second.rig.run(2);
    QStringList out;
    ASSERT_EQ(client(dsoName, remoteName, {"read", "dso", QString::number(remote::kSlotPresent)}, &out), 0);
    EXPECT_EQ(out, QStringList{"0"});
    first->rig.run(1);
    ASSERT_EQ(client(dsoName, remoteName, {"read", "dso", QString::number(remote::kSlotPresent)}, &out), 0);
    EXPECT_EQ(out, QStringList{"1"});

    // The first ends; a copy started afterwards serves.
    first.reset();
    // The second copy is still alive here but holds neither block, so it does not stand in the way
    // of a new copy.
    Copy third(dsoName, remoteName);
    EXPECT_EQ(remote::openShareBlocks(third.dso, third.box).state, remote::ShareBlocksOpened::Open);
}
