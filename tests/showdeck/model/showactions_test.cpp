/*
 * Runs the new, open and save actions of a show against the shared show model, with a fake in
 * place of the window's patching. Bytes go through parseShowFile, the old model is cleared, and
 * applyShowFile then calls the patch function for the groups, which sets their channels and raises
 * UsedChannels. The tests read the outcome from ShowFixtures(), ShowScenes() and the window's
 * flags. Because that model is shared by the whole program, it is reset before and after each
 * test.
 */
#include "model/showactions.h"
#include "model/showmodule.h"

#include "runtime/filelookup.h"

#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

using namespace showdeck;

namespace {

QByteArray golden(const char *name)
{
    return testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/shows/") + QLatin1String(name));
}

// One call to the fake, with the group's values as they stood on entry, before the fake changed
// them.
struct PatchCall
{
    QString fileName;
    int16_t count;
    bool loading;
    int16_t startChannel;
    int16_t channels;
};

// The main window's shared values, as the window hands them in.
struct WindowState
{
    bool Modified = false;
    bool Loading = false;
    int16_t UsedChannels = 0;
    bool Playing = false;
    // Refers to the four values above instead of copying them, so a change made through flags
    // shows up in the members. Code that needs this state should hold a reference to it, because
    // flags in a copied WindowState would still refer to the original.
    ShowFlags flags{Modified, Loading, UsedChannels, Playing};
};

// Stands in for the main window's patching: takes the channel count from a
// table of fixture files, refuses a file not in it (as missing) and the
// fixtures that would pass 512 channels.
class FakePatching
{
public:
    explicit FakePatching(WindowState &state)
        : m_state(state)
    {}
    // Names are matched with their case, so a show that spells a file differently needs an entry
    // of its own.
    std::map<QString, int16_t> channelsOf{{"Spot.dmx", 4}, {"Par.dmx", 2}};
    std::vector<PatchCall> calls;

    // The returned function captures this, so the fake must outlive every use of it.
    PatchFixtureFn fn()
    {
        return [this](const QString &fileName, int16_t count) {
            // The group being patched is already in the collection as its last item. Items count
            // from 1, so Count() is its position.
            const DMXfilenamePtr group = ShowFixtures().Item(ShowFixtures().Count());
            // A fatal assertion here leaves only the lambda, which must therefore return void.
            ASSERT_TRUE(group);
            calls.push_back({fileName, count, m_state.Loading, group->StartChannel, group->Channels});
            if (!channelsOf.count(fileName)) {
                ShowFixtures().Remove(ShowFixtures().Count());
                return;
            }
            const int16_t channels = channelsOf[fileName];
            group->Channels = channels;
            int16_t patched = 0;
            // Only whole fixtures are patched. With 500 channels used and 8 fixtures of 2
            // channels, six fit (500 + 12 = 512) and the seventh would need 514.
            while (patched < count && m_state.UsedChannels + channels <= 512) {
                m_state.UsedChannels = static_cast<int16_t>(m_state.UsedChannels + channels);
                ++patched;
            }
            // A group that got no fixture is removed, which also happens for a count of zero or
            // less. Otherwise NumberOf drops to what did fit.
            if (patched == 0)
                ShowFixtures().Remove(ShowFixtures().Count());
            else
                group->NumberOf = patched;
        };
    }

private:
    WindowState &m_state;
};

class ShowActions : public ::testing::Test
{
protected:
    void SetUp() override { resetShowModule(); }
    void TearDown() override
    {
        resetShowModule();
        // The program folder is set by one of the tests and is not part of the show module, so it
        // is put back separately.
        rt::setProgramFolder(QString());
    }

    // Parses before clearing, so bytes that can't be applied leave the model as it was. Clearing
    // sets UsedChannels back to 0, otherwise the channels of an earlier show would count against
    // the 512. A failed assertion returns from this helper only, and the calling test goes on.
    void open(const QByteArray &bytes, FakePatching &patching)
    {
        ShowFileReadResult r = parseShowFile(bytes);
        ASSERT_TRUE(r.canApply());
        clearShowModel(state.flags);
        applyShowFile(std::move(r.show), patching.fn(), state.flags);
    }

