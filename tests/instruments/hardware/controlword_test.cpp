/*
 * Checks how the instrument's settings in the globals become bits on the parallel port: two 16-bit
 * control words, serial DAC loads, the reset handshake and the power pulse. The tests set fields,
 * call one hardware routine and compare the outcome at one of two levels, the raw port accesses
 * kept by the recording port or the words and DAC loads decoded by the emulator. The sent words
 * are also kept in the globals, so both sides can be compared.
 */
#include "instruments/support/scoperig.h"

#include "portio/recordingport.h"

#include "testutil.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

using testsupport::ScopeRig;
using Word = testsupport::Vsa220Emulator::Word;
using portio::Register;

// Uses a bare recording port instead of the rig, so the whole text of accesses can be compared
// with a stored file.
TEST(ControlWord, DefaultSet220SendsTheExactByteStream)
{
    InstrumentGlobals g;
    g.DemoMode = false;
    PortDriver driver([](uint16_t, std::string &) { return std::make_unique<portio::RecordingPort>(); });
    driver.applyLptBase(g);
    // The cast holds because the factory above creates nothing but a RecordingPort. Clearing drops
    // what opening the port wrote, leaving just the accesses of Set220.
    auto &rec = static_cast<portio::RecordingPort &>(driver.port());
    rec.clear();
    ScopeHardware hw(g, driver);
    HeldTestAccess::Set220(hw);
    EXPECT_EQ(QByteArray::fromStdString(rec.text()),
              testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/instcore/set220_default.txt")));
    // Each byte 0x4B holds attenuator code 11 in its low five bits. In the low byte, bit 6 is
    // CH1's not-grounded flag. The low byte of the second word, 0x79, is the hardware time code.
    EXPECT_EQ(g.ControlWord[0], 0x4B4B);
    EXPECT_EQ(g.ControlWord[1], 0x8979);
    EXPECT_EQ(g.HwTimeCode, 0x79);
}

TEST(ControlWord, TheEmulatorDecodesWhatWasSent)
{
    ScopeRig rig;
    HeldTestAccess::Set220(rig.hw);
    ASSERT_EQ(rig.emu.words().size(), 1u);
    EXPECT_EQ(rig.emu.words()[0].word0, rig.g.ControlWord[0]);
    EXPECT_EQ(rig.emu.words()[0].word1, rig.g.ControlWord[1]);
    // The instrument must be left deselected after the words are sent.
    EXPECT_FALSE(rig.emu.selected());
}

// AcqCtrlA = 1 with AcqCtrlB = 0 makes Set220 send twice, first with bit 14 (AcqCtrlB) high and
// then low. Both words carry time code 0x40, while HwTimeCode keeps 0x78, the real code for 1ms.
TEST(ControlWord, ReadOutFormSendsTwoWordsDifferingOnlyInBit14)
{
    ScopeRig rig;
    held(rig.g.TimeCode) = 0x52; // 1ms: the read-out form still sends 0x40
    rig.g.AcqCtrlA = 1;
    rig.g.AcqCtrlB = 0;
    HeldTestAccess::Set220(rig.hw);
    const auto &w = rig.emu.words();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].word0, w[1].word0);
    EXPECT_EQ(w[0].word1 ^ w[1].word1, 1 << 14);
    EXPECT_EQ(w[0].acqB(), 1);
    EXPECT_EQ(w[1].acqB(), 0);
    EXPECT_EQ(w[0].timeCode(), 0x40);
    EXPECT_EQ(w[1].timeCode(), 0x40);
    EXPECT_EQ(rig.g.HwTimeCode, 0x78);
    EXPECT_EQ(rig.g.ControlWord[1], w[1].word1);
}

