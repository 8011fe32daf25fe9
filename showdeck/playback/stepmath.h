#pragma once

// The arithmetic of playback, free of windows and timers: step times, the
// per-channel increments, the timer intervals and the texts of the clock and
// the speed fader. The number types follow the original program: step times
// and level times in single precision, the speed factor in double, and each
// interval made whole by rounding halves to even or by cutting the fraction,
// depending on who sets it.

#include <QString>

#include <cstdint>

namespace showdeck::playback {

// The step time text that means "no fade" or "no wait" (compared as text).
inline const QString kNoTime = QStringLiteral("00:00.0");

// Scene start prepares its first step differently from the tick.
enum class Variant { SceneStart, Tick };

// "mm:ss.t" in seconds, fields taken by position. A text that does not read
// as a time (too short, a field that is not a number) counts as 0.
float StepTimeToSeconds(const QString &text);

// The speed fader's value as a factor: 1..20 gives 0.1..2.0.
double speedFactor(int16_t speedValue);

// The divisor of the tick variant's slow increments: sqrt(10) / N * 10
// rounded, N the number of faders; never below 1.
int32_t faderK(int32_t faderCount);

// Milliseconds per fader unit of a channel fading dif units in f seconds,
// before the 5 ms rule.
float levelTime(float fadeSeconds, int16_t dif);

// The increment of a fading channel. Never below 1, so every fade arrives.
int16_t fadeIncrement(Variant variant, float fadeSeconds, int16_t dif, int32_t k);
// The same from a level time already computed (t in ms per unit).
int16_t fadeIncrementFromLevelTime(Variant variant, float t, int16_t dif, int32_t k);

// The tick interval: with a lead channel, the level time of the lead (at
// least 10 ms); without one (leadDif 0), 10 ms; both scaled by the speed
// factor. Never below 1.
int64_t tickInterval(Variant variant, float fadeSeconds, int16_t leadDif, double speed);

// The wait interval of a step's wait time. The tick variant cuts the
// fraction when the wait was reached through a marked entry; everything else
// rounds halves to even. May be 0 (a zero wait) or out of a timer's range.
int64_t waitInterval(Variant variant, bool reachedThroughMarked, const QString &waitTime, double speed);

// A scaled time made whole: cut, or rounded halves to even. Non-finite or
// out-of-range values give the nearest end of the 64-bit range, 0 for NaN.
int64_t wholeInterval(double ms, bool cut);

// The clock text of an elapsed time: "mm:ss.t", three minute digits from 100
// minutes on. A negative time shows as 0.
QString clockText(int64_t elapsedMs);

// The speed fader's text: "200 %" at 1, otherwise 200 - 10 * v, then " %".
QString speedText(int16_t value);

} // namespace showdeck::playback