    WindowState state;
    // Short names for the values in state, which must be declared first because these references
    // bind to it.
    bool &Modified = state.Modified;
    bool &Loading = state.Loading;
    int16_t &UsedChannels = state.UsedChannels;
};

} // namespace

TEST_F(ShowActions, NewClearsTheShowAndLeavesPlaybackAlone)
{
    // Par takes channels 1 and 2 and Spot takes 3 to 6, which agrees with the UsedChannels of 6
    // set below.
    ShowFixtures().Add("0", "Par.dmx", 2, 1, 1);
    ShowFixtures().Add("1", "Spot.dmx", 4, 1, 3);
    ShowScenes().Add("1", "A");
    ChannelSliders.resize(7);
    UsedChannels = 6;
    Modified = true;
    Paused = true;
    CurrentScene = 1;

    clearShowModel(state.flags);
    EXPECT_EQ(ShowFixtures().Count(), 0);
    EXPECT_EQ(ShowScenes().Count(), 0);
    EXPECT_EQ(UsedChannels, 0);
    EXPECT_FALSE(Modified);
    EXPECT_EQ(ChannelSliders.size(), 7u); // the next patch replaces what it needs
    EXPECT_TRUE(Paused);
    EXPECT_EQ(CurrentScene, 1);
}

TEST_F(ShowActions, OpenPatchesGroupsBackToBackWithLoadingSet)
{
    // Two groups of one 4-channel fixture file: 2 fixtures, then 1.
    const QByteArray bytes = "2\r\nSpot.dmx\r\n9\r\n2\r\nspot.dmx\r\n9\r\n1\r\n0\r\n";
    // The file stores 9 channels for each group, but the fixture file has 4. The second group must
    // start at 1 + 2 * 4 = 9; going by the stored number it would start at 19.
    FakePatching patching(state);
    patching.channelsOf["spot.dmx"] = 4;
    Modified = true;
    open(bytes, patching);

    ASSERT_EQ(patching.calls.size(), 2u);
    EXPECT_EQ(patching.calls[0].fileName, "Spot.dmx");
    EXPECT_EQ(patching.calls[0].count, 2);
    EXPECT_TRUE(patching.calls[0].loading);
    EXPECT_EQ(patching.calls[0].channels, 0); // the stored count is not trusted
    EXPECT_EQ(patching.calls[0].startChannel, 1);
    EXPECT_EQ(patching.calls[1].startChannel, 9); // faders 8..11
    EXPECT_FALSE(Loading);
    EXPECT_FALSE(Modified);
    EXPECT_EQ(UsedChannels, 12);
    ASSERT_EQ(ShowFixtures().Count(), 2);
    // Keys count from 0 while positions count from 1, so the second group has key "1".
    EXPECT_EQ(ShowFixtures().Item(2)->Key, "1");
    EXPECT_EQ(ShowFixtures().Item(2)->StartChannel, 9);
}

TEST_F(ShowActions, ARefusedGroupDoesNotStopTheOpen)
{
    // The first Big.dmx takes channels 1 to 500. The second would need 1000, so it is removed, and
    // Par.dmx follows directly at 501 and brings the total to 502.
    const QByteArray bytes = "3\r\nBig.dmx\r\n500\r\n1\r\nBig.dmx\r\n500\r\n1\r\nPar.dmx\r\n2\r\n1\r\n0\r\n";
    FakePatching patching(state);
    patching.channelsOf["Big.dmx"] = 500;
    open(bytes, patching);
    EXPECT_EQ(patching.calls.size(), 3u);
    ASSERT_EQ(ShowFixtures().Count(), 2);
    EXPECT_EQ(ShowFixtures().Item(2)->FileName, "Par.dmx");
    EXPECT_EQ(ShowFixtures().Item(2)->StartChannel, 501);
    EXPECT_EQ(UsedChannels, 502);
}

