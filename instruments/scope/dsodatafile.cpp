/*
 * Turns one acquisition of both channels into text and back. The writer puts its lines at fixed
 * positions and the parser finds them by line number, so the two must change together. Parsing
 * runs in file order: the three scale texts, the optional zero levels, the samples, then the
 * optional note. A bad scale, zero or sample field ends it with an error and leaves the record
 * partly filled, so check the error before using the data; a malformed note raises none.
 */
#include "dsodatafile.h"

#include "runtime/cp1252.h"
#include "runtime/textfile.h"

#include <algorithm>

namespace scope {

namespace {

// The order matters to lastFound: a text that contains another must stand after it, as "0.5us"
// does after "5us".
const char *const kTimeTexts[kDsoTimeStates] = {"100ms", "50ms", "20ms", "10ms", "5ms", "2ms", "1ms", "0.5ms",
                                                "0.2ms", "0.1ms", "50us", "20us", "10us", "5us", "0.5us"};
const char *const kVoltsTexts[kDsoVoltsStates] = {"5V", "15V", "1.5V", "0.5V", "0.15V", "50mV", "5mV", "15mV"};

// The scan runs on after a hit because short candidates are found inside longer ones: "CH1:  32 =
// 0.15V" matches "5V" (1), "15V" (2) and finally "0.15V" (5), and the last match is kept.
int lastFound(const QString &text, const char *const *candidates, int count)
{
    int state = 0;
    for (int i = 0; i < count; ++i)
        if (text.contains(QLatin1String(candidates[i])))
            state = i + 1;
    return state;
}

// A decimal integer within 32 bits, blanks around it allowed.
std::optional<int> parseField(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The number a line begins with when its first character is 1 to 9.
std::optional<int> leadingNumber(const QString &line)
{
    // Zero and negative numbers yield nothing here, so a note's x of 0 reads back as nullopt.
    if (line.isEmpty() || line[0] < QLatin1Char('1') || line[0] > QLatin1Char('9'))
        return std::nullopt;
    qsizetype end = 0;
    while (end < line.size() && line[end].isDigit() && line[end].unicode() < 128)
        ++end;
    bool ok = false;
    const int v = line.left(end).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

const char *dsoTimeText(int state)
{
    // An out-of-range state, 0 included, gives an empty string and never a null pointer.
    return state >= 1 && state <= kDsoTimeStates ? kTimeTexts[state - 1] : "";
}

const char *dsoVoltsText(int state)
{
    return state >= 1 && state <= kDsoVoltsStates ? kVoltsTexts[state - 1] : "";
}

int dsoTimeState(const QString &text)
{
    return lastFound(text, kTimeTexts, kDsoTimeStates);
}

int dsoVoltsState(const QString &text)
{
    return lastFound(text, kVoltsTexts, kDsoVoltsStates);
}

// The samples pointer must refer to 2 * kDsoSamples values; it is not checked for null.
QByteArray writeDsoData(const DsoDataOut &d)
{
    QString perDiv = QStringLiteral("125 = ");
    if (d.timeText == QLatin1String("5us") || d.timeText == QLatin1String("10us"))
        perDiv = QStringLiteral("250 = ");
    else if (d.timeText == QLatin1String("0.5us"))
        perDiv = QStringLiteral("500 = ");
    QStringList lines;
    lines.reserve(kDsoSamples + 20);
    lines << QString() << QStringLiteral("TIME STEP:") << perDiv + d.timeText << QString()
          << QStringLiteral("VOLTAGE STEP:") << QStringLiteral("CH1:  32 = ") + d.ch1Text
          << QStringLiteral("CH2:  32 = ") + d.ch2Text
          << QStringLiteral("GND\t%1\t%2").arg(255 - d.zeroCh1).arg(255 - d.zeroCh2)
          << QStringLiteral("N\tCH1\tCH2") << QString();
    for (int k = 0; k < kDsoSamples; ++k)
        lines << QStringLiteral("%1\t%2\t%3").arg(k).arg(d.samples[kDsoSamples + k]).arg(d.samples[k]);
    if (d.note && !d.note->lines.isEmpty()) {
        lines << QStringLiteral("COMMENT") << QString::number(d.note->lines.size()) << QString::number(d.note->x)
              << QString::number(d.note->y) << (d.note->transparent ? QStringLiteral("1") : QStringLiteral("0"));
        lines << d.note->lines;
    }
    QByteArray out;
    // A row such as 4095, 255, 255 with two tabs and CR LF takes 14 bytes, the longest for samples
    // of 0 to 255.
    out.reserve(kDsoSamples * 14);
    for (const QString &line : std::as_const(lines))
        out += rt::toCp1252(line) + "\r\n";
    return out;
}

DsoParse parseDsoData(const QByteArray &bytes)
{
    DsoParse result;
    DsoDataIn &d = result.data;
    const QStringList lines = rt::splitLines(rt::fromCp1252(bytes));
    // Line numbers count from 1, and a line past the end reads as empty, so a truncated file fails
    // in the field checks instead of indexing out of range.
    const auto line = [&](int n) { return n <= lines.size() ? lines[n - 1] : QString(); };

    d.timeState = dsoTimeState(line(3));
    d.ch1State = dsoVoltsState(line(6));
    d.ch2State = dsoVoltsState(line(7));
    if (d.timeState == 0 || d.ch1State == 0 || d.ch2State == 0) {
        result.error = DsoParse::Error::NotDataFile;
        return result;
    }
    const auto bad = [&](const QString &text) {
        result.error = DsoParse::Error::BadInteger;
        result.badText = text;
        return result;
    };

    const QString gnd = line(8);
    // Without a GND line both zero levels stay unset, which is no error.
    if (gnd.contains(QLatin1Char('\t')) && gnd.section(QLatin1Char('\t'), 0, 0) == QLatin1String("GND")) {
        const QString first = gnd.section(QLatin1Char('\t'), 1, 1);
        const QString second = gnd.section(QLatin1Char('\t'), 2, 2);
        const auto z1 = parseField(first);
        if (!z1)
            return bad(first);
        const auto z2 = parseField(second);
        if (!z2)
            return bad(second);
        // Clamping before mirroring keeps the level within 0 to 255: a field of 300 becomes 255
        // and gives level 0.
        d.fileZeroCh1 = 255 - std::clamp(*z1, 0, 255);
        d.fileZeroCh2 = 255 - std::clamp(*z2, 0, 255);
    }

    for (int k = 0; k < kDsoSamples; ++k) {
        // The row's place in the file sets the sample index; the number in its first column is not
        // read. A missing tab leaves the field empty, which parseField rejects.
        const QString text = line(11 + k);
        const qsizetype tab1 = text.indexOf(QLatin1Char('\t'));
        const qsizetype tab2 = tab1 < 0 ? -1 : text.indexOf(QLatin1Char('\t'), tab1 + 1);
        const QString ch1 = tab1 < 0 ? QString() : text.mid(tab1 + 1, tab2 < 0 ? -1 : tab2 - tab1 - 1);
        const QString ch2 = tab2 < 0 ? QString() : text.mid(tab2 + 1);
        const auto v1 = parseField(ch1);
        if (!v1)
            return bad(ch1);
        const auto v2 = parseField(ch2);
        if (!v2)
            return bad(ch2);
        // CH1 is the first column in the file but the upper half of the array.
        d.samples[kDsoSamples + k] = std::clamp(*v1, 0, 255);
        d.samples[k] = std::clamp(*v2, 0, 255);
    }

    int n = 11 + kDsoSamples;
    const QString header = line(n++);
    const auto count = leadingNumber(line(n++));
    if (header == QLatin1String("COMMENT") && count && *count > 0) {
        DsoNoteIn note;
        note.x = leadingNumber(line(n++));
        note.y = leadingNumber(line(n++));
        // "0" needs its own test because leadingNumber rejects it. Of the other numbers only 1
        // means transparent, and a text without a number leaves the flag unset.
        if (const QString t = line(n++); t == QLatin1String("0"))
            note.transparent = false;
        else if (const auto flag = leadingNumber(t))
            note.transparent = *flag == 1;
        // Only the lines that are there: a short block makes none up.
        for (int i = 0; i < *count && n <= lines.size(); ++i)
            note.lines << line(n++);
        d.note = note;
    }
    return result;
}

} // namespace scope
