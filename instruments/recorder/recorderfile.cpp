#include "recorderfile.h"

#include "runtime/cp1252.h"

#include <QFile>

#include <algorithm>

namespace recfile {

namespace {

// Reads a file line by line (CR LF, LF or CR ends a line), so that paging
// through a long autosave file never holds it whole. Lines are split in its
// own buffer: skipping a million lines decodes none of them.
class LineReader
{
public:
    explicit LineReader(const QString &path)
        : m_file(path)
    {
        m_open = m_file.open(QIODevice::ReadOnly);
    }
    bool isOpen() const { return m_open; }
    bool atEnd() { return m_pos >= m_buf.size() && (m_eof || m_file.atEnd()); }
    int lineNumber() const { return m_number; }

    // The next line, nullopt at the end of the file.
    std::optional<QString> next()
    {
        QByteArray line;
        if (!advance(&line))
            return std::nullopt;
        return rt::fromCp1252(line);
    }

    // The next line's bytes; false at the end of the file.
    bool nextBytes(QByteArray &line) { return advance(&line); }

    bool skip(qint64 count)
    {
        for (qint64 i = 0; i < count; ++i)
            if (!advance(nullptr))
                return false;
        return true;
    }

private:
    static constexpr qint64 kBlock = 1 << 16;

    // Appends the next block of the file; false at its end.
    bool fill()
    {
        if (m_eof)
            return false;
        m_buf.remove(0, m_pos);
        m_pos = 0;
        const QByteArray more = m_file.read(kBlock);
        if (more.isEmpty()) {
            m_eof = true;
            return false;
        }
        m_buf += more;
        return true;
    }

    // Moves past the next line, handing its bytes to line when given.
    bool advance(QByteArray *line)
    {
        if (!m_open)
            return false;
        qsizetype k = 0; // scanned so far, from the line's start
        for (;;) {
            const char *d = m_buf.constData() + m_pos;
            const qsizetype n = m_buf.size() - m_pos;
            while (k < n && d[k] != '\n' && d[k] != '\r')
                ++k;
            if (k < n) {
                // A CR at the buffer's end may be the first half of CR LF.
                if (d[k] == '\r' && k + 1 == n && fill())
                    continue;
                const char *e = m_buf.constData() + m_pos;
                const qsizetype size = m_buf.size() - m_pos;
                qsizetype end = k + 1;
                if (e[k] == '\r' && end < size && e[end] == '\n')
                    ++end;
                if (line)
                    *line = QByteArray(e, k);
                m_pos += end;
                ++m_number;
                return true;
            }
            if (!fill()) {
                if (n == 0)
                    return false;
                // The last line has no line end.
                if (line)
                    *line = QByteArray(m_buf.constData() + m_pos, n);
                m_pos += n;
                ++m_number;
                return true;
            }
        }
    }

