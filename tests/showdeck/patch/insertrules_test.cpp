/*
 * Checks three free functions against fixed values: which key codes pass, how typed text becomes a
 * fixture count, and where stepping a value stops.
 */
#include "patch/insertrules.h"

#include <gtest/gtest.h>

using namespace insertrules;

TEST(InsertRules, KeyFilter)
{
    for (int k : {8, int('.'), int('0'), int('5'), int('9')})
        EXPECT_TRUE(acceptsKey(k)) << k;
    for (int k : {int('a'), int('Z'), int('-'), int(','), int(' '), 13, 0, 127})
        EXPECT_FALSE(acceptsKey(k)) << k;
}

TEST(InsertRules, FixtureCount)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Zero, anything over 512 and
    // text that is no number give 1.
    const std::pair<const char *, int> cases[] = {{"", 1},    {"0", 1},     {".", 1},          {"abc", 1},
                                                  {"3", 3},   {"2.5", 2},   {"3.5", 4},        {"512", 512},
                                                  {"513", 1}, {"1.2.3", 1}, {"99999999999", 1},
                                                  {"012", 12}, {"0512", 512}};
    for (const auto &[text, count] : cases)
        EXPECT_EQ(fixtureCount(QString::fromLatin1(text)), count) << text;
}

TEST(InsertRules, Nudge)
{
    // True steps down, false up; nullopt marks a step that would leave 0..255.
    EXPECT_EQ(nudgedValue(1, true), 0);
    EXPECT_EQ(nudgedValue(0, true), std::nullopt);
    EXPECT_EQ(nudgedValue(255, false), std::nullopt);
    EXPECT_EQ(nudgedValue(100, false), 101);
}
