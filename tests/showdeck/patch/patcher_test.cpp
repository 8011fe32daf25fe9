/*
 * Runs the patcher against a host without windows and compares what the host recorded with the
 * expected start levels, presets, geometry and refusals. An insert appends a group and then
 * patches; the patcher updates the shared state and previews and calls back into the host, where
 * each fader write goes through the fader event logic. The loading flag is shared with the
 * patcher, so setting it before an insert silences both the sending and the messages. Fixture
 * files come from the library directory or are written to a temporary one.
 */
#include "patch/faderevent.h"
#include "patch/patcher.h"
#include "showdeck/support/ourfixtures.h"
#include "library/fixturefile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>

namespace {

// ASSETS_DIR has to be a macro for a string literal, because the compiler joins it to the text
// after it.
const QString libraryDir = QStringLiteral(ASSETS_DIR "/DMXlibrary");

// A strip without windows: records what patching builds and runs the fader
// event logic for every value written, sending into a list.
class FakeStrip : public PatchHost
{
public:
    struct Group
    {
        // channels counts one fixture and not the group, and stays 0 until the patcher reports it.
        // numberOf starts as the count asked for and drops to the count patched when room runs
        // out.
        int start, channels, numberOf;
    };

    PatchState state;
    PreviewStates previews;
    bool loading = false;
    // Built before the recording vectors below it, so the patcher's constructor must not call back
    // into the host.
    Patcher patcher{*this, state, previews, loading};

    std::vector<Group> groups;
    std::vector<std::pair<int, int>> sent; // (channel, level)
    std::vector<QString> messages;
    std::vector<double> columnOffsets; // by strip index
    std::vector<int> icons;
    std::vector<int> faderValues;
    std::vector<QString> counters;
    std::vector<QString> tooltips;
    std::vector<QString> labels;
    std::map<int, std::vector<PatchedPreset>> presets; // by DMX channel
    std::vector<strip::Box> labelBoxes, pictureBoxes;
    double stage = 0;
    bool viewportShown = true;

    // The insert panel's part: add the group, then patch.
    void insert(const QString &file, int count, const QString &folder = libraryDir)
    {
        // The group has to exist before patching, since the patcher's callbacks change or remove
        // the last one. After a 9-channel fixture the next group starts at 10.
        groups.push_back({state.UsedChannels + 1, 0, count});
        patcher.PatchFixture(folder, file, count, state.UsedChannels + 1);
    }

    void setBusy(bool) override {}
    void hideStripViewport() override { viewportShown = false; }
    void showStageAndViewport() override { viewportShown = true; }
    // The count follows from the labels, so adding a fixture's controls is what moves it on.
    int fixtureCount() const override { return int(labels.size()); }
    void addFixtureControls(int f, const QString &name) override
    {
        EXPECT_EQ(f, int(labels.size()));
        labels.push_back(name);
    }
    void addStripColumn(int m, double offset) override
    {
        EXPECT_EQ(m, int(columnOffsets.size()));
        columnOffsets.push_back(offset);
        // -1 marks a column whose icon was never set. The counter text stays "0" until a fader
        // event runs for the column.
        icons.push_back(-1);
        faderValues.push_back(255);
        counters.push_back(QStringLiteral("0"));
        tooltips.emplace_back();
    }
    // at() throws for a column that does not exist, so a column must be added before its icon,
    // tooltip or fader is set.
    void setChannelIcon(int function, int m) override { icons.at(size_t(m)) = function; }
    void setChannelTooltip(int m, const QString &name) override { tooltips.at(size_t(m)) = name; }
    void setChannelPresets(int channel, const std::vector<PatchedPreset> &p) override { presets[channel] = p; }
    void setFaderValue(int m, int value) override
    {
        // Stored before the event runs, because the event reads the value back from here, and
        // stored even while loading.
        faderValues.at(size_t(m)) = value;
        scroll(m, value);
    }
    void placeFixture(int, const strip::Box &label, const strip::Box &picture, double stageWidth) override
    {
        labelBoxes.push_back(label);
        pictureBoxes.push_back(picture);
        stage = stageWidth;
    }
    std::vector<PatchedGroup> earlierGroups() const override
    {
        std::vector<PatchedGroup> out;
        // Leaves out the last group, which is the one being patched and would otherwise collide
        // with itself. Comparing i + 1 with the size also keeps an empty list from wrapping round
        // below zero.
        for (size_t i = 0; i + 1 < groups.size(); ++i)
            out.push_back({groups[i].start, groups[i].channels});
        return out;
    }
    void setLastGroupChannels(int channels) override { groups.back().channels = channels; }
    void setLastGroupNumberOf(int count) override { groups.back().numberOf = count; }
    void removeLastGroup() override { groups.pop_back(); }
    void showMessage(const QString &text) override { messages.push_back(text); }

