/*
 * Checks which page a help call opens and what the user is told when none can be opened. Each test
 * lays out files below an "Info" folder, calls openHelp or a window's help item, and then compares
 * the paths recorded by a replaced opener and the texts recorded by a replaced notice. The help
 * folder, the opener, the notice and the program folder are settings shared by the whole process,
 * so the fixture sets up what it needs before each test and resets all four afterwards.
 */
#include "common/help.h"

#include "controls/urlopener.h"
#include "runtime/filelookup.h"

#include "instruments/scope/windowrig.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A temporary program folder with an "Info" folder, a recording opener and
// a recording notice.
class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("Info"));
        setHelpAppFolder(dir.path());
        // The path is recorded before the answer is given, so attempts that fail are in the list
        // as well.
        platform::setUrlOpener([this](const QUrl &u) {
            opened.push_back(u.toLocalFile());
            return viewerWorks;
        });
        setHelpNotice([this](const QString &text) { notices.push_back(text); });
        cwd = QDir::currentPath();
    }
    void TearDown() override
    {
        EXPECT_EQ(QDir::currentPath(), cwd) << "help never changes the current directory";
        // The opener and the notice hold a pointer to this fixture and must not outlive it. The
        // folders are reset too, since the temporary ones they name are deleted after the test.
        platform::setUrlOpener(nullptr);
        setHelpNotice(nullptr);
        setHelpAppFolder(QString());
        rt::setProgramFolder(QString());
    }
    void page(const QString &relative)
    {
        const QString path = dir.filePath(QStringLiteral("Info/") + relative);
        QDir().mkpath(QFileInfo(path).path());
        // A fatal check in a helper leaves only the helper; the calling test would go on without
        // the page.
        ASSERT_TRUE(testutil::writeBytes(path, "<html/>"));
    }
    QString info(const QString &relative) const { return dir.filePath(QStringLiteral("Info/") + relative); }

    QTemporaryDir dir;
    QString cwd;
    QStringList opened;
    QStringList notices;
    // What the opener answers; false plays a machine on which no program shows the page.
    bool viewerWorks = true;
};

// The arguments of one openHelp call and the page it should lead to. Command 0 opens index.htm in
// the folder named after the .chm file; command 15 with data 170 opens 170.htm there, so
// "DSO220.chm", 15, 170 gives DSO220/170.htm.
struct Call
{
    const char *chm;
    int command, data;
    const char *hlp, *topic;
    const char *page; // what it opens
};

// The help calls of the program's windows.
const Call kCalls[] = {
    {"DSO220.chm", 0, 0, "DSO220.HLP", "Contents", "DSO220/index.htm"},
    {"loaddrv.chm", 0, 0, "loaddrv.HLP", "installing_giveio", "loaddrv/index.htm"},
    {"DSO220.chm", 15, 170, "DSO220.HLP", "WaveformParameters", "DSO220/170.htm"},
    {"REC220.chm", 0, 0, "REC220.HLP", "Contents", "REC220/index.htm"},
    {"WFG30.chm", 0, 0, "WFG30.HLP", "Contents", "WFG30/index.htm"},
    {"WFG30.chm", 15, 108, "WFG30.HLP", "Editing_the_Wave", "WFG30/108.htm"},
    {"WFG30.chm", 15, 109, "WFG30.HLP", "Bode_Plotter", "WFG30/109.htm"},
    {"WFG30.chm", 15, 113, "WFG30.HLP", "Wave_Sequence", "WFG30/113.htm"},
};

} // namespace

