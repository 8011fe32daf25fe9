#pragma once

// Where the controls of the fader strip go, in twips and in the strip's
// content coordinates (the viewport scrolls the content; nothing is moved
// when it scrolls). Every channel column advances by 515 twips, and the
// first column of every fixture after the first by 200 more.

#include <array>

namespace strip {

enum class Part { Image1, pctLabel, Counter, Up, Channel, Down, lblChannelNr };
constexpr int PartCount = 7;

struct Box
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    bool operator==(const Box &) const = default;
};

constexpr int ChannelPitch = 515;
constexpr int FixtureGap = 200;
constexpr int TwipsPerPixel = 15;

// Element 0 of each part, as designed.
Box element0(Part part);
// The gap after the previous element: wider before a fixture's first channel.
int gapBefore(Part part, bool firstChannelOfFixture);

// The column offset of strip element m from element 0, given how many
// fixture starts lie at strip indices 1..m (fixtures whose first channel is
// element 1..m).
constexpr double columnOffset(int m, int fixtureStartsUpToM)
{
    return double(m) * ChannelPitch + double(fixtureStartsUpToM) * FixtureGap;
}

// The box of part `part` of a strip element that lies columnOffset from element 0.
Box elementBox(Part part, double offset);

// The fixture label spanning its channel icons (strip elements a..b), and
// the preview picture centred over it, but never past the stage's left
// edge (that of a narrow first fixture would be).
Box fixtureLabel(double iconLeftA, double iconLeftB);
Box previewPicture(const Box &label);
// The stage picture reaches the right edge of the newest label, and of its
// picture where that reaches further.
double stageWidth(const Box &newestLabel, const Box &newestPicture);

// Twips to whole pixels (halves to even).
int px(double twips);

} // namespace strip
