// The habits the platform gives every window of a program.

#include "controls/apphabits.h"

#include "support/windowhabits.h"

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(AppHabits, CtrlTabLeavesAnEditThatTypesTab)
{
    QDialog dlg;
    auto *v = new QVBoxLayout(&dlg);
    auto *memo = new QPlainTextEdit(QStringLiteral("sine.wav"), &dlg);
    memo->setTabChangesFocus(false); // Tab is text here
    v->addWidget(memo);
    v->addWidget(new QPushButton(QStringLiteral("Run"), &dlg));
    v->addWidget(new QPushButton(QStringLiteral("Exit"), &dlg));
    EXPECT_EQ(windowhabits::tabMisses(dlg), "");
    // Tab itself still types (the round above typed one too).
    memo->setPlainText(QStringLiteral("sine.wav"));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("sine.wav\t"));
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

// Every control that takes the focus shows one visible mark, whatever
// draws it: a style's own focus frame too, also on the dark faces of the
// show program's windows.
TEST(AppHabits, EveryControlShowsTheFocusVisibly)
{
    QDialog dlg;
    QPalette dark = dlg.palette();
    dark.setColor(QPalette::Window, QColor(0, 86, 130));
    dark.setColor(QPalette::Button, QColor(0, 86, 130));
    dark.setColor(QPalette::WindowText, Qt::white);
    dlg.setPalette(dark);
    auto *v = new QVBoxLayout(&dlg);
    auto *picture = new QToolButton(&dlg); // a picture to choose
    picture->setObjectName(QStringLiteral("picture"));
    picture->setAutoRaise(true);
    picture->setFixedSize(30, 30);
    QPixmap icon(26, 26);
    icon.fill(QColor(200, 160, 40));
    picture->setIcon(icon);
    picture->setIconSize(icon.size());
    v->addWidget(picture);
    auto *arrow = new QToolButton(&dlg); // a nudge button
    arrow->setObjectName(QStringLiteral("arrow"));
    arrow->setArrowType(Qt::UpArrow);
    arrow->setFixedSize(24, 24);
    v->addWidget(arrow);
    v->addWidget(new QCheckBox(QStringLiteral("Invert"), &dlg));
    v->addWidget(new QPushButton(QStringLiteral("OK"), &dlg));
    EXPECT_EQ(windowhabits::focusUnseen(dlg), "");
}

} // namespace