TEST_F(HelpTest, EveryCallOpensItsPage)
{
    // All the pages are written before the first call, so a call that mixes up its page opens a
    // wrong file that the comparison catches.
    for (const Call &c : kCalls)
        page(QString::fromLatin1(c.page));
    for (const Call &c : kCalls) {
        opened.clear();
        EXPECT_TRUE(openHelp(QString::fromLatin1(c.chm), c.command, c.data, QString::fromLatin1(c.hlp),
                             QString::fromLatin1(c.topic)));
        ASSERT_EQ(opened.size(), 1u) << c.page;
        EXPECT_EQ(opened[0], info(QString::fromLatin1(c.page)));
    }
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(HelpTest, FallsBackToTheTopicThenTheFilesThenSaysSo)
{
    // Only the older help file's topic page.
    page(QStringLiteral("dso220/contents.htm")); // letter case does not matter
    // DSO220/170.htm and DSO220.chm are both absent, so the call falls through to the folder of
    // the older help file and its topic, here "Contents". The path that is opened has the letter
    // case found on disk.
    EXPECT_TRUE(openHelp(QStringLiteral("DSO220.chm"), 15, 170, QStringLiteral("DSO220.HLP"), QStringLiteral("Contents")));
    EXPECT_EQ(opened.last(), info(QStringLiteral("dso220/contents.htm")));

    // The help file itself comes before the topic page.
    page(QStringLiteral("DSO220.chm"));
    EXPECT_TRUE(openHelp(QStringLiteral("DSO220.chm"), 15, 170, QStringLiteral("DSO220.HLP"), QStringLiteral("Contents")));
    EXPECT_EQ(opened.last(), info(QStringLiteral("DSO220.chm")));

    // A viewer that shows nothing: every candidate is tried, then the notice
    // names the first that was there.
    opened.clear();
    viewerWorks = false;
    EXPECT_FALSE(openHelp(QStringLiteral("DSO220.chm"), 0, 0, QStringLiteral("DSO220.HLP"), QStringLiteral("Contents")));
    // Two candidates exist by now, DSO220.chm and the topic page. Each is offered to the opener
    // once, and both are turned down.
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].endsWith(QStringLiteral("No program to show web pages was found. Open this page in a "
                                                   "web browser:\n") +
                                    info(QStringLiteral("DSO220.chm"))))
        << "the first file that was there";

    // Nothing there at all.
    opened.clear();
    viewerWorks = true;
    EXPECT_FALSE(openHelp(QStringLiteral("WFG30.chm"), 15, 113, QStringLiteral("WFG30.HLP"), QStringLiteral("Wave_Sequence")));
    // Without a file there is nothing to offer, so the opener is not called even though the viewer
    // would work.
    EXPECT_TRUE(opened.isEmpty());
    // The notices are not cleared within this test: the first is from the viewer that failed, the
    // second from this call.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].endsWith(QStringLiteral("The help page is missing:\n") + info(QStringLiteral("WFG30/113.htm"))));
}

TEST_F(HelpTest, TheMessageSaysWhatIsMissingAndWhereThePageIs)
{
    // The page is there, but no program takes it.
    page(QStringLiteral("DSO220/170.htm"));
    viewerWorks = false;
    EXPECT_FALSE(openHelp(QStringLiteral("DSO220.chm"), 15, 170, QStringLiteral("DSO220.HLP"),
                          QStringLiteral("WaveformParameters")));
    ASSERT_EQ(notices.size(), 1);
    // The whole text is compared here, so any extra line about a folder or a fallback would fail
    // the test.
    EXPECT_EQ(notices[0], QStringLiteral("The help could not be opened.\n"
                                         "No program to show web pages was found. Open this page in a web "
                                         "browser:\n") +
                              info(QStringLiteral("DSO220/170.htm")));

    // No "Info" folder anywhere: the page is named where the program keeps it.
    QTemporaryDir program;
    rt::setProgramFolder(program.path());
    // An empty relative name gives the "Info" folder itself. The new program folder has none
    // either, so both places to look are empty.
    QDir(info(QString())).removeRecursively();
    EXPECT_FALSE(openHelp(QStringLiteral("REC220.chm"), 0, 0, QStringLiteral("REC220.HLP"), QStringLiteral("Contents")));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].contains(QStringLiteral("Help folder: no \"Info\" folder was found")));
    EXPECT_TRUE(notices[1].endsWith(QStringLiteral("The help page is missing:\n") +
                                    program.filePath(QStringLiteral("Info/REC220/index.htm"))));
}

