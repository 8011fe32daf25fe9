#pragma once

// The small rules of the insert panel and the nudge buttons, without a window.

#include <QString>

#include <optional>

namespace insertrules {

// The key filter of the two boxes: Backspace, "." and the digits pass.
bool acceptsKey(int keyAscii);

// The number of fixtures typed: a number 1..512 (halves to even); empty,
// non-numeric, 0 and everything outside the universe become 1.
int fixtureCount(const QString &text);

// The fader value after a nudge up (one level higher) or down, or nothing
// when the fader already stands at that end.
std::optional<int> nudgedValue(int faderValue, bool up);

} // namespace insertrules
