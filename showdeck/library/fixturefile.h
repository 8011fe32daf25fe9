#pragma once

// The fixture definition file (.dmx): one value per line, a six-line header,
// then per channel four lines followed by eight lines per preset. Written
// through a temporary file, so a failed save keeps the old file.

#include "library/fixturedefinition.h"

#include <QString>
#include <QStringList>

// The lines of the file, in order, without line ends.
QStringList fixtureFileLines(const FixtureDefinition &definition);

// Writes the file; false with error set when it could not be written (the
// previous file then stays as it was).
bool writeFixtureFile(const QString &path, const FixtureDefinition &definition, QString *error = nullptr);

struct FixtureReadResult
{
    enum class Status {
        Ok,
        Unreadable,   // the file could not be opened or read
        Damaged,      // reading stopped at failedLine; definition holds what was read
        ExtraContent, // a complete record followed by more than blank lines
    };
    Status status = Status::Ok;
    // The definition as far as it was read. For ExtraContent it is complete.
    FixtureDefinition definition;
    int failedLine = 0; // 1-based line where reading stopped, or the extra content begins
    QString error;      // a sentence for the user

    bool ok() const { return status == Status::Ok; }
};

// Reads one fixture record from lines. Trailing blank lines are ignored.
FixtureReadResult readFixtureLines(const QStringList &lines);
FixtureReadResult readFixtureFile(const QString &path);
