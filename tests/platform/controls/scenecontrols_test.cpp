/*
 * Exercises a data grid, its drop-down list, a masked text box, an up-down arrow pair and a scroll
 * range helper with live widgets and synthetic mouse and key events, comparing the signals raised
 * with the state held. The grid tests share a fixture that records the grid's signals; rows and
 * columns count from 0, and -1 means no row. A drop-down attached to a grid column asks for its
 * rows as it opens, and a choice in it goes back into the grid's cell before it is reported. Tests
 * that move the focus with Tab first wait until their window is active.
 */
#include "controls/datagrid.h"
#include "controls/dropdown.h"
#include "controls/maskedit.h"
#include "controls/scrollrange.h"
#include "controls/updown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QScrollArea>
#include <QTest>

#include <functional>

using platform::DataGrid;
using platform::DropDown;
using platform::MaskEdit;
using platform::UpDown;

namespace {

// Gives each test a shown grid of five columns and three rows with row 0 current. The signals are
// connected before the rows go in, so a change reported while the grid is being filled would land
// in the records too; the first test relies on this when it expects no changes.
class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.setColumns({"Nr", "Name", "Loops", "Steps", "Total Time"});
        grid.resize(500, 200);
        QObject::connect(&grid, &DataGrid::RowChanged, [this](int last) { changes.emplace_back(last, grid.row()); });
        QObject::connect(&grid, &DataGrid::RowDeleted, [this] { deletedAt.push_back(grid.row()); });
        QObject::connect(&grid, &DataGrid::EditRequest, [this] { ++edits; });
        for (const char *row : {"1\tA\t1\t2\t00:01.0", "2\tB\t1\t1\t00:02.0", "3\tC\t1\t1\t00:03.0"})
            grid.addRow(QString::fromLatin1(row));
        grid.show();
    }

    // The rectangle is in viewport coordinates, so clicks at this point go to grid.viewport() and
    // not to the grid itself. The cell must hold an item, since the rectangle is looked up from
    // it.
    QPoint cellCentre(int row, int column) { return grid.visualItemRect(grid.item(row, column)).center(); }

    DataGrid grid;
    std::vector<std::pair<int, int>> changes; // (last row, new row)
    // row() as read inside the signal: it still gives the deleted row's position, even when that
    // was the last row and nothing has moved up into its place.
    std::vector<int> deletedAt;
    int edits = 0;
};

} // namespace

TEST_F(DataGridTest, RowsFromTabbedTextAndCellsByPosition)
{
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.row(), 0); // the first row added becomes current, unreported
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(grid.rowText(1), "2\tB\t1\t1\t00:02.0");
    // Cells missing from the text come out empty: two given out of five leave three tabs at the
    // end.
    grid.addRow("4\tShort");
    EXPECT_EQ(grid.rowText(3), "4\tShort\t\t\t");

    grid.setRow(2);
    grid.setCol(1);
    EXPECT_EQ(grid.text(), "C");
    grid.setText("Cee");
    grid.setColumnText(4, "09:00.0");
    EXPECT_EQ(grid.rowText(2), "3\tCee\t1\t1\t09:00.0");
    grid.setCell(9, 0, "x"); // outside: ignored
    grid.setCell(0, 9, "x");
    EXPECT_EQ(grid.cell(9, 0), "");
    // There are four rows by now, so 7 is out of range and row 2 stays current.
    grid.setRow(7);
    EXPECT_EQ(grid.row(), 2);

    grid.removeAll();
    EXPECT_EQ(grid.rows(), 0);
    EXPECT_EQ(grid.row(), -1);
}

TEST_F(DataGridTest, RowChangesByCodeAndByTheUserAreReportedOnce)
{
    grid.setRow(1);
    grid.setRow(1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 2)); // same row
    // Row 0 to 1 by code, then 1 to 2 by the first click. The repeated setRow and the click in
    // another column of the same row add nothing.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

TEST_F(DataGridTest, TheOwnerMayRefuseARowChange)
{
    bool allow = false;
    // The callback reads allow by reference, so the test can change the answer later without
    // setting the callback again. Both row() and the table's own currentRow() have to stay at 0
    // after a refusal, or the highlighted row and the reported one would differ.
    grid.allowRowChange = [&] { return allow; };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.currentRow(), 0); // the selection went back too
    allow = true;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    EXPECT_EQ(grid.row(), 2);
}

