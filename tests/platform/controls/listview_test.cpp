/*
 * Drives a list of equally high lines and a combo box with pictures through direct calls,
 * synthetic clicks and wheel turns, then checks what they report. Both controls count their own
 * items from 1 and give 0 for none, while the combo's itemIcon and activated count from 0, so the
 * two kinds of index meet in its tests. One further test places the combo near the top and near
 * the foot of the screen and compares where its list opens.
 */
#include "controls/imagecombo.h"
#include "controls/imagelist.h"
#include "controls/listview.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

using platform::ListItem;
using platform::ListView;

namespace {

ListItem named(const char *text)
{
    ListItem item;
    item.text = QString::fromLatin1(text);
    return item;
}

} // namespace

TEST(ListView, KeepsSelectionFirstVisibleAndIdsAcrossRemovals)
{
    ListView list;
    list.resize(200, ListView::LineHeight * 2);
    EXPECT_EQ(list.firstVisibleIndex(), 0) << "an empty list shows no item";
    for (const char *t : {"1", "2", "3", "4"})
        list.add(named(t));
    // The id goes with the item and not with its place: the item at 3 is later found at 2, then at
    // 0 once it is removed.
    const uint64_t third = list.itemId(3);
    list.setSelectedIndex(3);
    // With two lines in view, four items have their last page at 3 and 4, so 9 is cut back to 3.
    // After both removals the two items left fill the view exactly, and it has to return to 1.
    list.setFirstVisibleIndex(9);
    EXPECT_EQ(list.firstVisibleIndex(), 3) << "no further than the last page";
    list.remove(2);
    EXPECT_EQ(list.selectedIndex(), 2) << "the selected item moved up";
    EXPECT_EQ(list.indexOfId(third), 2);
    list.remove(2);
    EXPECT_EQ(list.selectedIndex(), 0);
    EXPECT_EQ(list.indexOfId(third), 0) << "gone";
    EXPECT_EQ(list.firstVisibleIndex(), 1);
    list.remove(7); // nothing there
    list.setSelectedIndex(5);
    EXPECT_EQ(list.selectedIndex(), 0);
    EXPECT_EQ(list.item(0), nullptr);
    EXPECT_EQ(list.item(3), nullptr);
    EXPECT_EQ(list.count(), 2);
}

TEST(ListView, ClicksSelectAndTheScrollColumnAndWheelMoveTheView)
{
    ListView list;
    list.addColumn(60);
    list.addColumn(100, Qt::AlignHCenter);
    list.resize(200, ListView::LineHeight * 2);
    for (const char *t : {"1", "2", "3", "4"})
        list.add(named(t));
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(20, ListView::LineHeight + 3));
    EXPECT_EQ(list.selectedIndex(), 2);
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(195, ListView::LineHeight * 2 - 2));
    EXPECT_EQ(list.firstVisibleIndex(), 2) << "the lower arrow scrolls down";
    // One wheel notch is 120 units; a positive turn takes the view one item back, from 2 to 1.
    QWheelEvent up(QPointF(20, 5), QPointF(20, 5), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&list, &up);
    EXPECT_EQ(list.firstVisibleIndex(), 1);
    EXPECT_TRUE(up.isAccepted());

    list.clear();
    list.add(named("1"));
    // Qt offers an ignored wheel event to the parent widget, so a list that accepted this one
    // would keep a panel around it from scrolling.
    QWheelEvent none(QPointF(20, 5), QPointF(20, 5), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&list, &none);
    EXPECT_FALSE(none.isAccepted()) << "nothing to scroll: the panel around it scrolls";
    EXPECT_FALSE(list.grab().isNull());
}

TEST(ImageCombo, ReportsOnlyTheUsersChoiceAndShowsItsText)
{
    platform::ImageList pictures;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    pictures.add(red);
    platform::ImageCombo combo;
    combo.setImageList(&pictures);
    combo.addItem(QStringLiteral("A"), QStringLiteral("Alpha"), 1);
    combo.addItem(QStringLiteral("B"), QStringLiteral("Beta"), 2);
    EXPECT_EQ(combo.selectedIndex(), 0) << "adding selects nothing";
    std::vector<int> clicks;
    QObject::connect(&combo, &platform::ImageCombo::Click, [&](int i) { clicks.push_back(i); });
    combo.setSelectedIndex(2);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(combo.key(2), QStringLiteral("B"));
    EXPECT_EQ(combo.image(1), 1);
    EXPECT_FALSE(combo.itemIcon(0).isNull());
    EXPECT_TRUE(combo.itemIcon(1).isNull()) << "picture 2 is not in the list";
    // Emitted by hand in place of a user's pick; the 0 here is item 1 in Click.
    emit combo.activated(0);
    EXPECT_EQ(clicks, std::vector<int>{1});
    // A text that belongs to no item drops the selection, and the later call with 9 must not bring
    // one back.
    combo.setText(QStringLiteral("Please make your choice:"));
    EXPECT_EQ(combo.selectedIndex(), 0);
    EXPECT_EQ(combo.text(), QStringLiteral("Please make your choice:"));
    combo.setSelectedIndex(9);
    EXPECT_EQ(combo.selectedIndex(), 0);
}

// The list drops from under its box, whichever item is chosen; near the
// screen's foot it opens above the box instead.
TEST(ImageCombo, TheListOpensUnderItsBox)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool nearFoot : {false, true}) {
        QWidget window;
        window.resize(300, 60);
        // Near the foot the box ends about 30 px above the screen's bottom (70 - 10 - 30), too
        // little for six items.
        window.move(screen.left() + 40, nearFoot ? screen.bottom() - 70 : screen.top() + 40);
        platform::ImageCombo combo(&window);
        combo.setGeometry(10, 10, 220, 30);
        for (int i = 1; i <= 6; ++i)
            combo.addItem(QStringLiteral("k%1").arg(i), QStringLiteral("Item %1").arg(i), 0);
        combo.setSelectedIndex(4);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        combo.showPopup();
        QWidget *list = combo.view()->window();
        ASSERT_TRUE(list->isVisible());
        const QPoint boxTop = combo.mapToGlobal(QPoint(0, 0));
        if (nearFoot)
            EXPECT_EQ(list->geometry().bottom() + 1, boxTop.y());
        else
            EXPECT_EQ(list->pos(), boxTop + QPoint(0, combo.height()));
        combo.hidePopup();
    }
}
