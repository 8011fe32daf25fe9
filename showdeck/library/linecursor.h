#pragma once

// Reads the lines of a fixture file one value at a time. Every read says
// whether the line was there and usable, so a reader stops at the first
// missing or unusable line instead of running past the end.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class LineCursor
{
public:
    explicit LineCursor(const QStringList &lines)
        : m_lines(lines)
    {}

    bool atEnd() const { return m_next >= m_lines.size(); }
    // 1-based number of the line the next read takes.
    int lineNumber() const { return int(m_next) + 1; }
    qsizetype remaining() const { return m_lines.size() - m_next; }

    std::optional<QString> text();
    bool skip(qsizetype count = 1);
    // The whole line as a number, a fraction rounded halves to even.
    std::optional<int16_t> wholeNumber();
    // The whole line as a number, rounded down.
    std::optional<int16_t> wholeNumberDown();
    // The leading number of the line (text without one reads as 0),
    // rounded halves to even.
    std::optional<int> leadingNumber();

    // True when nothing but blank lines follows.
    bool onlyBlankLinesLeft() const;
    // 1-based number of the first line that is not blank, 0 when none.
    int firstContentLine() const;

private:
    const QStringList &m_lines;
    qsizetype m_next = 0;
};
