/*
 * Hands out the held lines one by one from m_next. The number readers take their line through
 * text(), so a line that fails to parse is used up all the same, and nullopt can mean either that
 * or the end.
 */
#include "library/linecursor.h"

#include "runtime/numbers.h"

#include <cmath>

std::optional<QString> LineCursor::text()
{
    if (atEnd())
        return std::nullopt;
    return m_lines[m_next++];
}

bool LineCursor::skip(qsizetype count)
{
    // All or nothing: a count beyond the remaining lines leaves the position unmoved.
    if (count < 0 || count > remaining())
        return false;
    m_next += count;
    return true;
}

std::optional<int16_t> LineCursor::wholeNumber()
{
    const auto t = text();
    if (!t)
        return std::nullopt;
    return rt::wholeNumber(t->toLatin1().toStdString());
}

std::optional<int16_t> LineCursor::wholeNumberDown()
{
    const auto t = text();
    if (!t)
        return std::nullopt;
    const auto v = rt::parseNumber(t->toLatin1().toStdString());
    if (!v)
        return std::nullopt;
    return rt::floorTo<int16_t>(*v);
}

std::optional<int> LineCursor::leadingNumber()
{
    const auto t = text();
    if (!t)
        return std::nullopt;
    const double v = rt::val(t->toLatin1().toStdString());
    if (!std::isfinite(v))
        return std::nullopt;
    return rt::roundTo<int>(v);
}

bool LineCursor::onlyBlankLinesLeft() const
{
    return firstContentLine() == 0;
}

int LineCursor::firstContentLine() const
{
    // Lines are numbered from 1 in the result, which leaves 0 free to mean none.
    for (qsizetype i = m_next; i < m_lines.size(); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            return int(i) + 1;
    return 0;
}
