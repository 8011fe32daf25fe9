/*
 * Tests the spectrum path from a record of 4096 samples to display values, peak frequency,
 * averages, held maximum, logarithmic axis and exported text. The Engine fixture ties the engine
 * to its globals and state: a test fills one channel's half of SpectrumSamples, runs FFT() or
 * runPass(), and reads Samples for the display and FftRawDb for the levels. Expected values come
 * from a slow double-precision DFT, from hand-computed tones or from golden files. In both buffers
 * CH2 has the first 4096 entries and CH1 the next 4096, and a bin takes two equal neighbouring
 * entries on the linear axis.
 */
#include "scope/globals.h"
#include "scope/spectrum.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace {

constexpr double kPi = std::numbers::pi;

// A plain double-precision DFT of 4096 real samples, bins 0..2047.
std::vector<double> dftMagnitudes(const std::vector<double> &x)
{
    std::vector<double> c(4096), s(4096);
    // The tables spare a sine and cosine call for each of the 2048 * 4096 products.
    for (int k = 0; k < 4096; ++k) {
        c[k] = std::cos(2 * kPi * k / 4096);
        s[k] = std::sin(2 * kPi * k / 4096);
    }
    std::vector<double> mag(2048);
    for (int b = 0; b < 2048; ++b) {
        double re = 0, im = 0;
        for (int n = 0; n < 4096; ++n) {
            // The phase repeats every 4096 steps, so the mask picks the same angle from the table:
            // bin 3, sample 2000 gives 6000 and, masked, 1904. The largest product, 2047 * 4095,
            // fits an int.
            const int k = (b * n) & 4095;
            re += x[n] * c[k];
            im -= x[n] * s[k];
        }
        mag[b] = std::hypot(re, im);
    }
    return mag;
}

// The engine is constructed from g and st, so both must be declared before it: members are
// initialised in the order of declaration.
struct Engine
{
    Engine()
        : e(g, st)
    {
        e.Sin_Cosf();
        e.selectWindow(FftWindowKind::Hamming);
    }
    // Fills the CH1 half of SpectrumSamples.
    template <typename F> void ch1(F f)
    {
        for (int n = 0; n < 4096; ++n)
            g.SpectrumSamples[4096 + n] = f(n);
    }
    // Reads the first of a bin's two entries in CH1's half: bin 1024 is at 4096 + 2048 = 6144.
    // This holds on the linear axis only.
    int32_t shown(int bin) const { return g.Samples[4096 + 2 * bin]; }
    int32_t level(int bin) const { return e.FftRawDb[4096 + 2 * bin]; }

    InstrumentGlobals g;
    SpectrumState st;
    SpectrumEngine e;
};

// The input stage of the engine recomputed in double: mean removed,
// amplitude factor, window.
std::vector<double> windowed(const std::vector<int32_t> &rec, FftWindowKind kind)
{
    double mean = 0;
    for (int32_t v : rec)
        mean += v;
    // The mean goes before the window is applied; otherwise the window would spread a constant
    // part into the bins next to 0.
    mean /= 4096;
    const double amp = fftWindowInfo(kind).ampCorrection;
    std::vector<double> x(4096);
    for (int n = 0; n < 4096; ++n)
        x[n] = (rec[n] - mean) * amp * static_cast<double>(fftWindowCoefficient(kind, n));
    return x;
}

} // namespace