// CH1 uses bits 0 to 4 for the attenuator, bit 5 for AC and bit 6 for not grounded; CH2's
// attenuator starts at bit 8. Grounding ORs 7 into the sent code but leaves the global alone, so
// removing the ground brings the old range back.
TEST(ControlWord, GroundedInputForcesAttenuatorBits)
{
    ScopeRig rig;
    held(rig.g.CouplingCh1) = {1, 1}; // AC
    HeldTestAccess::Set220(rig.hw);
    held(rig.g.CouplingCh1).NotGnd = 0; // GND keeps the AC bit
    HeldTestAccess::Set220(rig.hw);
    const uint16_t w0 = rig.emu.words().back().word0;
    EXPECT_EQ(w0 & 0x1F, 15); // 11 | 7
    EXPECT_EQ((w0 >> 6) & 1, 0);
    EXPECT_EQ((w0 >> 5) & 1, 1);
    EXPECT_EQ((w0 >> 8) & 0x1F, 11); // CH2 untouched
    EXPECT_EQ(rig.g.AttCh1, 11);     // the global keeps its code
}

// The source becomes one of three separate bits: 1 for CH1, 2 for CH2, 4 for EXT. A rising edge
// (32) is sent as 0 for the two channels but as 1 for EXT.
TEST(ControlWord, TriggerFields)
{
    struct Case
    {
        uint8_t source, edge, off;
        int sourceBits, edgeBit, offBit;
    };
    const Case cases[] = {
        {16, 32, 64, 1, 0, 1}, {16, 0, 0, 1, 1, 0}, {0, 32, 0, 2, 0, 0}, {1, 32, 0, 4, 1, 0}, // EXT inverts the edge
        {1, 0, 64, 4, 0, 1},
    };
    for (const Case &c : cases) {
        ScopeRig rig;
        held(rig.g.TrigSource) = c.source;
        held(rig.g.TrigEdge) = c.edge;
        held(rig.g.TrigOff) = c.off;
        HeldTestAccess::Set220(rig.hw);
        const uint16_t w1 = rig.emu.words().back().word1;
        SCOPED_TRACE(testing::Message() << int(c.source) << "/" << int(c.edge) << "/" << int(c.off));
        EXPECT_EQ((w1 >> 8) & 7, c.sourceBits);
        EXPECT_EQ((w1 >> 12) & 1, c.edgeBit);
        EXPECT_EQ((w1 >> 11) & 1, c.offBit);
    }
}

TEST(ControlWord, UnknownInputsKeepTheLastValueSent)
{
    ScopeRig rig;
    held(rig.g.TimeCode) = 0x52;
    held(rig.g.TrigSource) = 0;
    held(rig.g.TrigEdge) = 0;
    // This first send supplies the values to fall back on: 0x78, source bits 2 and edge bit 1. The
    // unknown codes set next must leave all three as they are.
    HeldTestAccess::Set220(rig.hw);
    held(rig.g.TimeCode) = 0x56;
    held(rig.g.TrigSource) = 7;
    held(rig.g.TrigEdge) = 5;
    HeldTestAccess::Set220(rig.hw);
    const Word w = rig.emu.words().back();
    EXPECT_EQ(w.timeCode(), 0x78);
    EXPECT_EQ((w.word1 >> 8) & 7, 2);
    EXPECT_EQ((w.word1 >> 12) & 1, 1);
}

TEST(ControlWord, TimeCodeTable)
{
    const std::pair<uint8_t, uint8_t> table[] = {
        {0x5D, 0x60}, {0x40, 0x61}, {0x41, 0x62}, {0x42, 0x70}, {0x50, 0x71}, {0x51, 0x72}, {0x52, 0x78}, {0x58, 0x79},
        {0x59, 0x7A}, {0x5A, 0x7C}, {0x5C, 0x7D}, {0x55, 0x7E}, {0x5E, 0x40}, {0x20, 0x20}, {0x00, 0x00},
    };
    for (auto [code, hw] : table)
        EXPECT_EQ(hardwareTimeCode(code), hw) << int(code);
    // An unknown code gives nullopt and not 0, because 0 is itself a valid result, for code 0x00.
    EXPECT_EQ(hardwareTimeCode(0x56), std::nullopt);
    EXPECT_EQ(hardwareTimeCode(0xFF), std::nullopt);
}

