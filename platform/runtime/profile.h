#pragma once

// A profile (ini) file with the semantics of the Windows profile functions:
// sections and keys match without regard to letter case, values are trimmed
// (and lose enclosing quotes) on reading, a write updates the key in place or
// appends the key or its section and reaches the disk at once, and every
// other line (unknown sections, keys, comments) survives. Windows-1252, CR LF.

#include <QString>
#include <QStringList>

#include <optional>

namespace rt {

class ProfileFile
{
public:
    // The name is expanded against the current directory now; the object
    // keeps that full path for its whole life.
    explicit ProfileFile(const QString &fileName);

    QString path() const { return m_path; }

    // The value of key in section, or nullopt when the file, section or key
    // is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, "$7F" or "0x7F" (32-bit); anything else (also "12abc" or an
    // empty value) gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // An integer; any non-zero value is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    bool sectionExists(const QString &section) const;

    // Writes return false when the file cannot be written (also when it is
    // marked read-only); error() then names the reason, path() the file.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    QString error() const { return m_error; }

    // Parses an integer the way the profile reads it.
    static std::optional<int> parseInteger(const QString &text);

private:
    QStringList lines(bool *ok = nullptr) const;

    QString m_path;
    QString m_error;
};

// The value of key in section of the given profile lines.
std::optional<QString> lineValue(const QStringList &lines, const QString &section, const QString &key);

// One read, many edits, one write: the file is loaded whole when the edit is
// made, keys are read and set in memory with the rules of ProfileFile, and
// commit() replaces the file at once (a failed commit leaves it as it was).
// A file that does not exist or cannot be read starts empty.
class ProfileEdit
{
public:
    explicit ProfileEdit(const QString &fileName);

    QString path() const { return m_path; }
    std::optional<QString> value(const QString &section, const QString &key) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    bool commit(QString *error = nullptr);

private:
    QString m_path;
    QStringList m_lines;
};

} // namespace rt
