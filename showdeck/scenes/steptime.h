#pragma once

// The step time boxes of the wizard: "mm:ss.t" texts (two digits of
// minutes, two of seconds, one of tenths), typed into a masked box or
// stepped field by field with three spinners, each from the field the box
// shows.

#include <QString>

#include <cstdint>

namespace showdeck {

inline constexpr const char *StepTimeMask = "##:##.#";
inline constexpr const char *NoStepTime = "00:00.0";

// Spinner fields of a step time.
enum class TimeField { Minutes = 0, Seconds = 1, Tenths = 2 };

// Spinner ranges: the minutes spinner goes to 60, not 59.
struct SpinnerRange
{
    int min;
    int max;
};
SpinnerRange timeFieldRange(TimeField field);

// The number a field of the box shows, read by position; prompt characters
// are skipped and a field without digits counts 0.
int stepTimeField(const QString &text, TimeField field);

// The box text with one field replaced by a spinner's value; the other two
// fields keep their characters as they stand, whatever they are. Minutes and
// seconds get at least two digits, tenths at least one.
QString spinStepTime(const QString &text, TimeField field, int value);

} // namespace showdeck
