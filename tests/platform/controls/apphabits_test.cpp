// The habits the platform gives every window of a program.

#include "controls/apphabits.h"

#include "support/windowhabits.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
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

} // namespace
