#include "maskedit.h"

namespace platform {

namespace {

// The mask in the line edit's own syntax: "#" an optional digit, every
// other character escaped so it stands as it is.
QString lineEditMask(const QString &mask, QChar prompt)
{
    QString out;
    for (const QChar c : mask) {
        if (c == QLatin1Char('#'))
            out += QLatin1Char('0');
        else
            out += QLatin1Char('\\') + c;
    }
    return out + QLatin1Char(';') + prompt;
}

} // namespace

MaskEdit::MaskEdit(const QString &mask, QChar prompt, QWidget *parent)
    : QLineEdit(parent)
    , m_mask(mask)
{
    setInputMask(lineEditMask(mask, prompt));
}

void MaskEdit::setText(const QString &text)
{
    QLineEdit::setText(text);
}

} // namespace platform