TEST_F(DataGridTest, DeleteKeyAsksThenRemovesThenReportsTheDeletedPosition)
{
    bool allow = false;
    grid.allowDelete = [&] { return allow; };
    grid.setRow(1);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.rows(), 3); // refused before anything was removed
    EXPECT_TRUE(deletedAt.empty());

    allow = true;
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(deletedAt, std::vector<int>{1});
    EXPECT_EQ(grid.rowText(1), "3\tC\t1\t1\t00:03.0");

    // Two rows are left, so 1 is the last. Its deletion is reported at 1, and only afterwards does
    // row() settle on 0, the row before it.
    grid.setRow(1);
    EXPECT_TRUE(grid.deleteCurrentRow()); // the last row
    EXPECT_EQ(deletedAt.back(), 1);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_TRUE(grid.deleteCurrentRow());
    EXPECT_EQ(grid.row(), -1);
    EXPECT_FALSE(grid.deleteCurrentRow());
}

TEST_F(DataGridTest, EditRequestByDoubleClickOrF2OutsideTheDropDownColumn)
{
    DropDown dropDown;
    grid.attachDropDown(3, &dropDown);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
    EXPECT_EQ(edits, 1);
    grid.setFocus();
    // The cell in column 1 is still current after the double click, so F2 counts as a second edit
    // request; column 3 is the one that belongs to the drop-down.
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_EQ(edits, 2);
    dropDown.hide();
}

TEST_F(DataGridTest, TheDropDownFillsOpensAndWritesItsBoundColumnBack)
{
    // The 0 is the index that DropDownOpen and RowChosen hand to their handlers.
    DropDown dropDown(0);
    dropDown.setColumns({"Steps", "Fade Time", "Wait Time"});
    // The bound column is the one written back to the grid. It is hidden from the user here, yet
    // its 2 is what replaces the old text of the cell.
    dropDown.setBoundColumn("Column 0");
    grid.attachDropDown(3, &dropDown);
    std::vector<int> fills, chosen;
    // Runs during the click that opens the list. It empties the list first, so that rows from an
    // earlier opening would not pile up.
    QObject::connect(&dropDown, &DropDown::DropDownOpen, [&](int index) {
        fills.push_back(index);
        dropDown.removeAll();
        dropDown.hideColumn(0);
        dropDown.addRow("2\t00:01.0\t00:02.0");
        dropDown.addRow("2\t00:03.0\t00:04.0");
    });
    QObject::connect(&dropDown, &DropDown::RowChosen, [&](int index) {
        chosen.push_back(index);
        EXPECT_EQ(grid.cell(0, 3), "2"); // written back before the report
    });
    grid.setCell(0, 3, "old");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 3));
    EXPECT_EQ(fills, std::vector<int>{0});
    EXPECT_TRUE(dropDown.isVisible());
    EXPECT_TRUE(dropDown.isColumnHidden(0));
    // Both rows hold 2 in the bound column, so only row() and the other columns tell which of them
    // was chosen.
    dropDown.choose(1);
    EXPECT_EQ(chosen, std::vector<int>{0});
    EXPECT_EQ(dropDown.row(), 1);
    EXPECT_EQ(dropDown.columnText(1), "00:03.0");
    EXPECT_EQ(dropDown.columnText(2), "00:04.0");
    dropDown.choose(5); // no such row
    EXPECT_EQ(chosen.size(), 1u);
    dropDown.hide();
}

// Only a choice changes the row: moving the keyboard through the grid and
// on (Tab, Shift+Tab, focus arriving) keeps it, from any cell; the arrow,
// Home, End and Page keys of the grid with the keyboard choose.
TEST_F(DataGridTest, MovingTheKeyboardNeverChoosesARowTheArrowKeysDo)
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    grid.setParent(&window);
    auto *after = new QLineEdit(&window);
    QWidget::setTabOrder(before, &grid);
    QWidget::setTabOrder(&grid, after);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // In a plain table Tab steps from the last column into the next row, and Shift+Tab from the
    // first column into the row before. These two columns are therefore where a passing keyboard
    // could change the row.
    for (const int column : {0, 4}) { // the first cell and a row's last
        SCOPED_TRACE(column);
        grid.setRow(1);
        grid.setCol(column);
        // setRow reports a change of its own when the row differs, as in the first round from 0 to
        // 1, so the record is emptied after it.
        changes.clear();
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &grid);
        QTest::keyClick(&grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << "Tab moves the keyboard on";
        QTest::keyClick(after, Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), &grid);
        QTest::keyClick(&grid, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), before);
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(grid.row(), 1);
        EXPECT_EQ(grid.currentRow(), 1);
    }
    // A current cell moved by anything but a choice goes back.
    grid.setCurrentCell(2, 1);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_TRUE(changes.empty());

    // Each key starts where the one before it ended: from row 1 to 2, 1, 0, 2, 0 and 2. Every key
    // changes the row, which is why the number of changes can be compared with the number of keys;
    // a new entry has to keep to that.
    const struct
    {
        Qt::Key key;
        int row;
    } keys[] = {{Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_Home, 0}, {Qt::Key_End, 2}, {Qt::Key_PageUp, 0},
                {Qt::Key_PageDown, 2}};
    grid.setFocus();
    for (const auto &k : keys) {
        QTest::keyClick(&grid, k.key);
        EXPECT_EQ(grid.row(), k.row) << k.key;
    }
    EXPECT_EQ(changes.size(), std::size(keys));
    // The grid is a member of the fixture and not a heap object. The window deletes its children
    // when it goes out of scope, so the grid has to leave it first.
    grid.setParent(nullptr);
}

