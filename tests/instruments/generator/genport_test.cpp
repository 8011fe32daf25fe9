/*
 * Runs the generator's parallel port routines without hardware and checks each access they make.
 * GenRig feeds the same traffic to a recorder, which counts and logs the register accesses, and to
 * an emulator, which turns them into latched words, sample memory and select hold lengths. Counts
 * and golden logs therefore fix the timing, while the emulator shows what the device would have
 * received. A test sets the words or their parts in the state, calls a routine and then reads both
 * sides.
 */
#include "genrig.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QFile>

using testsupport::GenRig;
using portio::Register;

namespace {

QString golden(const char *name)
{
    return QStringLiteral(TEST_DATA_DIR "/generator/%1.log").arg(QLatin1String(name));
}

// Compares the run-length log with its golden file; GOLDEN_UPDATE=1 writes it.
void expectGolden(const GenRig &rig, const char *name)
{
    const QByteArray text = QByteArray::fromStdString(rig.rec->text());
    if (qEnvironmentVariableIsSet("GOLDEN_UPDATE"))
        testutil::writeBytes(golden(name), text);
    EXPECT_EQ(text, testutil::readBytes(golden(name))) << name;
}

// The words of an ordinary setting: 0xF381 is frequencyWord(3200, 1), and 0xC57F is the control
// word 0xC47F with the run bit 0x100 added.
void setDefaultWords(GenRig &rig)
{
    rig.s.GenFrequencyWord = 0xF381;
    rig.s.GenControlWord = 0xC57F;
}

} // namespace

TEST(GenPort, RoutinesWriteTheirCountsKeepBit1AndEndDeselected)
{
    struct Case
    {
        const char *name;
        void (GenPort::*routine)();
        // Writes to Data and Control added together; reads counts the Control register alone.
        size_t writes;
        size_t reads;
        uint8_t dataAfter;
    };
    const Case cases[] = {
        {"timer66", &GenPort::timer66, 25207, 3, 0x9F},
        {"timer99", &GenPort::timer99, 20007, 2, 0xFF},
        {"disable", &GenPort::Disable, 20009, 2, 0xFF},
        {"timer6", &GenPort::Timer6Timer, 5005, 1, 0xFF},
    };
    for (const Case &c : cases) {
        GenRig rig(0x06); // bit 1 and an unused bit set beforehand
        setDefaultWords(rig);
        // Timer6Timer does nothing while GenBusy is set, so it starts with the flag clear. The
        // other three start with it set and must clear it.
        rig.s.GenBusy = c.routine != &GenPort::Timer6Timer;
        (rig.port.*c.routine)();
        EXPECT_EQ(rig.rec->count(Register::Data, true) + rig.rec->count(Register::Control, true), c.writes) << c.name;
        EXPECT_EQ(rig.rec->count(Register::Control, false), c.reads) << c.name;
        EXPECT_FALSE(rig.s.GenBusy) << c.name;
        // Bits 1 and 2 were set before the call and must be set in every Control write, not just
        // the last, so a routine may change only its own bits.
        for (uint8_t v : rig.rec->writes(Register::Control))
            ASSERT_EQ(v & 0x06, 0x06) << c.name;
        EXPECT_EQ(rig.emu.controlLines() & 0x09, 0) << c.name;
        EXPECT_EQ(rig.emu.dataLines(), c.dataAfter) << c.name;
        EXPECT_TRUE(rig.emu.violations().empty()) << c.name;
        expectGolden(rig, c.name);
    }
}

TEST(GenPort, Timer66LatchesTheWordsOnce)
{
    GenRig rig;
    setDefaultWords(rig);
    rig.port.timer66();
    ASSERT_EQ(rig.emu.latches().size(), 1u);
    EXPECT_EQ(rig.emu.latches()[0], (testsupport::Wfg30Emulator::Latch{0xF381, 0xC57F}));
    // One selection, held for 20000 accesses as the emulator counts them. The hold is the delay,
    // so shortening the loop changes this number.
    EXPECT_EQ(rig.emu.selectHolds(), std::vector<int>{20000});
}

