#pragma once

// The two pictures of one fixture's preview and the steps that build a
// frame from them. The work picture has a picture (the composite of a
// colour and a gobo) and a surface on which turned drawings of that
// picture pile up; every blend reads the surface. The shown picture is what
// the window displays.

#include "preview/gdiwrappers.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace platform {
class ImageList;
}

// The steps of a frame recorded but not yet drawn: what the picture's next
// drawing must do, with the values the steps had. A compose replaces the
// work picture (earlier turns go); each angle's turn is kept once, at its
// latest place (an opaque drawing at the same angle covers the same
// pixels); a clear drops the blends before it. Every blend reads the work
// picture as the recorded turns leave it.
struct PendingFrame
{
    bool stale = false; // the shown picture is not what the steps make
    int composeColour = 0;
    int composeGobo = 0; // 0 with composePlain: the plain colour
    bool composed = false;
    bool composePlain = false;
    std::vector<int16_t> turns;
    bool cleared = false;
    std::vector<int32_t> blends;
};

struct FixtureDrawing
{
    FixtureDrawing();

    QImage composite; // the work picture's picture
    QImage surface;   // the work picture's drawing surface
    QImage shown;     // the shown picture, black when cleared
    bool shownBlack = true; // nothing blended onto it since it was cleared
    // The surface as a blend reads it, kept while the surface stays as it
    // was (its cache key): most frames blend an unchanged surface.
    QImage blendSource;
    qint64 blendSourceKey = 0;
    cGraphics FixtureGraphics;
    cBitmap FixtureBitmap;
    PendingFrame pending;
};

namespace previewframe {

constexpr int PictureSize = 100; // pixels, both pictures

// Compose: the composite of colour picture `colour` with gobo picture
// `gobo` laid over it (white letting the colour through), or the plain
// colour when gobo is 0 and plain is asked for. A number the list does not
// hold keeps the previous picture; false then.
bool composeOverlay(FixtureDrawing &d, const platform::ImageList &list, int colour, int gobo);
bool composePlain(FixtureDrawing &d, const platform::ImageList &list, int colour);

// Render: the drawing objects over the surface and the composite; with
// `turned`, the composite is drawn onto the surface turned by angle degrees
// about the centre and mirrored on both axes.
void render(FixtureDrawing &d, bool turned, int16_t angle);
// Clear: the shown picture becomes black.
void clear(FixtureDrawing &d);
// Blend: the surface laid over the shown picture with opacity alpha / 255
// (alpha outside 0..255 is taken as the nearest end). Alpha 0 changes
// nothing.
void blend(FixtureDrawing &d, int32_t alpha);
// Clear, then blend: what the two make, without the black picture between.
// Fixtures showing the same surface at the same alpha share the result.
void clearAndBlend(FixtureDrawing &d, int32_t alpha);
// Close: both drawing objects release what the frame made.
void close(FixtureDrawing &d);

// ---- The same steps recorded for the next drawing ----
// False (and nothing recorded) when the list does not hold the pictures.
bool recordCompose(FixtureDrawing &d, const platform::ImageList &list, int colour, int gobo, bool plain);
// An unturned render draws nothing and is not recorded.
void recordTurn(FixtureDrawing &d, const platform::ImageList &list, int16_t angle);
void recordClear(FixtureDrawing &d);
void recordBlend(FixtureDrawing &d, const platform::ImageList &list, int32_t alpha);
// Draws what was recorded, in order; nothing when nothing waits.
void draw(FixtureDrawing &d, const platform::ImageList &list);

} // namespace previewframe
