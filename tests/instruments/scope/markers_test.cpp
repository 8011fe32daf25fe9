#include "scope/globals.h"
#include "scope/markers.h"
#include "scope/scopestate.h"
#include "scope/spectrum.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

namespace {

constexpr int L = 10; // ScreenLeft of the 522 x 299 picture
constexpr int T = 20; // ScreenTop

struct Rig
{
    InstrumentGlobals g;
    ScopeState s;
    SpectrumState sp;
};

} // namespace

TEST(MarkerReadouts, TimeDifferenceAndItsReciprocal)
{
    struct Case
    {
        const char *div;
        int x1, x2;
        bool gs;
        const char *dt, *inv;
    };
    const Case cases[] = {
        {"1ms", L + 16, L + 136, false, "dt: 2.40ms", "1/dt: 416.67Hz"},
        {"0.5us", L + 100, L, false, "dt: 1.00us", "1/dt: 1.00MHz"},
        {"0.02us", L + 16, L + 41, true, "dt: 10.0ns", "1/dt: 100.00MHz"},
        {"0.2us", L, L + 250, true, "dt: 1.000us", "1/dt: 1.00MHz"}, // above 0.1: three decimals
        {"1ms", L + 16, L + 17, false, "dt: 0.02ms", "1/dt:  ... kHz"},
        {"1ms", L + 16, L + 16, false, "dt: 0.00ms", "1/dt:  ... Hz"},
        {"50us", L - 40, L + 500, false, "dt: 500.00us", "1/dt: 2.00kHz"}, // left of the screen counts from it
        {"100ms", L, L + 500, false, "dt: 1000.00ms", "1/dt: 1.00Hz"},
    };
    for (const Case &c : cases) {
        Rig r;
        r.s.TimeDivText = QString::fromLatin1(c.div);
        r.s.TimeMarker1X = c.x1;
        r.s.TimeMarker2X = c.x2;
        const auto out = timeMarkerReadout(r.g, r.s, L, c.gs);
        EXPECT_EQ(out[0].text, QString::fromLatin1(c.dt)) << c.div << " " << c.x1 << " " << c.x2;
        EXPECT_EQ(out[1].text, QString::fromLatin1(c.inv)) << c.div << " " << c.x1 << " " << c.x2;
        EXPECT_TRUE(out[0].write && out[1].write);
        EXPECT_EQ(out[0].colour, r.g.ScopeColors[ColTimeMarker]);
    }
    // Both on the left edge: stored, not written.
    Rig r;
    r.s.TimeDivText = QStringLiteral("1ms");
    r.s.TimeMarker1X = L;
    r.s.TimeMarker2X = L - 5;
    const auto out = timeMarkerReadout(r.g, r.s, L, false);
    EXPECT_FALSE(out[0].write);
    EXPECT_TRUE(out[0].store);
}

TEST(MarkerReadouts, VoltageDifferenceAndLevels)
{
    Rig r;
    held(r.g.AttCh1) = 11; // 5V
    r.g.ZeroCh1 = 128;
    r.s.VoltMarker1Y = T + 128 - 8;
    r.s.VoltMarker2Y = T + 128 + 8;
    MarkerReadout out = voltMarkerReadout(r.g, r.s, T);
    EXPECT_EQ(out.text, QStringLiteral("dV: 2.50V  (1.25) (-1.25)"));
    EXPECT_EQ(out.colour, r.g.ScopeColors[ColCh1]);
    EXPECT_TRUE(out.write);

    // A loaded file's zero line.
    r.g.FileZeroCh1 = 120;
    r.g.FileZeroCh2 = 0;
    EXPECT_EQ(voltMarkerReadout(r.g, r.s, T).text, QStringLiteral("dV: 2.50V  (0.00) (-2.50)"));
    r.g.FileZeroCh1 = 10000;

    // Millivolt ranges.
    held(r.g.AttCh1) = 6;
    EXPECT_EQ(voltMarkerReadout(r.g, r.s, T).text, QStringLiteral("dV: 2.50mV  (1.25) (-1.25)"));

    // CH1 off: CH2's range, zero and colour.
    r.g.Ch1On = false;
    held(r.g.AttCh2) = 13;
    r.g.ZeroCh2 = 128;
    out = voltMarkerReadout(r.g, r.s, T);
    EXPECT_EQ(out.text, QStringLiteral("dV: 0.25V  (0.13) (-0.13)"));
    EXPECT_EQ(out.colour, r.g.ScopeColors[ColCh2]);
    r.g.Ch1On = true;

    // Sum or difference shown: the coarser channel's scale from the current
    // ranges, no levels, the math colour.
    r.s.Math.MathPlain = false;
    r.s.Math.MathDiff = true;
    for (auto [a1, a2] : {std::pair<uint8_t, uint8_t>{11, 13}, std::pair<uint8_t, uint8_t>{13, 11}}) {
        held(r.g.AttCh1) = a1;
        held(r.g.AttCh2) = a2;
        out = voltMarkerReadout(r.g, r.s, T);
        EXPECT_EQ(out.text, QStringLiteral("dV: 2.50V"));
        EXPECT_EQ(out.colour, r.g.ScopeColors[ColMath1]);
    }

    // Markers at or above the top: stored, not written.
    r.s.VoltMarker1Y = T;
    r.s.VoltMarker2Y = T - 3;
    out = voltMarkerReadout(r.g, r.s, T);
    EXPECT_EQ(out.text, QStringLiteral("dV: 0.00V"));
    EXPECT_FALSE(out.write);
}

