#pragma once

// The timer library's four C functions, bound by name at run time.
// A timer calls notify(context) from a thread of its own at the deadlines
// start + k x interval; deadlines missed by more than an interval are skipped,
// not delivered in a burst.

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define FASTTIME32_API __attribute__((visibility("default")))
#else
#define FASTTIME32_API
#endif

typedef void (*FastTimerNotify)(void *context);

// A new timer, or 0 when none can be started (no notify, interval below 1 ms).
// The resolution is clamped to the library's bounds; it does not change the
// deadlines.
FASTTIME32_API int FastTimerStart(FastTimerNotify notify, void *context, int resolution, int interval);
// Stops a timer and returns when no notify of it runs any more. Takes 0 and
// handles already stopped; handles are never reused. Called from the timer's
// own notify, it returns at once and the timer ends after that notify.
FASTTIME32_API void FastTimerStop(int handle);
FASTTIME32_API int FastTimerMinResolution(void);
FASTTIME32_API int FastTimerMaxResolution(void);

#ifdef __cplusplus
}
#endif
