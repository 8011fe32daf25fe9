/*
 * Rounds numbers, parses them from text and does range-checked integer arithmetic. Text goes to
 * scanRadix and, if that finds nothing, to scanDecimal; both return the characters used, with 0
 * for no number. val accepts a leading number, while parseNumber demands that the whole text be
 * used up, and wholeNumber, wholeNumber32 and flag build on parseNumber. The 16-bit operations
 * compute in 64 bits and leave the range test to to16.
 */
#include "numbers.h"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <string>

#include <locale.h>
#include <stdlib.h>

namespace rt {

double roundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    // nearbyint honours the current rounding mode; the programs never change
    // it from round-to-nearest-even, but make sure.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return r;
}

long double roundHalfEvenLong(long double x)
{
    if (!std::isfinite(x))
        return x;
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    // rintl, not nearbyintl: the same result without saving and restoring
    // the exception flags, which made the generator's per-sample rounding
    // several times slower.
    const long double r = std::rintl(x);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return r;
}

// The rounding mode belongs to the thread, so the object must be destroyed on the thread that made
// it. Objects may nest: an inner one finds the mode already at nearest, and its destructor then
// changes nothing.
NearestRounding::NearestRounding()
    : m_mode(std::fegetround())
{
    if (m_mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
}

NearestRounding::~NearestRounding()
{
    if (m_mode != FE_TONEAREST)
        std::fesetround(m_mode);
}

double floorValue(double x)
{
    return std::isfinite(x) ? std::floor(x) : x;
}

namespace {

// The numbers in files and fields always use a point; the program's locale
// (set from the user's environment) must not turn "0.5" into 0.
double parseCDouble(const std::string &text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // No end pointer is needed because scanDecimal passes only characters it has checked. Too
    // large an exponent, as in "1e999", gives infinity, which parseNumber turns into a failure and
    // val returns.
    return strtod_l(text.c_str(), nullptr, c);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a decimal number with optional sign, fraction and exponent (E or D)
// from text, starting at pos. Returns the characters used (0: no number).
// Blanks are skipped when skipInnerBlanks is set (Val's rule).
size_t scanDecimal(std::string_view text, size_t pos, bool skipInnerBlanks, double &out)
{
    // Collects a cleaned copy for parseCDouble: blanks are left out and the exponent letter
    // becomes e. With skipInnerBlanks, "1 2.5D+2" is gathered as "12.5e+2" and gives 1250.
    std::string digits;
    size_t i = pos;
    auto skip = [&] {
        while (skipInnerBlanks && i < text.size() && isBlank(text[i]))
            ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        digits += text[i];
        ++i;
        skip();
    }
    // Set by a digit on either side of the point, so "5." and ".5" are numbers while "." and "-"
    // are not.
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        digits += text[i++];
        any = true;
        skip();
    }
    if (i < text.size() && text[i] == '.') {
        digits += '.';
        ++i;
        skip();
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits += text[i++];
            any = true;
            skip();
        }
    }
    if (!any)
        return 0;
    // The number ends here unless an exponent with digits follows. For "12e" the result is 12 with
    // two characters used: val accepts that, parseNumber refuses it because the e is left over.
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::string exp = "e";
        size_t j = i + 1;
        auto skipJ = [&] {
            while (skipInnerBlanks && j < text.size() && isBlank(text[j]))
                ++j;
        };
        skipJ();
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exp += text[j++];
        skipJ();
        bool expDigits = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            exp += text[j++];
            expDigits = true;
            skipJ();
        }
        if (expDigits) {
            digits += exp;
            end = j;
        }
    }
    out = parseCDouble(digits);
    return end - pos;
}

