#pragma once

// The library window's own pictures, drawn in code in the palette of the
// main window's artwork: the fixture type views (ImageList1), the toolbar
// pictures (ImageList3), the function chooser's pointer, the name confirm
// button and the preset wizard's panels.

#include <QImage>

namespace libraryartwork {

// ImageList1 picture 1..10: per type its fixture, tilt, pan and beam views
// (1..4 moving head, 5..8 scanner, 9 and 10 colour changer and its beam).
QImage typePicture(int n);
// ImageList3 picture 1..13: 1/2 New, 3/4 Open, 5/6 Save (normal/hover),
// 7..9 spare frames, 10/11 test strip toggle, 12/13 strip indicator off/on.
QImage toolbarPicture(int n);
// The pointer over the chooser's pictures: a small hand with a plus.
QImage chooserPointer();
// The confirm button next to the name box: a tick.
QImage confirmPicture();
// The background of wizard step 1..3 (a rounded panel with its step mark).
QImage wizardPanel(int step, int width, int height);

} // namespace libraryartwork
