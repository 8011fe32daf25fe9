// What a record holds and where it goes: the times and numbers of a saved
// screen, AutoSave on a disk that fills up while the ticks go on, and which
// records count as saved when the program quits.

#include "instruments/recorder/recorderrig.h"

#include "filesizecap.h"
#include "testutil.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using recorder::RecorderScreen;
using testsupport::RecorderRig;

// A clock that the test moves on by one sample interval before every tick.
struct TickClock
{
    QDateTime at{QDate(2026, 12, 12), QTime(3, 20, 36)};
    void attach(TForm1_rec &rec)
    {
        rec.now = [this] { return at; };
    }
};

QString timeOf(const QDateTime &t)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(t.time(), format.trimmed());
}

QStringList fileLines(const QString &path)
{
    return rt::readLines(path).value_or(QStringList());
}

// The data lines of a file (after its 12 header lines) up to the first line
// that is not one.
QStringList dataLines(const QStringList &lines)
{
    QStringList out;
    for (qsizetype i = recfile::HeaderLines; i < lines.size() && lines[i].count(QLatin1Char('\t')) == 2; ++i)
        out << lines[i];
    return out;
}

// The values of a data line, without its number.
QString values(const QString &line)
{
    return line.section(QLatin1Char('\t'), 1);
}

} // namespace

