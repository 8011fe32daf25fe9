/*
 * Paints the fixture names onto the strip's content widget by filtering its events. A paint event
 * widens each label in view to its slot, fits the text with layoutName and draws it there; a
 * tooltip event searches the same slots for the name to show in full. The label list is fetched
 * anew through the callback each time, so labels added later need no registration.
 */
#include "patch/fixturenames.h"

#include "patch/stripgeometry.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace fixturenames {

namespace {

// Neighbouring fixtures' icons lie this far apart: a slot takes nearly half
// of it on each side, leaving a pixel between two slots.
int slotMargin()
{
    // Rounded down: a gap of 9 pixels gives 3 on each side. The lower bound matters for a gap of
    // 0, where -1 would make the slot narrower than its label.
    return std::max(0, (strip::px(strip::gapBefore(strip::Part::Image1, true)) - 2) / 2);
}

// The smallest size a name is drawn at before it is shortened: still the
// size of the channels' numbers and readouts, or larger.
constexpr double SmallestShare = 0.85;

} // namespace

QRect slot(const QRect &label)
{
    const int m = slotMargin();
    QRect r = label.adjusted(-m, 0, m, 0);
    // Only the left edge moves, so a slot reaching past the content's edge is cut there and not
    // shifted towards its neighbour.
    r.setLeft(std::max(0, r.left()));
    return r;
}

NameLayout layoutName(const QString &name, const QRect &slot, const QFont &font)
{
    NameLayout l;
    l.font = font;
    l.text = name;
    l.flags = Qt::AlignHCenter | Qt::AlignVCenter;
    if (QFontMetrics(font).horizontalAdvance(name) <= slot.width())
        return l;
    QFont smaller = font;
    // A font's size is set in points or in pixels, and Qt answers -1 for the other, so the unit in
    // use is the one scaled: 10 points become 8.5.
    if (font.pointSizeF() > 0)
        smaller.setPointSizeF(font.pointSizeF() * SmallestShare);
    else if (font.pixelSize() > 0)
        smaller.setPixelSize(std::max(1, int(font.pixelSize() * SmallestShare)));
    l.font = smaller;
    const QFontMetrics small(smaller);
    if (small.horizontalAdvance(name) <= slot.width())
        return l;
    l.text = small.elidedText(name, Qt::ElideRight, slot.width());
    l.flags = Qt::AlignLeft | Qt::AlignVCenter;
    return l;
}

NamePainter::NamePainter(QObject *owner, QWidget *content, std::function<const std::vector<QLabel *> &()> labels)
    : QObject(owner)
    , m_content(content)
    , m_labels(std::move(labels))
{
    content->installEventFilter(this);
}

void NamePainter::changed(const QRect &before, const QRect &after)
{
    if (!m_content)
        return;
    // A slot reaches beyond its label's rectangle, so repainting that rectangle alone would leave
    // the ends of the old name behind.
    m_content->update(slot(before));
    m_content->update(slot(after));
}

const QLabel *NamePainter::labelAt(const QPoint &pos) const
{
    for (const QLabel *label : m_labels())
        if (label->parentWidget() == m_content && !label->isHidden() && slot(label->geometry()).contains(pos))
            return label;
    return nullptr;
}

bool NamePainter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_content || watched != m_content)
        return QObject::eventFilter(watched, event);
    // Drawn before the content handles the event itself, which still reaches it through the return
    // at the end.
    if (event->type() == QEvent::Paint) {
        const QRect dirty = static_cast<QPaintEvent *>(event)->rect();
        QPainter p(m_content);
        for (const QLabel *label : m_labels()) {
            if (label->parentWidget() != m_content || label->isHidden() || label->text().isEmpty())
                continue;
            const QRect room = slot(label->geometry());
            if (!room.intersects(dirty))
                continue;
            const NameLayout l = layoutName(label->text(), room, label->font());
            p.setFont(l.font);
            p.setPen(Qt::white);
            p.drawText(room, l.flags, l.text);
        }
    } else if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const QLabel *label = labelAt(help->pos())) {
            QToolTip::showText(help->globalPos(), label->text(), m_content, slot(label->geometry()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fixturenames
