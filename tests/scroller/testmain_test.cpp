// The shared test main turns the DMX driver's output off, so a test program
// started by hand never sends test levels to a user's olad.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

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
