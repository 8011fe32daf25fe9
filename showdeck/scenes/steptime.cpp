/*
 * Reads and rewrites step time texts by character position: minutes at 0, seconds at 3, tenths at
 * 6. The separators in the text are not checked; spinStepTime writes them anew between the three
 * fields.
 */
#include "scenes/steptime.h"

namespace showdeck {

SpinnerRange timeFieldRange(TimeField field)
{
    switch (field) {
    case TimeField::Minutes:
        return {0, 60};
    case TimeField::Seconds:
        return {0, 59};
    case TimeField::Tenths:
        break;
    }
    return {0, 9};
}

namespace {

// A field's characters, by position; a text shorter than the form gives a
// shorter field.
QString fieldText(const QString &text, TimeField field)
{
    switch (field) {
    case TimeField::Minutes:
        return text.mid(0, 2);
    case TimeField::Seconds:
        return text.mid(3, 2);
    case TimeField::Tenths:
        break;
    }
    return text.mid(6, 1);
}

} // namespace

// Joins whatever digits the field holds, wherever they stand: the seconds of "00:3_.5" read as 3,
// not 30, and those of "00:_3.5" read as 3 too.
int stepTimeField(const QString &text, TimeField field)
{
    int value = 0;
    for (const QChar c : fieldText(text, field))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = value * 10 + (c.unicode() - '0');
    return value;
}

QString spinStepTime(const QString &text, TimeField field, int value)
{
    QString minutes = fieldText(text, TimeField::Minutes);
    QString seconds = fieldText(text, TimeField::Seconds);
    QString tenths = fieldText(text, TimeField::Tenths);
    // The sign goes in front of the padded digits, so -5 at width 2 becomes "-05". Widening to 64
    // bits lets the lowest int be negated without overflow.
    const auto digits = [value](int width) {
        const QString v = QString::number(value < 0 ? -static_cast<int64_t>(value) : value).rightJustified(width, '0');
        return value < 0 ? QLatin1Char('-') + v : v;
    };
    switch (field) {
    case TimeField::Minutes:
        minutes = digits(2);
        break;
    case TimeField::Seconds:
        seconds = digits(2);
        break;
    case TimeField::Tenths:
        tenths = digits(1);
        break;
    }
    // A field kept from the text is padded only when it is a plain number.
    const auto keep = [](QString &f, int width) {
        // An empty field does not count as a number and stays empty: an empty text with seconds
        // set to 7 gives ":07.", while the text "5" keeps its minutes as "05".
        bool digitsOnly = !f.isEmpty();
        for (const QChar c : f)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digitsOnly)
            f = f.rightJustified(width, QLatin1Char('0'));
    };
    if (field != TimeField::Minutes)
        keep(minutes, 2);
    if (field != TimeField::Seconds)
        keep(seconds, 2);
    return minutes + QLatin1Char(':') + seconds + QLatin1Char('.') + tenths;
}

} // namespace showdeck
