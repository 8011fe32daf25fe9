#pragma once

// Where the driver sends its frames: the OLA universe and the RPC port of the
// local olad, read from the environment.

#include <cstdint>
#include <optional>
#include <string>

namespace z5174d {

struct OlaSettings
{
    unsigned universe = 1;
    uint16_t port = 9010;
};

// Reads Z5174D_OLA_UNIVERSE (default 1) and Z5174D_OLA_PORT (default 9010).
// A value that is not a number in range gives no settings and says why: the
// frames must not land on a universe the user did not mean.
// Z5174D_OLA=off (or 0, no, false) keeps the driver log-only, e.g. for
// test runs on a machine whose olad drives real lights.
bool olaOutputWanted(const char *setting);

std::optional<OlaSettings> olaSettingsFrom(const char *universe, const char *port, std::string *why);

} // namespace z5174d
