/*
 * Fills, measures, places and shows a popup list, and hands a clicked row back to its opener.
 * open() emits DropDownOpen first, so a directly connected owner can refill the table before its
 * rows and columns are measured. A click ends in choose(), which stores the row, passes the bound
 * column's text to writeBack and then emits RowChosen. columnText() reads the stored row until
 * removeAll() forgets it.
 */
#include "dropdown.h"

#include "windowplace.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

DropDown::DropDown(int index, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_index(index)
    , m_table(new QTableWidget(this))
{
    setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_table);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Sized to its columns when it opens: it never scrolls sideways.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The popup closes before choose() runs, so writeBack and the receivers of RowChosen act with
    // the list already hidden.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int r, int) {
        hide();
        choose(r);
    });
}

void DropDown::setColumns(const QStringList &headings)
{
    m_table->setColumnCount(int(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
}

// Columns must be set first, since the loop runs over the table's columns, not the fields. With
// three columns, a text of two fields leaves the third cell empty, and a fourth field would be
// dropped.
void DropDown::addRow(const QString &tabbedText)
{
    const QStringList fields = tabbedText.split(QLatin1Char('\t'));
    const int r = m_table->rowCount();
    m_table->insertRow(r);
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->setItem(r, c, new QTableWidgetItem(c < fields.size() ? fields[c] : QString()));
}

void DropDown::removeAll()
{
    m_table->setRowCount(0);
    m_row = -1;
}

int DropDown::rowCount() const
{
    return m_table->rowCount();
}

void DropDown::hideColumn(int column)
{
    if (column >= 0 && column < m_table->columnCount())
        m_table->setColumnHidden(column, true);
}

bool DropDown::isColumnHidden(int column) const
{
    return m_table->isColumnHidden(column);
}

QString DropDown::rowText(int row, int column) const
{
    // item() is null for a cell outside the table, so a chosen row of -1 reads as empty text.
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

QString DropDown::columnText(int column) const
{
    return rowText(m_row, column);
}

void DropDown::open(const QPoint &globalPos, int width, int cellHeight)
{
    emit DropDownOpen(m_index);
    // Every row and whole headings, up to half the screen's height; only
    // beyond that does the list scroll, and then only up and down.
    QHeaderView *header = m_table->horizontalHeader();
    // A stretched last section takes the leftover width whatever it holds, so stretching is off
    // while the columns are fitted.
    header->setStretchLastSection(false);
    m_table->resizeColumnsToContents(); // the wider of heading and cells
    m_table->resizeRowsToContents();
    header->setStretchLastSection(true);
    int columns = 0;
    for (int c = 0; c < m_table->columnCount(); ++c)
        if (!m_table->isColumnHidden(c))
            columns += m_table->columnWidth(c);
    int rows = 0;
    for (int r = 0; r < rowCount(); ++r)
        rows += m_table->rowHeight(r);
    const QMargins around = contentsMargins() + layout()->contentsMargins();
    const int chrome = 2 * m_table->frameWidth() + around.top() + around.bottom();
    // A point on no screen falls back to the primary screen, and without one to an area of 1024 by
    // 768 starting at that point.
    const QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(globalPos, QSize(1024, 768));
    // Header, frame and 60 pixels are the floor of the limit. With 1000 pixels of screen height
    // the limit is normally 500: a list of 300 shows whole, one of 800 is cut to 500 and scrolls.
    const int most = std::max(area.height() / 2, header->height() + chrome + 60);
    const int whole = header->sizeHint().height() + rows + chrome;
    const bool scrolls = whole > most;
    const int bar = scrolls ? m_table->verticalScrollBar()->sizeHint().width() : 0;
    const int outerWidth = std::max({width, 120, columns + bar + 2 * m_table->frameWidth() + around.left() + around.right()});
    m_table->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    resize(std::min(outerWidth, area.width()), std::min(whole, most));
    // Under the cell where it fits, else above it; kept on the screen.
    move(dropPlace(QRect(globalPos - QPoint(0, cellHeight), QSize(width, cellHeight)), size(), area));
    show();
}

void DropDown::choose(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Stored before writeBack and RowChosen, so that columnText() already answers for the new row
    // in both.
    m_row = row;
    m_table->selectRow(row);
    bool ok = false;
    // "Column 2" gives 2, as mid(7) starts behind the space. With any other name ok stays false:
    // nothing is written back, but RowChosen is still emitted.
    const int column = m_bound.startsWith(QLatin1String("Column ")) ? m_bound.mid(7).toInt(&ok) : -1;
    if (ok && writeBack)
        writeBack(rowText(row, column));
    emit RowChosen(m_index);
}

} // namespace platform
