#pragma once

// The wave sequence list: one generator step per line, TAB-separated
// (function, frequency in Hz, offset V, amplitude Vpp, time s, optional
// library file). Parsing a line, the range and unit choices of a step, its
// timing, and the splitting of serial input into lines; no widgets.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wavelist {

struct StepLine
{
    enum class Status { Short, MissingSeparator, BadNumber, Ok };
    Status status = Status::Short;
    std::array<QString, 5> fields; // the texts shown under the columns
    int function = 0;              // rounded halves to even
    double frequency = 0;          // Hz, unclamped
    double offset = 0;
    double voltage = 0;
    double time = 0;
    std::optional<QString> libraryFile; // only when the function field holds "4"
};

// A line of 8 characters or fewer ends the list (Short).
StepLine parseLine(const QString &line);

// The range button index (1 "0.1" .. 8 "1M") for an unclamped frequency.
int rangeIndexFor(double hz);

struct StepSettings
{
    double frequency; // in the unit of the range
    double offset;
    double voltage;
};
// Clamps and converts to the range's unit (mHz in range 1, kHz above 6).
StepSettings settingsFor(const StepLine &line, int rangeIndex);

struct StepTiming
{
    bool waitForNext = false; // time 0: "Next Step" or the next line
    int intervalMs = 50;      // the engine's next interval
    int32_t countdown = 0;    // whole seconds shown
};
// A positive time that rounds to 0 ms lasts 1 ms; a time beyond the timer's
// range is held at its longest; a negative time keeps `previousIntervalMs`.
StepTiming timingFor(double seconds, int previousIntervalMs);

constexpr int kMaxTimerMs = 2147483647;

// The default list shown when the window opens, and its text as saved.
QStringList defaultList();
QByteArray joinForSave(const QStringList &lines);

// Serial input into lines: CR, LF or CR LF end a line; a line shorter than
// 8 characters is dropped; a line past 80 characters is dropped at its end.
class LineReceiver
{
public:
    static constexpr int kMaxLine = 80;
    static constexpr int kMinLine = 8;

    // Every complete line the bytes finish, in order.
    std::vector<QByteArray> feed(const QByteArray &bytes);
    const QByteArray &pending() const { return buffer_; }
    void clear();

private:
    QByteArray buffer_;
    bool overflow_ = false;
    bool afterCr_ = false;
};

} // namespace wavelist