// While its owner gives a reason, the grid takes no press: each click,
// double click and key that acts on it says why once, a held key too, and
// the drop-down does not open; the keyboard still moves on.
TEST_F(DataGridTest, ALockedGridRefusesEachPressOnceWithItsReason)
{
    DropDown dropDown;
    grid.attachDropDown(3, &dropDown);
    int fills = 0;
    QObject::connect(&dropDown, &DropDown::DropDownOpen, [&] { ++fills; });
    bool allowDelete = true;
    // Deletion is allowed here, so that only the lock can be what stops the Delete key below.
    grid.allowDelete = [&] { return allowDelete; };
    QString reason = QStringLiteral("Finish first.");
    // A reason that is not empty locks the grid. The callback reads the string by reference, so
    // clearing it further down unlocks the grid.
    grid.lockReason = [&] { return reason; };
    QStringList told;
    QObject::connect(&grid, &DataGrid::Refused, [&](const QString &why) { told << why; });
    grid.setFocus();

    // Up and Home have nowhere to go from row 0 and still must give the reason: a press is refused
    // whether or not it would have had an effect.
    const std::vector<std::pair<const char *, std::function<void()>>> presses = {
        {"click on another row", [&] { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 1)); }},
        {"click on the row's Steps", [&] { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 3)); }},
        {"double click", [&] { QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 1)); }},
        {"Up", [&] { QTest::keyClick(&grid, Qt::Key_Up); }},
        {"Down", [&] { QTest::keyClick(&grid, Qt::Key_Down); }},
        {"Home", [&] { QTest::keyClick(&grid, Qt::Key_Home); }},
        {"End", [&] { QTest::keyClick(&grid, Qt::Key_End); }},
        {"Page Up", [&] { QTest::keyClick(&grid, Qt::Key_PageUp); }},
        {"Page Down", [&] { QTest::keyClick(&grid, Qt::Key_PageDown); }},
        {"Return", [&] { QTest::keyClick(&grid, Qt::Key_Return); }},
        {"Space", [&] { QTest::keyClick(&grid, Qt::Key_Space); }},
        {"F2", [&] { QTest::keyClick(&grid, Qt::Key_F2); }},
        {"F4", [&] { QTest::keyClick(&grid, Qt::Key_F4); }},
        {"Delete", [&] { QTest::keyClick(&grid, Qt::Key_Delete); }},
        {"a letter", [&] { QTest::keyClick(&grid, Qt::Key_C); }},
        {"Down held", [&] {
             // One real press, five repeats (the last constructor argument marks them as such) and
             // a release must give one reason. If each repeat were answered as well, told would
             // hold six.
             QTest::keyPress(&grid, Qt::Key_Down);
             for (int i = 0; i < 5; ++i) {
                 QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
                 QApplication::sendEvent(&grid, &repeat);
             }
             QTest::keyRelease(&grid, Qt::Key_Down);
         }},
        {"the drop-down from code", [&] { EXPECT_FALSE(grid.openDropDown()); }},
    };
    for (const auto &[name, press] : presses) {
        SCOPED_TRACE(name);
        // Emptied before each press, so that the comparison catches a missing reason as well as a
        // repeated one.
        told.clear();
        press();
        EXPECT_EQ(told, QStringList{reason});
        EXPECT_EQ(grid.row(), 0);
        EXPECT_EQ(grid.currentRow(), 0);
        EXPECT_EQ(grid.rows(), 3);
        EXPECT_FALSE(dropDown.isVisible());
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(fills, 0);

    // Unlocked, the same grid takes its presses again.
    reason.clear();
    told.clear();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_TRUE(grid.openDropDown());
    EXPECT_TRUE(told.isEmpty());
    dropDown.hide();
}

