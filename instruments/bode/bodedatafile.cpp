/*
 * Converts Bode data between text lines and a memo with an optional note. The note follows the
 * memo as a block: an empty line, the marker, the line count, x, y, a 1 or 0 for transparency, the
 * text and a closing empty line. composeBodeData and parseBodeData must agree on this layout; the
 * file functions only add reading and writing.
 */
#include "bodedatafile.h"

#include "runtime/textfile.h"

namespace bode {

namespace {

const QString kComment = QStringLiteral("COMMENT");

// A whole decimal number, blanks around it allowed, within 32 bits.
std::optional<int> wholeInt(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

QStringList composeBodeData(const QStringList &memo, const std::optional<BodeNote> &note)
{
    QStringList out = memo;
    // A note without text is left out entirely, position included.
    if (note && !note->lines.isEmpty()) {
        out << QString() << kComment << QString::number(note->lines.size()) << QString::number(note->x)
            << QString::number(note->y) << (note->transparent ? QStringLiteral("1") : QStringLiteral("0"));
        out << note->lines;
        out << QString();
    }
    return out;
}

std::optional<BodeData> parseBodeData(const QStringList &lines, QString *error)
{
    const auto fail = [error]() -> std::optional<BodeData> {
        if (error)
            *error = QStringLiteral("Error found in data file");
        return std::nullopt;
    };
    BodeData data;
    qsizetype i = 0;
    // The first line that begins with the marker ends the memo, even if more text follows on that
    // line.
    while (i < lines.size() && !lines[i].startsWith(kComment))
        ++i;
    if (i == lines.size()) {
        data.memo = lines;
        return data;
    }
    // Four header lines must follow the marker: with it at index 3, at least 8 lines are needed.
    if (i + 4 >= lines.size())
        return fail();
    const auto n = wholeInt(lines[i + 1]);
    const auto x = wholeInt(lines[i + 2]);
    const auto y = wholeInt(lines[i + 3]);
    const auto t = wholeInt(lines[i + 4]);
    // The count may not exceed the lines left: 10 lines with the marker at 3 allow at most 2.
    if (!n || !x || !y || !t || *n < 0 || *n > lines.size() - (i + 5))
        return fail();
    BodeNote note;
    note.x = *x;
    note.y = *y;
    note.transparent = *t == 1;
    // Exactly n lines: the empty line after them is the block's end, not text.
    note.lines = lines.mid(i + 5, *n);
    data.note = note;
    // The empty line above "COMMENT" belongs to the block.
    data.memo = lines.mid(0, std::max<qsizetype>(0, i - 1));
    return data;
}

bool writeBodeDataFile(const QString &path, const BodeData &data, QString *error)
{
    return rt::writeLines(path, composeBodeData(data.memo, data.note), error);
}

std::optional<BodeData> readBodeDataFile(const QString &path, QString *error)
{
    const auto lines = rt::readLines(path, error);
    if (!lines)
        return std::nullopt;
    return parseBodeData(*lines, error);
}

} // namespace bode
