// A show saved with our fixtures, opened after its fixture files changed in
// the library: every fixture keeps its own levels on its own channels, in
// every step, on the faders, on the wire while it plays and in the file Save
// writes; one message says what differs. Opened and saved with nothing
// changed, a show the program wrote stays the same to the byte.

#include "showdeck/playback/fakeplayback.h"
#include "showdeck/playback/playbyhand.h"
#include "showdeck/showfiles/showfilesfixture.h"
#include "showdeck/support/ourlibraryfixture.h"

#include "model/showfile.h"
#include "playback/mainplayback.h"
#include "scenes/sceneeditor.h"
#include "scenes/steprecorder.h"

#include "ornscroller.h"
#include "testutil.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <set>
#include <vector>

using namespace showdeck;

namespace {

// The rig: two dimmers, a scanner, two dimmers. Its DMX levels in a step
// with base b: b+11, b+12 | b+21 .. b+25 | b+31, b+32.
const int StepBases[] = {0, 100};

std::vector<std::vector<int>> savedFixtureLevels(int base)
{
    return {
        {base + 11}, {base + 12}, {base + 21, base + 22, base + 23, base + 24, base + 25}, {base + 31}, {base + 32}};
}

// The levels a step has on channels 1, 2, ... with the dimmer and scanner
// files at these channel counts (0: missing): each fixture's own levels,
// then its new channels at 0.
std::vector<int> levelsNow(int base, int dimmerChannels, int scannerChannels)
{
    std::vector<int> out;
    const std::vector<std::vector<int>> fixtures = savedFixtureLevels(base);
    for (size_t f = 0; f < fixtures.size(); ++f) {
        const int now = f == 2 ? scannerChannels : dimmerChannels;
        for (int c = 0; c < now; ++c)
            out.push_back(c < int(fixtures[f].size()) ? fixtures[f][size_t(c)] : 0);
    }
    return out;
}

std::vector<int16_t> faderValues(const std::vector<int> &levels)
{
    std::vector<int16_t> out;
    for (const int l : levels)
        out.push_back(int16_t(255 - l));
    return out;
}

std::vector<int> stepLevels(const ShowFile &show, int step)
{
    std::vector<int> out;
    for (const SlidersPtr &s : *show.scenes.Item(1)->Steps()->Item(step)->SceneChannel())
        out.push_back(255 - s->ChannelValue);
    return out;
}

} // namespace

class FixtureChangesTest : public OurLibraryTest
{
protected:
    void SetUp() override
    {
        OurLibraryTest::SetUp();
        files = ShowFiles::of(*main);
        pb = playbackOf(*main);
        ASSERT_TRUE(files && pb);
        files->setDialogs(&dialogs);
    }

    void TearDown() override
    {
        pb = nullptr;
        OurLibraryTest::TearDown();
    }