// The list opens showing every row, up to a share of the screen, and only
// then scrolls; its headings are whole and it never scrolls sideways.
TEST(DropDown, OpensShowingEveryRowAndWholeHeadings)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Up to 5 rows have to fit into half the screen's height; 200 do not, which gives the case
    // that scrolls.
    for (const int rows : {1, 2, 5, 200}) {
        DropDown dropDown;
        dropDown.setColumns({"Steps", "Fade Time", "Wait Time"});
        dropDown.hideColumn(0);
        // For 5 rows, r = 3 gives the cells 5, 00:03.5 and 01:00.0; the remainder by 10 keeps the
        // seconds to a single digit.
        for (int r = 0; r < rows; ++r)
            dropDown.addRow(QStringLiteral("%1\t00:0%2.5\t01:00.0").arg(rows).arg(r % 10));
        dropDown.open(screen.topLeft() + QPoint(20, 20), 59); // a narrow cell, as the grid's
        auto *table = dropDown.findChild<QTableWidget *>();
        ASSERT_NE(table, nullptr);
        // Lets pending layout events run before anything is measured.
        QTest::qWait(0);
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible()) << rows << " rows";
        // A maximum of 0 means there is nothing to scroll to, which a hidden bar alone would not
        // prove.
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << rows << " rows";
        // Column 0 is hidden, so the comparison of widths starts at 1.
        for (int c = 1; c < 3; ++c)
            EXPECT_GE(table->horizontalHeader()->sectionSize(c), table->horizontalHeader()->sectionSizeHint(c))
                << rows << " rows, column " << c;
        EXPECT_LE(dropDown.height(), screen.height() / 2 + 1) << rows << " rows";
        const bool allShown = table->verticalScrollBar()->maximum() == 0;
        EXPECT_EQ(allShown, rows < 200) << rows << " rows";
        if (allShown) {
            EXPECT_FALSE(table->verticalScrollBar()->isVisible()) << rows << " rows";
        }
        dropDown.hide();
    }
}

// Opened near the screen's foot, the list goes above its cell instead.
TEST(DropDown, OpensAboveACellNearTheScreensFoot)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    DropDown dropDown;
    dropDown.setColumns({"Steps", "Fade Time", "Wait Time"});
    for (int r = 0; r < 6; ++r)
        dropDown.addRow("6\t00:01.0\t00:02.0");
    // The point is the cell's lower edge, 10 px above the screen's foot, and the 20 given to open
    // is the cell's height. The list has to end at the cell's upper edge, 30 px above the foot, so
    // that it does not cover the cell.
    const QPoint cellFoot(screen.left() + 30, screen.bottom() - 10);
    dropDown.open(cellFoot, 59, 20);
    // The offscreen platform gives a popup a frame of 1 px on each side.
    EXPECT_NEAR(dropDown.frameGeometry().bottom() + 1, cellFoot.y() - 20, 2);
    EXPECT_LE(dropDown.frameGeometry().bottom(), screen.bottom());
    const QPoint roomy(screen.left() + 30, screen.top() + 40);
    dropDown.open(roomy, 59, 20);
    EXPECT_EQ(dropDown.pos(), roomy);
    dropDown.hide();
}

TEST(DropDown, NoChoiceBeforeAClick)
{
    DropDown dropDown;
    dropDown.setColumns({"a", "b"});
    dropDown.addRow("x\ty");
    EXPECT_EQ(dropDown.row(), -1);
    EXPECT_EQ(dropDown.columnText(0), "");
    dropDown.choose(0); // no bound column and no grid: only the choice
    EXPECT_EQ(dropDown.columnText(1), "y");
    // The choice must go with the rows, or row() would name a row that no longer exists.
    dropDown.removeAll();
    EXPECT_EQ(dropDown.row(), -1);
}

TEST(MaskEdit, ShowsFixedCharactersAndPromptsInPlace)
{
    // Each # is a place for a digit, the other characters of the mask are fixed, and _ marks a
    // place still empty.
    MaskEdit box("##:##.#");
    EXPECT_EQ(box.Text(), "__:__._");
    box.setText("01:30.5");
    EXPECT_EQ(box.Text(), "01:30.5");
    box.show();
    box.setFocus();
    box.selectAll();
    // Four digits fill four places, and the colon between them is stepped over without being
    // typed; the last place stays empty.
    QTest::keyClicks(&box, "0175");
    EXPECT_EQ(box.Text(), "01:75._"); // the mask takes any digits
    box.selectAll();
    // Letters are dropped without using up a place, so the 3 lands in the first one.
    QTest::keyClicks(&box, "ab3");
    EXPECT_EQ(box.Text(), "3_:__._");
}

