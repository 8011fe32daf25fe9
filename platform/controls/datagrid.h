#pragma once

#include <QStringList>
#include <QTableWidget>

#include <functional>

namespace platform {

class DropDown;

// The data grid: rows added as one tab-separated text, a current row and
// column that code and the user set, cells written by position, and three
// notifications: RowChanged when the current row changes, EditRequest when
// the user asks to edit the current row (double click or F2 outside the
// drop-down column), RowDeleted after the user deleted the current row
// (Delete key); the current row then stands at the deleted row's position.
// Before a change of row and before a deletion the grid asks its owner,
// who may refuse. A column can carry a drop-down list that opens on a click
// in the current row's cell.
//
// Only a choice changes the row: a click on a row (or a drag along the
// rows), or the arrow, Home, End and Page keys while the grid has the
// keyboard. Moving the keyboard never does: Tab and Shift+Tab leave the grid
// instead of walking its cells, and focus arriving keeps the row.
//
// While its owner gives a reason to lock it, the grid takes no press: each
// click, double click and key that would act on it (and the drop-down, which
// does not open) raises Refused with the reason once; a key held down raises
// it once, not for every repeat. Tab, Escape and shortcuts pass on.
class DataGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setColumns(const QStringList &headings);
    // The first row added to an empty grid becomes current (unreported).
    void addRow(const QString &tabbedText);
    void removeAll();
    int rows() const { return rowCount(); }

    // Current row and column (0-based); -1 when there is none.
    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);
    // The cell at the current row and column.
    QString text() const { return cell(m_row, m_col); }
    void setText(const QString &text) { setCell(m_row, m_col, text); }
    // Column n of the current row.
    QString columnText(int column) const { return cell(m_row, column); }
    void setColumnText(int column, const QString &text) { setCell(m_row, column, text); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // The row as tab-separated text.
    QString rowText(int row) const;

    void attachDropDown(int column, DropDown *dropDown);

    // The owner's say before the user changes the row or deletes one (true
    // when unset).
    std::function<bool()> allowRowChange;
    std::function<bool()> allowDelete;
    // Why the grid takes no press now; empty (or unset) when it does.
    std::function<QString()> lockReason;

    // The user's actions, also for code.
    void requestEdit();
    bool deleteCurrentRow();
    // Opens the drop-down of the current row's cell in its column.
    bool openDropDown();

signals:
    void RowChanged(int lastRow);
    void EditRequest();
    void RowDeleted();
    void Refused(const QString &reason);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void followCurrentCell(int row, int column, int oldRow, int oldColumn);
    QString lockedBecause() const;
    // True when a press is refused (told once per press).
    bool refuseKey(const QKeyEvent *event);

    // The user's choice is being made (a click or a choosing key): only
    // then may the current row follow the current cell.
    bool m_choosing = false;
    int m_row = -1;
    int m_col = 0;
    int m_dropColumn = -1;
    DropDown *m_dropDown = nullptr;
    int m_dropRow = -1;
    bool m_syncing = false;
};

} // namespace platform
