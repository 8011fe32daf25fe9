/*
 * Pins the runtime's rules for rounding, narrowing, reading numbers from text and integer
 * arithmetic, mostly through tables of inputs and expected results. Conversions that have no
 * answer give an empty optional, and checked arithmetic gives false; both are tried at the limits
 * of their types. The rounding mode and the numeric locale are state outside the functions, so two
 * tests change them to show that results do not depend on them.
 */
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include "testutil.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace rt;

TEST(Numbers, RoundHalfEven)
{
    const struct
    {
        double in;
        double out;
    } cases[] = {
        {2.5, 2}, {3.5, 4},    {-2.5, -2},  {-3.5, -4},   {0.5, 0},
        {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, -0.0}, {32767.5, 32768},
    };
    // EXPECT_EQ compares by value, so -0.0 also matches 0.0. NaN equals nothing, itself included,
    // and needs the separate isnan check.
    for (const auto &c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(roundHalfEven(NAN)));
}

TEST(Numbers, RoundHalfEvenInExtendedPrecisionAndUnderAnotherMode)
{
    // 0.5 plus one extended ulp is not a half: a double would lose it.
    const long double justAbove = 0.5L + std::numeric_limits<long double>::epsilon() / 2;
    EXPECT_EQ(roundHalfEvenLong(justAbove), 1.0L);
    EXPECT_EQ(roundHalfEvenLong(2.5L), 2.0L);
    EXPECT_EQ(roundHalfEvenLong(-3.5L), -4.0L);
    EXPECT_TRUE(std::isinf(roundHalfEvenLong(INFINITY)));

    // With upward rounding in force std::rintl(2.2L) would give 3, so a result of 2 shows that
    // roundHalfEvenLong does not follow the caller's mode.
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(roundHalfEvenLong(2.2L), 2.0L);
    {
        // The guard switches to nearest for this block only; its destructor brings back FE_UPWARD,
        // which the check after the block relies on.
        const NearestRounding nearest;
        EXPECT_EQ(std::rintl(2.5L), 2.0L);
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    }
    EXPECT_EQ(std::fegetround(), FE_UPWARD); // put back
    // The mode outlives the test, and left upward it would change the arithmetic of tests run
    // later in this thread.
    std::fesetround(FE_TONEAREST);
}

