#pragma once

#include <QString>

namespace rt {

// Fixed-point text of a number: `decimals` digits after the point, padded
// with spaces on the left to at least `minWidth` characters (Str(x:w:d),
// FloatToStrF(ffFixed), Format("0.00")). Infinities and NaN give "INF",
// "-INF" and "NAN".
QString fixed(double value, int decimals, int minWidth = 0);

// A whole number as the plain integer-to-text conversion writes it: an
// optional "-", no leading zeros, no blanks.
QString integerText(long long value);

} // namespace rt
