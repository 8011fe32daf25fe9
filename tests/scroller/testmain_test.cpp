// The shared test main turns the DMX driver's output off, so a test program
// started by hand never sends test levels to a user's olad, and runs the
// tests in a private working folder, so nothing they write lands in the
// folder it was started from.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdlib>

TEST(TestMain, DriverOutputIsOff)
{
    const char *value = std::getenv("Z5174D_OLA");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "off");
}

TEST(TestMain, DriverOutputIsOffWhateverTheCallerSet)
{
    for (const char *given : {"", "on", "1"}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (*given)
            env.insert(QStringLiteral("Z5174D_OLA"), QString::fromLatin1(given));
        else
            env.remove(QStringLiteral("Z5174D_OLA"));
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TestMain.DriverOutputIsOff")});
        ASSERT_TRUE(child.waitForFinished(60000)) << given;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << given;
        EXPECT_EQ(child.exitCode(), 0) << given << "\n" << child.readAll().toStdString();
    }
}

// Run by the test below in a child; on its own it writes into the private folder.
TEST(TestMain, AProbeWritesIntoTheCurrentFolder)
{
    QFile probe(QDir::current().filePath(QStringLiteral("Oscivue.ini")));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    EXPECT_EQ(probe.write("[Status]\r\nRunning=1\r\n"), 21);
}

TEST(TestMain, NothingLandsInTheFolderItWasStartedFrom)
{
    QTemporaryDir startedIn;
    ASSERT_TRUE(startedIn.isValid());
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(startedIn.path());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TestMain.AProbeWritesIntoTheCurrentFolder")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_EQ(QDir(startedIn.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_TRUE(QDir::currentPath().startsWith(QDir::tempPath())) << "this program runs in its private folder too";
}