// A show file of these groups ({file, channels, count}) and one scene whose
// only step holds these fader values.
QByteArray showOf(const std::vector<std::tuple<QString, int, int>> &groups, const std::vector<int> &values)
{
    QStringList lines{QString::number(groups.size())};
    for (const auto &[file, channels, count] : groups)
        lines << file << QString::number(channels) << QString::number(count);
    // The scene count comes right after the groups. The number of values tells the reader how many
    // channel entries of five lines each follow the two times.
    lines += QStringList{"1", "1", "Look", "1", "1", QString::number(values.size()), "00:01.0", "00:00.0"};
    for (const int v : values)
        lines += QStringList{QString::number(v), "True", "0", "0", ""};
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

// Numbers from first to last, wrapped to stay within a fader's 0 to 255: 256 becomes 0. The list
// still has last - first + 1 entries, so range(1, 512) is exactly the start of range(1, 516).
std::vector<int> range(int first, int last)
{
    std::vector<int> out;
    for (int v = first; v <= last; ++v)
        out.push_back(v % 256);
    return out;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ShowActions, EachFixtureKeepsItsLevelsAndOpenSaysWhereTheFilesDiffer)
{
    // This ending is expected when a fixture that is still patched follows a changed or missing
    // one. If nothing patched comes after the change, the message ends with the shorter sentence
    // below.
    const QString moved = "Every fixture keeps its own levels; the fixtures after a changed one now start on other "
                          "DMX channels.";
    const QString kept = "Every fixture keeps its own levels.";
    const QString head = "The show and its fixture files differ:\n";
    struct Case
    {
        const char *name;
        std::map<QString, int16_t> channelsOf; // the fixture files now
        std::vector<std::tuple<QString, int, int>> groups;
        std::vector<int> saved;   // fader values of the step as saved
        std::vector<int> levels;  // ... after Open (255: a gained channel)
        std::vector<int> patched; // each group's channels now, as Save writes them
        QString message;
    };
    // In "a channel gained", two Pars saved with 2 channels now have 3: the saved levels 1 2 | 3 4
    // | 5 6 7 8 become 1 2 255 | 3 4 255 | 5 6 7 8. A gained channel is stored as 255, which the
    // message calls level 0. In "fixtures without room", 6 of 8 Pars fit after Big.dmx, so the
    // last 4 of the 516 saved levels go.
    const Case cases[] = {
        {"nothing differs",
         {{"Par.dmx", 2}, {"Spot.dmx", 4}},
         {{"Par.dmx", 2, 1}, {"Spot.dmx", 4, 1}},
         range(1, 6),
         range(1, 6),
         {2, 4},
         ""},
        {"a channel gained",
         {{"Par.dmx", 3}, {"Spot.dmx", 4}},
         {{"Par.dmx", 2, 2}, {"Spot.dmx", 4, 1}},
         range(1, 8),
         {1, 2, 255, 3, 4, 255, 5, 6, 7, 8},
         {3, 4},
         head +
             "- Par.dmx has 3 channels now, 2 when the show was saved: channel 3 of each fixture starts at level 0. "
             "Save will write it with 3 channels.\n" +
             moved},
        {"two channels gained by one fixture",
         {{"Par.dmx", 4}},
         {{"Par.dmx", 2, 1}},
         range(1, 2),
         {1, 2, 255, 255},
         {4},
         head +
             "- Par.dmx has 4 channels now, 2 when the show was saved: channels 3 and 4 of the fixture start at level "
             "0. Save will write it with 4 channels.\n" +
             kept},
        {"two channels lost",
         {{"Par.dmx", 2}, {"Spot.dmx", 2}},
         {{"Spot.dmx", 4, 1}, {"Par.dmx", 2, 1}},
         range(1, 6),
         {1, 2, 5, 6},
         {2, 2},
         head +
             "- Spot.dmx has 2 channels now, 4 when the show was saved: the levels of channels 3 and 4 are left out. "
             "Save will write it with 2 channels.\n" +
             moved},
        {"a fixture file missing",
         {{"Par.dmx", 2}},
         {{"Par.dmx", 2, 1}, {"Gone.dmx", 4, 1}, {"Par.dmx", 2, 1}},
         range(1, 8),
         {1, 2, 7, 8},
         {2, 2},
         head +
             "- Gone.dmx is missing or damaged: its fixture is not patched and its levels are left out. Save will "
             "write the show without it.\n" +
             moved},
        {"every fixture file missing",
         {},
         {{"Par.dmx", 2, 3}, {"Spot.dmx", 4, 1}},
         range(1, 10),
         {},
         {},
         head +
             "- Par.dmx is missing or damaged: its 3 fixtures are not patched and their levels are left out. Save "
             "will write the show without them.\n"
             "- Spot.dmx is missing or damaged: its fixture is not patched and its levels are left out. Save will "
             "write the show without it.\n" +
             kept},
        {"fixtures without room",
         {{"Big.dmx", 500}, {"Par.dmx", 2}},
         {{"Big.dmx", 500, 1}, {"Par.dmx", 2, 8}},
         range(1, 516),
         range(1, 512),
         {500, 2},
         head +
             "- Par.dmx: 2 of its 8 fixtures find no room in the 512 channels, so they are not patched and their "
             "levels are left out. Save will write the group with 6 fixtures.\n" +
             kept},
        {"levels after the last fixture",
         {{"Par.dmx", 2}},
         {{"Par.dmx", 2, 1}},
         range(1, 5),
         range(1, 2),
         {2},
         head +
             "- The steps hold levels for 3 channels after the last fixture of the show: they are left out. Save "
             "will not write them.\n" +
             kept},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePatching patching(state);
        patching.channelsOf = c.channelsOf;
        ShowFileReadResult r = parseShowFile(showOf(c.groups, c.saved));
        ASSERT_EQ(r.status, ShowFileReadResult::Status::Ok);
        // The state outlives each case, so without this the groups and used channels of the
        // previous case would still be there.
        clearShowModel(state.flags);
        const OpenedShow opened = applyShowFile(std::move(r.show), patching.fn(), state.flags);

        EXPECT_EQ(opened.message(), c.message);
        std::vector<int> levels;
        // The scene and its step must survive even when no fixture is patched; the step then
        // simply holds no levels.
        for (const SlidersPtr &s : *ShowScenes().Item(1)->Steps()->Item(1)->SceneChannel())
            levels.push_back(s->ChannelValue);
        EXPECT_EQ(levels, c.levels);
        EXPECT_LE(int(levels.size()), int(UsedChannels)); // no level without a fixture's channel
        std::vector<int> patched;
        for (const DMXfilenamePtr &g : ShowFixtures())
            patched.push_back(g->Channels);
        EXPECT_EQ(patched, c.patched);
    }
}

// A damaged group line: counts the reader takes as they stand.
TEST_F(ShowActions, NegativeSavedCountsHoldNoLevels)
{
    FakePatching patching(state);
    ShowFileReadResult r =
        parseShowFile(showOf({{"Par.dmx", -3, 1}, {"Spot.dmx", 4, -2}, {"Par.dmx", 2, 1}}, range(1, 4)));
    clearShowModel(state.flags);
    const OpenedShow opened = applyShowFile(std::move(r.show), patching.fn(), state.flags);
    std::vector<int> levels;
    for (const SlidersPtr &s : *ShowScenes().Item(1)->Steps()->Item(1)->SceneChannel())
        levels.push_back(s->ChannelValue);
    // The first Par holds no saved level: both its channels are new; the
    // Spot group holds no fixture; the second Par has levels 1 and 2.
    EXPECT_EQ(levels, (std::vector<int>{255, 255, 1, 2}));
    // Of the four saved levels, the second Par takes two. The other two belong to no fixture and
    // are counted here.
    EXPECT_EQ(opened.strayLevels, 2);
    EXPECT_TRUE(opened.message().contains("Par.dmx has 2 channels now, 0 when the show was saved"));
}

TEST_F(ShowActions, SaveOpenSaveIsByteIdentical)
{
    QTemporaryDir dir;
    // The bytes can only come back the same if the fake patches the groups just as they were
    // saved: a missing file or another channel count would change both the groups and the levels.
    for (const char *name : {"intro.shw", "several.shw"}) {
        FakePatching patching(state);
        open(golden(name), patching);
        const QString path = dir.filePath(name);
        // Set by hand, because opening leaves it false and the check after saving would otherwise
        // prove nothing.
        Modified = true;
        QString error;
        ASSERT_TRUE(saveShow(path, Modified, &error)) << error.toStdString();
        EXPECT_FALSE(Modified);
        EXPECT_EQ(testutil::readBytes(path), golden(name)) << name;

        // The second round starts from the file just written, so it also shows that the reader
        // takes what the writer makes.
        const ShowFileReadResult again = readShowFile(path);
        clearShowModel(state.flags);
        applyShowFile(again.show, patching.fn(), state.flags);
        ASSERT_TRUE(saveShow(path, Modified, &error));
        EXPECT_EQ(testutil::readBytes(path), golden(name)) << name;
    }
}

TEST_F(ShowActions, FirstStepValuesAreWhatOpenSends)
{
    EXPECT_TRUE(firstStepValues().empty());
    ShowScenes().Add("1", "Empty");
    EXPECT_TRUE(firstStepValues().empty()); // no step 1: no fader is set
    FakePatching patching(state);
    // Opening clears the "Empty" scene added above, so Item(1) below is the first scene of the
    // file.
    open(golden("several.shw"), patching);
    const std::vector<int16_t> values = firstStepValues();
    ASSERT_EQ(values.size(), 10u);
    const auto levels = ShowScenes().Item(1)->Steps()->Item(1)->SceneChannel();
    // The model's items count from 1 and the vector from 0, hence k - 1.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(values[static_cast<size_t>(k - 1)], levels->Item(k)->ChannelValue);
}

TEST_F(ShowActions, SaveWritesAShowWithoutScenesAndKeepsModifiedOnFailure)
{
    QTemporaryDir dir;
    ShowFixtures().Add("0", "Par.dmx", 2, 3, 1);
    Modified = true;
    QString error;
    // The folder does not exist and saving does not create it. Modified has to stay true after the
    // failure, since the changes are still not on disk.
    EXPECT_FALSE(saveShow(dir.filePath("no/such/folder.shw"), Modified, &error));
    EXPECT_TRUE(Modified);
    EXPECT_FALSE(error.isEmpty());

    const QString path = dir.filePath("groups.shw");
    ASSERT_TRUE(saveShow(path, Modified, &error));
    EXPECT_FALSE(Modified);
    // In order: one group, its file name, 2 channels, 3 fixtures, no scenes. The group's key and
    // start channel are not written; Open works out the start channel again while patching.
    EXPECT_EQ(testutil::readBytes(path), QByteArray("1\r\nPar.dmx\r\n2\r\n3\r\n0\r\n"));
}

TEST_F(ShowActions, FixtureFilesAreBareNamesInTheLibraryFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("app/DMXlibrary/sub"));
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("app/DMXlibrary/Par.dmx"), "x"));
    // This file and Outside.dmx really exist, so their refusal below comes from the form of the
    // name and not from a missing file.
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("app/DMXlibrary/sub/In.dmx"), "x"));
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("app/Outside.dmx"), "x"));
    rt::setProgramFolder(dir.filePath("app"));

    // The name is found whatever its case, and the path returned has the spelling used on disk.
    EXPECT_EQ(fixtureFilePath("pAR.DMX"), QDir(dir.filePath("app/DMXlibrary")).absoluteFilePath("Par.dmx"));
    // An empty result stands for every refusal: an empty name, a folder, a path with either kind
    // of slash, or a file that isn't there.
    for (const char *name : {"", ".", "..", "sub", "sub/In.dmx", "sub\\In.dmx", "../Outside.dmx", "..\\Outside.dmx",
                             "/etc/passwd", "Missing.dmx"})
        EXPECT_TRUE(fixtureFilePath(QString::fromUtf8(name)).isEmpty()) << name;
}
