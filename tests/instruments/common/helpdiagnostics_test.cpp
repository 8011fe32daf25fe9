/*
 * Checks the log file that help diagnostics write on request, and the functions that turn version
 * numbers into product names. Each log test fills an Env with its own folders, clock and locale,
 * builds a HelpDiagnostics from it and calls start(), which decides whether logging is on and
 * creates or deletes the file. Lines are added with DebugOut only after that. The version tests
 * need none of this and call plain functions.
 */
#include "common/helpdiagnostics.h"

#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder and a temporary folder of the test's own; the clock
// stands at 12 Dec 2026 18:05:09, the user's locale is German.
struct DiagnosticsRig
{
    DiagnosticsRig()
    {
        // The first argument is the program itself, as on a real command line; the tests append
        // theirs after it. The fixed kernel, locale and time below keep the written header the
        // same on each machine.
        env.arguments = {program.filePath(QStringLiteral("benchscope"))};
        env.programFile = program.filePath(QStringLiteral("benchscope"));
        env.tempFolder = temp.path();
        env.kernelRelease = QStringLiteral("6.1.0-18-amd64");
        env.localeName = QStringLiteral("de_DE.UTF-8");
        env.locale = QLocale(QLocale::German, QLocale::Germany);
        env.now = [] { return QDateTime(QDate(2026, 12, 12), QTime(18, 5, 9)); };
    }
    QString programFile(const QString &name) const { return program.filePath(name); }

    QTemporaryDir program;
    QTemporaryDir temp;
    HelpDiagnostics::Env env;
};

} // namespace

TEST(HelpDiagnostics, TheDebugSwitch)
{
    struct Case
    {
        const char *argument;
        // The switch is one dash or slash and then exactly "debug" in any letter case. The bare
        // word, two dashes or a further character do not count.
        bool on;
    } cases[] = {{"-DEBUG", true}, {"/debug", true}, {"-Debug", true}, {"debug", false}, {"--debug", false},
                 {"/debug2", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        DiagnosticsRig rig;
        // An ordinary argument comes first, so the switch has to be found in a later place too.
        rig.env.arguments << QStringLiteral("first") << QString::fromLatin1(c.argument);
        HelpDiagnostics d(rig.env);
        d.start();
        EXPECT_EQ(d.debug(), c.on);
        EXPECT_EQ(QFile::exists(rig.programFile(QStringLiteral("HHDebug.txt"))), c.on);
    }
    DiagnosticsRig rig;
    // An empty file of this name in the program folder turns logging on without any argument.
    ASSERT_TRUE(testutil::writeBytes(rig.programFile(QStringLiteral("debug.debug")), ""));
    HelpDiagnostics d(rig.env);
    d.start();
    EXPECT_TRUE(d.debug());
}

TEST(HelpDiagnostics, AReadOnlyProgramFolderWritesToTheTemporaryFolder)
{
    DiagnosticsRig rig;
    rig.env.arguments << QStringLiteral("/DEBUG");
    // Refuses by answer instead of by file permissions, so the test does not depend on the rights
    // of the account that runs it.
    rig.env.canWrite = [](const QString &) { return false; };
    HelpDiagnostics d(rig.env);
    d.start();
    EXPECT_EQ(d.fileName(), rig.temp.filePath(QStringLiteral("HHDebug.txt")));
    EXPECT_TRUE(QFile::exists(d.fileName()));
    EXPECT_FALSE(QFile::exists(rig.programFile(QStringLiteral("HHDebug.txt"))));
}

TEST(HelpDiagnostics, AStartWithoutTheSwitchDeletesAnOldFile)
{
    DiagnosticsRig rig;
    const QString old = rig.programFile(QStringLiteral("HHDebug.txt"));
    ASSERT_TRUE(testutil::writeBytes(old, "old\r\n"));
    HelpDiagnostics d(rig.env);
    d.start();
    EXPECT_FALSE(d.debug());
    EXPECT_FALSE(QFile::exists(old));
    // The probe file is gone too.
    EXPECT_EQ(QDir(rig.program.path()).entryList(QDir::Files), QStringList{});
}

TEST(HelpDiagnostics, HeaderAndLines)
{
    DiagnosticsRig rig;
    rig.env.arguments << QStringLiteral("-debug") << QStringLiteral("two words");
    // Makes the program's argument relative while programFile keeps the full path, so the two
    // differ in what is logged.
    rig.env.arguments[0] = QStringLiteral("./benchscope");
    HelpDiagnostics d(rig.env);
    d.start();
    d.DebugOut(QStringLiteral("Help: DSO220.chm"));
    d.DebugOut(QStringLiteral("!as it stands"));
    QByteArray expected = testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/instruments/HHDebug.txt"));
    ASSERT_FALSE(expected.isEmpty());
    // The stored text has placeholders for the two folders that change from run to run. They are
    // filled in as encoded bytes because the files are compared byte by byte.
    expected.replace("{program}", QFile::encodeName(rig.program.path()));
    expected.replace("{run}", QFile::encodeName(QDir::currentPath()));
    EXPECT_EQ(testutil::readBytes(d.fileName()).toStdString(), expected.toStdString());
}

TEST(HelpDiagnostics, FriendlyVersions)
{
    // The cases sit on the edges of the table: one build above 4.74.9273.0 gives "> 1.33", one
    // below 4.72.7290.0 gives "< 1.0". An empty or two-part version gives an empty name.
    struct Case
    {
        const char *version;
        const char *friendly;
    } hh[] = {{"4.74.9274.0", "> 1.33"}, {"4.74.9273.0", "1.33"}, {"4.74.9272.0", "1.32"}, {"4.72.7290.0", "1.0"},
              {"4.72.7289.0", "< 1.0"},  {"", ""},                 {"4.72", ""}};
    for (const Case &c : hh)
        EXPECT_EQ(hhFriendlyVersion(QString::fromLatin1(c.version)), QString::fromLatin1(c.friendly)) << c.version;
    // A version between two entries takes the name of the lower one: 5.50.4134.600 is Internet
    // Explorer 5.5, while 599 falls back to the entry for Windows Me.
    Case ie[] = {{"6.0.2600.1", "> Internet Explorer 6"},
                 {"6.0.2600.0", "Internet Explorer 6 (Windows XP)"},
                 {"6.0.2500.0", "Internet Explorer 6 Public Preview (Beta) Refresh"},
                 {"5.50.4134.600", "Internet Explorer 5.5"},
                 {"5.50.4134.599", "Internet Explorer 5.5 for Windows Me (4.90.3000)"},
                 {"4.70.0.1155", "Internet Explorer 3.0"},
                 {"4.40.308.0", "Internet Explorer 1.0 (Plus!)"},
                 {"4.40.307.0", "< Internet Explorer 1.0 (Plus!)"},
                 {"", ""}};
    for (const Case &c : ie)
        EXPECT_EQ(ieFriendlyVersion(QString::fromLatin1(c.version)), QString::fromLatin1(c.friendly)) << c.version;
    // For 4.70 the build number moves from the last place to the third, so 4.70.0.1155 becomes
    // 4.70.1155.0; 4.71 with the same parts is left as it is.
    EXPECT_EQ(ieAdjustedVersion(QStringLiteral("4.70.0.1155")), QStringLiteral("4.70.1155.0"));
    EXPECT_EQ(ieAdjustedVersion(QStringLiteral("4.71.0.1155")), QStringLiteral("4.71.0.1155"));
}