// Recorded for 87 s at 5 s/div (a sample every 50 ms), Save Data after the
// screen wrapped: the file starts at its first sample, its lines
// count from there, and its last sample is the last one taken. The autosave
// file of the same recording, numbered from the recording's start, holds the
// same values.
TEST(RecorderRecordTest, ASavedScreenStartsAtItsFirstSampleAndEndsWithTheLast)
{
    struct Case
    {
        int ticks;
        int firstSample; // the recording's count of the file's first line
        const char *what;
    };
    const Case cases[] = {{1740, 1700, "wrapped after 1700 samples"},
                          {101, 0, "stopped within the first screen"},
                          {1700 + 1700 + 10, 3400, "wrapped twice"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        RecorderRig r;
        QTemporaryDir dir;
        TickClock clock;
        clock.attach(r.rec());
        const QDateTime start = clock.at;
        r.rec().SpeedButton02msClick(); // 5s
        ASSERT_TRUE(r.rec().armAutosaveTo(dir.filePath(QStringLiteral("auto.txt"))));
        r.press(r.rec().SpeedButtonRun);
        for (int i = 0; i < k.ticks; ++i) {
            clock.at = clock.at.addMSecs(50);
            r.rec().FastTimer1Timer();
        }
        r.press(r.rec().SpeedButtonRun);
        ASSERT_FALSE(r.rec().recording());
        const QString saved = dir.filePath(QStringLiteral("saved.txt"));
        ASSERT_TRUE(r.rec().saveDataTo(saved));

        const QStringList lines = fileLines(saved);
        ASSERT_GT(lines.size(), recfile::HeaderLines);
        // Sample n of the recording is dated n sample intervals after the
        // start, as AutoSave dates it.
        const QDateTime first = start.addMSecs(50 * k.firstSample);
        EXPECT_TRUE(lines[0].endsWith(QLatin1Char('\t') + timeOf(first))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(QLatin1Char('\t') + timeOf(clock.at))) << lines[1].toStdString();
        const QStringList data = dataLines(lines);
        const int expected = k.ticks - k.firstSample;
        ASSERT_EQ(data.size(), expected);
        const QStringList autosaved = dataLines(fileLines(dir.filePath(QStringLiteral("auto.txt"))));
        ASSERT_EQ(autosaved.size(), k.ticks);
        for (int i = 0; i < expected; ++i) {
            ASSERT_TRUE(data[i].startsWith(QString::number(i + 1) + QLatin1Char('\t'))) << data[i].toStdString();
            ASSERT_EQ(values(data[i]), values(autosaved[k.firstSample + i])) << i;
        }
        // The screen shows what the file holds, and it reads back so.
        EXPECT_EQ(r.rec().store().shownCount, expected);
        const recfile::Page page = recfile::readFirstPage(saved);
        ASSERT_EQ(page.status, recfile::Page::Status::Ok);
        EXPECT_EQ(page.samples, expected);
        EXPECT_FALSE(page.nextEnabled);
    }
}

// One recording into AutoSave, and Save Data of every screen it filled (a
// full screen is saved before the tick that would begin the next one, the
// last after the stop): each screen's file holds the samples AutoSave
// numbered from its first, dated as AutoSave dates them (its start plus a
// sample interval per sample before it), and together they hold every sample
// AutoSave took. The start lies 10 ms before a whole second, so a file dated
// from its first tick names the next second.
TEST(RecorderRecordTest, AutosaveAndSaveDataOfOneRunAgreeOnEverySampleAndItsTime)
{
    struct Case
    {
        const char *what;
        bool single;
        int ticks; // Run: ticks before the stop
        int lastFirst; // the recording's count of the last screen's first sample
        int lastSamples; // samples of the last screen
    };
    const Case cases[] = {
        {"Single", true, 0, 0, recfile::PageSamples},
        {"Run stopped within the first screen", false, 101, 0, 101},
        {"Run stopped on a full screen", false, 1700, 0, 1700},
        {"Run over two wraps", false, 2 * 1700 + 40, 3400, 40},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        RecorderRig r;
        QTemporaryDir dir;
        TickClock clock;
        clock.at = QDateTime(QDate(2026, 12, 12), QTime(8, 15, 25, 990));
        clock.attach(r.rec());
        const QDateTime start = clock.at;
        r.rec().SpeedButton02msClick(); // 5s: a sample every 50 ms
        const QString autosave = dir.filePath(QStringLiteral("auto.txt"));
        ASSERT_TRUE(r.rec().armAutosaveTo(autosave));
        r.press(k.single ? r.rec().SpeedButtonSingle : r.rec().SpeedButtonRun);
        QStringList screens; // files of the full screens, in order
        const auto tick = [&] {
            if (r.rec().store().sampleIndex == recfile::PageSamples) {
                screens << dir.filePath(QStringLiteral("screen%1.txt").arg(screens.size()));
                ASSERT_TRUE(r.rec().saveDataTo(screens.last()));
            }
            clock.at = clock.at.addMSecs(50);
            r.rec().FastTimer1Timer();
        };
        for (int i = 0; k.single ? r.rec().recording() && i < 5000 : i < k.ticks; ++i)
            tick();
        if (r.rec().recording())
            r.press(k.single ? r.rec().SpeedButtonSingle : r.rec().SpeedButtonRun);
        ASSERT_FALSE(r.rec().recording());
        const QString last = dir.filePath(QStringLiteral("last.txt"));
        ASSERT_TRUE(r.rec().saveDataTo(last));

        const QStringList autoLines = fileLines(autosave);
        ASSERT_GT(autoLines.size(), 1);
        const auto startLine = [](const QDateTime &t) {
            return QStringLiteral("START: \t") + QLocale().toString(t.date(), QLocale::ShortFormat) +
                   QLatin1Char('\t') + timeOf(t);
        };
        EXPECT_EQ(autoLines[1].toStdString(), startLine(start).toStdString());
        const QStringList autosaved = dataLines(autoLines);
        const auto expectScreen = [&](const QString &path, int first, int samples) {
            SCOPED_TRACE(path.toStdString());
            const QStringList lines = fileLines(path);
            ASSERT_GT(lines.size(), recfile::HeaderLines);
            const QDateTime dated = start.addMSecs(qint64(50) * first);
            EXPECT_EQ(lines[0].toStdString(), startLine(dated).toStdString());
            const QStringList data = dataLines(lines);
            ASSERT_EQ(data.size(), samples);
            ASSERT_LE(first + samples, autosaved.size());
            for (int i = 0; i < samples; ++i)
                ASSERT_EQ(values(data[i]), values(autosaved[first + i])) << "line " << i + 1;
        };
        // The full screens, then the last one: every sample AutoSave took.
        for (int s = 0; s < screens.size(); ++s)
            expectScreen(screens[s], s * recfile::PageSamples, recfile::PageSamples);
        expectScreen(last, k.lastFirst, k.lastSamples);
        EXPECT_EQ(autosaved.size(), k.lastFirst + k.lastSamples);
        EXPECT_EQ(r.rec().store().shownCount, k.lastSamples);
    }
}

// The disk fills up while AutoSave writes (a size cap cuts the next line
// short). No box stops the ticks: the screen says that AutoSave stopped and
// why, in the system's words; the file ends at its last whole line; AutoSave
// does not start again by itself once there is room, and AutoSave Data...,
// offered during the recording now, starts a new file with the next sample.
TEST(RecorderRecordTest, AFullDiskStopsAutosaveOnTheScreenWhileTheTicksGoOn)
{
    RecorderRig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("auto.txt"));
    r.rec().SpeedButton1usClick(); // 20ms
    ASSERT_TRUE(r.rec().armAutosaveTo(path));
    r.scope.dialogs.messages.clear();
    r.press(r.rec().SpeedButtonRun);
    for (int i = 0; i < 10; ++i)
        r.rec().FastTimer1Timer();
    EXPECT_TRUE(r.view().autosaveOn);
    EXPECT_TRUE(r.view().savingText.startsWith(QStringLiteral("SAVING DATA TO FILE: ")));
    const qint64 size = QFileInfo(path).size();
    {
        FileSizeCap cap(size + 30);
        ASSERT_TRUE(cap.ok());
        for (int i = 0; i < 20; ++i)
            r.rec().FastTimer1Timer();
    }
    EXPECT_TRUE(r.scope.dialogs.messages.isEmpty()) << r.scope.dialogs.messages.join(' ').toStdString();
    EXPECT_TRUE(r.rec().recording());
    EXPECT_EQ(r.rec().store().sampleIndex, 30);
    EXPECT_FALSE(r.view().autosaveOn);
    EXPECT_EQ(r.view().savingText,
              QStringLiteral("AUTOSAVE STOPPED: ") + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_TRUE(r.rec().N2->isEnabled());
    const auto textRow = [](const QImage &picture) {
        return picture.copy(0, RecorderScreen::TextRow, RecorderScreen::kWidth, RecorderScreen::kHeight - RecorderScreen::TextRow);
    };
    // Shown at once, over the live lines too.
    EXPECT_EQ(textRow(r.rec().screen().live()), textRow(r.rec().screen().image()));
    // Whole lines only, each the sample of its tick.
    const QByteArray bytes = testutil::readBytes(path);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QStringList data = dataLines(fileLines(path));
    ASSERT_GE(data.size(), 10);
    ASSERT_LT(data.size(), 30);
    for (int i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i], recfile::dataLine(i, r.rec().store().ch1[size_t(i)], r.rec().store().ch2[size_t(i)]));
    // No STOP line: the room a full disk leaves is less than a line. The
    // program reads the file up to its last sample all the same.
    EXPECT_FALSE(bytes.contains("STOP"));
    const recfile::Page cut = recfile::readFirstPage(path);
    EXPECT_EQ(cut.status, recfile::Page::Status::Ok);
    EXPECT_EQ(cut.samples, data.size());
    for (int i = 0; i < data.size(); ++i)
        EXPECT_EQ(cut.ch1[size_t(i)], r.rec().store().ch1[size_t(i)]) << i;

    // Room again: the file stays as it was.
    for (int i = 0; i < 10; ++i)
        r.rec().FastTimer1Timer();
    EXPECT_EQ(testutil::readBytes(path), bytes);

    // AutoSave chosen again: a new file from the next sample.
    const QString again = dir.filePath(QStringLiteral("again.txt"));
    r.scope.dialogs.fileAnswers = {again};
    r.rec().N2Click();
    EXPECT_TRUE(r.view().autosaveOn);
    EXPECT_TRUE(r.view().savingText.startsWith(QStringLiteral("SAVING DATA TO FILE: ")));
    EXPECT_FALSE(r.rec().N2->isEnabled());
    EXPECT_EQ(textRow(r.rec().screen().live()), textRow(r.rec().screen().image()));
    const int from = r.rec().store().sampleIndex;
    for (int i = 0; i < 5; ++i)
        r.rec().FastTimer1Timer();
    r.press(r.rec().SpeedButtonRun);
    EXPECT_TRUE(r.scope.dialogs.messages.isEmpty());
    const recfile::Page page = recfile::readFirstPage(again);
    ASSERT_EQ(page.status, recfile::Page::Status::Ok);
    ASSERT_EQ(page.samples, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page.ch1[size_t(i)], r.rec().store().ch1[size_t(from + i)]) << i;
    EXPECT_TRUE(fileLines(again).last().startsWith(QStringLiteral("STOP:  \t")));
    // The new file holds only the record's end: the record is not saved.
    EXPECT_TRUE(r.rec().recordUnsaved());
}