// The first handshake word has A = 1 and B = 0, the pair that Set220 would turn into two read-out
// words. The count of three and the unchanged time code show that Reset2200 sends it as a single
// ordinary word.
TEST(ControlWord, ResetSendsTheHandshakeAndKeepsOneOne)
{
    ScopeRig rig;
    HeldTestAccess::Reset2200(rig.hw);
    const auto &w = rig.emu.words();
    ASSERT_EQ(w.size(), 3u);
    const int expected[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w[i].acqA(), expected[i][0]);
        EXPECT_EQ(w[i].acqB(), expected[i][1]);
        EXPECT_EQ(w[i].timeCode(), 0x79); // never the read-out form
    }
    EXPECT_EQ(rig.g.AcqCtrlA, 1);
    EXPECT_EQ(rig.g.AcqCtrlB, 1);
}

// In demo mode the control words are still computed, here with the power-off bit 0x80, but the
// port sees no access and the power routine returns before it sets StopRun.
TEST(ControlWord, DemoModeComputesButSendsNothing)
{
    ScopeRig rig;
    rig.g.DemoMode = true;
    rig.g.PowerOffBit = 1;
    HeldTestAccess::Set220(rig.hw);
    HeldTestAccess::Set_DACs(rig.hw);
    HeldTestAccess::Power_on_off(rig.hw);
    HeldTestAccess::dac(rig.hw, 1, 1);
    EXPECT_EQ(rig.rec->accessCount(), 0u);
    EXPECT_EQ(rig.g.ControlWord[0] & 0x80, 0x80);
    EXPECT_FALSE(rig.g.StopRun); // the pulse returned at once
}

TEST(Dacs, SetDacsLoadsThreeChannelsThenPhaseZeroAndOne)
{
    ScopeRig rig;
    rig.g.TrigDac = 140;
    rig.g.CalOffsets.offs_1 = 120;
    rig.g.CalOffsets.offs_2 = 130;
    rig.g.RangeOffsCh1 = 3;
    rig.g.PosOffsCh2 = -5;
    rig.g.DacPhase = 1;
    HeldTestAccess::Set_DACs(rig.hw);
    using L = testsupport::Vsa220Emulator::DacLoad;
    // Channel 0 takes the trigger value, channel 5 CH1's sum 120 + 3 and channel 7 CH2's sum 130 -
    // 5.
    EXPECT_EQ(rig.emu.dacLoads(), (std::vector<L>{{0, 140}, {5, 123}, {7, 125}}));
    const auto &w = rig.emu.words();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].dacPhase(), 0);
    EXPECT_EQ(w[1].dacPhase(), 1);
    // The phase is bit 15 of the second word. It is sent low and then high after the loads, and
    // the global ends at 1.
    EXPECT_EQ(w[0].word1 ^ w[1].word1, 1 << 15);
    EXPECT_EQ(rig.g.DacPhase, 1);
}

TEST(Dacs, OneDacWordOnTheWire)
{
    ScopeRig rig;
    // Channel 0x0B masked with 7 is 3, so the word sent is 0x3A5, eleven bits with the highest
    // first.
    HeldTestAccess::dac(rig.hw, 0xA5, 0x0B); // only the low three bits of the channel count
    const auto data = rig.rec->writes(Register::Data);
    std::vector<uint8_t> expected{0xFD, 0xFD};
    const int word = 3 << 8 | 0xA5;
    for (int b = 10; b >= 0; --b) {
        const uint8_t bit = (word >> b) & 1;
        expected.insert(expected.end(),
                        {uint8_t(0xFC | bit), uint8_t(0xFC | bit), uint8_t(0xFE | bit), uint8_t(0xFE | bit)});
    }
    expected.insert(expected.end(), {0xFB, 0xFB, 0xFF, 0xFF});
    EXPECT_EQ(data, expected);
    EXPECT_EQ(rig.rec->writes(Register::Control), (std::vector<uint8_t>{0x02, 0x02, 0x00}));
    EXPECT_EQ(rig.emu.dac(3), 0xA5);
}