TEST(GenPort, SelectionsWithoutLatchTellResetOffAndKeepAlive)
{
    GenRig rig;
    rig.port.timer99();
    rig.port.Disable();
    rig.port.Timer6Timer();
    // The three calls share one rig, so the entries follow call order. timer99 and Disable hold
    // equally long and differ only in their bytes; the keep-alive sends no byte and holds 5000.
    const std::vector<std::vector<uint8_t>> expected{{0xFF}, {0x7F, 0xFF}, {}};
    EXPECT_EQ(rig.emu.unlatchedSelections(), expected);
    EXPECT_EQ(rig.emu.selectHolds(), (std::vector<int>{20000, 20000, 5000}));
    EXPECT_TRUE(rig.emu.latches().empty());
}

TEST(GenPort, Timer77WritesAndUploads)
{
    struct Case
    {
        int n;
        int extra;
        bool slow;
    };
    const Case cases[] = {{3200, 0, false}, {32766, 0, false}, {32769, 0, false}, {100, 1, false},
                          {3200, 0, true},  {32769, 1, true},  {32766, 1, false}};
    for (const Case &c : cases) {
        GenRig rig;
        rig.s.GenSampleCount = c.n;
        rig.s.GenExtraSample = c.extra;
        rig.s.GenLptSlow = c.slow;
        rig.s.GenFilterOn = 1;
        // 7 is odd, so the low bytes repeat only after 256 samples and a shift by one address
        // shows up. For k = 37 the value is 262, and 6 is expected in memory.
        for (int k = 0; k < 32768; ++k)
            rig.s.GenSamples[k] = (k * 7 + 3) | 0x100; // only the low byte counts
        rig.s.GenFrequencyWord = GenPort::frequencyWord(c.n, 1);
        rig.s.GenControlWord = 0xC57F;
        rig.s.GenBusy = true;
        rig.port.timer77();
        // A count of 32769 still uploads 32768 samples, the whole memory.
        const int64_t n = c.n == 32769 ? 32768 : c.n;
        // Slow mode doubles the cost of each sample, 46 writes against 23, but not exactly the
        // fixed part. For 3200 samples this gives 207021 + 73600 = 280621 writes, or 560829 when
        // slow.
        const int64_t writes = c.slow ? 413629 + 46 * n + 58 * c.extra : 207021 + 23 * n + 29 * c.extra;
        const std::string label = std::to_string(c.n) + (c.slow ? " slow" : "") + (c.extra ? " extra" : "");
        EXPECT_EQ(static_cast<int64_t>(rig.rec->count(Register::Data, true) + rig.rec->count(Register::Control, true)),
                  writes)
            << label;
        EXPECT_EQ(rig.rec->count(Register::Control, false), 4u) << label;
        EXPECT_FALSE(rig.s.GenBusy);
        EXPECT_TRUE(rig.emu.violations().empty()) << label;
        EXPECT_EQ(rig.emu.selectHolds(), std::vector<int>{c.slow ? 20000 : 10000}) << label;
        ASSERT_EQ(rig.emu.latches().size(), 2u) << label;
        // The first frame always with the run bit clear.
        EXPECT_EQ(rig.emu.latches()[0].controlWord, 0xC47F) << label;
        // The second frame carries the control word as stored in the state; it differs from the
        // first only in bit 0x100.
        EXPECT_EQ(rig.emu.latches()[1].controlWord, 0xC57F) << label;
        EXPECT_EQ(rig.emu.latches()[0].frequencyWord, rig.s.GenFrequencyWord) << label;
        // Samples are placed so that the last one lands on address 32767: 3200 of them start at
        // 29568.
        const int64_t start = 32768 - n;
        const int64_t stored = n + c.extra;
        // The samples in order after the filler (an extra one past the
        // whole memory lands on address 0 again).
        std::vector<uint8_t> expected(32768, 0);
        // With n = 100 and an extra sample, addresses 32668 to 32767 are filled and the extra 0x7F
        // wraps to 0. With a full memory it overwrites the first sample there.
        for (int64_t k = 0; k < stored; ++k)
            expected[(start + k) % 32768] = (c.extra && k == stored - 1) ? 0x7F : static_cast<uint8_t>(k * 7 + 3);
        EXPECT_EQ(rig.emu.memory(), expected) << label;
        EXPECT_EQ(rig.emu.dataLines(), 0x9F);
    }
}

