// Remote commands while the recorder has the screen and the hardware: one
// instrument acquires at a time, and the scope comes back sampling with what
// it shows.

#include "instruments/recorder/recorderrig.h"

#include "remote/remotecommand.h"
#include "remote/sharepublisher.h"
#include "remote/tformx1.h"
#include "scope/timebase.h"
#include "sharedmem/sharedblock.h"

#include <QCoreApplication>
#include <QSlider>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The recorder's rig with the command block polled by the remote window and
// every scope acquisition published.
struct RemoteRecorderRig
{
    RemoteRecorderRig()
        : box("/rmrec_" + std::to_string(::getpid()) + "_" + std::to_string(++counter), remote::kRemoteBlockSize)
        , dso("/rmdso_" + std::to_string(::getpid()) + "_" + std::to_string(counter), remote::kDsoBlockSize)
    {
        EXPECT_TRUE(box.open());
        EXPECT_TRUE(dso.open());
        r.scope.entries.SaveShareData = [this] {
            ++r.scope.published;
            remote::publishShareData(r.scope.g, dso);
        };
        remoteWindow = std::make_unique<TFormx1>(*r.scope.form, box);
        remoteWindow->FormCreate();
        r.scope.form->show();
    }
    ~RemoteRecorderRig() { remoteWindow->FormCloseQuery(); }

    // One command, taken at the next poll and acted on.
    void send(int32_t command, int32_t argument)
    {
        box.setSlot(1, argument);
        box.setSlot(0, command);
        remoteWindow->Timer1.fire();
        QCoreApplication::processEvents();
        EXPECT_EQ(box.slot(0), 0) << command;
    }
    void toRecorder(bool recording)
    {
        r.scope.form->SpeedButton27Click();
        ASSERT_TRUE(r.rec().isVisible());
        if (recording) {
            r.press(r.rec().SpeedButtonRun);
            for (int i = 0; i < 40; ++i)
                r.rec().FastTimer1Timer();
            ASSERT_TRUE(r.rec().recording());
        }
    }

    static inline int counter = 0;
    testsupport::RecorderRig r;
    platform::SharedBlock box;
    platform::SharedBlock dso;
    std::unique_ptr<TFormx1> remoteWindow;
};

enum class HandBack { Oscilloscope, SpectrumAnalyzer, RemoteShowScope };

struct HandBackCase
{
    bool recording;
    HandBack way;
    const char *what;
};

TEST(RemoteRecorder, SettingsSentWhileTheRecorderHoldsTheHardwareAreWhatTheScopeSamplesWithWhenItComesBack)
{
    const HandBackCase cases[] = {
        {false, HandBack::Oscilloscope, "idle, Oscilloscope"},
        {true, HandBack::Oscilloscope, "recording, Oscilloscope"},
        {true, HandBack::RemoteShowScope, "recording, remote show-scope"},
        {false, HandBack::SpectrumAnalyzer, "idle, Spectrum Analyzer"},
        {true, HandBack::SpectrumAnalyzer, "recording, Spectrum Analyzer"},
    };
    for (const HandBackCase &k : cases) {
        SCOPED_TRACE(k.what);
        RemoteRecorderRig t;
        auto &g = t.r.scope.g;
        TForm1 &scope = *t.r.scope.form;
        const int ms1 = timeBaseIndex("1ms"), ms20 = timeBaseIndex("20ms");
        scope.timeBaseClick(ms1);
        t.send(remote::rcSingle, 1);
        ASSERT_EQ(t.dso.slot(remote::kSlotRate2), 125000);
        const bool triggerOn = g.TrigOff == 0;
        t.toRecorder(k.recording);
        const uint8_t timeCode = g.TimeCode, trigOff = g.TrigOff, att1 = g.AttCh1;
        const Coupling coupling1 = g.CouplingCh1;

        t.send(remote::rcTimeDiv, 2);      // 20ms
        t.send(remote::rcCh1VoltsDiv, 3);  // 0.5V
        t.send(remote::rcCh1Coupling, 0);  // AC
        t.send(remote::rcTrigger, triggerOn ? 0 : 1);
        t.send(remote::rcCh1Position, 40); // shared by the two
        // The recorder's settings stay as they were.
        EXPECT_EQ(g.TimeCode, timeCode);
        EXPECT_EQ(g.TrigOff, trigOff);
        EXPECT_EQ(g.AttCh1, att1);
        EXPECT_EQ(g.CouplingCh1.AC, coupling1.AC);
        EXPECT_EQ(g.CouplingCh1.NotGnd, coupling1.NotGnd);
        EXPECT_EQ(t.r.rec().recording(), k.recording);
        EXPECT_EQ(t.r.rec().TrackBar1->value(), 40);
        EXPECT_EQ(scope.TrackBar1->value(), 40);
        // The scope shows them.
        EXPECT_TRUE(scope.TimeDivButtons[ms20]->isDown());
        EXPECT_TRUE(scope.VoltsCh1[4]->isDown());
        EXPECT_TRUE(scope.SpeedButton_ac1->isDown());
        EXPECT_TRUE((triggerOn ? scope.SpeedButton8 : scope.SpeedButton7)->isDown());

        switch (k.way) {
        case HandBack::Oscilloscope: t.r.press(t.r.rec().SpeedButton5); break;
        case HandBack::SpectrumAnalyzer: t.r.press(t.r.rec().SpeedButton7); break;
        case HandBack::RemoteShowScope: t.send(remote::rcShowScope, 1); break;
        }
        ASSERT_FALSE(t.r.rec().isVisible());
        ASSERT_TRUE(scope.isVisible());
        EXPECT_FALSE(t.r.rec().recording());
        if (k.way == HandBack::SpectrumAnalyzer) {
            ASSERT_TRUE(g.SpectrumMode);
            // The range paired with 20ms was shown before the switch; the
            // spectrum keeps its own.
            int range = -1;
            for (int i = 0; i < int(scope.RangeButtons.size()); ++i)
                if (scope.RangeButtons[i] && scope.RangeButtons[i]->isDown())
                    range = i;
            ASSERT_GE(range, 0);
            EXPECT_EQ(g.TimeCode, kTimeBaseRows[range].timeCode);
        } else {
            EXPECT_TRUE(scope.TimeDivButtons[ms20]->isDown());
            EXPECT_EQ(g.TimeCode, kTimeBaseRows[ms20].timeCode);
        }
        EXPECT_EQ(g.AttCh1, 13);
        EXPECT_EQ(g.CouplingCh1.AC, 1);
        EXPECT_EQ(g.TrigOff, triggerOn ? 64 : 0);
        EXPECT_EQ(scope.TrackBar1->value(), 40);

        // A Single publishes the rate the scope shows.
        if (k.way != HandBack::SpectrumAnalyzer) {
            const int before = t.r.scope.published;
            t.send(remote::rcSingle, 1);
            EXPECT_EQ(t.r.scope.published, before + 1);
            EXPECT_EQ(t.dso.slot(remote::kSlotRate2), 6250);
            EXPECT_EQ(t.dso.slot(remote::kSlotScale1), 4000);
        }
    }
}