    // The fader event.
    void scroll(int m, int value)
    {
        // While loading, the counter, the sent list and the previews all stay as they are.
        if (loading)
            return;
        // Presets are keyed by DMX channel from 1 and columns count from 0, so column 0 looks up
        // key 1. A channel without presets hands on a null pointer.
        const auto it = presets.find(m + 1);
        const auto o =
            faderevent::outcome(m, value, faderValues.at(size_t(m)), it == presets.end() ? nullptr : &it->second);
        counters.at(size_t(m)) = o.counterText;
        sent.emplace_back(o.channel, o.level);
        faderevent::applyToPreview(o, previews);
    }
};

} // namespace

TEST(Patcher, MovingHeadIntoAnEmptyShowSendsItsStartLevels)
{
    FakeStrip s;
    s.insert(QStringLiteral("Moving Head.dmx"), 1);
    EXPECT_FALSE(s.state.InsertFailed);
    EXPECT_TRUE(s.messages.empty());
    EXPECT_TRUE(s.viewportShown);
    EXPECT_EQ(s.state.UsedChannels, 9);
    EXPECT_EQ(s.groups.back().channels, 9);
    EXPECT_EQ(s.labels, std::vector<QString>{QStringLiteral("Moving Head")});
    // Pan and tilt 128, speed 255, every other channel 0, on channels 1..9.
    const std::vector<std::pair<int, int>> expected{{1, 128}, {2, 128}, {3, 255}, {4, 0}, {5, 0},
                                                    {6, 0},   {7, 0},   {8, 0},   {9, 0}};
    EXPECT_EQ(s.sent, expected);
    EXPECT_EQ(s.counters[0], QStringLiteral("128"));
    // These are function numbers and not positions: the speed channel stands third but has 9.
    EXPECT_EQ(s.icons, (std::vector<int>{1, 2, 9, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s.tooltips[2], QStringLiteral("Pan/Tilt Speed"));
    EXPECT_EQ(s.presets[1].front().Effect, QStringLiteral("1000"));
    EXPECT_EQ(s.presets[3].front().Effect, QStringLiteral("3000"));

    const FixturePreviewState &pv = *s.previews.at(0);
    EXPECT_TRUE(pv.HasDimmer);
    EXPECT_TRUE(pv.HasShutter);
    EXPECT_TRUE(pv.HasGobo);
    EXPECT_EQ(pv.ColorChannel, 6);
    EXPECT_EQ(pv.GoboChannel, 8);
    EXPECT_EQ(pv.DimmerLevel, 0); // dark until the dimmer moves
    EXPECT_FALSE(pv.LightOn);
    EXPECT_EQ(pv.FixtureColor, 1);
}

TEST(Patcher, WhileLoadingNothingIsSent)
{
    FakeStrip s;
    s.loading = true;
    s.insert(QStringLiteral("Moving Head.dmx"), 2);
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.state.UsedChannels, 18);
    // Faders run upside down: level 128 is stored as 255 - 128 = 127, just as a new column pairs
    // fader 255 with counter "0". Index 9 is the tenth column, the first after the nine of head
    // one.
    EXPECT_EQ(s.faderValues[9], 127); // the second head's pan
    EXPECT_EQ(s.counters[0], QStringLiteral("0"));
}

TEST(Patcher, CountersAndTotalsRunOverTheWholeFixture)
{
    FakeStrip s;
    s.loading = true;
    s.insert(QStringLiteral("Dimmer.dmx"), 1);
    s.insert(QStringLiteral("Moving Head.dmx"), 1);
    // Colour presets on channel 6 of the head (DMX 7), the wheel on its own channel (DMX 8).
    const auto &colors = s.presets[7];
    // Stops the test here on a short list, before element 10 is read.
    ASSERT_EQ(colors.size(), 11u);
    EXPECT_EQ(colors[0].ColorCounter, 1);
    EXPECT_EQ(colors[10].ColorCounter, 11);
    // Owner is the fixture's index from 0, so the head patched after the dimmer is 1.
    EXPECT_EQ(colors[10].Owner, 1);
    EXPECT_EQ(s.presets[8][1].Effect, QStringLiteral("49"));
    // The wheel's presets carry the 11 colours counted on DMX channel 7, so totals are known only
    // once the whole fixture has been gone through.
    EXPECT_EQ(s.presets[8][1].TotalColors, 11);
    EXPECT_EQ(s.presets[9][7].GoboCounter, 8);
    EXPECT_EQ(s.presets[10][4].TotalGobos, 8);
    EXPECT_EQ(s.previews.at(1)->ColorChannel, 7);
    // No fader event ran while loading, so no colour was picked; the same head inserted live ends
    // with 1.
    EXPECT_EQ(s.previews.at(1)->FixtureColor, 0);
    // A fixture without a shutter-close preset shows light.
    EXPECT_TRUE(s.previews.at(0)->LightOn);
    EXPECT_TRUE(s.previews.at(0)->BeamVisible);
}

TEST(Patcher, FixtureWithoutDimmerIsAtFullLevel)
{
    QTemporaryDir dir;
    FixtureDefinition d = ourfixtures::scanner();
    ASSERT_TRUE(writeFixtureFile(dir.filePath(QStringLiteral("s.dmx")), d));
    FakeStrip s;
    // The file was written as s.dmx, so the lookup has to ignore case even where the file system
    // does not.
    s.insert(QStringLiteral("S.DMX"), 1, dir.path());
    ASSERT_FALSE(s.state.InsertFailed);
    EXPECT_EQ(s.previews.at(0)->DimmerLevel, 255);
    EXPECT_TRUE(s.previews.at(0)->HasShutter);
}

TEST(Patcher, TheUniverseLimit)
{
    QTemporaryDir dir;
    // The lambda must return void, because a failing ASSERT_TRUE leaves it with a bare return and
    // does not end the test itself.
    auto fixtureOf = [&](const QString &file, int channels) {
        FixtureDefinition d = ourfixtures::dimmer();
        d.ChannelList.assign(size_t(channels), d.ChannelList.front());
        ASSERT_TRUE(writeFixtureFile(dir.filePath(file), d));
    };
    // After 509 channels, 4 more would make 513 and are refused, while 3 more fill the universe to
    // exactly 512.
    fixtureOf(QStringLiteral("509.dmx"), 509);
    fixtureOf(QStringLiteral("4.dmx"), 4);
    fixtureOf(QStringLiteral("3.dmx"), 3);

    // Insert shows the refusal; Open (loading) names it in its own message.
    for (const bool loading : {false, true}) {
        SCOPED_TRACE(loading);
        FakeStrip s;
        s.loading = loading;
        s.insert(QStringLiteral("509.dmx"), 1, dir.path());
        ASSERT_EQ(s.state.UsedChannels, 509);
        s.insert(QStringLiteral("4.dmx"), 1, dir.path());
        EXPECT_TRUE(s.state.InsertFailed);
        EXPECT_EQ(s.messages, loading
                                  ? std::vector<QString>{}
                                  : std::vector<QString>{QStringLiteral("You are over the available 512 channels!")});
        EXPECT_EQ(s.state.UsedChannels, 509);
        // The refused insert had already added its group, so the patcher must take it away again.
        EXPECT_EQ(s.groups.size(), 1u);
        // A refusal leaves the viewport hidden; the next insert that succeeds shows it again.
        EXPECT_FALSE(s.viewportShown);
        EXPECT_EQ(s.labels.size(), 1u);

        s.insert(QStringLiteral("3.dmx"), 1, dir.path());
        EXPECT_FALSE(s.state.InsertFailed); // cleared by the next patch
        EXPECT_EQ(s.state.UsedChannels, 512);
        EXPECT_EQ(s.columnOffsets.size(), 512u);
        EXPECT_TRUE(s.viewportShown);
    }
}

TEST(Patcher, GroupRefusedPartWayKeepsWhatWasPatched)
{
    for (const bool loading : {false, true}) {
        SCOPED_TRACE(loading);
        FakeStrip s;
        s.loading = loading;
        s.insert(QStringLiteral("Moving Head.dmx"), 60); // 56 heads fit in 504 channels
        EXPECT_TRUE(s.state.InsertFailed);
        // One message for the whole group, though four heads found no room: the 57th would end at
        // channel 513.
        EXPECT_EQ(s.messages.size(), loading ? 0u : 1u);
        // The group is kept because part of it was patched; a refusal at its first fixture removes
        // it.
        ASSERT_EQ(s.groups.size(), 1u);
        EXPECT_EQ(s.groups[0].numberOf, 56);
        EXPECT_EQ(s.groups[0].channels, 9); // Open tells "no room" from a missing file by it
        EXPECT_EQ(s.state.UsedChannels, 504);
        EXPECT_EQ(s.labels.size(), 56u);
    }
}

TEST(Patcher, MissingOrDamagedFilesAreRefusedWithOneMessage)
{
    QTemporaryDir dir;
    FixtureDefinition d = ourfixtures::dimmer();
    // A definition without channels can still be written to a file, but patching it is refused
    // like a missing file.
    d.ChannelList.clear();
    ASSERT_TRUE(writeFixtureFile(dir.filePath(QStringLiteral("empty.dmx")), d));
    for (const QString &file : {QStringLiteral("gone.dmx"), QStringLiteral("empty.dmx")}) {
        FakeStrip s;
        s.insert(file, 3, dir.path());
        EXPECT_TRUE(s.state.InsertFailed);
        // Three fixtures were asked for, yet the file is reported once.
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_TRUE(s.messages[0].contains(file));
        EXPECT_TRUE(s.groups.empty());
        EXPECT_EQ(s.state.UsedChannels, 0);
        EXPECT_TRUE(s.labels.empty());

        // Open names the file in its own message at its end.
        FakeStrip opening;
        opening.loading = true;
        opening.insert(file, 3, dir.path());
        EXPECT_TRUE(opening.state.InsertFailed);
        EXPECT_TRUE(opening.messages.empty());
        EXPECT_TRUE(opening.groups.empty());
    }
}

TEST(Patcher, OverlapTestNamesTheFirstTakenChannel)
{
    // Channels 6..9 only touch the taken 10..13. From 8 the range is 8..11 and meets 10 first;
    // from 12 the answer is 12, the first wanted channel that is taken, and not the start of the
    // group holding it.
    EXPECT_EQ(firstTakenChannel(6, 4, {{10, 4}}), std::nullopt);
    EXPECT_EQ(firstTakenChannel(8, 4, {{10, 4}}), 10);
    EXPECT_EQ(firstTakenChannel(12, 4, {{1, 2}, {10, 4}, {12, 1}}), 12);
    EXPECT_EQ(channelTakenMessage(10),
              QStringLiteral("Channel 10 is already taken. Please choose another Start Channel"));
    // The first argument is the number of channels in use, not a start channel: 508 + 4 = 512
    // fits, 509 + 4 = 513 does not.
    EXPECT_TRUE(fitsUniverse(508, 4));
    EXPECT_FALSE(fitsUniverse(509, 4));
}

TEST(Patcher, StripGeometryOfTwoFixtures)
{
    FakeStrip s;
    s.loading = true;
    QTemporaryDir dir;
    FixtureDefinition d = ourfixtures::dimmer();
    d.ChannelList.assign(4, d.ChannelList.front());
    ASSERT_TRUE(writeFixtureFile(dir.filePath(QStringLiteral("four.dmx")), d));
    s.insert(QStringLiteral("four.dmx"), 2, dir.path());

    auto left = [&](strip::Part part, int m) { return strip::elementBox(part, s.columnOffsets[size_t(m)]).left; };
    std::vector<double> faders, icons;
    // Five columns take in the four of the first fixture and the first of the second, so the gap
    // between fixtures shows.
    for (int m = 0; m < 5; ++m) {
        faders.push_back(left(strip::Part::Channel, m));
        icons.push_back(left(strip::Part::Image1, m));
    }
    // Columns in one fixture are 515 apart; the step to the next fixture is 2380 - 1665 = 715,
    // which is 200 more. Each icon starts 75 left of its fader.
    EXPECT_EQ(faders, (std::vector<double>{120, 635, 1150, 1665, 2380}));
    EXPECT_EQ(icons, (std::vector<double>{45, 560, 1075, 1590, 2305}));
    EXPECT_EQ(s.labelBoxes[0], (strip::Box{45, 1800, 1995, 285}));
    EXPECT_EQ(s.pictureBoxes[0].left, 292.5);
    // A label starts level with its fixture's first icon, here that of column 4.
    EXPECT_EQ(s.labelBoxes[1].left, 2305);
    // The stage ends where the last fixture's label ends, with no margin added.
    EXPECT_EQ(s.stage, s.labelBoxes[1].right());
}
