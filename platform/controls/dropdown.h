#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>

class QTableWidget;

namespace platform {

// The grid's drop-down list: rows of tab-separated text in columns, shown
// as a popup under a grid cell. Before it opens it raises DropDownOpen so
// its owner can fill it; choosing a row makes that the chosen row, puts the
// bound column's text of that row into the grid cell it was opened from,
// and raises RowChosen. Both events carry the control's array index.
class DropDown : public QFrame
{
    Q_OBJECT

public:
    explicit DropDown(int index = 0, QWidget *parent = nullptr);

    int index() const { return m_index; }

    void setColumns(const QStringList &headings);
    void addRow(const QString &tabbedText);
    void removeAll();
    int rowCount() const;
    void hideColumn(int column);
    bool isColumnHidden(int column) const;

    // The chosen row (0-based), -1 before a choice.
    int row() const { return m_row; }
    // Text of column n in the chosen row; empty outside.
    QString columnText(int column) const;
    QString rowText(int row, int column) const;

    // "Column n": the column whose text goes back into the grid cell.
    QString boundColumn() const { return m_bound; }
    void setBoundColumn(const QString &name) { m_bound = name; }

    // Fills (DropDownOpen) and shows the list at a global position, the
    // lower left corner of the cell it drops from; above the cell, whose
    // height is `cellHeight`, when there is no room below.
    void open(const QPoint &globalPos, int width, int cellHeight = 0);
    // What a click on row does; a row outside the list chooses nothing.
    void choose(int row);

    // Set by the grid the list is attached to: receives the bound value.
    std::function<void(const QString &)> writeBack;

signals:
    void DropDownOpen(int index);
    void RowChosen(int index);

private:
    int m_index;
    int m_row = -1;
    QString m_bound;
    QTableWidget *m_table;
};

} // namespace platform