TEST(UpDown, PressesMoveByOneAndStopAtTheEnds)
{
    UpDown spin(2);
    spin.setRange(0, 2);
    std::vector<int> changes;
    // Packs the index and the value into one number: 2 * 100 + 1 = 201. The value is read inside
    // the handler, so it must already be the new one when Change is raised.
    QObject::connect(&spin, &UpDown::Change, [&](int index) { changes.push_back(index * 100 + spin.value()); });
    spin.press(true);
    spin.press(true);
    spin.press(true); // at the top: no change, no report
    spin.press(false);
    EXPECT_EQ(changes, (std::vector<int>{201, 202, 201}));
    spin.setValue(0); // from code: silent
    // 99 is cut back to 2, the upper end of the range, and this raises no Change either.
    spin.setValue(99);
    EXPECT_EQ(spin.value(), 2);
    EXPECT_EQ(changes.size(), 3u);
}

TEST(UpDown, TheUpperHalfCountsUpTheLowerDown)
{
    UpDown spin;
    spin.setRange(0, 9);
    // At 24 px high each half has 12: y = 3 lies in the upper one, y = 20 in the lower.
    spin.resize(17, 24);
    QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(8, 3));
    QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(8, 3));
    EXPECT_EQ(spin.value(), 2);
    QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(8, 20));
    EXPECT_EQ(spin.value(), 1);
    // Both arrows are drawn: the halves differ from a plain button face.
    const QImage img = spin.grab().toImage();
    // x = 8 is the middle of the 17 px width, where the arrow is drawn, and x = 2 lies beside it
    // on the same line of pixels.
    EXPECT_NE(img.pixel(8, 5), img.pixel(2, 5));
    EXPECT_NE(img.pixel(8, 18), img.pixel(2, 18));
}