TEST(MarkerReadouts, VoltageColourByMode)
{
    struct Case
    {
        bool ch1On, plain, xy, sum, invert;
        int colour; // -1: not written
    };
    const Case cases[] = {
        {true, true, false, false, false, ColCh1},   {true, false, false, true, false, ColMath1},
        {true, false, false, false, true, ColCh1},   {false, true, false, false, false, ColCh2},
        {false, false, false, false, true, ColMath2}, {false, false, false, true, false, ColMath1},
        {false, false, true, false, false, -1},
    };
    for (const Case &c : cases) {
        Rig r;
        r.g.Ch1On = c.ch1On;
        r.s.Math.MathPlain = c.plain;
        r.s.Math.MathXY = c.xy;
        r.s.Math.MathSum = c.sum;
        r.s.Math.MathInvert = c.invert;
        const MarkerReadout out = voltMarkerReadout(r.g, r.s, T);
        EXPECT_EQ(out.write, c.colour >= 0);
        if (c.colour >= 0) {
            EXPECT_EQ(out.colour, r.g.ScopeColors[c.colour]);
        }
    }
}

TEST(MarkerReadouts, Frequency)
{
    struct Case
    {
        int32_t timeValue;
        uint16_t pos;
        bool log;
        const char *text;
    };
    const Case cases[] = {
        {100000, 2048, false, "f: 31.25kHz"},  {100000, 5000, false, "f: 0.00Hz"},
        {100000, 4096, false, "f: 62.50kHz"},  {100000, 4097, false, "f: 0.00Hz"},
        {250, 2048, false, "f: 12.50MHz"},     {250, 10, false, "f: 61.04kHz"},
        {100000, 1, true, "f: 305.18Hz"},      {100000, 65535, true, "f: 0.00Hz"},
        {100000, 0, true, "f: 0.00Hz"},
    };
    for (const Case &c : cases) {
        Rig r;
        held(r.g.TimeValue) = c.timeValue;
        r.s.FftMarkerPos = c.pos;
        r.s.FftMarkerX = L + 16;
        r.sp.FftLogScale = c.log;
        const MarkerReadout out = freqMarkerReadout(r.g, r.s, r.sp, L);
        EXPECT_EQ(out.text, QString::fromLatin1(c.text)) << c.timeValue << " " << c.pos;
        EXPECT_TRUE(out.write);
    }
    // Off the screen: nothing written, and the slot holds no stale number.
    Rig r;
    r.s.FftMarkerX = 0;
    const MarkerReadout out = freqMarkerReadout(r.g, r.s, r.sp, L);
    EXPECT_FALSE(out.write);
    EXPECT_TRUE(out.text.isEmpty());
}

TEST(MarkerReadouts, FrequencyMarkerPositionWrapsAsAWord)
{
    EXPECT_EQ(fftMarkerPosition(1024, L + 16, L, 16), 1024 + 128);
    EXPECT_EQ(fftMarkerPosition(0, L + 3, L, 2), 3); // 8 * 3 * 2 div 16
    EXPECT_EQ(fftMarkerPosition(0, 0, L, 16), 65536 - 80);
    EXPECT_EQ(fftMarkerPosition(0, 0, L, 3), 65536 - 15); // truncated towards zero
}

TEST(MarkerReadouts, Level)
{
    Rig r;
    held(r.g.AttCh1) = 13; // 0.5V: top 0 dBV
    r.s.FftLevel1Y = T + 16;
    r.s.FftLevel2Y = -300;
    MarkerReadout out = levelMarkerReadout(r.g, r.s, r.sp, T, false);
    EXPECT_EQ(out.text, QStringLiteral("V: -5.00dBV"));
    EXPECT_TRUE(out.write && out.store);
    EXPECT_EQ(out.colour, r.g.ScopeColors[ColCh1]);
    held(r.g.AttCh1) = 29;
    EXPECT_EQ(levelMarkerReadout(r.g, r.s, r.sp, T, false).text, QStringLiteral("V: 4.54dBV"));
    held(r.g.AttCh1) = 13;

    r.sp.FftTimeValue = 100000;
    r.sp.WindowNoiseDb = 1.0;
    EXPECT_EQ(levelMarkerReadout(r.g, r.s, r.sp, T, true).text, QStringLiteral("V: -20.85dBV/sqrt(Hz)"));
    r.sp.FftTimeValue = 12345; // no bin width known: 1 Hz
    EXPECT_EQ(levelMarkerReadout(r.g, r.s, r.sp, T, true).text, QStringLiteral("V: -6.00dBV/sqrt(Hz)"));

    // Both on the screen: the distance.
    r.s.FftLevel2Y = T + 240;
    out = levelMarkerReadout(r.g, r.s, r.sp, T, false);
    EXPECT_EQ(out.text, QStringLiteral("dV: 70.00dB"));
    EXPECT_TRUE(out.write);

    // Marker 1 at the top itself counts as on the screen.
    r.s.FftLevel1Y = T;
    r.s.FftLevel2Y = -300;
    EXPECT_EQ(levelMarkerReadout(r.g, r.s, r.sp, T, false).text, QStringLiteral("V: 0.00dBV"));

    // Both off: nothing written or stored.
    r.s.FftLevel1Y = -300;
    out = levelMarkerReadout(r.g, r.s, r.sp, T, false);
    EXPECT_FALSE(out.write);
    EXPECT_FALSE(out.store);

    // CH2 analysed: its range and colour.
    r.g.Ch1On = false;
    held(r.g.AttCh2) = 11;
    r.s.FftLevel1Y = T + 32;
    out = levelMarkerReadout(r.g, r.s, r.sp, T, false);
    EXPECT_EQ(out.text, QStringLiteral("V: 10.00dBV"));
    EXPECT_EQ(out.colour, r.g.ScopeColors[ColCh2]);
}
