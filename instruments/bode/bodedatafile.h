#pragma once

// The Bode data file: the measurement memo's lines (a header per trace, a
// line per point), optionally followed by the placed note:
//   (empty line) "COMMENT" n x y transparent(1/0) n note lines (empty line)
// Lines end in CR LF, fields are separated by TAB.

#include <QString>
#include <QStringList>

#include <optional>

namespace bode {

struct BodeNote {
    QStringList lines;
    int x = 0;
    int y = 0;
    bool transparent = false;
};

struct BodeData {
    QStringList memo;
    std::optional<BodeNote> note;
};

// The file's lines. The note block is written only for a note with lines.
QStringList composeBodeData(const QStringList &memo, const std::optional<BodeNote> &note);

// Reads the file's lines. The first line starting "COMMENT" opens the note;
// the memo keeps the lines up to the one before the empty line above it.
// A count, position or transparency line that is not a whole number, or a
// count below 0 or past the end, gives nullopt and sets `error`.
std::optional<BodeData> parseBodeData(const QStringList &lines, QString *error = nullptr);

// File level: writes through a temporary file; reads the whole file before
// anything is handed back, so a failed read changes nothing.
bool writeBodeDataFile(const QString &path, const BodeData &data, QString *error = nullptr);
std::optional<BodeData> readBodeDataFile(const QString &path, QString *error = nullptr);

} // namespace bode