    QFile m_file;
    bool m_open = false;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    int m_number = 0;
};

int storedValue(qint64 value)
{
    return 255 - int(std::clamp<qint64>(value, 0, 255));
}

// A data line: N, TAB, CH1, TAB, CH2; nullopt when it does not read.
std::optional<std::pair<int, int>> parseDataLine(const QString &line)
{
    const qsizetype first = line.indexOf(QLatin1Char('\t'));
    if (first < 0)
        return std::nullopt;
    const QString rest = line.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char('\t'));
    if (second < 0)
        return std::nullopt;
    bool ok1 = false;
    bool ok2 = false;
    const qint64 a = rest.left(second).trimmed().toLongLong(&ok1);
    const qint64 b = rest.mid(second + 1).trimmed().toLongLong(&ok2);
    if (!ok1 || !ok2)
        return std::nullopt;
    return std::pair{storedValue(a), storedValue(b)};
}

bool endsData(const QString &line)
{
    return line.size() < 3 || line.contains(QLatin1String("COM"));
}

// Reads up to a page of data lines by the first and next pages' rule: a short
// line or one holding "COM" ends the data, as does the file's end. False when
// a line did not read (the page is marked damaged).
bool readPageData(LineReader &in, Page &page, bool *endMet)
{
    page.ch1.fill(NoSample);
    page.ch2.fill(NoSample);
    *endMet = false;
    for (int k = 0; k < PageSamples; ++k) {
        const auto line = in.next();
        if (!line || endsData(*line)) {
            page.samples = k;
            *endMet = true;
            return true;
        }
        const auto values = parseDataLine(*line);
        if (!values) {
            page.status = Page::Status::Damaged;
            page.damagedLine = in.lineNumber();
            page.samples = k;
            *endMet = true;
            return false;
        }
        page.ch1[size_t(k)] = values->first;
        page.ch2[size_t(k)] = values->second;
    }
    return true;
}

std::optional<int> anyNumber(const QString &line)
{
    bool ok = false;
    const int v = line.trimmed().toInt(&ok);
    if (ok && v >= 0)
        return v;
    return std::nullopt;
}

std::optional<Page::LoadedNote> readNote(LineReader &in)
{
    QByteArray line;
    do {
        if (!in.nextBytes(line))
            return std::nullopt;
    } while (line != "COMMENT");
    const auto countLine = in.next();
    if (!countLine)
        return std::nullopt;
    const int count = numberAtHead(*countLine).value_or(0);
    if (count <= 0)
        return std::nullopt;
    Page::LoadedNote note;
    if (const auto l = in.next())
        note.x = anyNumber(*l);
    if (const auto l = in.next())
        note.y = anyNumber(*l);
    if (const auto l = in.next()) {
        if (const auto v = anyNumber(*l))
            note.transparent = *v == 1;
    }
    // The note's lines; the empty line after them is only a separator. The
    // count is never trusted beyond the file's end.
    for (int i = 0; i < count; ++i) {
        const auto l = in.next();
        if (!l)
            break;
        note.lines << *l;
    }
    return note;
}

const char *const TimeCaptions[] = {"2000s", "1000s", "500s", "200s", "100s", "50s", "20s", "10s",
                                    "5s",    "2s",    "1s",   "0.5s", "0.2s", "0.1s", "50ms", "20ms"};
const char *const VoltsCaptions[] = {"5V", "15V", "1.5V", "0.5V", "0.15V", "50mV", "5mV", "15mV"};

template <size_t N> QString lastFound(const QString &line, const char *const (&list)[N])
{
    QString found;
    for (const char *caption : list)
        if (line.contains(QLatin1String(caption)))
            found = QLatin1String(caption);
    return found;
}

QStringList commonHeaderLines(const Header &h)
{
    return {QString(),
            QStringLiteral("TIME STEP:"),
            timeStepLine(h.timeCaption),
            QString(),
            QStringLiteral("VOLTAGE STEP:"),
            QStringLiteral("CH1:  32 = ") + h.ch1Volts + (h.ch1Ac ? QStringLiteral("~") : QString()),
            QStringLiteral("CH2:  32 = ") + h.ch2Volts + (h.ch2Ac ? QStringLiteral("~") : QString()),
            QString(),
            QStringLiteral("N\tCH1\tCH2"),
            QString()};
}

} // namespace

QString timeStepLine(const QString &caption)
{
    QString spd = QStringLiteral("100");
    if (caption == QLatin1String("0.5s"))
        spd = QStringLiteral("50");
    else if (caption == QLatin1String("0.2s"))
        spd = QStringLiteral("20");
    else if (caption == QLatin1String("0.1s"))
        spd = QStringLiteral("10");
    else if (caption == QLatin1String("50ms"))
        spd = QStringLiteral("5");
    else if (caption == QLatin1String("20ms"))
        spd = QStringLiteral("2");
    return spd + QStringLiteral(" = ") + caption;
}

QStringList noteBlock(const Note &note)
{
    if (note.lines.isEmpty())
        return {};
    QStringList out{QStringLiteral("COMMENT"), QString::number(note.lines.size()), QString::number(note.x),
                    QString::number(note.y), note.transparent ? QStringLiteral("1") : QStringLiteral("0")};
    out << note.lines << QString();
    return out;
}

QString dataLine(int n, int rawCh1, int rawCh2)
{
    return QString::number(n) + QLatin1Char('\t') + QString::number(255 - rawCh1) + QLatin1Char('\t') +
           QString::number(255 - rawCh2);
}

QStringList saveDataLines(const Header &header, const int *rawCh1, const int *rawCh2, int sampleIndex,
                          const Note *note)
{
    QStringList out{QStringLiteral("START: \t") + header.startText, QStringLiteral("STOP : \t") + header.stopText};
    out << commonHeaderLines(header);
    // Only what was recorded, its last sample included. A value of 0 is a
    // reading (the lowest level), so lines of zeros would read back as one: a
    // short record ends with the empty line that ends the data for the reader.
    const int recorded = std::clamp(sampleIndex, 0, PageSamples);
    for (int i = 0; i < recorded; ++i)
        out << dataLine(i + 1, rawCh1[i], rawCh2[i]);
    if (recorded < PageSamples)
        out << QString();
    if (note)
        out << noteBlock(*note);
    return out;
}

