#include "dropdown.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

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
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

QString DropDown::columnText(int column) const
{
    return rowText(m_row, column);
}

void DropDown::open(const QPoint &globalPos, int width)
{
    emit DropDownOpen(m_index);
    resize(std::max(width, 120), 24 + 22 * std::min(rowCount(), 8));
    move(globalPos);
    show();
}

void DropDown::choose(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_row = row;
    m_table->selectRow(row);
    bool ok = false;
    const int column = m_bound.startsWith(QLatin1String("Column ")) ? m_bound.mid(7).toInt(&ok) : -1;
    if (ok && writeBack)
        writeBack(rowText(row, column));
    emit RowChosen(m_index);
}

} // namespace platform
