#pragma once

#include "listitem.h"

#include <QWidget>

#include <cstdint>
#include <vector>

namespace platform {

class ImageList;

// The list view in its report look without headings: columns of set widths
// and alignment, one line per item (small icon and text in the first
// column, sub-items in the others). Items count from 1. It keeps the
// selected item and the first visible one; the wheel and the arrows of its
// scroll column move the view. Painted by itself, with no child widgets,
// so that hundreds of lists stay light. Where it takes the keyboard
// (keyboardfocus.h) the arrow keys, Home and End move the selection.
class ListView : public QWidget
{
    Q_OBJECT

public:
    struct Column
    {
        int width = 0; // pixels
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit ListView(QWidget *parent = nullptr);

    void setSmallIcons(const ImageList *list);
    const ImageList *smallIcons() const { return m_icons; }

    void clearColumns();
    void addColumn(int width, Qt::Alignment alignment = Qt::AlignLeft);
    const std::vector<Column> &columns() const { return m_columns; }

    int count() const { return int(m_items.size()); }
    // Item i (1-based); nullptr outside.
    ListItem *item(int index);
    const ListItem *item(int index) const;
    // A number that stays with the item while it lives (0 outside).
    uint64_t itemId(int index) const;
    // Index of the item with that number, 0 when it is gone.
    int indexOfId(uint64_t id) const;

    // Appends an item; returns its index.
    int add(const ListItem &item);
    void remove(int index);
    void clear();

    // 0 when none.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    int firstVisibleIndex() const { return m_items.empty() ? 0 : m_first; }
    // Scrolls so that item index is the first one visible (as far as the
    // items reach).
    void setFirstVisibleIndex(int index);
    int visibleLines() const;

    static constexpr int LineHeight = 16;
    static constexpr int ScrollColumn = 12;

signals:
    void ItemClick(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry
    {
        ListItem item;
        uint64_t id;
    };
    bool scrolls() const;
    void clampFirst();

    const ImageList *m_icons = nullptr;
    std::vector<Column> m_columns;
    std::vector<Entry> m_items;
    uint64_t m_nextId = 1;
    int m_selected = 0;
    int m_first = 1;
};

} // namespace platform