// "&H1F" / "&O17" integer literals; returns characters used (0: none).
size_t scanRadix(std::string_view text, size_t pos, double &out)
{
    if (pos + 2 > text.size() || text[pos] != '&')
        return 0;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos + 1])));
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base == 0)
        return 0;
    // i - pos - 2 counts the digits, leading zeros included, and decides how hexadecimal is
    // signed: "&HFFFF" is -1, but "&H0FFFF" has five digits and is 65535. Octal goes by the value
    // alone, so "&O177777" is -1.
    size_t i = pos + 2;
    uint64_t v = 0;
    bool any = false;
    while (i < text.size()) {
        const int c = std::toupper(static_cast<unsigned char>(text[i]));
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0 || d >= base)
            break;
        v = v * base + d;
        // Checked after each digit, so v is at most 0xFFFFFFFF before it is multiplied and cannot
        // overflow 64 bits. A literal that is too large counts as no number rather than being cut
        // short.
        if (v > 0xFFFFFFFFull)
            return 0;
        any = true;
        ++i;
    }
    if (!any)
        return 0;
    // Up to four hex digits are a 16-bit Integer, more a 32-bit Long: both signed.
    if (v <= 0xFFFF && (base == 16 ? i - pos - 2 <= 4 : v <= 0xFFFF))
        out = static_cast<int16_t>(static_cast<uint16_t>(v));
    else
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return i - pos;
}

std::string_view trimBlanks(std::string_view t)
{
    while (!t.empty() && isBlank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back()))
        t.remove_suffix(1);
    return t;
}

} // namespace

double val(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    double v = 0;
    if (scanRadix(text, i, v) > 0)
        return v;
    if (scanDecimal(text, i, true, v) > 0)
        return v;
    return 0;
}

std::optional<double> parseNumber(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    if (t.empty())
        return std::nullopt;
    double v = 0;
    size_t used = scanRadix(t, 0, v);
    if (used == 0)
        used = scanDecimal(t, 0, false, v);
    // Rejects leftovers such as the "abc" of "12abc" or the " 2" of "1 2", as inner blanks are not
    // skipped here, and values that overflowed to infinity.
    if (used == 0 || used != t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int16_t> wholeNumber(std::string_view text)
{
    const auto v = parseNumber(text);
    if (!v)
        return std::nullopt;
    // "2.5" gives 2 and "3.5" gives 4. The range is tested after rounding, so "32767.5" becomes
    // 32768 and fails.
    return roundTo<int16_t>(*v);
}

std::optional<int32_t> wholeNumber32(std::string_view text)
{
    const auto v = parseNumber(text);
    if (!v)
        return std::nullopt;
    return roundTo<int32_t>(*v);
}

std::optional<bool> flag(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    // Only t is folded to lower case, so word must be given in lower case.
    auto equalsNoCase = [&](std::string_view word) {
        if (t.size() != word.size())
            return false;
        for (size_t i = 0; i < t.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(t[i])) != word[i])
                return false;
        return true;
    };
    if (equalsNoCase("true"))
        return true;
    if (equalsNoCase("false"))
        return false;
    const auto v = parseNumber(t);
    if (!v)
        return std::nullopt;
    // Not rounded first, so "0.4" is true. "-0" is false, since negative zero compares equal to
    // zero.
    return *v != 0.0;
}

std::optional<int16_t> to16(int64_t value)
{
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(value);
}

bool add16(int16_t &v, int32_t rhs)
{
    // The sum is taken in 64 bits because 32767 plus a large rhs would not fit in 32.
    const auto r = to16(static_cast<int64_t>(v) + rhs);
    if (r)
        v = *r;
    return r.has_value();
}

bool sub16(int16_t &v, int32_t rhs)
{
    const auto r = to16(static_cast<int64_t>(v) - rhs);
    if (r)
        v = *r;
    return r.has_value();
}

bool mul16(int16_t &v, int32_t rhs)
{
    const auto r = to16(static_cast<int64_t>(v) * rhs);
    if (r)
        v = *r;
    return r.has_value();
}

bool add32(int32_t &v, int64_t rhs)
{
    const int64_t sum = static_cast<int64_t>(v) + rhs; // rhs is in int32 range in practice
    if (rhs > std::numeric_limits<int32_t>::max() * 2LL || rhs < std::numeric_limits<int32_t>::min() * 2LL ||
        sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        return false;
    v = static_cast<int32_t>(sum);
    return true;
}

std::optional<int64_t> pasDiv(int64_t a, int64_t b)
{
    if (b == 0 || (a == std::numeric_limits<int64_t>::min() && b == -1))
        return std::nullopt;
    return a / b;
}

std::optional<int64_t> pasMod(int64_t a, int64_t b)
{
    if (b == 0)
        return std::nullopt;
    // The remainder is 0 whatever a is, but a % b is undefined in C++ when a is the smallest
    // int64_t, so it is not computed.
    if (b == -1)
        return 0;
    return a % b;
}

} // namespace rt