// A disk already full when the recording starts: the header does not fit.
// The screen says so from the first tick to after the stop, and no box
// shows, during the recording or at its stop.
TEST(RecorderRecordTest, AFullDiskAtTheStartIsToldOnTheScreenUntilTheNextRecording)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    RecorderRig r;
    ASSERT_TRUE(r.rec().armAutosaveTo(QStringLiteral("/dev/full")));
    r.scope.dialogs.messages.clear();
    r.press(r.rec().SpeedButtonRun);
    const QString told = QStringLiteral("AUTOSAVE STOPPED: ") + QString::fromLocal8Bit(std::strerror(ENOSPC));
    EXPECT_EQ(r.view().savingText, told);
    for (int i = 0; i < 20; ++i)
        r.rec().FastTimer1Timer();
    EXPECT_EQ(r.rec().store().sampleIndex, 20);
    r.press(r.rec().SpeedButtonRun);
    EXPECT_TRUE(r.scope.dialogs.messages.isEmpty());
    EXPECT_EQ(r.view().savingText, told);
    EXPECT_TRUE(r.rec().recordUnsaved());
    // The next recording starts with a clean row.
    r.press(r.rec().SpeedButtonRun);
    EXPECT_TRUE(r.view().savingText.isEmpty());
    r.press(r.rec().SpeedButtonRun);
}

