#pragma once

// The built-in knob: a raised grey button, 11 x 21 for a horizontal track and
// 21 x 11 for a vertical one.

#include <QImage>

namespace oscroller {

QImage builtInKnob(bool vertical);
QImage drawRaisedButton(int width, int height);

} // namespace oscroller
