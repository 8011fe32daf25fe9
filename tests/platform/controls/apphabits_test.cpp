// The habits the platform gives every window of a program.

#include "controls/apphabits.h"

#include "support/windowhabits.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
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

// Escape closes a dialog or tool window made of a plain widget, as it
// cancels a dialog, through the window's close (which may ask, and keep
// the window); a control that takes Escape keeps it, and a window of its
// own stays.
class EscapeTaker : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int taken = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++taken;
            return; // accepted
        }
        QLineEdit::keyPressEvent(event);
    }
};

class Refusing : public QWidget
{
public:
    using QWidget::QWidget;
    int asked = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++asked;
        event->ignore();
    }
};

TEST(AppHabits, EscapeClosesADialogOrToolWindowThatNoControlTookItIn)
{
    struct Case
    {
        const char *what;
        Qt::WindowType type;
        bool closes;
    };
    const Case cases[] = {
        {"dialog", Qt::Dialog, true},
        {"tool window", Qt::Tool, true},
        {"window of its own", Qt::Window, false},
    };
    for (const Case &c : cases) {
        QWidget w(nullptr, c.type);
        auto *v = new QVBoxLayout(&w);
        auto *memo = new QPlainTextEdit(QStringLiteral("typed"), &w);
        auto *taker = new EscapeTaker(&w);
        v->addWidget(memo);
        v->addWidget(taker);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w)) << c.what;
        taker->setFocus();
        QTest::keyClick(taker, Qt::Key_Escape);
        EXPECT_EQ(taker->taken, 1) << c.what;
        EXPECT_TRUE(w.isVisible()) << c.what << ": the control took Escape";
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(w.isVisible()) << c.what << ": Shift+Escape is no Escape";
        QTest::keyClick(memo, Qt::Key_Escape);
        EXPECT_EQ(!w.isVisible(), c.closes) << c.what;
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("typed")) << c.what;
    }
    // The window's close decides: one that asks and is cancelled stays.
    Refusing asking(nullptr, Qt::Dialog);
    asking.show();
    QTest::keyClick(&asking, Qt::Key_Escape);
    EXPECT_EQ(asking.asked, 1);
    EXPECT_TRUE(asking.isVisible());
}

} // namespace
