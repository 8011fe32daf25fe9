/*
 * Drives the save, new and open commands without a window and checks their result, the calls they
 * make on the host and the state they leave behind. The commands act on the global show roots and
 * on flags that belong to the test fixture, and both sides see each other's changes at once. A
 * scripted host answers the dialogs and writes each request to a log, so one list comparison
 * checks both which calls were made and their order. A modified show leads to a save question
 * before new or open goes on, and while a show plays each command is refused before it reaches the
 * host.
 */
#include "model/showcommands.h"
#include "model/showmodule.h"

#include "runtime/filelookup.h"

#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace showdeck;

namespace {

QByteArray golden(const char *name)
{
    return testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/shows/") + QLatin1String(name));
}

// Answers the dialogs from a script and logs what the window was asked to do.
class FakeHost : public ShowCommandHost
{
public:
    // Takes references to the flags the commands change, so it sees Loading as it stands at the
    // moment of each call and can add to the channel count the way a real patch would.
    FakeHost(bool &loading, int16_t &usedChannels)
        : m_loading(loading)
        , m_usedChannels(usedChannels)
    {}

    bool answer = false; // for "YesNo"
    QString saveFile;    // empty: cancel
    QString openFile;    // empty: cancel
    QStringList log;
    QStringList messages;

    bool messageDialog(const QString &kind, const QString &text) override
    {
        log << "message " + kind;
        messages << text;
        // An "OK" message has just one way out and so returns true; for the other kinds the
        // scripted answer decides.
        return kind == "OK" || answer;
    }
    QString chooseSaveFile(const QString &) override
    {
        log << "save dialog";
        return saveFile;
    }
    QString chooseOpenFile(const QString &) override
    {
        log << "open dialog";
        return openFile;
    }
    void clearShowWindow() override { log << "clear window"; }
    void patchFixture(const QString &fileName, int16_t count) override
    {
        // The word "loading" goes into the log only while the flag is set, which lets a test prove
        // that patching ran inside the load.
        log << QString("patch %1 x%2%3").arg(fileName).arg(count).arg(m_loading ? " loading" : "");
        // Changes the last group in the list, so the command must add the group before it asks for
        // the patch.
        ShowFixtures().Item(ShowFixtures().Count())->Channels = 2;
        // Each fixture counts two channels, to match the 2 set above: two fixtures raise the total
        // by 4.
        m_usedChannels = int16_t(m_usedChannels + 2 * count);
    }
    void showScenes() override { log << QString("scenes %1").arg(ShowScenes().Count()); }
    void setFaderValue(int index, int16_t value) override { log << QString("fader %1=%2").arg(index).arg(value); }
    void raiseFaderEvent(int index) override { log << QString("fader %1 again").arg(index); }
    void setBusy(bool busy) override { log << (busy ? "busy" : "idle"); }

private:
    bool &m_loading;
    int16_t &m_usedChannels;
};

class ShowCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The show roots and the program folder belong to the process, so they are set up before
        // each test and put back after it, or one test's show would leak into the next.
        resetShowModule();
        rt::setProgramFolder(dir.path());
    }
    void TearDown() override
    {
        resetShowModule();
        rt::setProgramFolder(QString());
    }

    // A modified show with one group and one scene.
    void someShow()
    {
        ShowFixtures().Add("0", "Par.dmx", 2, 1, 1);
        ShowScenes().Add("1", "Old")->Loops = 1;
        UsedChannels = 2;
        Modified = true;
    }

    QTemporaryDir dir;
    bool Modified = false;
    bool Loading = false;
    int16_t UsedChannels = 0;
    bool Playing = false;
    FakeHost host{Loading, UsedChannels};
    QString LastShow;
    // Declared last because it is built from the host, the flags and LastShow above. The flags are
    // shared and not copied: a test sets Playing or reads Modified directly.
    ShowCommands commands{host, ShowFlags{Modified, Loading, UsedChannels, Playing}, LastShow};
};

} // namespace

TEST_F(ShowCommandsTest, NothingRunsWhilePlaying)
{
    someShow();
    Playing = true;
    EXPECT_EQ(commands.save(), CommandResult::Refused);
    EXPECT_EQ(commands.newShow(), CommandResult::Refused);
    EXPECT_EQ(commands.open(), CommandResult::Refused);
    // An empty log proves that the refusal comes before any dialog, even though the show is
    // modified.
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_EQ(ShowScenes().Count(), 1);
    EXPECT_TRUE(Modified);
}

