/*
 * Keeps a list of one-based items and draws it on the widget itself, turning keys, clicks and
 * wheel turns into selection and scrolling. Selection and first visible line are plain indexes, so
 * whatever shortens the list or resizes the widget has to correct them before the next paint.
 * Painting walks down from the first visible item and places the columns left to right. User input
 * goes through the same setters as code does, but only a key or a click on an item emits
 * ItemClick; the setters emit nothing.
 */
#include "listview.h"

#include "imagelist.h"
#include "keyboardfocus.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace platform {

ListView::ListView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

void ListView::setSmallIcons(const ImageList *list)
{
    // Only the pointer is kept, and each paint reads through it, so the list must outlive this use
    // or be replaced here first.
    m_icons = list;
    update();
}

void ListView::clearColumns()
{
    m_columns.clear();
    update();
}

void ListView::addColumn(int width, Qt::Alignment alignment)
{
    // Painting takes column c from sub-item c, and an item has five of them, so six columns are
    // the most an item can fill.
    m_columns.push_back({std::max(width, 0), alignment});
    update();
}

ListItem *ListView::item(int index)
{
    // The pointer leads into the vector: adding or removing items can make it stale. Keep the id
    // from itemId() instead for longer use.
    return index >= 1 && index <= count() ? &m_items[size_t(index - 1)].item : nullptr;
}

const ListItem *ListView::item(int index) const
{
    return index >= 1 && index <= count() ? &m_items[size_t(index - 1)].item : nullptr;
}

uint64_t ListView::itemId(int index) const
{
    return index >= 1 && index <= count() ? m_items[size_t(index - 1)].id : 0;
}

int ListView::indexOfId(uint64_t id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return int(i) + 1;
    return 0;
}

int ListView::add(const ListItem &item)
{
    // Ids start at 1 and are not reused, even after clear(), so 0 can mean "no item" and an old id
    // never finds a newer item.
    m_items.push_back({item, m_nextId++});
    update();
    return count();
}

void ListView::remove(int index)
{
    if (index < 1 || index > count())
        return;
    m_items.erase(m_items.begin() + (index - 1));
    // The selection stays with its item: with 5 selected, removing 2 leaves 4 selected, and
    // removing 5 leaves none.
    if (m_selected == index)
        m_selected = 0;
    else if (m_selected > index)
        --m_selected;
    clampFirst();
    update();
}

void ListView::clear()
{
    m_items.clear();
    m_selected = 0;
    m_first = 1;
    update();
}

void ListView::setSelectedIndex(int index)
{
    m_selected = index >= 1 && index <= count() ? index : 0;
    update();
}

void ListView::setFirstVisibleIndex(int index)
{
    m_first = index;
    clampFirst();
    update();
}

int ListView::visibleLines() const
{
    // Whole lines only: a height of 100 gives 6.
    return std::max(1, height() / LineHeight);
}

bool ListView::scrolls() const
{
    return count() > visibleLines();
}

void ListView::clampFirst()
{
    // Stops where the last item fills the bottom line: 20 items on 6 lines give at most 15. The
    // inner max keeps the upper bound at 1 for a short or empty list.
    m_first = std::clamp(m_first, 1, std::max(1, count() - visibleLines() + 1));
}

void ListView::resizeEvent(QResizeEvent *)
{
    clampFirst();
}

bool ListView::event(QEvent *event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange)
        offerKeyboard(*this);
    // The focus mark comes and goes with the focus.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::event(event);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    int to = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        // With nothing selected (0), Up and Down both lead to item 1.
        to = std::max(1, m_selected - 1);
        break;
    case Qt::Key_Down:
        to = m_selected + 1;
        break;
    case Qt::Key_Home:
        to = 1;
        break;
    case Qt::Key_End:
        to = count();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when there is no item to go to, so Down on the last item does not pass to the
    // parent.
    event->accept();
    if (!item(to))
        return;
    // Chosen as a click chooses, and brought into view.
    setSelectedIndex(to);
    if (to < m_first)
        setFirstVisibleIndex(to);
    else if (to >= m_first + visibleLines())
        setFirstVisibleIndex(to - visibleLines() + 1);
    // Sent last, so a handler finds selection and scrolling already settled.
    emit ItemClick(to);
}

void ListView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    const int textRight = scrolls() ? r.width() - ScrollColumn : r.width();
    p.setClipRect(0, 0, textRight, r.height());
    // One line more than fits whole, for the item cut off at the bottom edge.
    const int lines = visibleLines() + 1;
    for (int line = 0; line < lines; ++line) {
        const int index = m_first + line;
        const ListItem *it = item(index);
        if (!it)
            break;
        const int top = line * LineHeight;
        if (index == m_selected)
            p.fillRect(0, top, textRight, LineHeight, palette().color(QPalette::Highlight));
        p.setPen(index == m_selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        int x = 0;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const Column &col = m_columns[c];
            QRect cell(x, top, col.width, LineHeight);
            // Advanced before the narrow-column check, so a skipped column still takes its width.
            x += col.width;
            if (col.width < 4)
                continue;
            QString text;
            if (c == 0) {
                const QImage icon = m_icons ? m_icons->picture(it->smallIcon) : QImage();
                if (!icon.isNull()) {
                    p.drawImage(QRect(cell.left() + 1, top, LineHeight, LineHeight), icon);
                    cell.setLeft(cell.left() + LineHeight + 3);
                }
                text = it->text;
            } else {
                text = it->sub(int(c)).text;
            }
            p.drawText(cell.adjusted(2, 0, -2, 0), int(col.alignment | Qt::AlignVCenter), text);
        }
    }
    p.setClipping(false);
    if (scrolls()) {
        // The scroll column: an arrow up in the top half, down in the bottom.
        const QRect col(textRight, 0, ScrollColumn, r.height());
        p.fillRect(col, QColor(222, 222, 222));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90));
        const int cx = col.center().x();
        const int h = r.height() / 2;
        p.drawPolygon(QPolygon({QPoint(cx - 3, h / 2 + 2), QPoint(cx + 3, h / 2 + 2), QPoint(cx, h / 2 - 2)}));
        p.drawPolygon(
            QPolygon({QPoint(cx - 3, h + h / 2 - 2), QPoint(cx + 3, h + h / 2 - 2), QPoint(cx, h + h / 2 + 2)}));
    }
    p.setPen(QColor(120, 120, 120));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (hasFocus())
        drawFocusMark(p, r.adjusted(1, 1, -2, -2));
}

void ListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (scrolls() && at.x() >= width() - ScrollColumn) {
        setFirstVisibleIndex(m_first + (at.y() < height() / 2 ? -1 : 1));
        return;
    }
    const int index = m_first + at.y() / LineHeight;
    if (item(index)) {
        setSelectedIndex(index);
        emit ItemClick(index);
    }
}

void ListView::wheelEvent(QWheelEvent *event)
{
    // A list with nothing to scroll leaves the wheel to the panel around it.
    const int steps = event->angleDelta().y() / 120;
    if (!scrolls() || steps == 0) {
        event->ignore();
        return;
    }
    setFirstVisibleIndex(m_first - steps);
    event->accept();
}

} // namespace platform
