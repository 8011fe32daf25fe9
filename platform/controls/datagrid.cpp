#include "datagrid.h"

#include "dropdown.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace platform {

DataGrid::DataGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // A heading chooses no row, and Tab moves the keyboard on, not the row.
    horizontalHeader()->setSectionsClickable(false);
    setTabKeyNavigation(false);
    connect(this, &QTableWidget::currentCellChanged, this, &DataGrid::followCurrentCell);
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (r == m_row && c == m_dropColumn)
            openDropDown();
    });
}

void DataGrid::setColumns(const QStringList &headings)
{
    setColumnCount(int(headings.size()));
    setHorizontalHeaderLabels(headings);
}

void DataGrid::addRow(const QString &tabbedText)
{
    const QStringList fields = tabbedText.split(QLatin1Char('\t'));
    const int r = rowCount();
    {
        const QSignalBlocker quiet(this);
        insertRow(r);
        for (int c = 0; c < columnCount(); ++c)
            setItem(r, c, new QTableWidgetItem(c < fields.size() ? fields[c] : QString()));
    }
    // The first row becomes current without a report: adding is no move.
    if (m_row < 0) {
        m_row = 0;
        const QSignalBlocker quiet(this);
        setCurrentCell(0, std::max(m_col, 0));
    }
}

void DataGrid::removeAll()
{
    {
        const QSignalBlocker quiet(this);
        setRowCount(0);
    }
    m_row = -1;
}

void DataGrid::setRow(int row)
{
    if (row < -1 || row >= rowCount())
        return;
    const int last = m_row;
    m_row = row;
    {
        const QSignalBlocker quiet(this);
        setCurrentCell(row, std::max(m_col, 0));
    }
    if (row != last)
        emit RowChanged(last);
}

void DataGrid::setCol(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    m_col = col;
    const QSignalBlocker quiet(this);
    if (m_row >= 0)
        setCurrentCell(m_row, col);
}

QString DataGrid::cell(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void DataGrid::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    if (QTableWidgetItem *it = item(row, column))
        it->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

QString DataGrid::rowText(int row) const
{
    QStringList fields;
    for (int c = 0; c < columnCount(); ++c)
        fields << cell(row, c);
    return fields.join(QLatin1Char('\t'));
}

void DataGrid::attachDropDown(int column, DropDown *dropDown)
{
    m_dropColumn = column;
    m_dropDown = dropDown;
    if (dropDown)
        dropDown->writeBack = [this](const QString &value) { setCell(m_dropRow, m_dropColumn, value); };
}

void DataGrid::followCurrentCell(int row, int column, int oldRow, int oldColumn)
{
    if (m_syncing)
        return;
    if (row == m_row) {
        m_col = column;
        return;
    }
    if (row < 0 || !m_choosing || (allowRowChange && !allowRowChange())) {
        // Refused: the selection goes back to the row the owner works on.
        m_syncing = true;
        setCurrentCell(m_row, m_row >= 0 ? std::max(m_col, 0) : oldColumn);
        m_syncing = false;
        (void)oldRow;
        return;
    }
    const int last = m_row;
    m_row = row;
    m_col = column;
    emit RowChanged(last);
}

void DataGrid::requestEdit()
{
    if (m_row >= 0)
        emit EditRequest();
}

bool DataGrid::deleteCurrentRow()
{
    if (m_row < 0 || m_row >= rowCount())
        return false;
    if (allowDelete && !allowDelete())
        return false;
    const int r = m_row;
    {
        const QSignalBlocker quiet(this);
        removeRow(r);
        if (rowCount() > 0)
            setCurrentCell(std::min(r, rowCount() - 1), std::max(m_col, 0));
    }
    // The notification sees the deleted row's position as the current row.
    m_row = r;
    emit RowDeleted();
    if (m_row >= rowCount())
        m_row = rowCount() - 1;
    return true;
}

bool DataGrid::openDropDown()
{
    if (!m_dropDown || m_row < 0 || m_dropColumn < 0)
        return false;
    // A list whose choice would be refused does not open.
    if (const QString why = lockedBecause(); !why.isEmpty()) {
        emit Refused(why);
        return false;
    }
    m_dropRow = m_row;
    const QRect r = visualItemRect(item(m_row, m_dropColumn));
    m_dropDown->open(viewport()->mapToGlobal(r.bottomLeft() + QPoint(0, 1)), r.width() * 3, r.height());
    return true;
}

QString DataGrid::lockedBecause() const
{
    return lockReason ? lockReason() : QString();
}

namespace {

// Keys that move the current cell: the user's choice of a row.
bool choosesRow(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Keys that pass through a locked grid: they move the keyboard, close
// something, or belong to the window's shortcuts.
bool passesLock(const QKeyEvent *event)
{
    const int key = event->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape ||
           (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
           (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock);
}

// Raises `choosing` for the length of a call.
class Choosing
{
public:
    explicit Choosing(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~Choosing() { m_flag = m_was; }
    Choosing(const Choosing &) = delete;
    Choosing &operator=(const Choosing &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

bool DataGrid::refuseKey(const QKeyEvent *event)
{
    if (passesLock(event))
        return false;
    const QString why = lockedBecause();
    if (why.isEmpty())
        return false;
    // A held key repeats its press: the user is told once.
    if (!event->isAutoRepeat())
        emit Refused(why);
    return true;
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    if (const QString why = lockedBecause(); !why.isEmpty()) {
        // The press takes the keyboard as a click does, but chooses nothing.
        setFocus(Qt::MouseFocusReason);
        emit Refused(why);
        return;
    }
    const Choosing choosing(m_choosing);
    QTableWidget::mousePressEvent(event);
}

void DataGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!lockedBecause().isEmpty())
        return;
    // Dragging along the rows with the button down chooses as the click did.
    if (event->buttons() != Qt::NoButton) {
        const Choosing choosing(m_choosing);
        QTableWidget::mouseMoveEvent(event);
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (!lockedBecause().isEmpty())
        return;
    const Choosing choosing(m_choosing);
    QTableWidget::mouseReleaseEvent(event);
}

void DataGrid::keyReleaseEvent(QKeyEvent *event)
{
    if (!passesLock(event) && !lockedBecause().isEmpty())
        return;
    QTableWidget::keyReleaseEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press of its own.
    if (const QString why = lockedBecause(); !why.isEmpty()) {
        emit Refused(why);
        return;
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid() && at.row() == m_row && at.column() != m_dropColumn) {
        requestEdit();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (refuseKey(event))
        return;
    switch (event->key()) {
    case Qt::Key_Delete:
        deleteCurrentRow();
        return;
    case Qt::Key_F2:
        requestEdit();
        return;
    case Qt::Key_F4:
        openDropDown();
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        // As in a list: the first or last row, not the row's first cell.
        if (rowCount() > 0) {
            const Choosing choosing(m_choosing);
            setCurrentCell(event->key() == Qt::Key_Home ? 0 : rowCount() - 1, std::max(m_col, 0));
        }
        return;
    default:
        break;
    }
    if (choosesRow(event->key()) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const Choosing choosing(m_choosing);
        QTableWidget::keyPressEvent(event);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace platform
