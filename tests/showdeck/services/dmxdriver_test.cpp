#include "services/dmxdriver.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Points the stand-in library's log at a temporary file for one test.
class DriverLog
{
public:
    DriverLog()
    {
        m_path = m_dir.filePath(QStringLiteral("z5174d.log"));
        setenv("Z5174D_LOG", m_path.toLocal8Bit().constData(), 1);
    }
    ~DriverLog() { unsetenv("Z5174D_LOG"); }
    QStringList lines() const
    {
        const QString text = QString::fromLatin1(testutil::readBytes(m_path));
        // Skipping empty parts drops the piece left after a closing newline, and turns an empty
        // text into an empty list.
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST(DmxDriver, BindsTheLibraryBesideTheProgramAndPassesEveryCall)
{
    DriverLog log;
    Z5174dDriver driver(QCoreApplication::applicationDirPath());
    EXPECT_FALSE(driver.isLoaded()) << "nothing is loaded before the first call";
    driver.SetChannelCount(512);
    driver.StartDevice();
    driver.SetData(3, 255);
    driver.SetData(513, 10); // outside the universe: the library ignores it
    driver.CommitFrame();
    driver.MarkFrame();
    driver.StopDevice();
    EXPECT_TRUE(driver.isLoaded());
    // Seven calls went in and six lines come out: channel 513 is one past the 512 set above.
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("SetChannelCount 512"), QStringLiteral("StartDevice"),
                                        QStringLiteral("SetData 3 255"), QStringLiteral("CommitFrame"),
                                        QStringLiteral("MarkFrame"), QStringLiteral("StopDevice")}));
}

TEST(DmxDriver, AMissingLibraryIsIgnored)
{
    DriverLog log;
    QTemporaryDir empty;
    Z5174dDriver driver(empty.path());
    driver.StartDevice();
    driver.SetChannelCount(512);
    driver.SetData(1, 1);
    driver.CommitFrame();
    driver.MarkFrame();
    driver.StopDevice();
    EXPECT_FALSE(driver.isLoaded());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(DmxDriver, TestsCanInstallARecordingDriver)
{
    RecordingDmxDriver rec;
    setDmx(&rec);
    dmxdevice::SetChannelCount(512);
    dmxdevice::CommitFrame();
    // The recorder lives on this test's stack, so its pointer has to be taken back before the test
    // returns.
    setDmx(nullptr);
    EXPECT_EQ(rec.calls, (QStringList{QStringLiteral("SetChannelCount 512"), QStringLiteral("CommitFrame")}));
}
