/*
 * Shows a message in a fixed number of lines and draws it itself instead of leaving that to
 * QLabel. linesFor does the work: it wraps the text for a given width and elides what is left on
 * the last line. Painting, the cut test and the tool tip build on its result at the label's
 * present width, so they agree on what is seen.
 */
#include "controls/statuslabel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace platform {

namespace {

// The room of a few characters: enough to show that there is a message.
constexpr int kLeastChars = 4;

QString oneParagraph(QString text)
{
    // Messages made for message boxes break their lines with CR.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Runs after the CR LF pairs have become one break, or each pair would give two. QTextLayout
    // breaks a line at the line separator, not at a plain newline.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

StatusLabel::StatusLabel(QWidget *parent, int lines)
    : QLabel(parent)
    , m_lines(std::max(1, lines))
{
    // Plain text keeps a message with angle brackets from being read as markup. With QLabel's own
    // wrapping off, the height does not depend on the width, and the Ignored policy makes layouts
    // disregard the width hint.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize StatusLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int frame = 2 * (frameWidth() + margin());
    return QSize(fontMetrics().averageCharWidth() * kLeastChars + m.left() + m.right() + frame,
                 fontMetrics().lineSpacing() * m_lines + m.top() + m.bottom() + frame);
}

QSize StatusLabel::sizeHint() const
{
    return minimumSizeHint();
}

QStringList StatusLabel::linesFor(int width) const
{
    const QString text = oneParagraph(QLabel::text());
    // No text means no lines at all, not one empty line.
    if (text.isEmpty())
        return {};
    width = std::max(1, width);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    int cutAt = -1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Only the last permitted line is left, so everything from here on goes into it. With
        // three lines, two are taken as wrapped and the third gets the rest; with one line this
        // holds at once and the whole text is elided.
        if (lines.size() == m_lines - 1) {
            cutAt = line.textStart();
            break;
        }
        // The separator counts as part of the line it ends, and drawn it could show as a stray
        // character.
        lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
    }
    layout.endLayout();
    if (cutAt >= 0) {
        // The last line takes the rest, cut to fit.
        QString rest = text.mid(cutAt);
        // Breaks within the rest become spaces, as it has to fit on a single line. elidedText
        // returns it unchanged when it does.
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        lines << fontMetrics().elidedText(rest.trimmed(), Qt::ElideRight, width);
    }
    return lines;
}

QStringList StatusLabel::shownLines() const
{
    return linesFor(contentsRect().width() - 2 * margin());
}

bool StatusLabel::isCut() const
{
    // Both sides are brought to single spaces first, because wrapping trims the blanks at line
    // ends. What then differs is mainly the ellipsis in place of lost text.
    const QString whole = oneParagraph(QLabel::text()).replace(QChar::LineSeparator, QLatin1Char(' ')).simplified();
    return shownLines().join(QLatin1Char(' ')).simplified() != whole;
}

bool StatusLabel::event(QEvent *event)
{
    // The whole text where it shows cut; no tip where it shows whole.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (isCut())
            QToolTip::showText(help->globalPos(), QLabel::text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void StatusLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption option;
    option.initFrom(this);
    drawFrame(&p);
    // The same width as in shownLines; if one changes, the other must too, or lines wrap for a
    // room they are not drawn in.
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int step = fontMetrics().lineSpacing();
    int top = room.top();
    for (const QString &line : shownLines()) {
        // Only the horizontal part of the alignment is used: lines stack from the top, each
        // centred in its own row.
        style()->drawItemText(&p, QRect(room.left(), top, room.width(), step), int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                              option.palette, isEnabled(), line, foregroundRole());
        top += step;
    }
}

} // namespace platform