TEST(SpectrumEngine, LevelScale)
{
    // The cases fit level = 128 + 64 * log10(m), rounded: 20 gives 211.3 and so 211. The display
    // is the level less 210, held to 0..255, so 19 is still dark and 20 shows 1. Zero has no
    // logarithm and gets the floor of -128.
    struct Case
    {
        double m;
        int32_t level, shown;
    } cases[] = {{0.01, 0, 0}, {19, 210, 0}, {20, 211, 1}, {1e6, 512, 255}, {0, -128, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(fftLevel(c.m), c.level) << c.m;
        EXPECT_EQ(fftDisplay(fftLevel(c.m)), c.shown) << c.m;
    }
    // NaN has a fixed result of its own, because converting it to an integer would be undefined.
    EXPECT_EQ(fftLevel(std::nan("")), -32768);
}

TEST(SpectrumEngine, TransformMatchesDoubleDft)
{
    // Noise, a tone between bins, a tone on a bin, a single impulse and a
    // step: levels within one unit where the magnitude is at least 1.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::vector<std::function<int32_t(int)>> records{
        [&](int) { return byte(rng); },
        [](int n) { return static_cast<int32_t>(128 + 120 * std::sin(2 * kPi * 100.37 * n / 4096)); },
        [](int n) { return static_cast<int32_t>(128 + 3 * std::cos(2 * kPi * 517 * n / 4096)); },
        [](int n) { return n == 1000 ? 255 : 0; },
        [](int n) { return n < 1500 ? 10 : 240; },
    };
    for (FftWindowKind kind : {FftWindowKind::Rectangle, FftWindowKind::FlatTop, FftWindowKind::Hamming}) {
        for (size_t r = 0; r < records.size(); ++r) {
            // A new engine for each record, so no average or held state carries over from the one
            // before.
            Engine t;
            t.e.selectWindow(kind);
            t.ch1(records[r]);
            // Copied before FFT() runs, so the reference works from the input whatever the engine
            // does to its buffer.
            std::vector<int32_t> rec(t.g.SpectrumSamples.begin() + 4096, t.g.SpectrumSamples.begin() + 8192);
            t.e.FFT();
            const std::vector<double> ref = dftMagnitudes(windowed(rec, kind));
            int bad = 0;
            for (int b = 0; b < 2048; ++b) {
                const int32_t want = fftLevel(ref[b]);
                // Magnitude 1 lies at level 128. Below it float rounding can move the logarithm a
                // long way, so there both levels only have to stay at or below 129.
                const bool ok = ref[b] >= 1 ? std::abs(t.level(b) - want) <= 1 : (t.level(b) <= 129 && want <= 129);
                // Reports the first four bad bins of a record, so that a broken transform does not
                // flood the output.
                if (!ok && ++bad < 5)
                    ADD_FAILURE() << "record " << r << " bin " << b << ": " << t.level(b) << " vs " << want;
                EXPECT_EQ(t.shown(b), fftDisplay(t.level(b)));
                EXPECT_EQ(t.g.Samples[4096 + 2 * b + 1], t.shown(b));
            }
        }
    }
}

TEST(SpectrumEngine, ConstantRecordGivesExactZeros)
{
    for (int32_t v : {0, 77, 255}) {
        Engine t;
        t.e.selectWindow(FftWindowKind::FlatTop);
        t.ch1([v](int) { return v; });
        t.e.FFT();
        // Taking off the mean leaves exact zeros, so the levels are compared with the floor
        // itself, without a tolerance.
        for (int i = 4096; i < 8192; ++i) {
            ASSERT_EQ(t.e.FftRawDb[i], -128) << i;
            ASSERT_EQ(t.g.Samples[i], 0) << i;
        }
        EXPECT_FALSE(t.e.FFT_freq(1).has_value());
    }
}

TEST(SpectrumEngine, NyquistToneThroughRectangleAndHamming)
{
    // Runs 228, 128, 28, 128 and repeats every four samples, so it falls exactly on bin 4096 / 4 =
    // 1024, entries 6144 and 6145.
    const auto tone = [](int n) { return 128 + (n % 4 == 0 ? 100 : (n % 4 == 2 ? -100 : 0)); };
    {
        Engine t;
        t.e.selectWindow(FftWindowKind::Rectangle);
        t.ch1(tone);
        t.e.FFT();
        EXPECT_EQ(t.g.Samples[6144], 255);
        EXPECT_EQ(t.g.Samples[6145], 255);
        // An amplitude of 100 gives a magnitude of 100 * 4096 / 2 = 204800, and 128 + 64 *
        // log10(204800) = 467.9. Less 210 that is 258, which the display holds at 255.
        EXPECT_EQ(t.level(1024), 468);
        for (int i = 4096; i < 8192; ++i) {
            if (i != 6144 && i != 6145) {
                ASSERT_EQ(t.g.Samples[i], 0) << i;
            }
        }
        // CH2's half is left alone.
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(t.g.Samples[i], 0);
    }
    {
        Engine t;
        t.ch1(tone);
        t.e.FFT();
        // The amplitude factor brings the peak back to the rectangle's 468. Hamming gives the two
        // neighbours about 0.426 of it, and 64 * log10(0.426) is -23.7, hence 444.
        EXPECT_EQ(t.level(1024), 468);
        EXPECT_EQ(t.level(1023), 444);
        EXPECT_EQ(t.level(1025), 444);
        EXPECT_EQ(t.shown(1023), 234);
    }
    {
        // The frequency finder sees it exactly; in scope mode it reads Samples.
        Engine t;
        for (int n = 0; n < 4096; ++n)
            t.g.Samples[4096 + n] = tone(n);
        const auto f = t.e.FFT_freq(1);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(*f, 1024.0);
        EXPECT_FALSE(t.e.FFT_freq(2).has_value()); // CH2 is flat
    }
}

