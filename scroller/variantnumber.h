#pragma once

// Reading automation values (numbers, Booleans, texts) as numbers, the way
// the fader's rules and its saved state compare them.

#include <QVariant>

#include <optional>

namespace oscroller {

// Whether the value is a number or a Boolean.
bool isNumeric(const QVariant &v);

// The number a value holds: numbers as they are (True as -1), a text only
// when the whole text is a finite number, nothing (Empty) as 0. Anything
// else, and non-finite numbers, give nothing.
std::optional<double> numberIn(const QVariant &v);

} // namespace oscroller