TEST(Numbers, CheckedConversionsNeverReachUndefinedBehaviour)
{
    EXPECT_EQ(roundTo<int16_t>(32767.4), 32767);
    EXPECT_EQ(roundTo<int16_t>(-32768.5), -32768); // halves to even
    // The range is judged after rounding: 32767.5 goes to the even 32768, one past the largest
    // int16_t, while -32768.5 above goes to -32768 and fits.
    EXPECT_FALSE(roundTo<int16_t>(32767.5));
    EXPECT_FALSE(roundTo<int32_t>(NAN));
    EXPECT_FALSE(roundTo<int32_t>(INFINITY));
    EXPECT_FALSE(roundTo<int32_t>(3e9));
    EXPECT_FALSE(roundTo<uint8_t>(-1));
    EXPECT_FALSE(roundTo<int64_t>(9223372036854775808.0)); // 2^63: one past the largest
    EXPECT_EQ(roundTo<int64_t>(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(roundTo<uint64_t>(18446744073709551616.0));

    EXPECT_EQ(truncTo<int32_t>(2.9), 2);
    EXPECT_EQ(truncTo<int32_t>(-2.9), -2);
    // The fraction is dropped before the range check, so 32767.9 still fits.
    EXPECT_EQ(truncTo<int16_t>(32767.9), 32767);
    EXPECT_FALSE(truncTo<int16_t>(32768.0));
    EXPECT_FALSE(truncTo<int64_t>(-INFINITY));
    EXPECT_EQ(floorTo<int32_t>(-2.1), -3);
    EXPECT_FALSE(floorTo<int32_t>(NAN));
}

TEST(Numbers, ValReadsTheLeadingNumber)
{
    // Reading stops at the first character that cannot continue the number, and blanks are skipped
    // even between digits. An exponent without digits is ignored ("1e" is 1), and &HFFFF is taken
    // as a signed 16-bit pattern, hence -1.
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {"12abc", 12}, {"abc", 0},  {" 3.5", 3.5}, {"", 0},        {"-7", -7},   {"1 2 3", 123}, {"  +4.25e1x", 42.5},
        {"1e", 1},     {".5", 0.5}, {"&H1F", 31},  {"&HFFFF", -1}, {"&O17", 15}, {"12,5", 12},   {"-", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(val(c.text), c.value) << c.text;
}

TEST(Numbers, WholeNumberConversion)
{
    // Unlike val(), the whole text must be a number, so "12abc" gives nothing instead of 12.
    // Halves go to the even neighbour, and 40000 is refused because it exceeds 32767.
    const struct
    {
        const char *text;
        std::optional<int16_t> value;
    } cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"40000", std::nullopt},
        {"-32768", -32768},
        {"32767", 32767},
        {" 12 ", 12},
        {"12abc", std::nullopt},
        {"1e3", 1000},
        {"&H10", 16},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wholeNumber(c.text), c.value) << c.text;
    EXPECT_EQ(wholeNumber32("40000"), 40000);
    EXPECT_FALSE(wholeNumber32("3000000000"));
}

// A program's locale comes from the user's environment: one whose numbers use
// a decimal comma must not change how a point is read.
TEST(Numbers, ReadingIgnoresACommaLocale)
{
    // Results are collected while the comma locale is in force and compared after it. A reader
    // that followed the locale would stop at the point and turn 0.5 into 0.
    std::optional<double> half;
    double valued = 0;
    std::optional<int16_t> rounded;
    bool switched = false;
    {
        testutil::NumericLocale comma;
        switched = comma.active();
        half = parseNumber("0.5");
        valued = val("2.75x");
        rounded = wholeNumber("3.5");
    }
    if (!switched)
        GTEST_SKIP() << "localedef could not build a test locale here";
    EXPECT_EQ(half, 0.5);
    EXPECT_DOUBLE_EQ(valued, 2.75);
    EXPECT_EQ(rounded, 4);
}

TEST(Numbers, FlagConversion)
{
    // The words match in any letter case, and any nonzero number counts as true; other text gives
    // no value rather than false.
    const struct
    {
        const char *text;
        std::optional<bool> value;
    } cases[] = {
        {"True", true}, {"FALSE", false}, {"true", true},        {"0", false},
        {"-1", true},   {"2.5", true},    {"yes", std::nullopt}, {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(flag(c.text), c.value) << c.text;
}

TEST(Numbers, Checked16BitArithmeticKeepsTheValueOnOverflow)
{
    // A refused operation must leave its operand alone: 200 * 200 is 40000, too big for 16 bits,
    // so v stays 200. The following 200 - 300 fits and is stored as -100.
    int16_t v = 32767;
    EXPECT_FALSE(add16(v, 1));
    EXPECT_EQ(v, 32767);
    v = -32768;
    EXPECT_FALSE(sub16(v, 1));
    EXPECT_EQ(v, -32768);
    v = 200;
    EXPECT_FALSE(mul16(v, 200));
    EXPECT_EQ(v, 200);
    EXPECT_TRUE(add16(v, -300));
    EXPECT_EQ(v, -100);
    EXPECT_FALSE(to16(32768));
    int32_t w = 2147483647;
    EXPECT_FALSE(add32(w, 1));
    EXPECT_EQ(w, 2147483647);
}

TEST(Numbers, ByteWordAndPascalDivMod)
{
    // Wrapping keeps the low 8 or 16 bits: 260 - 256 is 4, and -1 becomes all ones.
    EXPECT_EQ(byteWrap(250 + 10), 4);
    EXPECT_EQ(byteWrap(-1), 255);
    EXPECT_EQ(wordWrap(65536 + 5), 5);
    EXPECT_EQ(wordWrap(-1), 65535);
    EXPECT_EQ(pasDiv(7, 2), 3);
    // Division truncates towards zero and the remainder takes the dividend's sign: -3 * 2 + -1 is
    // -7.
    EXPECT_EQ(pasDiv(-7, 2), -3);
    EXPECT_EQ(pasMod(-7, 2), -1);
    EXPECT_EQ(pasMod(7, -2), 1);
    EXPECT_FALSE(pasDiv(1, 0));
    EXPECT_FALSE(pasMod(1, 0));
    // The quotient would be 2^63, one past the largest int64_t, but the remainder is plainly 0.
    // C++ leaves both / and % undefined for this pair, so neither can be applied directly.
    EXPECT_FALSE(pasDiv(std::numeric_limits<int64_t>::min(), -1));
    EXPECT_EQ(pasMod(std::numeric_limits<int64_t>::min(), -1), 0);
}