TEST(SpectrumEngine, PeakInterpolation)
{
    // The results fit an offset of (right - left) / (2 * (peak - lower neighbour)), held to half a
    // bin either way. The first case gives (350 - 300) / (2 * 100) = 0.25.
    struct Case
    {
        std::vector<std::pair<int, int32_t>> levels;
        std::optional<double> want;
    } cases[] = {
        {{{99, 300}, {100, 400}, {101, 350}}, 100.25},
        {{{99, 350}, {100, 400}, {101, 300}}, 99.75},
        {{{99, 300}, {100, 400}, {101, 300}}, 100.0},
        {{{1, 50}, {2, 50}}, 1.5},               // equal levels: the lowest bin is the peak
        {{{0, 900}, {1, 10}}, 0.5},              // bin 0 only as a neighbour, clamped
        {{{2047, 900}}, std::nullopt},           // bin 2047 is not searched
        {{}, std::nullopt},                      // flat
        {{{2046, 20}, {2047, 40}}, 2046.5},      // clamped to half a bin
    };
    for (const Case &c : cases) {
        std::vector<int32_t> bins(2048, 0);
        for (auto [b, l] : c.levels)
            bins[b] = l;
        EXPECT_EQ(fftPeakPosition(bins), c.want);
    }
}

TEST(SpectrumEngine, WindowTables)
{
    InstrumentGlobals g;
    SpectrumState st;
    SpectrumEngine e(g, st);
    e.selectWindow(FftWindowKind::Bartlett);
    EXPECT_EQ(e.FftWindowTable[2048], 2047.0f / 2048);
    // A triangle averages one half, so a factor of 2 restores the amplitude.
    EXPECT_EQ(e.FftAmpCorrection, 2.0);
    // The noise figure goes into the shared SpectrumState, while table and factor stay in the
    // engine.
    EXPECT_EQ(st.WindowNoiseDb, 1.0);
    e.selectWindow(FftWindowKind::FlatTop);
    EXPECT_FLOAT_EQ(e.FftWindowTable[0], -0.0417934f);
    EXPECT_EQ(st.WindowNoiseDb, 3.65);
    e.selectWindow(FftWindowKind::Rectangle);
    EXPECT_EQ(e.FftWindowTable[1234], 1.0f);
    EXPECT_EQ(st.WindowNoiseDb, 0.0);
}

TEST(SpectrumEngine, TwiddleTableSlots)
{
    InstrumentGlobals g;
    SpectrumState st;
    SpectrumEngine e(g, st);
    e.Sin_Cosf();
    // A quarter of this, about 1107.56, is the number of entries in one decade of the logarithmic
    // axis.
    EXPECT_NEAR(e.LogAxisScale, 4430.244104727055, 1e-9);
    EXPECT_EQ(e.Twiddle[0][0], 1.0f);
    EXPECT_EQ(e.Twiddle[0][1], 0.0f);
    // 2 pi 1024 / 4096 = pi / 2 at slot 1571; 2047 at 3140; 3141 unused.
    EXPECT_EQ(e.Twiddle[1571][1], 1.0f);
    EXPECT_NEAR(e.Twiddle[3140][0], -1.0f, 1e-5);
    EXPECT_EQ(e.Twiddle[3141][0], 0.0f);
    // The slots fit the angle in thousandths, rounded: pi / 2 = 1.5708 goes to 1571, and the first
    // step, 0.001534, goes to 2. Slot 1 is therefore never filled.
    EXPECT_EQ(e.Twiddle[1][0], 0.0f); // between two angles
}

