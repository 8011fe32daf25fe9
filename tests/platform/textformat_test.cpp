/*
 * Pins the exact text that numbers turn into, first from a table of values, decimals and widths,
 * then under numeric locales with other decimal separators.
 */
#include "runtime/textformat.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TextFormat, FixedPoint)
{
    const struct
    {
        double v;
        int decimals;
        // A minimum, filled with blanks on the left: 0.95 to 4 decimals keeps its six characters
        // at width 5.
        int width;
        const char *text;
    } cases[] = {
        {0.95, 4, 5, "0.9500"},  {0.9, 4, 5, "0.9000"},     {3.14159, 2, 0, "3.14"}, {2.5, 0, 0, "3"},
        {-1.25, 1, 6, "  -1.3"}, {0.125, 2, 0, "0.13"},     {9.995, 2, 0, "10.00"},  {0.0004, 2, 0, "0.00"},
        {99.5, 0, 0, "100"},     {7, 1, 6, "   7.0"},       {-0.001, 2, 0, "0.00"},  {1234567.891, 3, 0, "1234567.891"},
        {INFINITY, 2, 0, "INF"}, {-INFINITY, 2, 0, "-INF"}, {NAN, 2, 5, "  NAN"},
    };
    // Halves go away from zero (2.5 gives 3, -1.25 gives -1.3), and -0.001 rounded to zero loses
    // its sign.
    for (const auto &c : cases)
        EXPECT_EQ(rt::fixed(c.v, c.decimals, c.width).toStdString(), c.text) << c.v;
    EXPECT_EQ(rt::integerText(-32768).toStdString(), "-32768");
}

// A user's locale must not change the text written, also where its decimal
// point is more than one byte (the Arabic separator in UTF-8).
TEST(TextFormat, FixedPointIgnoresTheUsersDecimalPoint)
{
    for (const char *point : {"<U002C>", "<U066B>"}) {
        QString text;
        bool switched = false;
        {
            testutil::NumericLocale locale(point, "UTF-8");
            switched = locale.active();
            text = rt::fixed(1.25, 1, 6);
        }
        // The skip leaves the whole test, so a separator later in the list is not tried either.
        if (!switched)
            GTEST_SKIP() << "localedef could not build a test locale here";
        EXPECT_EQ(text, QStringLiteral("   1.3")) << point;
    }
}
