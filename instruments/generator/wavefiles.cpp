/*
 * Turns text into tables of 16-bit samples for the generator and picks the folder to look for
 * library files in. A library's lines are points, spread and interpolated over one period; a
 * sequence's lines each become one entry. Reading builds a result of its own and leaves the
 * generator's table alone; the apply functions copy it in afterwards, or do nothing when the
 * result is unusable or the table too short.
 */
#include "generator/wavefiles.h"

#include "runtime/filelookup.h"
#include "runtime/numbers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wavefiles {
namespace {

constexpr int kFullScale = 32766;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool hasDigit(const QByteArray &s)
{
    return std::any_of(s.begin(), s.end(), isDigit);
}

// Lines end at LF; a CR before it is just another ignored character.
std::vector<QByteArray> splitLines(const QByteArray &text)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Optional blanks, an optional '-', digits, optional blanks. A fault gives
// what could be read (the leading digits) and sets `error`.
int64_t readCount(const QByteArray &s, bool &error)
{
    const QByteArray t = s.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && t[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t n = 0;
    const qsizetype first = i;
    // Capped at each digit, so a long run of digits cannot overflow. Reaching the cap is a fault
    // too; "12x" gives 12 and a fault.
    for (; i < t.size() && isDigit(t[i]); ++i)
        n = std::min<int64_t>(n * 10 + (t[i] - '0'), std::numeric_limits<int32_t>::max());
    if (i == first || i != t.size() || n == std::numeric_limits<int32_t>::max())
        error = true;
    return negative ? -n : n;
}

// Integer mode: the line's digits and minus signs as a number, 0..255.
int16_t integerValue(const QByteArray &line, bool &error)
{
    QByteArray kept;
    for (char c : line)
        if (isDigit(c) || c == '-')
            kept += c;
    const int64_t v = std::clamp<int64_t>(readCount(kept, error), 0, 255);
    // Maps 0..255 onto the full range: 0 gives -32766, 128 gives 32894 - 32766 = 128 and 255 gives
    // 32766. Values outside were clamped without a fault.
    return static_cast<int16_t>(v * 65532 / 255 - kFullScale);
}

// Real mode: digits, the first decimal point or comma, one '-' before the
// point or exponent, the first exponent letter and one '-' after it.
int16_t realValue(const QByteArray &line, bool &error)
{
    // A comma serves as a decimal point: "0,5" becomes 0.5 and so 16383. A second point is
    // dropped, and "1.2.3" reads as 1.23.
    std::string kept;
    bool point = false, exponent = false, minus = false, expMinus = false;
    for (char c : line) {
        if (isDigit(c)) {
            kept += c;
        } else if ((c == '.' || c == ',') && !point && !exponent) {
            point = true;
            kept += '.';
        } else if (c == '-' && !exponent && !point && !minus) {
            minus = true;
            kept += c;
        } else if ((c == 'e' || c == 'E') && !exponent) {
            exponent = true;
            kept += 'e';
        } else if (c == '-' && exponent && !expMinus) {
            expMinus = true;
            kept += c;
        }
    }
    double x = 0;
    if (auto parsed = rt::parseNumber(kept)) {
        x = *parsed;
    } else {
        error = true;
        x = rt::val(kept);
    }
    // NaN passes through clamp unchanged, and converting it to int16_t would be undefined.
    if (std::isnan(x))
        x = 0;
    x = std::clamp(x, -1.0, 1.0);
    return static_cast<int16_t>(rt::roundHalfEven(x * kFullScale));
}

enum class Kind { Value, Empty, Jump };

// One line's effect, held as text until the second pass: whether values are integers or reals is
// known once the last line has been seen.
struct Item
{
    Kind kind;
    QByteArray text; // a value's line
    int64_t count;   // how many times it stands
};

} // namespace

// The first pass counts the points, because their spacing depends on the total; the second
// converts and interpolates. One decimal point or comma in a line with a digit switches the whole
// text to real values, earlier lines included.
LibraryRead readLibrary(const QByteArray &text)
{
    LibraryRead r;
    bool real = false;
    std::vector<Item> items;
    int64_t s = 0;
    // Values and gaps use up points, a jump none. Past kMaxPoints the count is cut to what still
    // fits and marked as an error.
    auto add = [&](Kind kind, const QByteArray &line, int64_t n) {
        if (n <= 0)
            return;
        if (kind != Kind::Jump) {
            if (s + n > kMaxPoints) {
                r.error = true;
                n = kMaxPoints - s;
                if (n <= 0)
                    return;
            }
            s += n;
        }
        items.push_back({kind, line, n});
    };

    // First pass: expand repeats, gaps and jumps.
    for (QByteArray line : splitLines(text)) {
        if (!hasDigit(line))
            continue;
        if (!real && (line.contains(',') || line.contains('.')))
            real = true;
        const qsizetype o = line.indexOf('(');
        const qsizetype c = line.indexOf(')');
        // "100 (3)" is the value 100 three times. "(4)" on its own adds three empty points, so
        // that the next value lies four steps after the last, and "(0)" makes the next value a
        // jump. A line with an unpaired or empty parenthesis is left out.
        if (o >= 0 && c > o + 1) {
            bool fault = false;
            const int64_t n = readCount(line.mid(o + 1, c - o - 1), fault);
            r.error = r.error || fault;
            const bool digitBefore = hasDigit(line.left(o));
            line.remove(o, c - o + 1);
            if (digitBefore)
                add(Kind::Value, line, n);
            else if (n == 0 && !fault && s > 1)
                add(Kind::Jump, {}, 1);
            else if (n > 1 && s > 0)
                add(Kind::Empty, {}, n - 1);
        } else if (o < 0 && c < 0) {
            add(Kind::Value, line, 1);
        }
    }
    r.points = static_cast<int>(s);
    // A single point has no step to spread: s - 1 would be a zero divisor. The period stays empty.
    if (s <= 1)
        return r;

    // Second pass: interpolate into one period.
    r.period.assign(kPeriod, 0);
    const double d = double(kPeriod) / double(s - 1);
    // j is the next entry to fill, k the number of the point at hand counted from 1, g the steps
    // since the last value and b that value. For "0", "(4)", "255", s is 5 and d a quarter of the
    // period; at 255, k is 5 and g is 4, so one straight line runs from -32766 over the whole
    // period.
    int j = 0;
    int64_t k = 1;
    int g = 1;
    bool jump = false;
    double b = 0;
    for (const Item &item : items) {
        if (item.kind == Kind::Empty) {
            k += item.count;
            g += static_cast<int>(item.count);
            continue;
        }
        if (item.kind == Kind::Jump) {
            jump = true;
            continue;
        }
        const double a = real ? realValue(item.text, r.error) : integerValue(item.text, r.error);
        for (int64_t rep = 0; rep < item.count; ++rep) {
            if (k > 1) {
                // With b equal to a the slope is 0: the step holds the new value from its start,
                // an upright edge instead of a ramp.
                if (jump)
                    b = a;
                const double slope = ((a - b) / d) / g;
                const int end = std::min(kPeriod, static_cast<int>(rt::roundHalfEven(d * double(k - 1))));
                if (j < kPeriod)
                    r.period[static_cast<size_t>(j++)] = static_cast<int16_t>(b);
                for (int t = 1; j < end; ++t, ++j) {
                    const double v = std::clamp(rt::roundHalfEven(slope * t + b), -double(kFullScale),
                                                double(kFullScale));
                    r.period[static_cast<size_t>(j)] = static_cast<int16_t>(v);
                }
            }
            b = a;
            ++k;
            g = 1;
            jump = false;
        }
    }
    return r;
}

SequenceRead readSequence(const QByteArray &text)
{
    std::vector<QByteArray> lines = splitLines(text);
    if (lines.empty())
        lines.emplace_back("0");
    if (lines.size() > size_t(kMaxSamples))
        lines.resize(kMaxSamples);
    SequenceRead r;
    r.count = static_cast<int>(lines.size());
    r.table.assign(size_t(r.count) + 3, 127);
    r.table[0] = 0;
    for (int i = 1; i <= r.count; ++i) {
        QByteArray line = lines[size_t(i - 1)].left(10);
        if (qsizetype p = line.indexOf('\n'); p >= 0)
            line.remove(p, 1);
        if (qsizetype p = line.indexOf('\t'); p >= 0)
            line.remove(p, 1);
        if (qsizetype p = line.indexOf(','); p >= 0)
            line.truncate(p);
        if (qsizetype p = line.indexOf('.'); p >= 0)
            line.truncate(p);
        bool ok = false;
        int64_t n = line.trimmed().toLongLong(&ok);
        // Text that is not a number, a negative and one above the 32-bit range become 0 without a
        // report.
        if (!ok || n < 0 || n > std::numeric_limits<int32_t>::max())
            n = 0;
        // Runs downwards, unlike a library: 0 gives 127 * 258 = 32766 and 255 gives (127 - 254) *
        // 258 = -32766; larger numbers stay at that end.
        const double v = double(n) * 254.0 / 255.0;
        const double e = std::clamp(rt::roundHalfEven((127.0 - v) * 258.0), -double(kFullScale),
                                    double(kFullScale));
        r.table[size_t(i)] = static_cast<int16_t>(e);
        r.table[size_t(i) + 1] = 127;
        r.table[size_t(i) + 2] = 127;
    }
    return r;
}

void applyLibrary(const LibraryRead &read, std::vector<int16_t> &table)
{
    if (!read.complete() || table.size() < size_t(kPeriod))
        return;
    std::copy(read.period.begin(), read.period.end(), table.begin());
}

void applySequence(const SequenceRead &read, std::vector<int16_t> &table)
{
    if (read.count < 1 || table.size() < read.table.size())
        return;
    // Entry 0 of the generator's table is left as it is.
    std::copy(read.table.begin() + 1, read.table.end(), table.begin() + 1);
}

QString libFolder(const QString &appFolder)
{
    const QString here = appFolder + QStringLiteral("/lib");
    if (QFileInfo(here).isDir())
        return here;
    const QString beside = rt::programFolder() + QStringLiteral("/lib");
    // With neither folder present the first is returned, though it does not exist.
    return QFileInfo(beside).isDir() ? beside : here;
}

FileQuestion libraryOpenQuestion(const QString &appFolder)
{
    FileQuestion q;
    q.caption = QStringLiteral("Open");
    q.folder = libFolder(appFolder);
    q.filter = QStringLiteral("Library File (*.LIB *.lib);;All Files (*.*)");
    q.defaultSuffix = QStringLiteral("lib");
    return q;
}

std::optional<QByteArray> readWholeFile(const QString &path, QString *errorText)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = f.errorString();
        return std::nullopt;
    }
    return f.readAll();
}

} // namespace wavefiles
