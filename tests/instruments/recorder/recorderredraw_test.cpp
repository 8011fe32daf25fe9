// The recorder's screen after a new record, a loaded page or a new zoom is
// the screen of a fresh window that did only that: whatever was drawn before
// is gone (the NOT-XOR pens remove a trace only when it is drawn again from
// the same samples, scroll and step), and a "File Error" stands over the
// finished page.

#include "instruments/recorder/recorderrig.h"

#include "runtime/textfile.h"
#include "testutil.h"

#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using testsupport::RecorderRig;

// Rows of recorder::timeBases().
constexpr int k2s = 9, k1s = 10, k20ms = 15;

using Step = std::function<void(RecorderRig &)>;

Step single()
{
    return [](RecorderRig &r) {
        r.rec().SpeedButtonSingle->setDown(true);
        r.rec().SpeedButtonSingleClick();
        r.tickUntilIdle(5000);
    };
}

Step run(int ticks)
{
    return [ticks](RecorderRig &r) {
        r.rec().SpeedButtonRun->setDown(true);
        r.rec().SpeedButtonRunClick();
        for (int i = 0; i < ticks; ++i)
            r.rec().FastTimer1Timer();
        r.rec().SpeedButtonRun->setDown(false);
        r.rec().SpeedButtonRunClick();
    };
}

Step timeBase(int row)
{
    return [row](RecorderRig &r) { r.rec().timeDivClick(row); };
}

Step scroll(int value)
{
    return [value](RecorderRig &r) { r.rec().ScrollBar2->setValue(value); };
}

Step load(const QString &path)
{
    return [path](RecorderRig &r) { r.rec().loadFirstPage(path); };
}

struct Screen
{
    QImage final;
    std::optional<QImage> underFileError; // the screen while "File Error" stood
    QImage afterRezoom;                   // then "2s" chosen
};

// The screen after `before` and then `last`.
Screen play(const std::vector<Step> &before, const std::vector<Step> &last)
{
    RecorderRig r;
    Screen s;
    for (const Step &step : before)
        step(r);
    r.dialogs.onMessage = [&](const QString &caption) {
        if (caption == QLatin1String("File Error"))
            s.underFileError = r.rec().screen().image().copy();
    };
    for (const Step &step : last)
        step(r);
    s.final = r.rec().screen().image().copy();
    r.dialogs.onMessage = nullptr;
    timeBase(k2s)(r);
    s.afterRezoom = r.rec().screen().image().copy();
    return s;
}

// The pixels in which two pictures differ, for the failure message.
int differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class RecorderRedrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A demo record saved by the recorder, and the same file unreadable
        // from its 900th line on.
        RecorderRig r;
        single()(r);
        ASSERT_TRUE(r.rec().saveDataTo(m_page));
        auto lines = rt::readLines(m_page);
        ASSERT_TRUE(lines);
        ASSERT_GT(lines->size(), 900);
        (*lines)[899] = QStringLiteral("888\tlow\thigh");
        ASSERT_TRUE(rt::writeLines(m_damaged, *lines));
    }

    QTemporaryDir m_dir;
    QString m_page = m_dir.filePath(QStringLiteral("page.txt"));
    QString m_damaged = m_dir.filePath(QStringLiteral("damaged.txt"));
};

TEST_F(RecorderRedrawTest, WhatWasDrawnBeforeLeavesNoTrace)
{
    struct Named
    {
        const char *name;
        std::vector<Step> steps;
        bool fileError = false; // ends with a "File Error"
    };
    const std::vector<Named> before = {
        {"a Single record", {single()}},
        {"a Run past the screen's end", {run(1750)}},
        {"a Run stopped before its first sample", {run(0)}},
        {"a record zoomed to 20ms and scrolled", {single(), timeBase(k20ms), scroll(500)}},
        {"a loaded page", {load(m_page)}},
        {"a loaded page zoomed to 20ms", {load(m_page), timeBase(k20ms)}},
        {"a loaded page zoomed and scrolled", {load(m_page), timeBase(k20ms), scroll(300)}},
        {"a damaged page", {load(m_damaged)}},
    };
    const std::vector<Named> then = {
        {"Run for 200 samples at 1s", {timeBase(k1s), run(200)}},
        {"20ms, then a Single record", {timeBase(k20ms), single()}},
        {"a page loaded", {load(m_page)}},
        {"a damaged page loaded", {load(m_damaged)}, true},
    };
    for (const Named &last : then) {
        const Screen fresh = play({}, last.steps);
        EXPECT_EQ(fresh.underFileError.has_value(), last.fileError) << last.name;
        if (fresh.underFileError) { // nothing is drawn after the message
            EXPECT_EQ(differing(*fresh.underFileError, fresh.final), 0);
        }
        for (const Named &first : before) {
            const Screen seen = play(first.steps, last.steps);
            const std::string what = std::string(first.name) + ", then " + last.name;
            EXPECT_EQ(differing(seen.final, fresh.final), 0) << what;
            EXPECT_EQ(differing(seen.afterRezoom, fresh.afterRezoom), 0) << what << ", then 2s";
            ASSERT_EQ(seen.underFileError.has_value(), fresh.underFileError.has_value()) << what;
            if (seen.underFileError) {
                EXPECT_EQ(differing(*seen.underFileError, *fresh.underFileError), 0) << what << ", under the message";
            }
        }
    }
}

TEST_F(RecorderRedrawTest, ASecondRecordShowsOnlyItsOwnSamples)
{
    // Run for 17 s, then for 2 s: the second record's 200 samples and the
    // grid, with the first record gone behind the live lines too.
    RecorderRig r;
    run(1700)(r);
    // The screen without the record (drawn back at once).
    r.rec().screen().poisto();
    const QImage grid = r.rec().screen().image().copy();
    r.rec().screen().piirrot();
    ASSERT_NE(differing(r.rec().screen().image(), grid), 0);

    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    EXPECT_EQ(differing(r.rec().screen().live(), grid), 0) << "the first record behind the live lines";
    for (int i = 0; i < 200; ++i)
        r.rec().FastTimer1Timer();
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();
    EXPECT_EQ(r.rec().store().shownCount, 200);
    // Erasing the new record leaves the bare grid.
    r.rec().screen().poisto();
    EXPECT_EQ(differing(r.rec().screen().image(), grid), 0);
}

} // namespace
