#pragma once

// The fixture library's two picture lists, drawn by our own code: the
// fourteen channel-function and effect-kind icons (ImageList2) and the 56
// preset pictures (imgColors), picture n showing effect code n. Patching,
// the preview and the library window all take their pictures from here.
//
// Gobo pictures are white where light passes and black where it is blocked,
// so a gobo laid over a colour with white as the transparent colour lets the
// colour through its openings.

#include <QColor>
#include <QImage>
#include <QString>

#include <utility>

namespace fixturepictures {

constexpr int DefaultIconSize = 32;

// ImageList2 picture 1..14; a null image outside.
QImage functionIcon(int picture, int size = DefaultIconSize);
// imgColors picture 1..56 (the effect code); a null image outside.
QImage effectPicture(int effectCode, int size = DefaultIconSize);
// The tag of an imgColors picture: its name ("Blue"); empty outside 1..56.
QString effectPictureTag(int effectCode);

// The colour of a whole-colour picture 1..14; invalid outside.
QColor effectColor(int effectCode);
// The two colours of a half-colour picture 15..23; invalid colours outside.
std::pair<QColor, QColor> halfColors(int effectCode);

} // namespace fixturepictures
