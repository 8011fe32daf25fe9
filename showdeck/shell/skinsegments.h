#pragma once

// The pictures of the main window's skin segments.

#include "shell/mainlayout.h"

#include <QImage>

namespace artwork {

// The picture of a skin segment at its design size (stretched segments are
// drawn at a small width or height and scaled by their control).
QImage skinSegment(Piece piece);

} // namespace artwork