// Two thirds of the time offset of the triggering channel is added to the trigger value, rounded
// and held within 0 to 255. An offset of 15 adds 10, so 250 stops at 255. The channel sums are cut
// to a byte instead and wrap round.
TEST(Dacs, TriggerSumIsClampedAndOffsetsWrap)
{
    struct Case
    {
        uint8_t source;
        int trigDac, timeOffs1, timeOffs2;
        int channel, value;
    };
    const Case cases[] = {
        {16, 250, 15, 0, 0, 255}, // 250 + 10 stays at the top
        {16, 3, -15, 0, 0, 0},    // 3 - 10 stays at the bottom
        {0, 100, 40, 3, 0, 102},  // CH2 uses its own correction: round(2.0) = 2
        {0, 100, 0, 4, 0, 103},   // round(2.67) = 3
        {16, 100, 3, 0, 0, 102},  // round(2.0)
        {1, 100, 30, 30, 1, 100}, // EXT adds nothing and uses channel 1
    };
    for (const Case &c : cases) {
        ScopeRig rig;
        held(rig.g.TrigSource) = c.source;
        rig.g.TrigDac = static_cast<uint8_t>(c.trigDac);
        rig.g.TimeOffsCh1 = c.timeOffs1;
        rig.g.TimeOffsCh2 = c.timeOffs2;
        HeldTestAccess::Set_DACs(rig.hw);
        // The trigger value is the first load, so the list must not be empty before index 0 is
        // read.
        ASSERT_FALSE(rig.emu.dacLoads().empty());
        EXPECT_EQ(rig.emu.dacLoads()[0].channel, c.channel);
        EXPECT_EQ(rig.emu.dacLoads()[0].value, c.value) << c.trigDac << " + " << c.timeOffs1 << "/" << c.timeOffs2;
    }

    ScopeRig rig;
    rig.g.CalOffsets.offs_1 = 250;
    rig.g.PosOffsCh1 = 10;
    rig.g.CalOffsets.offs_2 = 5;
    rig.g.RangeOffsCh2 = -10;
    HeldTestAccess::Set_DACs(rig.hw);
    EXPECT_EQ(rig.emu.dac(5), 4);   // 260 modulo 256
    EXPECT_EQ(rig.emu.dac(7), 251); // -5 modulo 256
}

TEST(Dacs, PowerPulse)
{
    ScopeRig rig;
    rig.g.PowerOffBit = 1;
    HeldTestAccess::Power_on_off(rig.hw);
    // Switching off also stops Run and Single and releases their buttons once. The second half
    // shows that switching on sends the same pulse without any of this.
    EXPECT_EQ(rig.emu.powerPulses(), 1);
    EXPECT_TRUE(rig.g.StopRun);
    EXPECT_TRUE(rig.g.StopSingle);
    EXPECT_EQ(rig.releases, 1);
    ASSERT_GE(rig.rec->log().size(), 4u);
    // select twice, 10000 pulse writes in one run, deselect once
    EXPECT_EQ(rig.rec->log()[1], (portio::Access{Register::Control, true, 0x02, 2}));
    // The log joins equal accesses in a row into one entry with a count, so the 10000 pulse writes
    // fill a single element.
    EXPECT_EQ(rig.rec->log()[2], (portio::Access{Register::Data, true, 0xFB, 10000}));
    EXPECT_EQ(rig.rec->log()[4], (portio::Access{Register::Control, true, 0x00, 1}));
    // then the DACs and the word with the power-off bit
    EXPECT_EQ(rig.emu.dacLoads().size(), 3u);
    EXPECT_EQ(rig.emu.words().back().word0 & 0x80, 0x80);

    ScopeRig on;
    on.g.PowerOffBit = 0;
    HeldTestAccess::Power_on_off(on.hw);
    EXPECT_EQ(on.emu.powerPulses(), 1);
    EXPECT_FALSE(on.g.StopRun);
    EXPECT_EQ(on.releases, 0);
    EXPECT_EQ(on.emu.words().back().word0 & 0x80, 0);
}

// Select uses bit 1 of the control register. Bits 0 and 3 must stay set in each write and remain
// once the instrument is deselected, since they belong to another user of the port.
TEST(PortSelect, OtherControlBitsSurviveTheSelectBit)
{
    ScopeRig rig;
    rig.emu.write(Register::Control, 0x09); // generator bits 0 and 3
    HeldTestAccess::Set220(rig.hw);
    for (uint8_t v : rig.rec->writes(Register::Control))
        EXPECT_EQ(v & 0x09, 0x09);
    EXPECT_EQ(rig.emu.read(Register::Control), 0x09);
}
