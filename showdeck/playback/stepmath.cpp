#include "playback/stepmath.h"

#include "runtime/numbers.h"
#include "runtime/textformat.h"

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

double speedFactor(int16_t speedValue)
{
    return static_cast<double>(speedValue) / 10.0;
}

int32_t faderK(int32_t faderCount)
{
    if (faderCount < 1)
        faderCount = 1;
    const auto k = rt::roundTo<int32_t>(std::sqrt(10.0) / faderCount * 10.0);
    // From 64 faders on the formula gives 0; the slowest increment is 1 per tick then.
    return (k && *k >= 1) ? *k : 1;
}

float levelTime(float fadeSeconds, int16_t dif)
{
    const double ms = static_cast<double>(fadeSeconds) * 1000.0;
    return static_cast<float>(dif != 0 ? ms / dif : ms);
}

int16_t fadeIncrementFromLevelTime(Variant variant, float t, int16_t dif, int32_t k)
{
    if (!(t >= 5.0f))
        t = 0.5f;
    const double q = static_cast<double>(dif) / (std::floor(static_cast<double>(t)) + 1.0);
    int32_t inc = 1;
    if (variant == Variant::SceneStart) {
        const auto r = rt::roundTo<int16_t>(q);
        inc = (r && *r == dif) ? dif : 1;
    } else {
        const float qs = static_cast<float>(q);
        if (qs == static_cast<float>(dif)) {
            inc = rt::roundTo<int16_t>(qs).value_or(1);
        } else {
            const float per = qs / static_cast<float>(k < 1 ? 1 : k);
            inc = rt::floorTo<int16_t>(per).value_or(1);
        }
    }
    // An increment below 1 (a damaged Dif of 0 or less) would never arrive.
    return static_cast<int16_t>(inc < 1 ? 1 : inc);
}

int16_t fadeIncrement(Variant variant, float fadeSeconds, int16_t dif, int32_t k)
{
    return fadeIncrementFromLevelTime(variant, levelTime(fadeSeconds, dif), dif, k);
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
    return wholeInterval(speed * static_cast<double>(w), variant == Variant::Tick && reachedThroughMarked);
}

QString clockText(int64_t elapsedMs)
{
    if (elapsedMs < 0)
        elapsedMs = 0;
    const int64_t s = elapsedMs / 1000;
    const int64_t tenths = (elapsedMs % 1000) / 100;
    return QStringLiteral("%1:%2.%3")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths);
}

QString speedText(int16_t value)
{
    if (value == 1)
        return QStringLiteral("200 %");
    return rt::integerText(200 - 10 * static_cast<long long>(value)) + QStringLiteral(" %");
}

} // namespace showdeck::playback