TEST_F(ShowCommandsTest, SaveWritesAShowWithoutScenes)
{
    ShowFixtures().Add("0", "Par.dmx", 2, 1, 1);
    Modified = true; // patching marks the show
    host.saveFile = dir.filePath("patch.shw");
    EXPECT_EQ(commands.save(), CommandResult::Done);
    EXPECT_FALSE(Modified);
    // In order: one group, its file name, 2 channels, 1 fixture, and 0 scenes.
    EXPECT_EQ(testutil::readBytes(host.saveFile), QByteArray("1\r\nPar.dmx\r\n2\r\n1\r\n0\r\n"));
}

TEST_F(ShowCommandsTest, CancelledSaveIsSilentAndFailedSaveIsReported)
{
    someShow();
    EXPECT_EQ(commands.save(), CommandResult::Cancelled);
    EXPECT_TRUE(Modified);
    EXPECT_EQ(host.log, QStringList{"save dialog"});

    // The folder "missing" is never created, so the write itself fails after the dialog has given
    // a name.
    host.saveFile = dir.filePath("missing/folder.shw");
    EXPECT_EQ(commands.save(), CommandResult::Failed);
    EXPECT_TRUE(Modified);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith("The show could not be saved."));
    EXPECT_EQ(host.log.last(), "message OK");
}

TEST_F(ShowCommandsTest, NewOffersToSaveFirst)
{
    someShow();
    host.answer = true;
    host.saveFile = dir.filePath("first.shw");
    // Answering Yes saves and then stops. The user has to choose New again, and that second call
    // finds nothing modified and clears at once.
    EXPECT_EQ(commands.newShow(), CommandResult::Abandoned);
    EXPECT_EQ(host.log, (QStringList{"message YesNo", "save dialog"}));
    EXPECT_EQ(host.messages[0], "Save the changes?");
    EXPECT_EQ(ShowScenes().Count(), 1); // nothing cleared
    EXPECT_FALSE(Modified);             // but saved

    host.log.clear();
    EXPECT_EQ(commands.newShow(), CommandResult::Done); // asks nothing now
    EXPECT_EQ(host.log, QStringList{"clear window"});
    EXPECT_EQ(ShowScenes().Count(), 0);
    EXPECT_EQ(ShowFixtures().Count(), 0);
    EXPECT_EQ(UsedChannels, 0);
}

TEST_F(ShowCommandsTest, NewAnsweredNoClearsWithoutSaving)
{
    someShow();
    host.answer = false;
    EXPECT_EQ(commands.newShow(), CommandResult::Done);
    EXPECT_EQ(host.log, (QStringList{"message YesNo", "clear window"}));
    EXPECT_FALSE(Modified);
    EXPECT_EQ(ShowScenes().Count(), 0);
}

TEST_F(ShowCommandsTest, YesWithACancelledSaveKeepsEverything)
{
    // No save file is set, so the save that follows the Yes is cancelled. The open must then stop
    // as well, or the unsaved patch would be replaced.
    ShowFixtures().Add("0", "Par.dmx", 2, 1, 1);
    Modified = true;
    host.answer = true; // and the save dialog is cancelled
    EXPECT_EQ(commands.open(), CommandResult::Abandoned);
    EXPECT_EQ(host.log, (QStringList{"message YesNo", "save dialog"}));
    EXPECT_TRUE(Modified);
    EXPECT_EQ(ShowFixtures().Count(), 1);
}

TEST_F(ShowCommandsTest, OpenReadsPatchesShowsAndSendsTheFirstStep)
{
    someShow();
    host.answer = false;
    host.openFile = QStringLiteral(TEST_DATA_DIR "/shows/intro.shw");
    EXPECT_EQ(commands.open(), CommandResult::Done);
    // The order matters: the old show is cleared before patching, and the faders are set after it,
    // since the patch decides how many there are. One fixture of 2 channels gives faders 0 and 1.
    EXPECT_EQ(host.log, (QStringList{"message YesNo", "open dialog", "busy", "clear window", "patch Par.dmx x1 loading",
                                     "scenes 1", "fader 0=0", "fader 1=0", "idle"}));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_FALSE(Modified);
    EXPECT_FALSE(Loading);
    ASSERT_EQ(ShowScenes().Count(), 1);
    EXPECT_EQ(ShowScenes().Item(1)->SceneName, "Intro");
    // The file stores no start channel; the first group gets 1 while the show is opened.
    EXPECT_EQ(ShowFixtures().Item(1)->StartChannel, 1);
}

