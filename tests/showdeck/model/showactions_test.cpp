#include "model/showactions.h"
#include "model/showmodule.h"

#include "runtime/filelookup.h"

#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace showdeck;

namespace {

QByteArray golden(const char *name)
{
    return testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/shows/") + QLatin1String(name));
}

struct PatchCall
{
    QString fileName;
    int16_t count;
    bool loading;
    int16_t startChannel;
    int16_t channels;
};

// Stands in for the main window's patching: takes the channel count from a
// table of fixture files and refuses what would pass 512 channels.
// The main window's shared values, as the window hands them in.
struct WindowState
{
    bool Modified = false;
    bool Loading = false;
    int16_t UsedChannels = 0;
    bool Playing = false;
    ShowFlags flags{Modified, Loading, UsedChannels, Playing};
};

class FakePatching
{
public:
    explicit FakePatching(WindowState &state)
        : m_state(state)
    {}
    std::map<QString, int16_t> channelsOf{{"Spot.dmx", 4}, {"Par.dmx", 2}};
    std::vector<PatchCall> calls;

    PatchFixtureFn fn()
    {
        return [this](const QString &fileName, int16_t count) {
            const DMXfilenamePtr group = ShowFixtures().Item(ShowFixtures().Count());
            ASSERT_TRUE(group);
            calls.push_back({fileName, count, m_state.Loading, group->StartChannel, group->Channels});
            const int16_t channels = channelsOf.count(fileName) ? channelsOf[fileName] : 0;
            if (m_state.UsedChannels + channels * count > 512) {
                ShowFixtures().Remove(ShowFixtures().Count());
                return;
            }
            group->Channels = channels;
            m_state.UsedChannels = static_cast<int16_t>(m_state.UsedChannels + channels * count);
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
        rt::setProgramFolder(QString());
    }

    void open(const QByteArray &bytes, FakePatching &patching)
    {
        ShowFileReadResult r = parseShowFile(bytes);
        ASSERT_TRUE(r.canApply());
        clearShowModel(state.flags);
        applyShowFile(std::move(r.show), patching.fn(), state.flags);
    }

    WindowState state;
    bool &Modified = state.Modified;
    bool &Loading = state.Loading;
    int16_t &UsedChannels = state.UsedChannels;
};

} // namespace

TEST_F(ShowActions, NewClearsTheShowAndLeavesPlaybackAlone)
{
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
    EXPECT_EQ(ShowFixtures().Item(2)->Key, "1");
    EXPECT_EQ(ShowFixtures().Item(2)->StartChannel, 9);
}

TEST_F(ShowActions, ARefusedGroupDoesNotStopTheOpen)
{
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

TEST_F(ShowActions, SaveOpenSaveIsByteIdentical)
{
    QTemporaryDir dir;
    for (const char *name : {"intro.shw", "several.shw"}) {
        FakePatching patching(state);
        open(golden(name), patching);
        const QString path = dir.filePath(name);
        Modified = true;
        QString error;
        ASSERT_TRUE(saveShow(path, Modified, &error)) << error.toStdString();
        EXPECT_FALSE(Modified);
        EXPECT_EQ(testutil::readBytes(path), golden(name)) << name;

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
    open(golden("several.shw"), patching);
    const std::vector<int16_t> values = firstStepValues();
    ASSERT_EQ(values.size(), 10u);
    const auto levels = ShowScenes().Item(1)->Steps()->Item(1)->SceneChannel();
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(values[static_cast<size_t>(k - 1)], levels->Item(k)->ChannelValue);
}

TEST_F(ShowActions, SaveWritesAShowWithoutScenesAndKeepsModifiedOnFailure)
{
    QTemporaryDir dir;
    ShowFixtures().Add("0", "Par.dmx", 2, 3, 1);
    Modified = true;
    QString error;
    EXPECT_FALSE(saveShow(dir.filePath("no/such/folder.shw"), Modified, &error));
    EXPECT_TRUE(Modified);
    EXPECT_FALSE(error.isEmpty());

    const QString path = dir.filePath("groups.shw");
    ASSERT_TRUE(saveShow(path, Modified, &error));
    EXPECT_FALSE(Modified);
    EXPECT_EQ(testutil::readBytes(path), QByteArray("1\r\nPar.dmx\r\n2\r\n3\r\n0\r\n"));
}

TEST_F(ShowActions, FixtureFilesAreBareNamesInTheLibraryFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("app/DMXlibrary/sub"));
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("app/DMXlibrary/Par.dmx"), "x"));
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("app/DMXlibrary/sub/In.dmx"), "x"));
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("app/Outside.dmx"), "x"));
    rt::setProgramFolder(dir.filePath("app"));

    EXPECT_EQ(fixtureFilePath("pAR.DMX"), QDir(dir.filePath("app/DMXlibrary")).absoluteFilePath("Par.dmx"));
    for (const char *name : {"", ".", "..", "sub", "sub/In.dmx", "sub\\In.dmx", "../Outside.dmx", "..\\Outside.dmx",
                             "/etc/passwd", "Missing.dmx"})
        EXPECT_TRUE(fixtureFilePath(QString::fromUtf8(name)).isEmpty()) << name;
}
