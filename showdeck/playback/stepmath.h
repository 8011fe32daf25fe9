#pragma once

// The arithmetic of playback, free of windows and timers: step times, the
// fade's ticks and each channel's place on them, the timer intervals and the
// texts of the clock and the speed fader. The number types follow the original program: step times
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

// Milliseconds per fader unit of a channel fading dif units in f seconds,
// before the 10 ms floor of the tick interval.
float levelTime(float fadeSeconds, int16_t dif);

// A fade's length in milliseconds: the speed factor times the fade time.
double fadeDuration(float fadeSeconds, double speed);

// The number of ticks a fade takes at the tick interval the timer got: its
// duration over the interval, rounded halves to even, at least 1.
int32_t fadeTicks(double durationMs, int64_t interval);

// How far from its start an entry moving `distance` units stands after tick
// `tick` of `ticks`: distance x tick / ticks, cut. Short of the distance
// before the last tick, the whole distance on it, never beyond.
int32_t fadeOffsetAt(int32_t distance, int32_t tick, int32_t ticks);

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

// The speed fader's text: the tempo that plays, 1000 / v rounded (halves
// up), then " %": 100 % at the start value 10, 50 % at 20.
QString speedText(int16_t value);

} // namespace showdeck::playback
