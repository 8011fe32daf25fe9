#pragma once

// Text files as the original programs kept them: Windows-1252, lines ended
// by CR LF on writing, by CR LF, LF or CR (or the end of the file) on reading.
// Whole-file writes go to a temporary file that replaces the target only when
// everything was written, so a failed save leaves the old file intact.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

namespace rt {

// The whole file decoded from Windows-1252, or nullopt (error set) when it
// cannot be read.
std::optional<QString> readTextFile(const QString &path, QString *error = nullptr);

// The lines of a file. A final line end does not add an empty line.
std::optional<QStringList> readLines(const QString &path, QString *error = nullptr);

// Splits decoded text into lines by the rules above.
QStringList splitLines(const QString &text);

// Writes bytes through a temporary file renamed over path. Returns false and
// sets error (which names the path) when anything fails; the old file then
// stays as it was.
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error = nullptr);

// Writes text encoded as Windows-1252, as it stands.
bool writeTextFile(const QString &path, const QString &text, QString *error = nullptr);

// Writes every line followed by CR LF.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr);

// A file kept open and written line by line (the recorder's autosave):
// every line reaches the file at once, and every failed write is reported.
// A write that fails leaves nothing of itself: the file keeps whole lines.
class LineWriter
{
public:
    LineWriter() = default;
    ~LineWriter();
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    // Opens path, emptied or (append) kept; false and error() on failure.
    bool open(const QString &path, bool append = false);
    bool isOpen() const;
    // Writes text and CR LF; false and error() when the write fails.
    bool writeLine(const QString &text);
    // Writes text as it stands, without a line end.
    bool write(const QString &text);
    // Closes the file; false when the last data could not be written.
    bool close();
    QString error() const { return m_error; }
    // The last failure's reason alone, in the system's words.
    QString reason() const { return m_reason; }
    QString path() const { return m_file.fileName(); }

private:
    bool writeBytes(const QByteArray &bytes);

    QFile m_file;
    QString m_error;
    QString m_reason;
};

} // namespace rt
