/*
 * Checks how the text values for universe and port become settings, and which words switch output
 * off. The first test runs a table of input pairs through the parser and compares either the
 * parsed numbers or the refusal message. The second needs no table, as it only asks for a yes or
 * no.
 */
#include "olasettings.h"

#include <gtest/gtest.h>

namespace {

struct SettingsCase
{
    const char *universe;
    const char *port;
    bool valid;
    unsigned wantUniverse;
    uint16_t wantPort;
};

TEST(OlaSettings, ReadsUniverseAndPortOrRefusesNonsense)
{
    // Null and "" both give the defaults, 1 and 9010, but blanks alone are refused. 4294967295 is
    // the largest 32-bit value; one more must be refused, not wrapped to 0.
    const SettingsCase cases[] = {
        {nullptr, nullptr, true, 1, 9010},    {"", "", true, 1, 9010},
        {"7", nullptr, true, 7, 9010},        {" 12 ", "9011", true, 12, 9011},
        {"0", "65535", true, 0, 65535},       {"4294967295", nullptr, true, 4294967295u, 9010},
        {"4294967296", nullptr, false, 0, 0}, {"99999999999999999999", nullptr, false, 0, 0},
        {"-1", nullptr, false, 0, 0},         {"1a", nullptr, false, 0, 0},
        {"one", nullptr, false, 0, 0},        {"   ", nullptr, false, 0, 0},
        {nullptr, "0", false, 0, 0},          {nullptr, "65536", false, 0, 0},
        {nullptr, "90 10", false, 0, 0},
    };
    for (const auto &c : cases) {
        std::string why;
        const auto got = z5174d::olaSettingsFrom(c.universe, c.port, &why);
        const std::string label =
            std::string("universe=") + (c.universe ? c.universe : "(unset)") + " port=" + (c.port ? c.port : "(unset)");
        // ASSERT ends the test on a mismatch, so got is not dereferenced below while empty.
        ASSERT_EQ(got.has_value(), c.valid) << label;
        if (c.valid) {
            EXPECT_EQ(got->universe, c.wantUniverse) << label;
            EXPECT_EQ(got->port, c.wantPort) << label;
        } else {
            EXPECT_NE(why.find("no DMX output"), std::string::npos) << label << ": " << why;
        }
    }
}

TEST(OlaSettings, OutputCanBeTurnedOff)
{
    EXPECT_TRUE(z5174d::olaOutputWanted(nullptr));
    EXPECT_TRUE(z5174d::olaOutputWanted(""));
    EXPECT_TRUE(z5174d::olaOutputWanted("on"));
    for (const char *off : {"off", "OFF", "0", "no", "False"})
        EXPECT_FALSE(z5174d::olaOutputWanted(off)) << off;
}

} // namespace
