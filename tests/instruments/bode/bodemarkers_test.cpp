// The Bode markers' readouts and drag choice.

#include "bode/bodemarkers.h"

#include <gtest/gtest.h>

using namespace bode;

TEST(BodeMarkers, AmplitudeAndPhaseReadouts)
{
    const MarkerArea a;  // 15, 15, 500 × 270
    const int top = 15, bottom = 285, mid = 150;
    const RangeRow &v5 = rangeRow(11), &v05 = rangeRow(13);
    // With the other marker at -300 the reading is absolute; with it inside the area, as further
    // down, it becomes a difference.
    EXPECT_EQ(ampReadout(a, top, -300, v5, 0, false), "V: 10.0Vrms     ");
    EXPECT_EQ(ampReadout(a, bottom, -300, v5, 0, false), "V: 0.00Vrms     ");
    EXPECT_EQ(ampReadout(a, bottom, -300, v05, 10, false), "V: -100.0dBV   ");
    EXPECT_EQ(ampReadout(a, mid, -300, v5, 0, true), "ph: 0.0deg   ");
    EXPECT_EQ(ampReadout(a, top, -300, v5, 0, true), "ph: 180.0deg   ");
    // Two markers: the difference.
    EXPECT_EQ(ampReadout(a, top, bottom, v5, 0, false), "dV: 10.0Vrms     ");
    EXPECT_EQ(ampReadout(a, top, bottom, v05, 10, false), "dV: 100.0dB   ");
    // 27 pixels are a tenth of the 270 pixel height, so one division of the 10 mVrms full scale:
    // 1.00 mVrms.
    EXPECT_EQ(ampReadout(a, top, top + 27, rangeRow(6), 0, false), "dV: 1.00mVrms     ");
}

TEST(BodeMarkers, FrequencyReadouts)
{
    const MarkerArea a;
    EXPECT_EQ(freqReadout(a, 515, 100000, 1000, true), "f: 10.0kHz   ");
    EXPECT_EQ(freqReadout(a, 15, 100000, 1000, false), "f: 0.00Hz    ");
    EXPECT_EQ(freqReadout(a, 15, 100000, 1000, true), "f: 10.0Hz    ");
    EXPECT_EQ(freqReadout(a, 515, 100000, 1000, true, true), "f: 10.0kHz       ");
    // Pixel 265 is halfway across, (265 - 15) / 500, so the linear scale reads half of the 1 MHz
    // top.
    EXPECT_EQ(freqReadout(a, 265, 10000000, 10, false), "f: 500kHz    ");
}

TEST(BodeMarkers, DragTargets)
{
    // A tie drags the frequency marker.
    EXPECT_EQ(dragTarget(100, 50, -300, 110, 60), 1);
    // The pointer is 20 pixels from the frequency marker at x 100 but 5 from the amplitude marker
    // at y 50, so the nearer one, 3, is chosen.
    EXPECT_EQ(dragTarget(100, 50, -300, 120, 55), 3);
    EXPECT_EQ(dragTarget(100, 50, 200, 150, 190), 4);
    EXPECT_EQ(dragTarget(100, 50, 150, 300, 100), 3);  // equal distances: the first
}
