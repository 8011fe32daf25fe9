/*
 * Paints a plain one-line text character by character from layouts kept per UTF-16 unit, and
 * leaves any other text to QLabel. Painting fills the store as new characters turn up, and a font
 * change empties it, since both layout and advance depend on the font.
 */
#include "playback/figurelabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

bool FigureLabel::drawsByCharacter() const
{
    const QString shown = text();
    if (shown.isEmpty() || !pixmap().isNull() || wordWrap() || frameWidth() != 0 || margin() != 0 ||
        indent() > 0 || !isEnabled() || textFormat() == Qt::RichText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown)))
        return false;
    // Half a surrogate pair cannot be drawn alone, and a label may take an ampersand as a shortcut
    // mark.
    for (QChar c : shown)
        if (c.isSurrogate() || c.category() == QChar::Separator_Line || c == u'\n' || c == u'\r' || c == u'\t' ||
            c == u'&')
            return false;
    return true;
}

// The reference outlives later insertions, as map elements do not move, but not the clearing on a
// font change.
const FigureLabel::Character &FigureLabel::character(QChar c)
{
    auto it = m_characters.find(c.unicode());
    if (it == m_characters.end()) {
        Character laid{QStaticText(QString(c)), QFontMetricsF(font()).horizontalAdvance(c)};
        laid.text.setTextFormat(Qt::PlainText);
        laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
        // Laid out for the same font and an unscaled painter, as paintEvent draws it; otherwise
        // the first draw would lay it out again.
        laid.text.prepare(QTransform(), font());
        it = m_characters.emplace(c.unicode(), std::move(laid)).first;
    }
    return it->second;
}

void FigureLabel::paintEvent(QPaintEvent *event)
{
    if (!drawsByCharacter()) {
        QLabel::paintEvent(event);
        return;
    }
    const QString shown = text();
    // The full width is needed before the first character can be placed for right or centred
    // alignment.
    qreal width = 0;
    for (QChar c : shown)
        width += character(c).advance;
    const QRectF within = contentsRect();
    // Swaps left and right for a right-to-left layout, so the tests below see the side really
    // meant.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    qreal x = within.left();
    if (align & Qt::AlignRight)
        x = within.left() + within.width() - width;
    else if (align & Qt::AlignHCenter)
        x = within.left() + (within.width() - width) / 2;
    // One line's height, as a label centres its text.
    const QFontMetricsF metrics(font());
    // drawStaticText takes the top left corner, not the baseline, so y is the top of the line:
    // height 20 within 26 starts 3 down.
    const qreal height = metrics.ascent() + metrics.descent();
    qreal y = within.top();
    if (align & Qt::AlignBottom)
        y = within.top() + within.height() - height;
    else if (align & Qt::AlignVCenter)
        y = within.top() + (within.height() - height) / 2;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    for (QChar c : shown) {
        const Character &laid = character(c);
        painter.drawStaticText(QPointF(x, y), laid.text);
        x += laid.advance;
    }
}

void FigureLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_characters.clear();
    QLabel::changeEvent(event);
}
