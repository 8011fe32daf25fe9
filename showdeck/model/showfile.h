#pragma once

// The ".shw" show file: one value per line, Windows-1252, CR LF. The fixture
// groups (file name, channels, fixture count), then the scenes with their
// steps and the level of every channel of every step.
//
// Reading never touches the show in memory: it yields a complete record,
// which Open applies only once the file has been read to its end. A damaged
// file yields the items that are complete and says where the damage starts.

#include "model/showclasses.h"

#include <QByteArray>
#include <QString>

namespace showdeck {

// A show file in memory: the groups as stored (Channels as read, no start
// channel) and the scenes with everything below them.
struct ShowFile
{
    DMXname fixtures;
    Scenes scenes;
};

struct ShowFileReadResult
{
    enum class Status {
        Ok,        // read completely
        Damaged,   // read as far as it is whole; damagedLine tells where
        Unreadable // could not be opened or is no show file; nothing to apply
    };
    Status status = Status::Ok;
    ShowFile show;
    int64_t damagedLine = 0; // 1-based line of the first damage (0: none)
    QString reason;          // what is wrong there, or why the file is unreadable

    bool canApply() const { return status != Status::Unreadable; }
    // The text the user is shown for a damaged or unreadable file (empty when Ok).
    QString message(const QString &path) const;
};

// Reads a show file from disk or from bytes.
ShowFileReadResult readShowFile(const QString &path);
ShowFileReadResult parseShowFile(const QByteArray &bytes);

// The bytes of a show file for these groups and scenes.
QByteArray encodeShowFile(const DMXname &fixtures, const Scenes &scenes);

// Writes the show through a temporary file renamed over path; false and
// error on failure, the old file then stays as it was.
bool writeShowFile(const QString &path, const DMXname &fixtures, const Scenes &scenes, QString *error = nullptr);

} // namespace showdeck