TEST(UpDown, TabReachesItItShowsTheFocusAndTheArrowKeysPressIt)
{
    QWidget window(nullptr, Qt::Dialog);
    // The box and the arrows are declared after the window, so they are destroyed before it; in
    // the other order the window would try to delete them as its children.
    QLineEdit box(&window);
    UpDown spin(0, &window);
    spin.setGeometry(100, 0, 17, 24);
    spin.setRange(0, 9);
    spin.setBuddy(&box);
    box.setText("4");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box.setFocus();
    EXPECT_TRUE(spin.focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(spin.focusPolicy() & Qt::ClickFocus) << "a click leaves the keyboard where it was";
    // Taken while the box has the focus, as the picture to compare with once the arrows have it.
    const QImage without = spin.grab().toImage();
    QTest::keyClick(&box, Qt::Key_Tab);
    ASSERT_EQ(window.focusWidget(), &spin);
    EXPECT_NE(spin.grab().toImage(), without);
    // The 4 in the box becomes 5, then 6, then 5 again.
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(box.text(), "5");
}

TEST(UpDown, ABuddyBoxFollowsTheValueAndIsReadBeforeAPress)
{
    QLineEdit box;
    UpDown spin;
    spin.setRange(0, 255);
    spin.setBuddy(&box);
    box.setText("1");
    spin.press(true);
    EXPECT_EQ(box.text(), "2");
    // The typed text is the start of the next press: 254 becomes 255, and the second press stops
    // at the end of the range.
    box.setText("254");
    spin.press(true);
    spin.press(true);
    EXPECT_EQ(box.text(), "255");
    // Going on from the last value of 255 would give 254; text that is not a number ends at 0
    // instead.
    box.setText("junk");
    spin.press(false);
    EXPECT_EQ(box.text(), "0");
}

TEST(UpDown, AValueSourceGivesTheStartOfEachPress)
{
    // What the user sees; the arrow never moves against itself.
    const struct
    {
        int shown;
        bool up;
        int want;   // the value after the press
        bool moved; // whether Change was raised
    } cases[] = {
        {5, true, 6, true},   {5, false, 4, true},   {59, true, 59, false}, {0, false, 0, false},
        {75, true, 59, false}, {75, false, 59, true}, {-3, false, 0, false}, {-3, true, 0, true},
    };
    for (const auto &c : cases) {
        UpDown spin;
        spin.setRange(0, 59);
        spin.setValue(30); // its own count plays no part
        // If the count of 30 were used in place of the source, each up press would end at 31 and
        // each down press at 29.
        spin.setValueSource([&c] { return c.shown; });
        int changes = 0;
        QObject::connect(&spin, &UpDown::Change, [&changes](int) { ++changes; });
        spin.press(c.up);
        EXPECT_EQ(spin.value(), c.want) << c.shown << (c.up ? " up" : " down");
        EXPECT_EQ(changes, c.moved ? 1 : 0) << c.shown << (c.up ? " up" : " down");
    }
}

TEST(ScrollRange, TheContentTakesInEveryShownChild)
{
    QScrollArea area;
    area.resize(100, 50);
    area.setWidget(new QWidget);
    auto *far = new QWidget(area.widget());
    far->setGeometry(0, 200, 100, 30);
    auto *hidden = new QWidget(area.widget());
    hidden->setGeometry(0, 900, 10, 10);
    hidden->hide();
    far->show();
    platform::refreshScrollRange(area);
    // 200 + 30 = 230 from the shown child; the hidden one, which reaches down to 910, is left out.
    // The area itself is never shown, so isVisible() is false for both children and could not tell
    // them apart.
    EXPECT_EQ(area.widget()->height(), 230);
}

TEST(ScrollRange, TheContentFollowsChildrenShownOrMovedLater)
{
    // The panel is refreshed while its window is still hidden; what is shown,
    // moved or added afterwards widens the content without another refresh,
    // before and after the window is first shown.
    enum When { BeforeShowing, AfterShowing };
    // Each change takes one child outside the first content of 120 by 20: the late child reaches
    // 180 by 50, the moved one 190 by 80, the resized one is 90 high, and the added one reaches
    // 210 by 140. The widget returned is the one checked afterwards, and it must itself fit into
    // 120 by 100, or the last check could not pass.
    const struct
    {
        const char *what;
        std::function<QWidget *(QWidget &content, QWidget &late)> change;
    } cases[] = {
        {"a hidden child shown", [](QWidget &, QWidget &late) { late.show(); return &late; }},
        {"a shown child moved", [](QWidget &content, QWidget &) {
             auto *w = content.findChild<QWidget *>(QStringLiteral("early"));
             w->move(150, 60);
             return w;
         }},
        {"a shown child resized", [](QWidget &content, QWidget &) {
             auto *w = content.findChild<QWidget *>(QStringLiteral("early"));
             w->resize(110, 90);
             return w;
         }},
        {"a child added and shown", [](QWidget &content, QWidget &) {
             auto *w = new QWidget(&content);
             w->setGeometry(190, 120, 20, 20);
             w->show();
             return w;
         }},
    };
    for (const When when : {BeforeShowing, AfterShowing}) {
        for (const auto &c : cases) {
            QWidget window;
            window.resize(300, 200);
            auto *area = new QScrollArea(&window);
            area->setGeometry(0, 0, 120, 100);
            // Without a frame and scroll bars the viewport is the area's full 120 by 100, on which
            // the expected sizes rest.
            area->setFrameShape(QFrame::NoFrame);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setWidget(new QWidget);
            QWidget &content = *area->widget();
            auto *early = new QWidget(&content);
            early->setObjectName(QStringLiteral("early"));
            early->setGeometry(0, 0, 40, 20);
            auto *late = new QWidget(&content);
            late->setGeometry(100, 30, 80, 20);
            // Hidden before the refresh, so the content's height is 20 from the early child alone
            // and not the 50 this one would need.
            late->hide();
            platform::refreshScrollRange(*area);
            EXPECT_EQ(content.size(), QSize(120, 20)) << "the panel's own width, before it was ever shown";
            if (when == AfterShowing)
                window.show();
            QWidget *changed = c.change(content, *late);
            // This is the first showing when the change came before it; otherwise the window is
            // already up and the call does nothing.
            window.show();
            EXPECT_TRUE(content.rect().contains(changed->geometry()))
                << c.what << (when == BeforeShowing ? " before" : " after") << " showing";
            // The view can scroll only as far as the content reaches, so this also proves that the
            // scroll range has grown along with the content.
            area->ensureWidgetVisible(changed, 0, 0);
            const QRect inView(changed->mapTo(area->viewport(), QPoint()), changed->size());
            EXPECT_TRUE(area->viewport()->rect().contains(inView))
                << c.what << (when == BeforeShowing ? " before" : " after") << " showing";
        }
    }
}
