#pragma once

// The generator's waveform files, read in memory: a library file (one
// period described by points, interpolated into 32000 table entries) and a
// sample sequence file (raw samples played one per clock tick). A reader
// gives a complete result or nothing; the caller replaces its table only
// from a complete one.

#include "scope/scopedialogs.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace wavefiles {

constexpr int kPeriod = 32000;
// More points than this would run past the table: the rest are dropped.
constexpr int kMaxPoints = kPeriod + 1;
constexpr int kMaxSamples = 32765;

struct LibraryRead
{
    std::vector<int16_t> period; // entries 0..31999; empty with fewer than two points
    int points = 0;              // values and empty points after expansion
    bool error = false;          // "Error found in data file"
    bool complete() const { return points >= 2; }
};

LibraryRead readLibrary(const QByteArray &text);

struct SequenceRead
{
    int count = 0;               // GenSeqCount
    std::vector<int16_t> table;  // entries 0..count + 2; entry 0 unused
};

SequenceRead readSequence(const QByteArray &text);

// Applies a read to a 32768-entry table: only the entries the file defines.
void applyLibrary(const LibraryRead &read, std::vector<int16_t> &table);
void applySequence(const SequenceRead &read, std::vector<int16_t> &table);

// Reads a whole file, or nothing (with the system's error text) when it
// cannot be opened.
std::optional<QByteArray> readWholeFile(const QString &path, QString *errorText = nullptr);

// The folder "lib": in the folder the program started in, else the one
// beside the program (where the build puts the shipped files).
QString libFolder(const QString &appFolder);

// The question that opens a library file, starting in "lib".
FileQuestion libraryOpenQuestion(const QString &appFolder);

} // namespace wavefiles
