/*
 * Reads and changes keys in ini files held as plain lists of lines. ProfileFile loads the file
 * again for each read and rewrites it whole for each write, so it keeps no lines between calls.
 * ProfileEdit loads once, works on its own copy and writes only in commit(), so it sees nothing
 * that reaches the file in the meantime. Both look keys up through lineValue and change them
 * through setLineValue, which keeps their matching rules the same.
 */
#include "profile.h"

#include "textfile.h"

#include <QDir>
#include <QFileInfo>

namespace rt {

namespace {

// The section name of a "[name]" line, or nullopt for other lines.
std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    // Text after the bracket is ignored, so "[Main] x" gives "Main", and without a closing bracket
    // the rest of the line is the name. "[]" gives an empty name, not nullopt, so it still ends
    // the section before it.
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". A line such as
// ";size=1" yields the key ";size", which does not match "size", so a disabled key is neither read
// nor replaced.
bool splitKey(const QString &line, QString &key, QString &value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

QString unquote(const QString &v)
{
    // Strips one matching pair only; a lone quote or a mixed pair stays. The value was trimmed
    // before, so blanks inside the quotes survive.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// Index of the section's header line, or -1.
qsizetype findSection(const QStringList &lines, const QString &section)
{
    // The first matching header wins; a later section of the same name is not searched.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (name && name->compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Replaces the key's value in its section, or adds the key (after the
// section's last non-empty line) or the section at the end.
void setLineValue(QStringList &all, const QString &section, const QString &key, const QString &value)
{
    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    const qsizetype start = findSection(all, wantedSection);
    if (start < 0) {
        all.append(QStringLiteral("[%1]").arg(wantedSection));
        all.append(wantedKey + QLatin1Char('=') + value);
    } else {
        // Where a new key would go: behind the last non-empty line, comments included, so blank
        // lines before the next header stay below it. For "[A]", "x=1", "", "[B]" the new line is
        // inserted at index 2, right after "x=1".
        qsizetype insertAt = start + 1;
        bool replaced = false;
        for (qsizetype i = start + 1; i < all.size(); ++i) {
            // Tested before insertAt moves; otherwise the next header would count as a line of
            // this section and the new key would land beneath it.
            if (sectionName(all[i]))
                break;
            if (!all[i].trimmed().isEmpty())
                insertAt = i + 1;
            QString k, v;
            if (splitKey(all[i], k, v) && k.compare(wantedKey, Qt::CaseInsensitive) == 0) {
                // Keeps the file's own spelling of the key, but drops blanks around the equals
                // sign and any quotes around the old value. Stopping at the first match agrees
                // with lineValue, which also reads the first of duplicate keys.
                all[i] = k + QLatin1Char('=') + value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            all.insert(insertAt, wantedKey + QLatin1Char('=') + value);
    }
}

} // namespace

ProfileFile::ProfileFile(const QString &fileName)
    : m_path(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()))
{}

QStringList ProfileFile::lines(bool *ok) const
{
    const auto read = readLines(m_path);
    // Tells an unreadable file from an empty one. Reads treat both as having no keys, but
    // writeString must stop, or it would replace the file with the new key alone.
    if (ok)
        *ok = read.has_value();
    return read.value_or(QStringList());
}

std::optional<QString> ProfileFile::value(const QString &section, const QString &key) const
{
    return lineValue(lines(), section, key);
}

std::optional<QString> lineValue(const QStringList &all, const QString &section, const QString &key)
{
    const qsizetype start = findSection(all, section);
    if (start < 0)
        return std::nullopt;
    const QString wanted = key.trimmed();
    for (qsizetype i = start + 1; i < all.size(); ++i) {
        if (sectionName(all[i]))
            break;
        QString k, v;
        if (splitKey(all[i], k, v) && k.compare(wanted, Qt::CaseInsensitive) == 0)
            return unquote(v);
    }
    return std::nullopt;
}

bool ProfileFile::sectionExists(const QString &section) const
{
    return findSection(lines(), section) >= 0;
}

QString ProfileFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    // The default stands in only for a missing key; "name=" yields an empty string.
    return value(section, key).value_or(defaultValue);
}

std::optional<int> ProfileFile::parseInteger(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        // The sign comes before the base prefix, so "-$10" is -16.
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // Hexadecimal covers the full 32 bits (so $FFFFFFFF is -1); decimal
    // must stay within the signed range.
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const auto v = static_cast<int>(static_cast<unsigned int>(magnitude));
        // Negated as unsigned because the smallest int has no positive counterpart: "-$80000000"
        // stays -2147483648 instead of overflowing. "-$FFFFFFFF" gives 1.
        return negative ? static_cast<int>(0u - static_cast<unsigned int>(v)) : v;
    }
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    if (magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return std::nullopt;
    return static_cast<int>(negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude));
}

int ProfileFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const auto v = value(section, key);
    if (!v)
        return defaultValue;
    return parseInteger(*v).value_or(defaultValue);
}

bool ProfileFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Words are not understood: "true" is no integer and gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_error.clear();
    const QFileInfo info(m_path);
    // A read-only file refuses writes even to an administrator, as on Windows.
    if (info.exists() && !(QFile::permissions(m_path) & QFileDevice::WriteOwner)) {
        m_error = QStringLiteral("%1 is read-only").arg(m_path);
        return false;
    }
    bool readOk = true;
    // A missing file is no error here; it starts as an empty list and is created by the write.
    QStringList all = info.exists() ? lines(&readOk) : QStringList();
    if (!readOk) {
        m_error = QStringLiteral("%1 cannot be read").arg(m_path);
        return false;
    }
    setLineValue(all, section, key, value);
    return writeLines(m_path, all, &m_error);
}

bool ProfileFile::writeInteger(const QString &section, const QString &key, int value)
{
    // Writes decimal, so a value that stood as "$7F" becomes "127" when set again.
    return writeString(section, key, QString::number(value));
}

bool ProfileFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace rt

namespace rt {

ProfileEdit::ProfileEdit(const QString &fileName)
    : m_path(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()))
{
    m_lines = readLines(m_path).value_or(QStringList());
}

std::optional<QString> ProfileEdit::value(const QString &section, const QString &key) const
{
    return lineValue(m_lines, section, key);
}

int ProfileEdit::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const auto v = value(section, key);
    return v ? ProfileFile::parseInteger(*v).value_or(defaultValue) : defaultValue;
}

bool ProfileEdit::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileEdit::setValue(const QString &section, const QString &key, const QString &value)
{
    // Changes memory only: later reads through this object see the new value, but without commit()
    // it never reaches the file.
    setLineValue(m_lines, section, key, value);
}

bool ProfileEdit::commit(QString *error)
{
    if (QFileInfo::exists(m_path) && !(QFile::permissions(m_path) & QFileDevice::WriteOwner)) {
        if (error)
            *error = QStringLiteral("%1 is read-only").arg(m_path);
        return false;
    }
    return writeLines(m_path, m_lines, error);
}

} // namespace rt
