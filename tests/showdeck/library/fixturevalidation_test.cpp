/*
 * Feeds small hand-made fixtures to the validator and compares its complete list of messages, so
 * wording, order and the absence of extra lines all count. Channel problems come in channel and
 * preset order, and the missing-light message comes last, once for the fixture. A second test
 * checks how messages are put together into the question text.
 */
#include "library/fixturevalidation.h"
#include "showdeck/support/ourfixtures.h"

#include <gtest/gtest.h>

using namespace fixturetables;
using ourfixtures::preset;

namespace {

// Every preset gets kind 9, picture 1, whatever function its channel has; only the level texts
// vary from case to case.
ChannelPreset levels(const char *first, const char *last)
{
    ChannelPreset p = preset(9, 1, 0, 0);
    p.FirstLevel = QString::fromLatin1(first);
    p.LastLevel = QString::fromLatin1(last);
    return p;
}

FixtureDefinition fixture(std::vector<FixtureChannel> channels)
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Test");
    d.ChannelList = std::move(channels);
    return d;
}

// Expected when no channel has function 3 or 4, which also holds for a fixture without channels.
const QString noLight = QStringLiteral("This Fixture doesn't show any light! You must have a Shutter and/or a Dimmer.");

} // namespace

TEST(FixtureValidation, Cases)
{
    struct Case
    {
        const char *what;
        FixtureDefinition d;
        QStringList problems;
    };
    // Neighbouring presets overlap when their ranges share a level: 0-100 and 100-255 share 100,
    // while 150-200 followed by 50-120 share none, although 50-120 cuts into an earlier 0-100. The
    // end rule looks at the last listed preset, not the highest: 201-255 then 0-200 ends on 200. A
    // channel without presets is not asked to end on 255. Levels are rounded before the end check,
    // and one refused level takes its preset out of the overlap comparison.
    const Case cases[] = {
        {"dimmer 0..255 with pan, tilt and free",
         fixture({{1, "Pan", {}}, {3, "Dimmer", {levels("0", "255")}}, {2, "Tilt", {}}, {0, "Free", {}}}),
         {}},
        {"shared level 100",
         fixture({{4, "Shutter", {levels("0", "100"), levels("100", "255")}}}),
         {"Channel 1: The DMX level for Preset 2 is overlapping with Preset 1!"}},
        {"ends at 200, judged by the last listed preset",
         fixture({{3, "Dimmer", {}}, {4, "Shutter", {levels("201", "255"), levels("0", "200")}}}),
         {"Channel 2: Your last Preset must end on 255!"}},
        {"only the preset directly before counts",
         fixture(
             {{3, "Dimmer", {levels("0", "100"), levels("150", "200"), levels("50", "120"), levels("121", "255")}}}),
         {}},
        {"no shutter or dimmer", fixture({{5, "Color", {levels("0", "255")}}}), {noLight}},
        {"no channels", fixture({}), {noLight}},
        {"three problems in order",
         fixture({{5, "Color", {levels("0", "10"), levels("5", "20")}}, {7, "Gobo", {levels("0", "10.5")}}}),
         {"Channel 1: The DMX level for Preset 2 is overlapping with Preset 1!",
          "Channel 1: Your last Preset must end on 255!", "Channel 2: Your last Preset must end on 255!", noLight}},
        {"halves go to even: 254.5 is 254",
         fixture({{3, "Dimmer", {levels("0", "254.5")}}}),
         {"Channel 1: Your last Preset must end on 255!"}},
        {"an empty last level: its own line, no overlap or last-level line",
         fixture({{3, "Dimmer", {levels("0", "255"), levels("10", "")}}}),
         {"Channel 1: The DMX level for Preset 2 is not a number!"}},
        {"levels the patching refuses, each at its place",
         fixture({{3, "Dimmer", {levels("", "10"), levels(".", "20"), levels("1.2.3", "30"), levels("0", "99999"),
                                 levels("5", "255")}}}),
         {"Channel 1: The DMX level for Preset 1 is not a number!",
          "Channel 1: The DMX level for Preset 2 is not a number!",
          "Channel 1: The DMX level for Preset 3 is not a number!",
          "Channel 1: The DMX level for Preset 4 is not a number!"}},
        {"a refused first level still lets its last level end the channel",
         fixture({{3, "Dimmer", {levels("0", "100"), levels("x", "200")}}}),
         {"Channel 1: The DMX level for Preset 2 is not a number!", "Channel 1: Your last Preset must end on 255!"}},
        {"the preset after a refused one is not compared with it",
         fixture({{3, "Dimmer", {levels("0", ""), levels("0", "255")}}}),
         {"Channel 1: The DMX level for Preset 1 is not a number!"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fixtureProblems(c.d), c.problems) << c.what;
}

TEST(FixtureValidation, QuestionText)
{
    // Messages stand one per line with CRLF endings, and a blank line sets them off above and
    // below.
    EXPECT_EQ(fixtureProblemsQuestion({"A", "B"}),
              QStringLiteral("Following errors occurred:\r\n\r\nA\r\nB\r\n\r\nIn order to make a correct show you have "
                             "to solve these problems.\r\nDo you want to make this changes?"));
}