    // The rig and one scene of two fading steps, recorded and written as the
    // program does: the golden file rig.shw.
    void saveRig(const QString &path)
    {
        ShowFixtures().Add("0", "Dimmer.dmx", 1, 2, 1);
        ShowFixtures().Add("1", "Scanner.dmx", 5, 1, 3);
        ShowFixtures().Add("2", "Dimmer.dmx", 1, 2, 8);
        const ScenePtr scene = playbacktest::addScene("Look", 1);
        for (const int base : StepBases) {
            std::vector<FaderReading> faders;
            for (const int16_t v : faderValues(levelsNow(base, 1, 5)))
                faders.push_back({v, true});
            const SceneStepPtr step = recordNewStep(*scene, faders);
            step->FadeTime = QStringLiteral("00:00.3");
            step->WaitTime = QStringLiteral("00:00.0");
        }
        ASSERT_TRUE(writeShowFile(path, ShowFixtures(), ShowScenes()));
        resetShowModule();
        ASSERT_EQ(testutil::readBytes(path), testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/shows/rig.shw")));
    }

    void open(const QString &path)
    {
        dialogs.openAnswers = {path};
        main->btnOpen_Click(true);
        ASSERT_EQ(files->lastResult(), CommandResult::Done);
    }

    void save(const QString &path)
    {
        dialogs.saveAnswers = {path};
        main->btnSave_Click(true);
        ASSERT_EQ(files->lastResult(), CommandResult::Done);
    }

    // The library as shipped, then Dimmer.dmx and Scanner.dmx at these
    // channel counts (0: the file is gone).
    void setLibrary(int dimmerChannels, int scannerChannels)
    {
        for (const auto &f : ourfixtures::all())
            ASSERT_TRUE(writeFixtureFile(library(f.fileName), f.definition));
        FixtureDefinition dimmer = ourfixtures::dimmer();
        dimmer.ChannelList.assign(size_t(std::max(dimmerChannels, 1)), dimmer.ChannelList.front());
        FixtureDefinition scanner = ourfixtures::scanner();
        scanner.ChannelList.resize(size_t(std::max(scannerChannels, 1)));
        ASSERT_TRUE(writeFixtureFile(library("Dimmer.dmx"), dimmer));
        ASSERT_TRUE(writeFixtureFile(library("Scanner.dmx"), scanner));
        if (dimmerChannels == 0) {
            ASSERT_TRUE(QFile::remove(library("Dimmer.dmx")));
        }
        if (scannerChannels == 0) {
            ASSERT_TRUE(QFile::remove(library("Scanner.dmx")));
        }
    }

    // Channel and level of every SetData the driver was sent.
    std::vector<std::pair<int, int>> sent() const
    {
        std::vector<std::pair<int, int>> out;
        for (const QString &call : driver.calls) {
            const QStringList parts = call.split(QLatin1Char(' '));
            if (parts.size() == 3 && parts[0] == QLatin1String("SetData"))
                out.emplace_back(parts[1].toInt(), parts[2].toInt());
        }
        return out;
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    ScriptedFileDialogs dialogs;
    ShowFiles *files = nullptr;
    MainPlayback *pb = nullptr;
};

TEST_F(FixtureChangesTest, EachFixtureKeepsItsLevelsWhenItsFileChanged)
{
    struct Case
    {
        const char *name;
        int dimmerChannels; // 0: Dimmer.dmx missing
        int scannerChannels;
        QStringList told; // in the one message after Open; empty: no message
    };
    const Case cases[] = {
        {"nothing changed", 1, 5, {}},
        {"Dimmer.dmx made 2 channels",
         2,
         5,
         {"Dimmer.dmx has 2 channels now, 1 when the show was saved: channel 2 of each fixture starts at level 0. Save "
          "will write it with 2 channels.",
          "the fixtures after a changed one now start on other DMX channels"}},
        {"Scanner.dmx cut from 5 to 3 channels",
         1,
         3,
         {"Scanner.dmx has 3 channels now, 5 when the show was saved: the levels of channels 4 and 5 are left out. "
          "Save will write it with 3 channels."}},
        {"Scanner.dmx missing",
         1,
         0,
         {"Scanner.dmx is missing or damaged: its fixture is not patched and its levels are left out. Save will write "
          "the show without it."}},
        {"every fixture file missing: two groups of 2 dimmers are 4",
         0,
         0,
         {"Dimmer.dmx is missing or damaged: its 4 fixtures are not patched",
          "Scanner.dmx is missing or damaged: its fixture is not patched"}},
    };
    saveRig(path("rig.shw"));
    const QByteArray rig = testutil::readBytes(path("rig.shw"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLibrary(c.dimmerChannels, c.scannerChannels);
        main->btnNew_Click(true);
        driver.calls.clear();
        const size_t asked = messages->asked().size();
        open(path("rig.shw"));
        const std::vector<int> first = levelsNow(StepBases[0], c.dimmerChannels, c.scannerChannels);
        const std::vector<int> second = levelsNow(StepBases[1], c.dimmerChannels, c.scannerChannels);
        const int channels = int(first.size());

        // One message, after everything was patched and set.
        EXPECT_EQ(messages->asked().size(), asked + (c.told.isEmpty() ? 0 : 1));
        if (!c.told.isEmpty() && messages->asked().size() > asked) {
            const ScriptedMessages::Asked &m = messages->asked().back();
            EXPECT_EQ(m.kind, "OK");
            for (const QString &t : c.told)
                EXPECT_TRUE(m.text.contains(t)) << m.text.toStdString() << "\nlacks: " << t.toStdString();
        }

        // The faders, their readouts and the wire have the first step's
        // levels, each channel once, in channel order.
        EXPECT_EQ(strip->channelCount(), channels);
        std::vector<std::pair<int, int>> opened;
        for (int k = 0; k < std::min(channels, strip->channelCount()); ++k) {
            opened.emplace_back(k + 1, first[size_t(k)]);
            EXPECT_EQ(255 - strip->Channel[size_t(k)]->Value(), first[size_t(k)]) << "fader " << k;
            EXPECT_EQ(strip->Counter[size_t(k)]->text(), QString::number(first[size_t(k)])) << "readout " << k;
        }
        EXPECT_EQ(sent(), opened);

        // Played through: every level goes to a patched channel, and each
        // channel reaches the second step's level (a new one stays at 0).
        driver.calls.clear();
        QTest::mouseClick(main->btnPlay, Qt::LeftButton);
        EXPECT_LT(playbyhand::play(*pb), 10000);
        std::vector<std::set<int>> reached(static_cast<size_t>(channels));
        for (const auto &[channel, level] : sent()) {
            ASSERT_GE(channel, 1);
            ASSERT_LE(channel, channels) << "a level on a channel no fixture uses";
            reached[size_t(channel - 1)].insert(level);
        }
        for (int k = 0; k < channels; ++k) {
            if (second[size_t(k)] == 0 && first[size_t(k)] == 0)
                EXPECT_TRUE(reached[size_t(k)].empty() || reached[size_t(k)] == std::set<int>{0})
                    << "channel " << k + 1;
            else
                EXPECT_TRUE(reached[size_t(k)].count(second[size_t(k)])) << "channel " << k + 1;
        }

        // Save writes the show as it is now; opened again it agrees with its
        // fixture files and saves to the same bytes.
        save(path("now.shw"));
        const ShowFileReadResult now = readShowFile(path("now.shw"));
        ASSERT_EQ(now.status, ShowFileReadResult::Status::Ok);
        QStringList groups;
        for (const DMXfilenamePtr &g : now.show.fixtures)
            groups << QStringLiteral("%1 %2x%3").arg(g->FileName).arg(g->Channels).arg(g->NumberOf);
        QStringList wanted;
        if (c.dimmerChannels > 0)
            wanted << QStringLiteral("Dimmer.dmx %1x2").arg(c.dimmerChannels);
        if (c.scannerChannels > 0)
            wanted << QStringLiteral("Scanner.dmx %1x1").arg(c.scannerChannels);
        if (c.dimmerChannels > 0)
            wanted << QStringLiteral("Dimmer.dmx %1x2").arg(c.dimmerChannels);
        EXPECT_EQ(groups, wanted);
        EXPECT_EQ(stepLevels(now.show, 1), first);
        EXPECT_EQ(stepLevels(now.show, 2), second);
        if (c.told.isEmpty()) {
            EXPECT_EQ(testutil::readBytes(path("now.shw")), rig);
        }

        const size_t before = messages->asked().size();
        open(path("now.shw"));
        EXPECT_EQ(messages->asked().size(), before);
        save(path("again.shw"));
        EXPECT_EQ(testutil::readBytes(path("again.shw")), testutil::readBytes(path("now.shw")));
    }
}

// With nothing patched, the show's levels reach no channel: fader 0 is
// there, hidden, but no fixture uses it.
TEST_F(FixtureChangesTest, NothingPatchedPlaysNothingOntoTheWire)
{
    const ScenePtr scene = playbacktest::addScene("Look", 2);
    playbacktest::recordStep(scene, "00:00.2", "00:00.0", {255, 200, 100});
    playbacktest::recordStep(scene, "00:00.2", "00:00.0", {0, 50, 150});
    SceneEditor *editor = SceneEditor::of(*main);
    ASSERT_TRUE(editor);
    editor->showScenes();
    ASSERT_EQ(strip->channelCount(), 0);
    driver.calls.clear();
    QTest::mouseClick(main->btnPlay, Qt::LeftButton);
    EXPECT_TRUE(shared().Playing);
    EXPECT_LT(playbyhand::play(*pb), 10000);
    EXPECT_TRUE(sent().empty()) << driver.calls.join(QLatin1Char('\n')).toStdString();
}