QStringList autosaveHeaderLines(const Header &header)
{
    QStringList out{QString(), QStringLiteral("START: \t") + header.startText};
    out << commonHeaderLines(header);
    return out;
}

QStringList autosaveTrailerLines(const QString &stopText, const Note *note)
{
    QStringList out{QString(), QStringLiteral("STOP:  \t") + stopText};
    if (note)
        out << noteBlock(*note);
    return out;
}

QString timeCaptionIn(const QString &line)
{
    return lastFound(line, TimeCaptions);
}

QString voltsCaptionIn(const QString &line)
{
    return lastFound(line, VoltsCaptions);
}

std::optional<int> numberAtHead(const QString &line)
{
    if (line.isEmpty() || line[0] < QLatin1Char('1') || line[0] > QLatin1Char('9'))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : line) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 0x7fffffff)
            return std::nullopt;
    }
    return int(value);
}

namespace {

// After a page: the number at the head of the following data line, if any.
std::optional<int> followingNumber(LineReader &in)
{
    const auto line = in.next();
    if (!line || !line->contains(QLatin1Char('\t')))
        return std::nullopt;
    return numberAtHead(*line);
}

} // namespace

Page readFirstPage(const QString &path)
{
    Page page;
    {
        LineReader scan(path);
        if (!scan.isOpen()) {
            page.status = Page::Status::CannotOpen;
            return page;
        }
        const auto note = readNote(scan);
        LineReader in(path);
        QString lines[HeaderLines];
        for (QString &l : lines)
            l = in.next().value_or(QString());
        page.timeCaption = timeCaptionIn(lines[4]);
        page.ch1Volts = voltsCaptionIn(lines[7]);
        page.ch2Volts = voltsCaptionIn(lines[8]);
        if (page.timeCaption.isEmpty() || page.ch1Volts.isEmpty() || page.ch2Volts.isEmpty()) {
            page.status = Page::Status::NotValid;
            return page;
        }
        page.note = note;
        bool endMet = false;
        if (!readPageData(in, page, &endMet))
            return page;
        page.nextLine = PageSamples;
        if (!endMet) {
            if (const auto n = followingNumber(in)) {
                page.nextLine = *n;
                page.nextEnabled = true;
            }
        }
    }
    return page;
}

Page readNextPage(const QString &path, int nextLine)
{
    Page page;
    LineReader in(path);
    if (!in.isOpen()) {
        page.status = Page::Status::CannotOpen;
        return page;
    }
    page.previousEnabled = true;
    page.nextLine = nextLine;
    bool endMet = false;
    if (nextLine >= 1 && !in.skip(qint64(nextLine) + HeaderLines))
        endMet = true;
    if (endMet) {
        page.ch1.fill(NoSample);
        page.ch2.fill(NoSample);
        page.samples = 0;
    } else if (!readPageData(in, page, &endMet)) {
        return page;
    }
    const auto n = endMet ? std::nullopt : followingNumber(in);
    if (n) {
        page.nextLine = *n;
        page.nextEnabled = true;
    } else {
        page.nextLine = nextLine + PageSamples;
    }
    return page;
}

Page readPreviousPage(const QString &path, int nextLine)
{
    Page page;
    LineReader in(path);
    if (!in.isOpen()) {
        page.status = Page::Status::CannotOpen;
        return page;
    }
    page.nextLine = nextLine;
    page.ch1.fill(NoSample);
    page.ch2.fill(NoSample);
    // The page two pages before the next line.
    const qint64 skip = nextLine >= 2 * PageSamples - HeaderLines + 1 ? qint64(nextLine) - (2 * PageSamples - HeaderLines) : 0;
    bool atEnd = !in.skip(skip);
    for (int k = 0; k < PageSamples && !atEnd; ++k) {
        const auto line = in.next();
        if (!line) {
            page.samples = k;
            atEnd = true;
            break;
        }
        // Each line stands alone here.
        if (line->size() < 4 || !line->contains(QLatin1Char('\t')))
            continue;
        const auto values = parseDataLine(*line);
        if (!values) {
            page.status = Page::Status::Damaged;
            page.damagedLine = in.lineNumber();
            return page;
        }
        page.ch1[size_t(k)] = values->first;
        page.ch2[size_t(k)] = values->second;
    }
    if (!atEnd) {
        if (const auto n = followingNumber(in)) {
            page.nextLine = *n;
            page.previousEnabled = *n >= 2 * PageSamples;
            page.nextEnabled = true;
        }
    }
    return page;
}

} // namespace recfile