TEST(SpectrumEngine, VectorAverageWeights)
{
    Engine t;
    t.e.FftVectorAverageOn = true;
    // A restart as the read-out makes it.
    t.g.VecAvgRestart = 3;
    t.g.VecAvgWeight = 0.5;
    t.g.VecAvgKeep = 0.5;
    std::vector<double> weights;
    for (int pass = 0; pass < 40; ++pass) {
        t.ch1([pass](int n) { return (n + pass) % 256; });
        t.e.FFT();
        weights.push_back(t.g.VecAvgRestart == 0 && pass >= 3 ? t.g.VecAvgWeight : 0);
        if (pass < 3) { // loaded as it is
            EXPECT_EQ(t.e.VecAvgAccumulator[10], static_cast<float>((10 + pass) % 256)) << pass;
        }
    }
    // Each weighted pass multiplies the weight by 10 / 11, starting before its first use. It stops
    // once it is below 0.02: 34 steps give 0.5 * (10 / 11)^34 = 0.01957, and 33 still give 0.0215.
    EXPECT_NEAR(weights[3], 0.5 * 10 / 11, 1e-12);
    EXPECT_NEAR(weights[4], 0.5 * 100 / 121, 1e-12);
    EXPECT_NEAR(weights[3 + 33], 0.019571, 1e-6);
    EXPECT_GT(weights[3 + 32], 0.02);
    EXPECT_EQ(weights[3 + 34], weights[3 + 33]);
    // The two weights must add up to 1, or a steady signal would change its size in the average.
    EXPECT_EQ(t.g.VecAvgKeep, 1 - t.g.VecAvgWeight);

    // Off: every record is taken as it is.
    t.e.FftVectorAverageOn = false;
    t.ch1([](int) { return 9; });
    t.e.FFT();
    EXPECT_EQ(t.e.VecAvgAccumulator[100], 9.0f);
}

TEST(SpectrumEngine, RmsAverageAndHistory)
{
    Engine t;
    for (int b = 0; b < 2048; ++b)
        t.e.RmsAvgHistory[b] = {0, 0, 0, 0, 200, 200, 200, 200};
    // Half the slots at 200 give a root mean square of 200 / sqrt(2) = 141.4, level 265.6 and so
    // 266; less 210 that shows as 56. A plain mean of 100 would give 256.
    t.e.average_fft();
    EXPECT_EQ(t.level(5), 266);
    EXPECT_EQ(t.shown(5), 56);
    EXPECT_EQ(t.g.Samples[4096 + 11], 56);

    // After a restart the newest magnitude fills every slot, then one slot
    // a pass, going round.
    t.g.RmsAvgRestart = 2;
    // The slot moves on before it is written and wraps after 7, so the three passes below use 7, 0
    // and 1.
    t.e.RmsAvgSlot = 6;
    t.ch1([](int n) { return n % 4 == 0 ? 200 : 0; });
    t.e.FFT();
    EXPECT_EQ(t.e.RmsAvgSlot, 7);
    const float first = t.e.RmsAvgHistory[1024][0];
    EXPECT_GT(first, 1000.0f);
    for (float m : t.e.RmsAvgHistory[1024])
        EXPECT_EQ(m, first);
    t.e.FFT();
    EXPECT_EQ(t.g.RmsAvgRestart, 0);
    t.ch1([](int) { return 3; });
    t.e.FFT();
    EXPECT_EQ(t.e.RmsAvgSlot, 1);
    // The flat record lands in slot 1 alone; slot 0 still has the tone from the pass before.
    EXPECT_EQ(t.e.RmsAvgHistory[1024][1], 0.0f);
    EXPECT_EQ(t.e.RmsAvgHistory[1024][0], first);
}

