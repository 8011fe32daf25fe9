#pragma once

// The program's pictures, drawn in code: the window skin, the toolbar and
// title-bar buttons, the design faders, the message dialog's background,
// the splash logo and the program icon. One palette keeps them together.

#include "shell/mainlayout.h"

#include <QIcon>
#include <QImage>

namespace artwork {

// The picture of a skin segment at its design size (stretched segments are
// drawn at a small width or height and scaled by their control).
QImage skinSegment(Piece piece);

// Picture n (1..26) of the toolbar list: 2k-1 normal, 2k hover of button k.
QImage toolbarPicture(int n);
// Picture n (1..6) of the title-bar list: 1/2 minimise, 3/4 restore,
// 5/6 close (at rest / pressed).
QImage titleButtonPicture(int n);

QImage faderTrack();        // 20 x 92
QImage faderCap();          // 12 x 8
QImage speedTrack();        // 12 x 57
QImage speedCap();          // 8 x 5
QImage messageBackground(); // 301 x 200
QImage splashLogo();        // 519 x 82
QImage programImage(int side = 64);
QIcon programIcon();

} // namespace artwork