// The older help files and their topics are only fallbacks that no user
// has: a message names the page to open, never a file that is not there.
TEST_F(HelpTest, TheMessageNamesOnlyThePage)
{
    // The round with missing pages has to come first, because the files written in the second
    // round stay until the test ends.
    for (const bool pagesThere : {false, true}) {
        for (const Call &c : kCalls) {
            SCOPED_TRACE(std::string(c.page) + (pagesThere ? ", there" : ", missing"));
            if (pagesThere)
                page(QString::fromLatin1(c.page));
            viewerWorks = false;
            notices.clear();
            EXPECT_FALSE(openHelp(QString::fromLatin1(c.chm), c.command, c.data, QString::fromLatin1(c.hlp),
                                  QString::fromLatin1(c.topic)));
            ASSERT_EQ(notices.size(), 1);
            // Checked in any letter case, so a lower-case .hlp name in the message fails as well.
            EXPECT_FALSE(notices[0].contains(QStringLiteral(".HLP"), Qt::CaseInsensitive)) << notices[0].toStdString();
            EXPECT_FALSE(notices[0].contains(QString::fromLatin1(c.topic))) << notices[0].toStdString();
            EXPECT_TRUE(notices[0].endsWith(QLatin1Char('\n') + info(QString::fromLatin1(c.page))))
                << notices[0].toStdString();
        }
    }
}

TEST_F(HelpTest, TheProgramsInfoFolderServesWhenTheStartFolderHasNone)
{
    QTemporaryDir program;
    rt::setProgramFolder(program.path());
    QDir(program.path()).mkpath(QStringLiteral("Info/loaddrv"));
    ASSERT_TRUE(testutil::writeBytes(program.filePath(QStringLiteral("Info/loaddrv/index.htm")), "<html/>"));
    // rmdir removes only an empty folder, which the one made by SetUp still is. That leaves the
    // program's own "Info" as the only one.
    QDir(dir.path()).rmdir(QStringLiteral("Info"));
    EXPECT_TRUE(openHelp(QStringLiteral("loaddrv.chm"), 0, 0, QStringLiteral("loaddrv.HLP"),
                         QStringLiteral("installing_giveio")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], program.filePath(QStringLiteral("Info/loaddrv/index.htm")));
}

TEST_F(HelpTest, TheShippedPagesAreThere)
{
    // These are the pages from the assets folder, not ones the test writes, so a renamed or
    // deleted page fails here.
    rt::setProgramFolder(QStringLiteral(ASSETS_DIR));
    QDir(dir.path()).rmdir(QStringLiteral("Info"));
    for (const Call &c : {kCalls[0], kCalls[1], kCalls[2]}) {
        opened.clear();
        EXPECT_TRUE(openHelp(QString::fromLatin1(c.chm), c.command, c.data, QString::fromLatin1(c.hlp),
                             QString::fromLatin1(c.topic)));
        ASSERT_EQ(opened.size(), 1u);
        // Only the end of the path is compared, as the part before it depends on where the assets
        // are.
        EXPECT_TRUE(opened[0].endsWith(QString::fromLatin1(c.page))) << opened[0].toStdString();
    }
}

TEST_F(HelpTest, TheScopeWindowsHelpItemsOpenTheirPages)
{
    testsupport::WindowRig rig; // its own start folder
    rig.start();
    QDir(rig.dir.path()).mkpath(QStringLiteral("Info/DSO220"));
    QDir(rig.dir.path()).mkpath(QStringLiteral("Info/loaddrv"));
    ASSERT_TRUE(testutil::writeBytes(rig.dir.filePath(QStringLiteral("Info/DSO220/index.htm")), "<html/>"));
    ASSERT_TRUE(testutil::writeBytes(rig.dir.filePath(QStringLiteral("Info/loaddrv/index.htm")), "<html/>"));
    // The handlers are called directly, as the menu items would call them, and their paths arrive
    // in the fixture's opener.
    rig.form->Help2Click();
    rig.form->InstallingNT4driver1Click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], rig.dir.filePath(QStringLiteral("Info/DSO220/index.htm")));
    EXPECT_EQ(opened[1], rig.dir.filePath(QStringLiteral("Info/loaddrv/index.htm")));
    // The rig works in its own folder. TearDown expects the earlier current directory, so the rig
    // must have put it back when it is destroyed at the end of this test.
    EXPECT_EQ(QDir::currentPath(), rig.dir.path());
}
