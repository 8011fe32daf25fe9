/*
 * Drives RecorderStore without a window, feeding it samples by hand or from a DemoSource. A
 * recording goes through start, one store per tick, then stop; the result is read from the store's
 * arrays and counters, or from its autosave file by way of recfile::readFirstPage. The bool from
 * start and stop, and autosaveError from store, tell of a failed autosave while the samples go on
 * being kept in memory. A screen holds 1700 samples, and 255 marks an entry without one.
 */
#include "recorder/recorderstore.h"
#include "recorder/recordertables.h"

#include "runtime/textfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

recfile::Header header()
{
    return {QStringLiteral("12.12.2026\t14:00:05"), {}, QStringLiteral("1s"), QStringLiteral("5V"),
            QStringLiteral("5V"), false, false};
}

// A screen is a page: what Save Data writes and what AutoSave took agree.
TEST(RecorderStoreTest, ASingleDemoRecordingEndsAfter1700Ticks)
{
    RecorderStore s;
    recorder::DemoSource demo;
    demo.derive(29, 0, 29, 0);
    // With stopAtEnd the sample that fills the screen finishes the recording; without it the next
    // sample wraps to entry 0. stop clears the flag, as checked below.
    s.stopAtEnd = true;
    ASSERT_FALSE(s.start(header()));
    uint16_t pos = 0;
    int ticks = 0;
    RecorderStore::Tick t;
    do {
        const auto [c1, c2] = demo.next(pos, 1);
        t = s.store(c1, c2);
        ++ticks;
    } while (!t.finished && ticks < 5000);
    EXPECT_EQ(ticks, 1700);
    EXPECT_FALSE(s.stop(QStringLiteral("x"), nullptr));
    EXPECT_EQ(s.shownCount, 1700);
    // Each tick moves the demo on by one entry and CH1's 300 entries repeat, so tick 1699 took
    // entry 1699 - 5 * 300 = 199.
    EXPECT_EQ(s.ch1[1699], demo.entry(1699 % 300));
    EXPECT_EQ(s.ch1[1700], 255);
    EXPECT_EQ(s.ch1[1701], 255);
    EXPECT_EQ(s.ch1[1702], 255);
    EXPECT_TRUE(s.idle);
    EXPECT_FALSE(s.stopAtEnd);
}

TEST(RecorderStoreTest, RunWrapsWithSample1700AsEntryZero)
{
    RecorderStore s;
    ASSERT_FALSE(s.start(header()));
    for (int i = 0; i < 1700; ++i)
        EXPECT_FALSE(s.store(i % 200, 0).wrapped);
    // A full screen does not wrap by itself: the 1700th store fills entry 1699, and the wrap waits
    // for the store after it.
    EXPECT_EQ(s.screenFirst, 0);
    const RecorderStore::Tick t = s.store(77, 88);
    EXPECT_TRUE(t.wrapped);
    EXPECT_FALSE(t.finished);
    EXPECT_EQ(s.ch1[0], 77);
    EXPECT_EQ(s.ch2[0], 88);
    EXPECT_EQ(s.sampleIndex, 1);
    EXPECT_EQ(s.screenFirst, 1700);
    // sampleIndex is 1 here, so 1699 stores fill entries 1 to 1699 and the last one wraps again,
    // which brings screenFirst to 3400.
    for (int i = 0; i < 1700; ++i)
        s.store(1, 2);
    EXPECT_EQ(s.screenFirst, 3400);
    ASSERT_FALSE(s.start(header()));
    EXPECT_EQ(s.screenFirst, 0);
}