TEST(RemoteRecorder, RunAndSingleSentWhileTheRecorderHoldsTheHardwareAreIgnored)
{
    for (const bool recording : {false, true})
        for (const int32_t command : {remote::rcRun, remote::rcSingle}) {
            SCOPED_TRACE(std::string(recording ? "recording, " : "idle, ") +
                         (command == remote::rcRun ? "Run" : "Single"));
            RemoteRecorderRig t;
            TForm1 &scope = *t.r.scope.form;
            t.toRecorder(recording);
            const int index = t.r.rec().store().sampleIndex;
            const uint8_t timeCode = t.r.scope.g.TimeCode;
            // Today's code would start the hidden scope's loop: end it.
            t.r.scope.onPump = [&] {
                if (scope.SpeedButtonRun->isDown()) {
                    ADD_FAILURE() << "the scope's Run started";
                    scope.SpeedButtonRun->setDown(false);
                    scope.SpeedButtonRunClick();
                }
            };
            const int published = t.r.scope.published;
            t.send(command, 1);
            t.r.scope.onPump = nullptr;
            EXPECT_EQ(t.r.scope.published, published);
            EXPECT_FALSE(scope.SpeedButtonRun->isDown());
            EXPECT_FALSE(scope.SpeedButtonSingle->isDown());
            EXPECT_FALSE(scope.runActive());
            EXPECT_EQ(t.r.scope.g.TimeCode, timeCode);
            EXPECT_EQ(t.r.rec().recording(), recording);
            EXPECT_EQ(t.r.rec().store().sampleIndex, index);
            EXPECT_FALSE(scope.isVisible());
        }
}

TEST(RemoteRecorder, ShowScopeWhileRecordingHandsTheHardwareBackAndKeepsTheRecord)
{
    RemoteRecorderRig t;
    testsupport::RecorderRig &r = t.r;
    t.toRecorder(true);
    const auto ch1 = r.rec().store().ch1;
    const int taken = r.rec().store().sampleIndex;

    t.send(remote::rcShowScope, 1);
    EXPECT_FALSE(r.rec().recording());
    EXPECT_FALSE(r.rec().isVisible());
    EXPECT_TRUE(r.scope.form->isVisible());
    EXPECT_FALSE(r.scope.form->isClosed());
    EXPECT_TRUE(r.rec().store().ch1 == ch1);
    EXPECT_EQ(r.rec().store().sampleIndex, taken);

    // With the scope up, the command does what it always did.
    t.send(remote::rcShowScope, 0);
    EXPECT_FALSE(r.scope.form->isVisible());
    EXPECT_FALSE(r.rec().isVisible());
    t.send(remote::rcShowScope, 1);
    EXPECT_TRUE(r.scope.form->isVisible());
    EXPECT_FALSE(r.rec().isVisible());
}

} // namespace
