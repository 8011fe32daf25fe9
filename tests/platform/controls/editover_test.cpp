#include "controls/editover.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// An edit opened over a display takes the display's place and size, holds
// the value wholly selected, and typing replaces it; also when the display
// lies deeper in the window than the edit's parent.
TEST(EditOver, TypingReplacesTheValueShown)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *panel = new QWidget(&window);
    auto *inner = new QHBoxLayout(panel);
    inner->addWidget(new QLabel(QStringLiteral("Offset"), panel));
    auto *display = new QLabel(QStringLiteral("5.00"), panel);
    display->setFixedSize(80, 22);
    inner->addWidget(display);
    row->addWidget(panel);
    auto *edit = new QLineEdit(&window);
    edit->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    platform::openEditOver(edit, display, QStringLiteral("5.00"));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->geometry(), QRect(display->mapTo(&window, QPoint()), display->size()));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("5.00"));
    QTest::keyClicks(edit, QStringLiteral("3"));
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
}
