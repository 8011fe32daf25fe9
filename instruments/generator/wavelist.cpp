/*
 * Turns sequence text into values the step engine can apply. Serial bytes are cut into lines by
 * the receiver, which keeps a partial line between calls; the other functions hold no state. A
 * parsed line gives an unclamped frequency that picks the range, and only then are the values
 * clamped and converted for that range. Parsing lets only finite numbers through, which the later
 * clamping and integer casts rely on.
 */
#include "generator/wavelist.h"

#include "runtime/cp1252.h"
#include "runtime/numbers.h"

#include <algorithm>
#include <cmath>

namespace wavelist {
namespace {

// Cut to 20 characters, then up to five blanks removed.
QString cleanField(const QString &field)
{
    // The cut comes before the blanks are removed, so leading blanks use up part of the 20
    // characters. A sixth blank stays in the text.
    QString f = field.left(20);
    for (int removed = 0; removed < 5;) {
        const qsizetype p = f.indexOf(QLatin1Char(' '));
        if (p < 0)
            break;
        f.remove(p, 1);
        ++removed;
    }
    return f;
}

std::optional<double> number(const QString &field)
{
    // The view passed to the parser points into this array, so it has to be a named local that
    // outlives the call.
    const QByteArray latin = cleanField(field).toLatin1();
    auto v = rt::parseNumber(std::string_view(latin.constData(), size_t(latin.size())));
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}

} // namespace

StepLine parseLine(const QString &raw)
{
    StepLine r;
    if (raw.size() <= 8)
        return r;
    QString line = raw;
    for (int i = 0; i < 5; ++i) {
        const qsizetype p = line.indexOf(QLatin1Char(','));
        if (p < 0)
            break;
        line[p] = QLatin1Char('.');
    }
    line.truncate(100);
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() < 5) {
        r.status = StepLine::Status::MissingSeparator;
        for (qsizetype i = 0; i < parts.size() && i < 5; ++i)
            r.fields[size_t(i)] = parts[i];
        return r;
    }
    for (int i = 0; i < 4; ++i)
        r.fields[size_t(i)] = parts[i];
    // The rest after the fourth TAB: the time, and for a library step the file.
    const QString rest = parts.mid(4).join(QLatin1Char('\t'));
    const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
    // For "4", 400, 0, 8, 10, burst01.lib the time is "10" and the rest is the file. Without a 4
    // in the function field, text after a further TAB stays in the time field.
    if (r.fields[0].contains(QLatin1Char('4')) && tab >= 0) {
        r.fields[4] = rest.left(tab);
        r.libraryFile = rest.mid(tab + 1);
    } else {
        r.fields[4] = rest;
    }
    std::array<double, 5> v{};
    for (size_t i = 0; i < 5; ++i) {
        auto n = number(r.fields[i]);
        if (!n) {
            r.status = StepLine::Status::BadNumber;
            return r;
        }
        v[i] = *n;
    }
    const double f = rt::roundHalfEven(v[0]);
    // Casting a double outside the range of int is undefined, so huge values become -1, which
    // selects no function.
    r.function = f > 1e9 || f < -1e9 ? -1 : static_cast<int>(f);
    r.frequency = v[1];
    r.offset = v[2];
    r.voltage = v[3];
    r.time = v[4];
    r.status = StepLine::Status::Ok;
    return r;
}

int rangeIndexFor(double f)
{
    if (f >= 100000)
        return 8;
    if (f >= 10000)
        return 7;
    if (f >= 1000)
        return 6;
    if (f >= 100)
        return 5;
    if (f >= 10)
        return 4;
    if (f >= 1)
        return 3;
    if (f >= 0.1)
        return 2;
    return 1;
}

StepSettings settingsFor(const StepLine &line, int rangeIndex)
{
    // Clamped in Hz before the unit changes: 0.05 Hz in range 1 gives 50, and 2000000 Hz in range
    // 8 gives 1000.
    double f = std::clamp(line.frequency, 0.01, 1000000.0);
    if (rangeIndex == 1)
        f *= 1000;
    else if (rangeIndex > 6)
        f *= 0.001;
    return {f, std::clamp(line.offset, -5.0, 5.0), std::clamp(line.voltage, 0.1, 10.0)};
}

StepTiming timingFor(double t, int previousIntervalMs)
{
    StepTiming r;
    r.intervalMs = previousIntervalMs;
    if (t > 0) {
        const double ms = rt::roundHalfEven(t * 1000);
        r.intervalMs = ms < 1 ? 1 : ms > kMaxTimerMs ? kMaxTimerMs : static_cast<int>(ms);
    }
    if (t == 0) {
        r.waitForNext = true;
        r.intervalMs = 50;
        r.countdown = 0;
        return r;
    }
    // Rounded apart from the interval: 2.5 s runs 2500 ms but counts down from 2.
    const double c = rt::roundHalfEven(t);
    r.countdown = c > 2147483647.0 ? 2147483647 : c < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(c);
    return r;
}

QStringList defaultList()
{
    return {QStringLiteral("1\t125.5\t-4.5\t7.5\t10"), QStringLiteral("2\t1000\t2.5\t10\t5"),
            QStringLiteral("4\t400\t0\t8\t10\tburst01.lib"), QStringLiteral("0\t700\t0\t7\t10"),
            QString(), QString()};
}

QByteArray joinForSave(const QStringList &lines)
{
    return rt::toCp1252(lines.join(QStringLiteral("\r\n")));
}

std::vector<QByteArray> LineReceiver::feed(const QByteArray &bytes)
{
    std::vector<QByteArray> lines;
    for (char ch : bytes) {
        const bool lf = ch == '\n';
        // The flag outlives the call, so a CR ending one block and an LF starting the next still
        // end a single line.
        if (lf && afterCr_) { // the LF of a CR LF
            afterCr_ = false;
            continue;
        }
        afterCr_ = ch == '\r';
        if (ch == '\r' || lf) {
            if (!overflow_ && buffer_.size() >= kMinLine)
                lines.push_back(buffer_);
            buffer_.clear();
            overflow_ = false;
            continue;
        }
        if (overflow_)
            continue;
        // Eighty characters are kept; the 81st discards them, and the rest is skipped until a line
        // end clears the flag.
        if (buffer_.size() >= kMaxLine) {
            overflow_ = true;
            buffer_.clear();
            continue;
        }
        buffer_ += ch;
    }
    return lines;
}

void LineReceiver::clear()
{
    buffer_.clear();
    overflow_ = false;
    afterCr_ = false;
}

} // namespace wavelist
