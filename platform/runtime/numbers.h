#pragma once

// Number semantics of the original programs: banker's rounding, truncation,
// Val-style parsing, checked 16-bit arithmetic, byte/word wrap and Pascal's
// div/mod. Every conversion that the original would have failed reports the
// failure (std::nullopt or false) instead of reaching undefined behaviour.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace rt {

// Nearest whole number, halves to the even neighbour (CInt, Round, and
// every assignment of a real to an integer). Non-finite input comes back as is.
double roundHalfEven(double x);
// The same in extended precision, for arithmetic the original did in its
// 80-bit reals.
long double roundHalfEvenLong(long double x);

// Holds the floating-point rounding mode at round-to-nearest-even for its
// lifetime, so that a hot loop may round with std::rint/std::rintl directly
// (the same result as roundHalfEven without its per-call mode check).
class NearestRounding
{
public:
    NearestRounding();
    ~NearestRounding();
    NearestRounding(const NearestRounding &) = delete;
    NearestRounding &operator=(const NearestRounding &) = delete;

private:
    int m_mode;
};
// Largest whole number not above x (non-finite input comes back as is).
double floorValue(double x);

// Converts x to integer type T, rounding halves to even. Non-finite input or
// a result outside T's range is reported, never converted.
template <typename T> std::optional<T> roundTo(double x)
{
    static_assert(std::is_integral_v<T>);
    const double r = roundHalfEven(x);
    // The upper bound as max + 1, which a double holds exactly even for
    // 64-bit types (their max itself rounds up to 2^63 or 2^64).
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
          r < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
        return std::nullopt; // also catches NaN
    return static_cast<T>(r);
}

// Converts x to integer type T by cutting off the fraction (Trunc, Int of a
// positive value). Non-finite or out-of-range input is reported.
template <typename T> std::optional<T> truncTo(double x)
{
    static_assert(std::is_integral_v<T>);
    if (!(x > static_cast<double>(std::numeric_limits<T>::min()) - 1.0 &&
          x < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
        return std::nullopt;
    return static_cast<T>(x);
}

// Converts x to integer type T by rounding down (Int()). Non-finite or
// out-of-range input is reported.
template <typename T> std::optional<T> floorTo(double x)
{
    return truncTo<T>(floorValue(x));
}

// Val(): the leading number of a text. Blanks (space, tab, line feed) are
// skipped anywhere; "&H"/"&O" prefixes read hexadecimal/octal; whatever is
// not part of the number ends it, and text without a number gives 0.
double val(std::string_view text);

// The show program's conversion of a text to a 16-bit whole number: the
// whole text must be a number (blanks around it allowed); a fraction is
// rounded halves to even. Empty text, text that is not a number and values
// outside -32768..32767 fail.
std::optional<int16_t> wholeNumber(std::string_view text);

// The show program's conversion of a text to a 32-bit whole number, with the
// same rules as wholeNumber.
std::optional<int32_t> wholeNumber32(std::string_view text);

// The whole text as a number (blanks around it allowed), or failure.
std::optional<double> parseNumber(std::string_view text);

// "True"/"False" in any letter case, or a number (0 false, else true).
std::optional<bool> flag(std::string_view text);

// Checked 16-bit arithmetic: the result is stored in v only when it fits;
// otherwise v keeps its value and false reports the overflow.
bool add16(int16_t &v, int32_t rhs);
bool sub16(int16_t &v, int32_t rhs);
bool mul16(int16_t &v, int32_t rhs);
// A 32-bit result narrowed to 16 bits, or failure when it does not fit.
std::optional<int16_t> to16(int64_t value);
// Checked 32-bit arithmetic, same contract as add16.
bool add32(int32_t &v, int64_t rhs);

// Byte and word arithmetic of the instrument program: modulo 256 / 65536.
constexpr uint8_t byteWrap(int64_t v)
{
    return static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFFu);
}
constexpr uint16_t wordWrap(int64_t v)
{
    return static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu);
}

// Pascal div and mod: quotient truncated towards zero, remainder with the
// sign of the dividend. Division by zero (and INT_MIN div -1) is reported.
std::optional<int64_t> pasDiv(int64_t a, int64_t b);
std::optional<int64_t> pasMod(int64_t a, int64_t b);

} // namespace rt