TEST(SpectrumEngine, MaximumHoldAfterRestart)
{
    Engine t;
    t.e.FftMaxHoldOn = true;
    // Stale values that must neither be shown nor survive the restart.
    std::fill(t.e.FftHoldBuffer.begin(), t.e.FftHoldBuffer.end(), 200);
    // The pass that sees the restart shows the plain spectrum and clears
    // the held buffer.
    t.g.FftRestart = true;
    t.ch1([](int n) { return 128 + (n % 4 == 0 ? 100 : (n % 4 == 2 ? -100 : 0)); });
    t.e.runPass();
    EXPECT_FALSE(t.g.FftRestart);
    EXPECT_EQ(t.shown(10), 0);
    EXPECT_EQ(t.e.FftHoldBuffer[6144], 0);
    // Next pass: plain spectrum, held.
    t.e.runPass();
    EXPECT_EQ(t.e.FftHoldBuffer[6144], 255);
    // A flat record keeps showing the held peak.
    t.ch1([](int) { return 128; });
    t.e.runPass();
    EXPECT_EQ(t.g.Samples[6144], 255);
    // Still 0 away from the tone, so none of the 200s came back through the hold.
    EXPECT_EQ(t.g.Samples[6000], 0);
}

TEST(SpectrumEngine, LogarithmicAxis)
{
    Engine t;
    t.e.Sin_Cosf();
    // Display and raw values are made from the bin number, so an entry tells which bin it was
    // copied from.
    for (int b = 0; b < 2048; ++b) {
        t.g.Samples[4096 + 2 * b] = t.g.Samples[4096 + 2 * b + 1] = b % 256;
        t.e.FftRawDb[4096 + 2 * b] = t.e.FftRawDb[4096 + 2 * b + 1] = b - 500;
    }
    const std::vector<int32_t> before = t.g.Samples;
    const std::vector<int32_t> rawBefore = t.e.FftRawDb;
    t.e.LinToLog();
    // The axis starts at bin 10, and the cases fit bin = 10 * 10^(entry / 1107.56), cut to a whole
    // number: entry 2214 gives 997.7 and so 997.
    struct Case
    {
        int entry, bin;
    } cases[] = {{0, 10}, {1107, 99}, {2214, 997}, {2559, 2044}};
    for (const Case &c : cases) {
        EXPECT_EQ(t.g.Samples[4096 + c.entry], c.bin % 256) << c.entry;
        EXPECT_EQ(t.e.FftRawDb[4096 + c.entry], c.bin - 500) << c.entry;
    }
    // The logarithmic axis fills 2560 entries; those behind it keep their linear values.
    for (int i = 4096 + 2560; i < 8192; ++i)
        ASSERT_EQ(t.g.Samples[i], before[i]);
    // The transform of the frequency finder does not touch the saved axis.
    t.e.FFT_freq(1);
    t.e.LogToLin();
    for (int i = 4096; i < 4096 + 4096; ++i) {
        ASSERT_EQ(t.g.Samples[i], before[i]) << i;
        ASSERT_EQ(t.e.FftRawDb[i], rawBefore[i]) << i;
    }
}

