/*
 * Tests the three remote-control parts without a window: decoding a command and argument into an
 * action, taking one command out of the shared mailbox, and writing a captured frame into the DSO
 * block. The decoder and the two lookup functions are called directly with tables of inputs and
 * expected results. The mailbox and publisher tests open real shared memory under fresh names,
 * then read single slots to see what was changed and what was left alone.
 */
#include "remote/remotecommand.h"
#include "remote/remotemailbox.h"
#include "remote/sharepublisher.h"
#include "scope/globals.h"
#include "sharedmem/sharedblock.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

using remote::RemoteAction;
using K = RemoteAction::Kind;

namespace {

std::string uniqueName(const char *tag)
{
    // The pid separates test processes running at the same time, the counter separates blocks
    // within one process.
    static int counter = 0;
    return "/rmtest_" + std::string(tag) + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

} // namespace

TEST(RemoteCommand, ArgumentsAreClampedOrIgnoredByTheTable)
{
    struct Case { int32_t command, argument; RemoteAction want; };
    // Out-of-range input is treated in two ways. Positions, trigger level, source and coupling are
    // clamped: 200 becomes 127, 255 becomes 254, coupling 9 becomes 2. Volts/div and time/div
    // arguments outside their tables give an empty action instead, as do unknown commands. The
    // switches differ too: Run takes 2 as off, while Trigger takes -7 as on.
    const Case cases[] = {
        {6, 200, {K::Ch1Position, 127, false}},
        {6, -300, {K::Ch1Position, -128, false}},
        {7, 5, {K::Ch2Position, 5, false}},
        {9, 255, {K::TrigLevel, 254, false}},
        {9, 0, {K::TrigLevel, 0, false}},
        {9, -5, {K::TrigLevel, 0, false}},
        {9, 1, {K::TrigLevel, 1, false}},
        {10, 7, {K::TrigSource, 2, false}},
        {10, -1, {K::TrigSource, 0, false}},
        {11, 0, {K::TrigEdge, 0, false}},
        {11, 3, {K::TrigEdge, 0, true}},
        {13, 2, {K::Ch2Coupling, 2, false}},
        {12, 9, {K::Ch1Coupling, 2, false}},
        {3, 12, {K::TimeDiv, 12, false}},
        {3, 14, {K::TimeDiv, 14, false}},
        {3, 15, {}},
        {3, -1, {}},
        {1, 8, {}},
        {1, 0, {K::Ch1VoltsDiv, 0, false}},
        {2, 7, {K::Ch2VoltsDiv, 7, false}},
        {4, 1, {K::Run, 0, true}},
        {4, 0, {K::Run, 0, false}},
        {4, 2, {K::Run, 0, false}},
        {5, 1, {K::Single, 0, true}},
        {8, 0, {K::Trigger, 0, false}},
        {8, -7, {K::Trigger, 0, true}},
        {14, 1, {K::ShowScope, 0, true}},
        {14, 0, {K::ShowScope, 0, false}},
        {0, 1, {}},
        {15, 1, {}},
        {-1, 1, {}},
        {INT32_MIN, INT32_MAX, {}},
        {6, INT32_MIN, {K::Ch1Position, -128, false}},
        {9, INT32_MAX, {K::TrigLevel, 254, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(remote::decodeRemoteCommand(c.command, c.argument), c.want) << c.command << " with " << c.argument;
}

TEST(RemoteMailbox, APollTakesTheCommandWithItsArgumentAndClearsSlotZero)
{
    platform::SharedBlock box(uniqueName("box"), remote::kRemoteBlockSize);
    ASSERT_TRUE(box.open());
    // Command 6 is valid, command 1 gets the out-of-range argument 8, and 0, 15 and -1 are no
    // commands. Slot 0 must end at zero in each case, or a rejected command would be met again at
    // every poll.
    for (const int32_t command : {6, 1, 0, 15, -1}) {
        box.setSlot(1, command == 1 ? 8 : 200);
        box.setSlot(0, command);
        box.setSlot(2, 99);
        const RemoteAction a = remote::takeRemoteCommand(box);
        EXPECT_EQ(box.slot(0), 0) << command;
        EXPECT_EQ(box.slot(1), command == 1 ? 8 : 200) << "the argument is left alone";
        EXPECT_EQ(box.slot(2), 99);
        EXPECT_EQ(a.kind, command == 6 ? K::Ch1Position : K::None) << command;
    }
    // Nothing waiting: nothing done.
    EXPECT_EQ(remote::takeRemoteCommand(box).kind, K::None);
}

TEST(SharePublisher, RatesAndScalesFollowTheTables)
{
    const std::pair<uint8_t, int32_t> rates[] = {
        {0x00, 50000000}, {0x20, 25000000}, {0x5E, 12500000}, {0x55, 6250000}, {0x5C, 2500000},
        {0x5A, 1250000},  {0x59, 625000},   {0x58, 250000},   {0x52, 125000},  {0x51, 62500},
        {0x50, 25000},    {0x42, 12500},    {0x41, 6250},     {0x40, 2500},    {0x5D, 1250},
        {0x01, 0},        {0xFF, 0},
    };
    for (const auto &[code, rate] : rates) {
        EXPECT_EQ(remote::sampleRateFor(code, false), rate) << int(code);
        // With the second argument true the code is not consulted: even the unknown 0x01 and 0xFF
        // give 1 GS/s.
        EXPECT_EQ(remote::sampleRateFor(code, true), 1000000000) << int(code);
    }
    // Full scale is eight times the volts/div: code 6 is 5 mV, so 40 mV, and code 27 is 15 V, so
    // 120000 mV. Unknown codes give 0.
    const std::pair<uint8_t, int32_t> scales[] = {{6, 40},       {22, 120},   {14, 400},    {30, 1200},
                                                  {13, 4000},    {29, 12000}, {11, 40000},  {27, 120000},
                                                  {0, 0},        {7, 0},      {255, 0}};
    for (const auto &[code, mv] : scales)
        EXPECT_EQ(remote::fullScaleMillivolts(code), mv) << int(code);
}

TEST(SharePublisher, TheBlockCarriesBothChannelsInOrderAndTheTailIsUntouched)
{
    platform::SharedBlock dso(uniqueName("dso"), remote::kDsoBlockSize);
    ASSERT_TRUE(dso.open());
    dso.fill(remote::kPublishedSlots, 10000, 0x5A5A5A5A); // bytes 32796..39999
    InstrumentGlobals g;
    held(g.AttCh1) = 6;  // 5mV
    held(g.AttCh2) = 27; // 15V
    g.ZeroCh1 = 100;
    g.ZeroCh2 = 30;
    held(g.GsMode) = true;
    g.Samples.assign(InstrumentGlobals::kSampleCount, 0);
    for (int i = 0; i < InstrumentGlobals::kFrameSize; ++i)
        g.Samples[i] = i % 256;
    EXPECT_EQ(dso.slot(remote::kSlotPresent), 0);
    remote::publishShareData(g, dso);
    EXPECT_EQ(dso.slot(0), 1000000000);
    EXPECT_EQ(dso.slot(4099), 1000000000);
    // CH2 comes first in the block: slots 1 and 2 hold its scale and zero line, slots 4100 and
    // 4101 those of CH1. Zero lines are stored mirrored, so 30 is published as 225.
    EXPECT_EQ(dso.slot(1), 120000);
    EXPECT_EQ(dso.slot(4100), 40);
    EXPECT_EQ(dso.slot(2), 255 - 30);
    EXPECT_EQ(dso.slot(4101), 255 - 100);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(dso.slot(3 + i), i % 256) << i;
        ASSERT_EQ(dso.slot(4102 + i), (4096 + i) % 256) << i;
    }
    EXPECT_EQ(dso.slot(8198), 1);
    for (std::size_t s = remote::kPublishedSlots; s < dso.slotCount(); ++s)
        ASSERT_EQ(dso.slot(s), 0x5A5A5A5A) << s;

    // A short sample buffer publishes zeros where it has none, never reads past it.
    g.Samples.assign(10, 3);
    // GsMode has to be off here, since with it on the rate would be 1000000000 whatever TimeCode
    // holds.
    held(g.GsMode) = false;
    held(g.TimeCode) = 0x77; // outside the time base's table
    remote::publishShareData(g, dso);
    EXPECT_EQ(dso.slot(0), 0);
    EXPECT_EQ(dso.slot(3 + 9), 3);
    // This slot held 10 from the first publication, so the zero shows that missing samples
    // overwrite old data rather than leave it standing.
    EXPECT_EQ(dso.slot(3 + 10), 0);
    EXPECT_EQ(dso.slot(4102), 0);
}
