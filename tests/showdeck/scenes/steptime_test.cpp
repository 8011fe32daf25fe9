/*
 * Checks editing and reading one field of a step time written as minutes, seconds and tenths,
 * "mm:ss.t". spinStepTime swaps a single field in the text and leaves the others as they are,
 * while stepTimeField turns one field into a number. Both must cope with half-typed text, where
 * underscores or nothing stand in for digits.
 */
#include "scenes/steptime.h"

#include <gtest/gtest.h>

using namespace showdeck;

TEST(StepTime, ASpinnerReplacesItsFieldByPosition)
{
    struct Case
    {
        const char *text;
        TimeField field;
        int value;
        const char *want;
    };
    // Minutes and seconds are padded to two digits. Text lacking separators gets them, but absent
    // fields stay empty: "7" counts as minutes, so setting tenths to 3 gives "07:.3".
    const Case cases[] = {
        {"00:00.0", TimeField::Seconds, 1, "00:01.0"},
        {"01:30.5", TimeField::Tenths, 1, "01:30.1"}, // the value given replaces the field
        {"01:30.5", TimeField::Minutes, 60, "60:30.5"},
        {"01:30.5", TimeField::Seconds, 7, "01:07.5"},
        {"01:75.5", TimeField::Tenths, 9, "01:75.9"}, // typed fields stay as typed
        {"1_:__._", TimeField::Seconds, 5, "1_:05._"},
        {"", TimeField::Minutes, 2, "02:."},
        {"7", TimeField::Tenths, 3, "07:.3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spinStepTime(QString::fromLatin1(c.text), c.field, c.value), QString::fromLatin1(c.want))
            << c.text << " field " << int(c.field) << " value " << c.value;
}

TEST(StepTime, SpinnerRanges)
{
    // These limits bind the spinner only; typed seconds of 75 are still read as 75 below.
    EXPECT_EQ(timeFieldRange(TimeField::Minutes).max, 60);
    EXPECT_EQ(timeFieldRange(TimeField::Seconds).max, 59);
    EXPECT_EQ(timeFieldRange(TimeField::Tenths).max, 9);
    for (TimeField f : {TimeField::Minutes, TimeField::Seconds, TimeField::Tenths})
        EXPECT_EQ(timeFieldRange(f).min, 0);
}

TEST(StepTime, AFieldIsReadFromWhatTheBoxShows)
{
    struct Case
    {
        const char *text;
        TimeField field;
        int want;
    };
    // Blank positions are skipped, so "_7" reads as 7, and a field with no digits reads as 0.
    const Case cases[] = {
        {"00:05.0", TimeField::Seconds, 5}, {"01:30.5", TimeField::Minutes, 1}, {"01:30.5", TimeField::Tenths, 5},
        {"00:75.0", TimeField::Seconds, 75}, {"5_:__._", TimeField::Minutes, 5}, {"__:__._", TimeField::Seconds, 0},
        {"__:_7._", TimeField::Seconds, 7},  {"", TimeField::Tenths, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stepTimeField(QString::fromLatin1(c.text), c.field), c.want) << c.text << " field " << int(c.field);
}