TEST(SpectrumEngine, MarkerBetweenAxes)
{
    // Entries 200 and 201 are the same bin 100, so both map to 1107 and come back as 200.
    // Positions up to bin 10 fall on 0 and come back as 0, so the way back does not restore them.
    struct Case
    {
        uint16_t lin, log, back;
    } cases[] = {{200, 1107, 200}, {201, 1107, 200}, {1, 0, 0}, {20, 0, 0}, {0, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(linKursLog(c.lin), c.log) << c.lin;
        EXPECT_EQ(logKursLin(c.log), c.back) << c.log;
    }
    // Far beyond any axis it is held at the largest Word, not wrapped.
    EXPECT_EQ(logKursLin(65535), 65535);
    EXPECT_EQ(logKursLin(4000), 65535);
    EXPECT_EQ(logKursLin(3000), 10224);
}

TEST(SpectrumEngine, AnalysesCh2WhenCh1IsOff)
{
    Engine t;
    t.g.Ch1On = false;
    for (int n = 0; n < 4096; ++n)
        t.g.SpectrumSamples[n] = 128 + (n % 4 == 0 ? 100 : (n % 4 == 2 ? -100 : 0));
    t.e.FFT();
    // In CH2's half bin 1024 starts at 2 * 1024 = 2048, and CH1's half stays empty.
    EXPECT_EQ(t.g.Samples[2048], 255);
    EXPECT_EQ(t.e.FftRawDb[2049], 468);
    EXPECT_EQ(t.g.Samples[6144], 0);
}

namespace {

// The analysed half of FftRawDb: -128 everywhere but bin 100 at 466.
std::vector<int32_t> rawWithBin100()
{
    std::vector<int32_t> raw(4096, -128);
    raw[200] = raw[201] = 466;
    return raw;
}

QByteArray asFile(const QStringList &lines)
{
    QByteArray data;
    // The last line gets a line end too, so the golden files must end with one.
    for (const QString &l : lines)
        data += l.toLatin1() + "\r\n";
    return data;
}

QByteArray golden(const char *name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/spectrum/") + QLatin1String(name));
    // An unreadable file yields a text that no export produces, so the comparison fails and names
    // the cause.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden");
}

} // namespace

TEST(SpectrumExport, LinearAxisGolden)
{
    FftExportParams p; // CH1 at 0.5V, 1ms/div, x1, from entry 0
    p.timeValue = 100000;
    p.att = 13;
    const QStringList lines = fftExportLines(rawWithBin100(), p);
    ASSERT_EQ(lines.size(), 251);
    EXPECT_EQ(lines[0], QStringLiteral("N\tf/[kHz]\tV/[dBV]"));
    EXPECT_EQ(lines[2], QStringLiteral("1\t0.2441\t-145.9"));
    EXPECT_EQ(lines[13], QStringLiteral("12\t2.9297\t0.3"));
    EXPECT_EQ(lines[17], QStringLiteral("16\t3.9063\t-145.9"));
    EXPECT_EQ(lines[250], QStringLiteral("249\t60.7910\t-145.9"));
    EXPECT_EQ(asFile(lines), golden("export_lin_x1.txt"));

    // 5V: 20 dB more on every line.
    p.att = 11;
    const QStringList at5 = fftExportLines(rawWithBin100(), p);
    EXPECT_EQ(at5[2], QStringLiteral("1\t0.2441\t-125.9"));
    EXPECT_EQ(at5[13], QStringLiteral("12\t2.9297\t20.3"));

    // 5us/div: megahertz.
    p.timeValue = 250;
    const QStringList fast = fftExportLines(rawWithBin100(), p);
    EXPECT_EQ(fast[0], QStringLiteral("N\tf/[MHz]\tV/[dBV]"));
    EXPECT_EQ(fast[2], QStringLiteral("1\t0.0977\t-125.9"));
}

TEST(SpectrumExport, LogarithmicAxisGolden)
{
    FftExportParams p;
    p.logAxis = true;
    p.fftStep = 10;
    p.traceLength = 2560;
    std::vector<int32_t> raw(4096, -128);
    raw[1110] = 300; // the step of line 111
    const QStringList lines = fftExportLines(raw, p);
    ASSERT_GE(lines.size(), 113);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("0\t0.3052\t")));
    EXPECT_EQ(lines[112], QStringLiteral("111\t3.0518\t-51.8"));
    EXPECT_EQ(asFile(lines), golden("export_log_x1.txt"));
}

TEST(SpectrumExport, SpanOfTheLines)
{
    // There are at most 250 lines: with step 16 from entry 0 the next step would still fit, yet
    // the last line starts at 3984. From entry 96 the trace ends first, because 4080 + 16 reaches
    // its length.
    struct Case
    {
        int step, start, length;
        qsizetype lines; // after the head
        int lastPos;
    } cases[] = {
        {2, 0, 4096, 250, 498},   // x8 covers entries 0..500
        {16, 0, 4096, 250, 3984}, // x1
        {16, 96, 4096, 249, 4064},
        {16, 4080, 4096, 0, -1},
        {0, 0, 4096, 0, -1}, // no step: no lines, no endless loop
        {10, 0, 2560, 250, 2490},
    };
    for (const Case &c : cases) {
        FftExportParams p;
        p.fftStep = c.step;
        p.traceStart = c.start;
        p.traceLength = c.length;
        std::vector<int32_t> raw(4096, 0);
        // Level 465 is the zero of the dB scale, so finding 0.0 in the last line shows that its
        // closing entry was read.
        if (c.lastPos >= 0)
            raw[c.lastPos + c.step] = 465; // the step's last entry counts
        const QStringList lines = fftExportLines(raw, p);
        ASSERT_EQ(lines.size() - 1, c.lines) << c.step << " " << c.start;
        // Without any lines the last one is the head, which has no level to check.
        if (c.lastPos >= 0) {
            EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\t0.0"))) << lines.last().toStdString();
        }
    }
}