TEST(GenPort, FrequencyWordPresetAndEndMode)
{
    EXPECT_EQ(GenPort::frequencyWord(32769, 0), 0);
    EXPECT_EQ(GenPort::frequencyWord(32766, 0), 3);
    // The word is 32769 - n, plus 0x8000 when the second argument is 1: 32769 - 3200 = 0x7381,
    // which becomes 0xF381.
    EXPECT_EQ(GenPort::frequencyWord(3200, 1), 0xF381);
    EXPECT_EQ(GenPort::controlWord(127, 0, 0, 1, 6), 0xC47F);
    // Each field at its largest fills the word without overlap: 255 + 256 + 512 + 7 * 1024 + 7 *
    // 8192 = 65535.
    EXPECT_EQ(GenPort::controlWord(255, 1, 1, 7, 7), 0xFFFF);

    GenRig rig;
    // GenEndMode decides the byte that timer66 leaves on the data lines: 0xFF here, 0x9F in the
    // tests that keep the rig's value.
    rig.s.GenEndMode = 255;
    rig.port.timer66();
    EXPECT_EQ(rig.emu.dataLines(), 0xFF);
    EXPECT_EQ(rig.rec->writes(Register::Data).back(), 0xFF);
}

TEST(GenPort, NoHardwareOrNoPortDriverTouchesNothing)
{
    for (int variant = 0; variant < 2; ++variant) {
        GenRig rig;
        if (variant == 0)
            rig.s.GenHardware = 0;
        else
            rig.g.NoPortDriver = true;
        for (auto routine : {&GenPort::timer66, &GenPort::timer77, &GenPort::timer99, &GenPort::Disable,
                             &GenPort::Timer6Timer, &GenPort::asetus}) {
            rig.s.GenBusy = true;
            // Output is switched on each time round, because asetus sends nothing with it off and
            // would pass here for the wrong reason.
            rig.s.GenOutputOff = false;
            (rig.port.*routine)();
            // Timer6Timer is left out because it does not clear a flag it finds set; the next test
            // checks that.
            if (routine != &GenPort::Timer6Timer) {
                EXPECT_FALSE(rig.s.GenBusy);
            }
        }
        EXPECT_EQ(rig.rec->accessCount(), 0u);
    }
}

TEST(GenPort, KeepAliveWaitsWhileBusyAndAsetusSendsOnlyWithOutputOn)
{
    GenRig rig;
    rig.s.GenBusy = true;
    rig.port.Timer6Timer();
    EXPECT_EQ(rig.rec->accessCount(), 0u);
    EXPECT_TRUE(rig.s.GenBusy);

    // asetus: GenOffsetByte as is, without the calibration offset.
    rig.s.GenOffsetByte = 100;
    rig.s.GenCalOffset = 3;
    rig.s.GenFilterOn = 0;
    rig.s.GenRunBit = 1;
    rig.s.GenModeBit9 = 1;
    rig.s.GenRangeBit = 2;
    rig.s.GenAttenuatorStep = 3;
    rig.s.GenSampleCount = 32766;
    rig.s.GenOutputOff = true;
    rig.port.asetus();
    EXPECT_FALSE(rig.s.GenBusy);
    EXPECT_EQ(rig.rec->accessCount(), 0u);
    // The sum is 27492: offset 100, run bit 256, mode bit 512, 2 * 1024 for the range and 3 * 8192
    // for the attenuator. Both words are worked out even though output is off and nothing is sent.
    EXPECT_EQ(rig.s.GenControlWord, 100 + 256 + 512 + 2048 + 3 * 8192);
    EXPECT_EQ(rig.s.GenFrequencyWord, 3);
    rig.s.GenOutputOff = false;
    rig.s.GenBusy = true;
    rig.port.asetus();
    ASSERT_EQ(rig.emu.latches().size(), 1u);
    EXPECT_EQ(rig.emu.latches()[0].controlWord, 100 + 256 + 512 + 2048 + 3 * 8192);
}