TEST(RecorderStoreTest, NoDataEndsTheRecordingAndNoOlderSampleShows)
{
    RecorderStore s;
    ASSERT_FALSE(s.start(header()));
    for (int i = 0; i < 500; ++i)
        s.store(10, 20); // an older recording
    s.stop(QStringLiteral("x"), nullptr);
    ASSERT_FALSE(s.start(header()));
    const RecorderStore::Tick t = s.store(0x3C, 0xC3, true);
    EXPECT_TRUE(t.finished);
    s.stop(QStringLiteral("x"), nullptr);
    EXPECT_EQ(s.ch1[0], 0x3C);
    // Entries 1 to 499 held 10 and 20 from the first recording, so a restart that only reset the
    // index would show them here.
    for (int i = 1; i <= 1702; ++i) {
        ASSERT_EQ(s.ch1[size_t(i)], 255) << i;
        ASSERT_EQ(s.ch2[size_t(i)], 255) << i;
    }
}

TEST(RecorderStoreTest, AutosaveWritesEveryTickAsItComes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.txt");
    RecorderStore s;
    QString error;
    ASSERT_TRUE(s.armAutosave(path, &error));
    ASSERT_FALSE(s.start(header()));
    s.store(0x3C, 0xC3);
    // The line is in the file before the stop: a crash loses nothing.
    const QStringList before = rt::readLines(path).value();
    ASSERT_EQ(before.size(), 13);
    EXPECT_EQ(before[12], "0\t195\t60");
    EXPECT_FALSE(s.stop(QStringLiteral("12.12.2026\t14:00:06"), nullptr));
    EXPECT_FALSE(s.autosaveArmed()); // one arming serves one recording
    const QStringList after = rt::readLines(path).value();
    EXPECT_EQ(after.mid(13), (QStringList{QString(), QStringLiteral("STOP:  \t12.12.2026\t14:00:06")}));
    // The file reads back as a page.
    const recfile::Page p = recfile::readFirstPage(path);
    ASSERT_EQ(p.status, recfile::Page::Status::Ok);
    EXPECT_EQ(p.ch1[0], 0x3C);
    EXPECT_EQ(p.ch1[1], 255);
}

TEST(RecorderStoreTest, AFullDiskIsReportedOnceAndTheRecordingGoesOn)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    RecorderStore s;
    QString error;
    ASSERT_TRUE(s.armAutosave(QStringLiteral("/dev/full"), &error));
    // /dev/full opens normally but refuses written data for lack of space. The failure may surface
    // at start, at a store or at stop, so the reports of all three are added up.
    int reports = s.start(header()) ? 1 : 0;
    for (int i = 0; i < 10; ++i)
        if (s.store(i, i).autosaveError)
            ++reports;
    if (s.stop(QStringLiteral("x"), nullptr))
        ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(s.autosaveArmed());
    EXPECT_EQ(s.shownCount, 10);
    EXPECT_EQ(s.ch1[9], 9);
}

TEST(RecorderStoreTest, AnAutosaveThatCannotBeCreatedIsNotArmed)
{
    RecorderStore s;
    QString error;
    EXPECT_FALSE(s.armAutosave(QStringLiteral("/nonexistent-folder/auto.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(s.autosaveArmed());
}

TEST(RecorderStoreTest, AKilledRecordingLeavesEveryLineItWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("killed.txt"));
    constexpr int k = 37;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed without a chance to close or flush anything.
        RecorderStore s;
        // The child leaves by _exit, not by a gtest assertion, which would return into the copied
        // test run; the parent sees any such exit as a failed WIFSIGNALED.
        if (!s.armAutosave(path, nullptr) || s.start(header()))
            _exit(2);
        for (int i = 0; i < k; ++i)
            s.store(i, 255 - i);
        ::kill(::getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    const recfile::Page page = recfile::readFirstPage(path);
    // The file has no STOP line, as stop never ran, and must still read as a valid page.
    ASSERT_EQ(page.status, recfile::Page::Status::Ok);
    for (int i = 0; i < k; ++i) {
        ASSERT_EQ(page.ch1[size_t(i)], i) << i;
        ASSERT_EQ(page.ch2[size_t(i)], 255 - i) << i;
    }
    EXPECT_EQ(page.ch1[k], recfile::NoSample);
    EXPECT_FALSE(page.nextEnabled);
}

} // namespace