// Which records the quit asks about: one not written whole anywhere.
TEST(RecorderRecordTest, ARecordWrittenWholeCountsAsSaved)
{
    enum class Way { Nothing, AutosaveWhole, AutosaveRunning, SavedData, LoadedPage, TooShort };
    struct Case
    {
        Way way;
        bool unsaved;
        const char *what;
    };
    const Case cases[] = {{Way::Nothing, true, "recorded, not saved"},
                          {Way::AutosaveWhole, false, "AutoSave took it whole"},
                          {Way::AutosaveRunning, false, "still recording into AutoSave"},
                          {Way::SavedData, false, "Save Data"},
                          {Way::LoadedPage, false, "a page opened from a file"},
                          {Way::TooShort, false, "one sample, nothing to save"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        RecorderRig r;
        QTemporaryDir dir;
        EXPECT_FALSE(r.rec().recordUnsaved()) << "nothing recorded yet";
        if (k.way == Way::AutosaveWhole || k.way == Way::AutosaveRunning) {
            ASSERT_TRUE(r.rec().armAutosaveTo(dir.filePath(QStringLiteral("auto.txt"))));
        }
        r.press(r.rec().SpeedButtonRun);
        for (int i = 0; i < (k.way == Way::TooShort ? 1 : 40); ++i)
            r.rec().FastTimer1Timer();
        if (k.way != Way::AutosaveRunning)
            r.press(r.rec().SpeedButtonRun);
        if (k.way == Way::SavedData || k.way == Way::LoadedPage) {
            ASSERT_TRUE(r.rec().saveDataTo(dir.filePath(QStringLiteral("saved.txt"))));
        }
        if (k.way == Way::LoadedPage) {
            r.press(r.rec().SpeedButtonRun);
            for (int i = 0; i < 40; ++i)
                r.rec().FastTimer1Timer();
            r.press(r.rec().SpeedButtonRun);
            ASSERT_TRUE(r.rec().recordUnsaved());
            r.rec().loadFirstPage(dir.filePath(QStringLiteral("saved.txt")));
        }
        EXPECT_EQ(r.rec().recordUnsaved(), k.unsaved);
        if (k.way == Way::AutosaveRunning)
            r.press(r.rec().SpeedButtonRun);
    }
}