// Patching ran with Loading set: every patched fader's event then runs once,
// with the level of scene 1, step 1 where the step has one.
TEST_F(ShowCommandsTest, OpenRaisesEveryPatchedFaderOnce)
{
    const QByteArray twoPars = "1\r\nPar.dmx\r\n2\r\n2\r\n";
    // One scene with one step that holds a single level of 40. The patch has 2 x 2 = 4 channels,
    // so fader 0 gets 40 and faders 1 to 3 have no level in the step.
    const QByteArray oneLevel = "1\r\n1\r\nLook\r\n1\r\n1\r\n1\r\n00:01.0\r\n00:00.0\r\n"
                                "40\r\nTrue\r\n0\r\n0\r\n\r\n";
    const struct
    {
        const char *name;
        QByteArray scenes;
        QStringList faders;
    } cases[] = {
        {"no scenes", "0\r\n", {"fader 0 again", "fader 1 again", "fader 2 again", "fader 3 again"}},
        {"a step shorter than the patch", oneLevel, {"fader 0=40", "fader 1 again", "fader 2 again", "fader 3 again"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        host.openFile = dir.filePath("levels.shw");
        ASSERT_TRUE(testutil::writeBytes(host.openFile, twoPars + c.scenes));
        EXPECT_EQ(commands.open(), CommandResult::Done);
        // Still 4 on the second pass, which shows that the count starts from 0 at each open and
        // does not grow to 8.
        EXPECT_EQ(UsedChannels, 4);
        const QStringList faders = host.log.filter("fader");
        EXPECT_EQ(faders, c.faders);
        EXPECT_EQ(host.log.last(), "idle");
    }
}

TEST_F(ShowCommandsTest, OpenOfAMissingFileKeepsTheShowAndSaysSo)
{
    someShow();
    host.answer = false;
    host.openFile = dir.filePath("gone.shw");
    EXPECT_EQ(commands.open(), CommandResult::Failed);
    // The file is read before anything is cleared, so a failed read leaves the old show and its
    // channel count as they were.
    EXPECT_FALSE(host.log.contains("clear window"));
    EXPECT_EQ(ShowScenes().Count(), 1);
    EXPECT_EQ(ShowScenes().Item(1)->SceneName, "Old");
    EXPECT_EQ(UsedChannels, 2);
    EXPECT_TRUE(Modified); // still unsaved: closing asks again
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_TRUE(host.messages[1].contains("gone.shw could not be opened"));
}

TEST_F(ShowCommandsTest, CancelledOpenKeepsTheShowUnmarked)
{
    someShow();
    host.answer = false;
    EXPECT_EQ(commands.open(), CommandResult::Cancelled);
    EXPECT_EQ(ShowScenes().Count(), 1);
    // Answering No takes the mark away before the file dialog appears, and cancelling that dialog
    // does not bring it back.
    EXPECT_FALSE(Modified);
}

TEST_F(ShowCommandsTest, OpenOfADamagedFileLoadsTheWholePartAndSaysWhere)
{
    QByteArray bytes = golden("intro.shw");
    // Removes the closing blank line, the 255 of Prev and the end of Dif, whose 255 becomes 25.
    // The level is therefore incomplete, which costs its step and with it the scene.
    bytes.chop(10); // the second level is cut
    host.openFile = dir.filePath("cut.shw");
    ASSERT_TRUE(testutil::writeBytes(host.openFile, bytes));
    // A damaged file still counts as Done, because its whole part was applied; only the message
    // tells the user about the loss.
    EXPECT_EQ(commands.open(), CommandResult::Done);
    EXPECT_EQ(ShowFixtures().Count(), 1);
    EXPECT_EQ(ShowScenes().Count(), 0); // its only step is not whole
    EXPECT_FALSE(host.log.contains("fader 0=0"));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].contains("cut.shw is damaged at line"));
}

TEST_F(ShowCommandsTest, DialogsStartInTheShowsFolderWhenItExists)
{
    // With no "shows" folder under the program folder the result is empty, not a path that does
    // not exist.
    EXPECT_TRUE(ShowCommands::showsFolder().isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir("shows"));
    EXPECT_EQ(ShowCommands::showsFolder(), QDir(dir.path()).absoluteFilePath("shows"));
}
