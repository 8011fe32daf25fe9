/*
 * Pure arithmetic behind the playback: step times stored as text and the speed fader's value
 * become seconds, timer intervals, tick counts and fader offsets, and the clock and speed become
 * display text. Times are read in seconds first and scaled by the speed factor afterwards, so a
 * larger factor means a slower show. Nothing here keeps state, and bad or extreme input mostly
 * ends in a fallback or a limit instead of an error.
 */
#include "playback/stepmath.h"

#include "runtime/numbers.h"
#include "runtime/textformat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace showdeck::playback {

namespace {

std::optional<double> field(const QString &text, int from, int length)
{
    const QByteArray bytes = text.mid(from, length).toLatin1();
    return rt::parseNumber(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::optional<int16_t> wholeField(const QString &text, int from, int length)
{
    const QByteArray bytes = text.mid(from, length).toLatin1();
    return rt::wholeNumber(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace

// Reads fixed positions: minutes at 0, seconds at 3, tenths at 6, so "01:05.3" gives 65.3. The
// separators between them are not checked.
float StepTimeToSeconds(const QString &text)
{
    if (text.size() < 7)
        return 0.0f;
    // A field that does not read counts the whole time as 0; keeping the
    // previous conversion's value played some other step's time.
    const auto tenths = field(text, 6, 1);
    const auto seconds = wholeField(text, 3, 2);
    const auto minutes = wholeField(text, 0, 2);
    if (!tenths || !seconds || !minutes || !std::isfinite(*tenths))
        return 0.0f;
    const float t = static_cast<float>(*tenths);
    const float whole = static_cast<float>(static_cast<int32_t>(*seconds) + static_cast<int32_t>(*minutes) * 60);
    return t / 10.0f + whole;
}

// A factor on time, not on pace: 10 gives 1.0, and 20 gives 2.0, which doubles every duration.
double speedFactor(int16_t speedValue)
{
    return static_cast<double>(speedValue) / 10.0;
}

float levelTime(float fadeSeconds, int16_t dif)
{
    const double ms = static_cast<double>(fadeSeconds) * 1000.0;
    return static_cast<float>(dif != 0 ? ms / dif : ms);
}

double fadeDuration(float fadeSeconds, double speed)
{
    return speed * static_cast<double>(fadeSeconds) * 1000.0;
}

int32_t fadeTicks(double durationMs, int64_t interval)
{
    if (interval < 1)
        interval = 1;
    // The negated test below also catches NaN, which must not reach the cast.
    const double ticks = rt::roundHalfEven(durationMs / static_cast<double>(interval));
    // A negative or unreadable time fades in one tick; no fade time can
    // come near the top, which only guards the conversion.
    if (!(ticks >= 1.0))
        return 1;
    if (ticks >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(ticks);
}

int32_t fadeOffsetAt(int32_t distance, int32_t tick, int32_t ticks)
{
    if (ticks < 1)
        ticks = 1;
    // With distance 100 over 3 ticks the offsets are 33, 66 and 100; the last tick lands exactly
    // on the target. The 64-bit product keeps a long fade from overflowing.
    tick = std::clamp(tick, 0, ticks);
    // Whole numbers from the step's start, so nothing accumulates.
    return static_cast<int32_t>(static_cast<int64_t>(distance) * tick / ticks);
}

int64_t wholeInterval(double ms, bool cut)
{
    if (std::isnan(ms))
        return 0;
    const double whole = cut ? std::trunc(ms) : rt::roundHalfEven(ms);
    constexpr double top = 9.2e18; // well inside int64
    if (whole >= top)
        return static_cast<int64_t>(top);
    if (whole <= -top)
        return -static_cast<int64_t>(top);
    return static_cast<int64_t>(whole);
}

int64_t tickInterval(Variant variant, float fadeSeconds, int16_t leadDif, double speed)
{
    float t = 10.0f;
    // One level per tick, but at least 10 ms before the speed is applied: 5 s over 250 levels
    // gives 20 ms, 1 s over 250 levels is raised from 4 to 10.
    if (leadDif > 0) {
        t = levelTime(fadeSeconds, leadDif);
        if (!(t >= 10.0f))
            t = 10.0f;
    }
    const int64_t ms = wholeInterval(speed * static_cast<double>(t), variant == Variant::Tick);
    return ms <= 0 ? 1 : ms;
}

int64_t waitInterval(Variant variant, bool reachedThroughMarked, const QString &waitTime, double speed)
{
    const float w = StepTimeToSeconds(waitTime) * 1000.0f;
    // Unlike tickInterval this has no minimum, so a zero wait stays 0.
    return wholeInterval(speed * static_cast<double>(w), variant == Variant::Tick && reachedThroughMarked);
}

QString clockText(int64_t elapsedMs)
{
    if (elapsedMs < 0)
        elapsedMs = 0;
    const int64_t s = elapsedMs / 1000;
    // Tenths are cut, not rounded: 65480 ms shows as 01:05.4.
    const int64_t tenths = (elapsedMs % 1000) / 100;
    return QStringLiteral("%1:%2.%3")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths);
}

QString speedText(int16_t value)
{
    // The fader stops at 1; anything below plays as fast as 1.
    const int64_t v = value < 1 ? 1 : value;
    // Integer form of 1000 / v rounded half up: 10 shows 100, 16 shows 63 (from 62.5), 20 shows
    // 50.
    return rt::integerText((2000 + v) / (2 * v)) + QStringLiteral(" %");
}

} // namespace showdeck::playback
