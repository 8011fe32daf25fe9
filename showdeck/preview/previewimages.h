#pragma once

// The pictures of the preview's image list, drawn by our own code, 100 x 100
// pixels: 1..14 whole colours, 15..23 half colours (left and right halves),
// 24..45 gobos as black patterns with white openings (white is the list's
// transparent colour, so the colour below shows through the openings).

#include <QImage>

namespace platform {
class ImageList;
}

namespace previewimages {

constexpr int PictureCount = 45;

// Picture n (1..45); a null image outside.
QImage picture(int n);

// Fills the list with pictures 1..45 and sets its mask colour to white.
void fill(platform::ImageList &list);

} // namespace previewimages
