/*
 * Runs the main window on a Z5174dDriver and judges it by the lines in a log file. SetUp puts the
 * log's path in the environment before a test builds its driver; the test then swaps that driver
 * in for the fixture's own and loads the window.
 */
#include "shellfixture.h"

#include "library/librarywindow.h"

#include "testutil.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Start-up and close against the real stand-in library, reading its log.
class RealDriverTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        logPath = logDir.filePath(QStringLiteral("z5174d.log"));
        setenv("Z5174D_LOG", logPath.toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        unsetenv("Z5174D_LOG");
    }
    QStringList logLines() const
    {
        // The file is read afresh on each call; dropping empty parts keeps the final newline from
        // counting as a line.
        return QString::fromLatin1(testutil::readBytes(logPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir logDir;
    QString logPath;
};

} // namespace

TEST_F(RealDriverTest, TheLibrarySeesExactlyTheStartUpCallsThenOneStop)
{
    Z5174dDriver real(QCoreApplication::applicationDirPath());
    setDmx(&real);
    Main &m = loadMain();
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("SetChannelCount 512"), QStringLiteral("StartDevice"),
                                       QStringLiteral("SetChannelCount 512")}));
    m.Image11_MouseUp();
    EXPECT_EQ(logLines().size(), 4);
    EXPECT_EQ(logLines().value(3), QStringLiteral("StopDevice"));
    main.reset();
    // Destroying the window after the close must not send a second StopDevice.
    EXPECT_EQ(logLines().size(), 4);
    // The driver under test is a local, so the fixture's own goes back before it dies.
    setDmx(&driver);
}

TEST_F(RealDriverTest, WithoutTheLibraryTheProgramRunsSilently)
{
    QTemporaryDir empty;
    Z5174dDriver missing(empty.path());
    setDmx(&missing);
    Main &m = loadMain();
    EXPECT_TRUE(m.isLoaded());
    ASSERT_NE(m.library(), nullptr);
    m.Image11_MouseUp();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_TRUE(logLines().isEmpty());
    setDmx(&driver);
}
