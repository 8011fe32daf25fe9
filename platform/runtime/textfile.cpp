/*
 * Moves text between Windows-1252 files and QString. Whole files are read in one piece and split
 * into lines, and whole-file writes meet in writeFileAtomic, which swaps the finished file in.
 * LineWriter instead keeps one file open and sends each piece straight to it, with writeBytes
 * undoing a piece that fails. Failures come back as nullopt or false, with the text built by
 * setError.
 */
#include "textfile.h"

#include "cp1252.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace rt {

namespace {

void setError(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QFileInfo(path).absoluteFilePath(), reason);
}

} // namespace

std::optional<QString> readTextFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, path, f.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    // readAll hands back whatever it got before a failure, so without this test a partly read file
    // would pass as complete.
    if (f.error() != QFileDevice::NoError) {
        setError(error, path, f.errorString());
        return std::nullopt;
    }
    return fromCp1252(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            // CR LF is one line end, not two: "a\r\nb\n\nc" gives "a", "b", an empty line and "c".
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Adds a last line that has no line end. After "a\n" nothing is left, so the result is one
    // line; empty text gives none.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::optional<QStringList> readLines(const QString &path, QString *error)
{
    const auto text = readTextFile(path, error);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile f(path);
    // Unbuffered: with Qt's write buffer, a short write while committing
    // (a full disk) could go unnoticed and leave a truncated file in place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setError(error, path, f.errorString());
        return false;
    }
    if (f.write(data) != data.size()) {
        // Taken before cancelWriting, which sets an error text of its own.
        setError(error, path, f.errorString());
        f.cancelWriting();
        return false;
    }
    // The target is replaced only here; on the earlier returns the temporary file is discarded.
    if (!f.commit()) {
        setError(error, path, f.errorString());
        return false;
    }
    return true;
}

bool writeTextFile(const QString &path, const QString &text, QString *error)
{
    return writeFileAtomic(path, toCp1252(text), error);
}

bool writeLines(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray data;
    for (const QString &line : lines) {
        data += toCp1252(line);
        data += "\r\n";
    }
    return writeFileAtomic(path, data, error);
}

LineWriter::~LineWriter()
{
    close();
}

bool LineWriter::open(const QString &path, bool append)
{
    // QFile must be closed before it is given another name.
    close();
    m_error.clear();
    m_reason.clear();
    m_file.setFileName(path);
    // Unbuffered, so a full disk shows in the write that hits it, and the direct ::write in
    // writeBytes cannot overtake data still held by Qt.
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Unbuffered | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!m_file.open(mode)) {
        m_reason = m_file.errorString();
        setError(&m_error, path, m_reason);
        return false;
    }
    return true;
}

bool LineWriter::isOpen() const
{
    return m_file.isOpen();
}

bool LineWriter::writeBytes(const QByteArray &bytes)
{
    if (!m_file.isOpen()) {
        m_error = QStringLiteral("file not open");
        m_reason = m_error;
        return false;
    }
    // The length to return to if this write fails.
    const qint64 before = m_file.size();
    const qint64 written = m_file.write(bytes);
    if (written == bytes.size())
        return true;
    m_reason = m_file.errorString();
    if (written >= 0) {
        // A short write (the disk filled up) carries no reason: the rest,
        // tried once more, fails with the system's own.
        errno = 0;
        // Even if this second write succeeds, the call counts as failed and the cut below removes
        // both pieces.
        const ssize_t more = ::write(m_file.handle(), bytes.constData() + written, size_t(bytes.size() - written));
        if (more < 0 && errno != 0)
            m_reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    // The file never keeps part of what failed: it ends where it ended.
    if (m_file.size() > before)
        m_file.resize(before);
    setError(&m_error, m_file.fileName(), m_reason);
    return false;
}

bool LineWriter::writeLine(const QString &text)
{
    // Text and line end go in one call, so a failure takes back both.
    return writeBytes(toCp1252(text) + "\r\n");
}

bool LineWriter::write(const QString &text)
{
    return writeBytes(toCp1252(text));
}

bool LineWriter::close()
{
    // Closing twice is harmless; open() and the destructor rely on that.
    if (!m_file.isOpen())
        return true;
    // Flushed separately so that the reason can be read before the file is closed.
    const bool ok = m_file.flush();
    if (!ok) {
        m_reason = m_file.errorString();
        setError(&m_error, m_file.fileName(), m_reason);
    }
    m_file.close();
    return ok;
}

} // namespace rt
