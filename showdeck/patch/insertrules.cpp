/*
 * Rules without any state that decide which keys pass, turn typed text into a usable count and
 * step a fader by one.
 */
#include "patch/insertrules.h"

#include "runtime/numbers.h"

namespace insertrules {

bool acceptsKey(int keyAscii)
{
    return keyAscii == 8 || keyAscii == '.' || (keyAscii >= '0' && keyAscii <= '9');
}

int fixtureCount(const QString &text)
{
    const auto v = rt::wholeNumber32(text.toLatin1().toStdString());
    if (!v || *v < 1 || *v > 512)
        return 1;
    return *v;
}

std::optional<int> nudgedValue(int faderValue, bool up)
{
    // Up subtracts: 10 becomes 9 and 0 gives nothing; down stops at 255.
    if (up ? faderValue <= 0 : faderValue >= 255)
        return std::nullopt;
    return up ? faderValue - 1 : faderValue + 1;
}

} // namespace insertrules
