/*
 * Places a channel column's controls by shifting the designed first column sideways; tops and
 * sizes stay as designed. The fixture label comes from icon positions, the preview picture from
 * that label, and the stage width from both.
 */
#include "patch/stripgeometry.h"

#include "runtime/numbers.h"

#include <algorithm>

namespace strip {

namespace {

struct PartDesign
{
    Box box;
    int gap; // to the next element of the same fixture
};

const PartDesign &design(Part part)
{
    // Rows must keep the order of Part, whose value is the index. In each row width plus gap
    // equals ChannelPitch, as in 450 + 65 = 515.
    static const std::array<PartDesign, PartCount> table{{
        {{45, 2115, 450, 450}, 65},    // Image1
        {{45, 2565, 450, 255}, 65},    // pctLabel
        {{120, 2620, 300, 150}, 215},  // Counter
        {{90, 2850, 360, 360}, 155},   // Up
        {{120, 3220, 315, 1395}, 200}, // Channel
        {{90, 4620, 360, 360}, 155},   // Down
        {{120, 5010, 300, 150}, 215},  // lblChannelNr
    }};
    return table[size_t(part)];
}

} // namespace

Box element0(Part part)
{
    return design(part).box;
}

int gapBefore(Part part, bool firstChannelOfFixture)
{
    return design(part).gap + (firstChannelOfFixture ? FixtureGap : 0);
}

Box elementBox(Part part, double offset)
{
    Box b = element0(part);
    b.left += offset;
    return b;
}

Box fixtureLabel(double iconLeftA, double iconLeftB)
{
    const Box icon = element0(Part::Image1);
    return {iconLeftA, 1800, iconLeftB + icon.width - iconLeftA, 285};
}

Box previewPicture(const Box &label)
{
    const double width = 1500;
    // A label at 45, 450 wide, would put the picture at 45 - 525 = -480, so it starts at 0.
    return {std::max(0.0, label.left + (label.width - width) / 2), 135, width, 1500};
}

double stageWidth(const Box &newestLabel, const Box &newestPicture)
{
    return std::max(newestLabel.right(), newestPicture.right());
}

int px(double twips)
{
    // 515 twips give 34 pixels; no result from roundTo gives 0.
    return rt::roundTo<int>(twips / TwipsPerPixel).value_or(0);
}

} // namespace strip
