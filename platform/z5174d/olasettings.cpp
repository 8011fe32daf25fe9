/*
 * Turns the text of settings variables into checked values; the strings come in as arguments and
 * nothing here reads the environment. olaSettingsFrom starts from the defaults of OlaSettings,
 * overrides the universe and then the port through parseNumber, and stops at the first bad value.
 * olaOutputWanted is a separate on/off switch.
 */
#include "olasettings.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace z5174d {

namespace {

// Plain decimal digits only, surrounding blanks allowed; false on anything else.
bool parseNumber(const char *text, unsigned long long maxValue, unsigned long long *out)
{
    std::string s(text);
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    s = s.substr(first, last - first + 1);
    // Twelve digits fit easily in 64 bits, so the loop below cannot overflow before the range
    // check. Leading zeros count towards the length.
    if (s.size() > 12)
        return false;
    unsigned long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > maxValue)
        return false;
    *out = value;
    return true;
}

} // namespace

bool olaOutputWanted(const char *setting)
{
    if (!setting)
        return true;
    std::string value(setting);
    for (char &c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value != "off" && value != "0" && value != "no" && value != "false";
}

std::optional<OlaSettings> olaSettingsFrom(const char *universe, const char *port, std::string *why)
{
    OlaSettings settings;
    unsigned long long value = 0;
    // Null and an empty string both keep the default; a string of blanks is refused.
    if (universe && *universe) {
        if (!parseNumber(universe, std::numeric_limits<unsigned>::max(), &value)) {
            if (why)
                *why = "Z5174D_OLA_UNIVERSE=\"" + std::string(universe) + "\" is not a universe number; no DMX output";
            return std::nullopt;
        }
        settings.universe = static_cast<unsigned>(value);
    }
    if (port && *port) {
        // parseNumber accepts 0, so port 0 is refused here, while universe 0 passes above.
        if (!parseNumber(port, 65535, &value) || value == 0) {
            if (why)
                *why = "Z5174D_OLA_PORT=\"" + std::string(port) + "\" is not a port number; no DMX output";
            return std::nullopt;
        }
        settings.port = static_cast<uint16_t>(value);
    }
    return settings;
}

} // namespace z5174d
