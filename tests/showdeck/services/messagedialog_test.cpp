#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "controls/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

class MessageDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { resetShared(); }
    void TearDown() override
    {
        destroyMessageForm();
        resetShared();
    }
};

TEST_F(MessageDialogTest, KindsShowTheirButtonsAndReturnTheAnswer)
{
    struct Case
    {
        const char *kind;
        bool answer;
        bool want;
        bool yesVisible, noVisible;
        const char *yesCaption, *noCaption;
        int yesLeft;
    };
    // A single button is centred: (300 - 105) / 2 = 97.5, to the even pixel 98.
    const Case cases[] = {
        {"YesNo", true, true, true, true, "Yes", "No", 28},
        {"YesNo", false, false, true, true, "Yes", "No", 28},
        {"Yes", true, true, true, false, "Yes", "", 98},
        {"OK", true, true, true, false, "OK", "", 98},
    };
    for (const Case &c : cases) {
        ScriptedMessages script({c.answer});
        EXPECT_EQ(MessageDialog(QString::fromLatin1(c.kind), QStringLiteral("Save the changes?")), c.want) << c.kind;
        ASSERT_EQ(script.asked().size(), 1u);
        const auto &a = script.asked()[0];
        EXPECT_EQ(a.yesVisible, c.yesVisible) << c.kind;
        EXPECT_EQ(a.noVisible, c.noVisible) << c.kind;
        EXPECT_EQ(a.yesCaption, QString::fromLatin1(c.yesCaption)) << c.kind;
        if (c.noVisible) {
            EXPECT_EQ(a.noCaption, QString::fromLatin1(c.noCaption));
        }
        EXPECT_EQ(a.yesLeft, c.yesLeft) << c.kind;
        EXPECT_FALSE(messageForm().isVisible()) << "closed by its button";
    }
}

TEST_F(MessageDialogTest, EveryModalCallStartsFromTheDesignState)
{
    ScriptedMessages script({true, false});
    MessageDialog(QStringLiteral("OK"), QStringLiteral("You are over the available 512 channels!"));
    // After the centred OK button, a YesNo has its Yes back in its own place.
    EXPECT_FALSE(MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?")));
    EXPECT_EQ(script.asked()[1].yesLeft, 28);
}

TEST_F(MessageDialogTest, NoneIsAModelessNoticeReturningThePreviousAnswer)
{
    ScriptedMessages script;
    EXPECT_FALSE(MessageDialog(QStringLiteral("None"), QStringLiteral("Working...")));
    EXPECT_TRUE(script.asked().empty()) << "nothing modal ran";
    frmMessage &form = messageForm();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_TRUE(form.Command1->isHidden());
    EXPECT_TRUE(form.Command2->isHidden());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Working..."));
    // Window switchers name it after the program.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("DMX-Showdeck"));
    shared().MessageAnswer = true;
    EXPECT_TRUE(MessageDialog(QStringLiteral("None"), QStringLiteral("Still working")));
    // The notice keeps the hourglass (once, however many notices came).
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    destroyMessageForm();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MessageDialogTest, OtherKindsLeaveTheButtonsAsLoaded)
{
    ScriptedMessages script({true});
    EXPECT_TRUE(MessageDialog(QStringLiteral("yesno"), QStringLiteral("Case matters")));
    const auto &a = script.asked()[0];
    EXPECT_TRUE(a.yesVisible);
    EXPECT_TRUE(a.noVisible);
    EXPECT_TRUE(a.yesCaption.isEmpty());
    EXPECT_TRUE(a.noCaption.isEmpty());
}

TEST_F(MessageDialogTest, LongTextsGoIntoTheScrollingBox)
{
    ScriptedMessages script({false});
    shared().MessageUseTextBox = true;
    MessageDialog(QStringLiteral("YesNo"), QStringLiteral("line one\r\nline two\r\nline three"));
    shared().MessageUseTextBox = false;
    EXPECT_TRUE(script.asked()[0].textBox);
    frmMessage &form = messageForm();
    EXPECT_EQ(form.Text1->toPlainText().split(QLatin1Char('\n')).size(), 3);
    EXPECT_TRUE(form.Text1->isReadOnly());
    EXPECT_TRUE(form.Label1->text().isEmpty());
}

TEST_F(MessageDialogTest, OnlyTheButtonsDismissTheDialog)
{
    // Worked by hand: Esc, a close from the window manager and a released
    // click all leave the dialog up; only a press answers.
    bool checked = false;
    platform::ScopedModalScript modal([&](QDialog &d) {
        auto &form = static_cast<frmMessage &>(d);
        // Modal, with no owner, and the hourglass gone before it shows.
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(form.parentWidget(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        QCloseEvent close;
        QApplication::sendEvent(&form, &close);
        EXPECT_FALSE(close.isAccepted());
        form.Command2_Click(false);
        EXPECT_TRUE(form.isVisible());
        form.Command2->setValue(true);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.Command2->value()) << "the button is released";
        checked = true;
    });
    shared().MessageAnswer = true; // left by an earlier dialog
    EXPECT_FALSE(MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?")));
    EXPECT_TRUE(checked);
}

TEST_F(MessageDialogTest, TheShapeIsTheClientAreaWithRoundedCorners)
{
    const QRegion r = frmMessage::MakeRegion(300, 200);
    EXPECT_EQ(r.boundingRect(), QRect(0, 0, 300, 200));
    EXPECT_TRUE(r.contains(QPoint(150, 100)));
    EXPECT_TRUE(r.contains(QPoint(150, 0)));
    EXPECT_TRUE(r.contains(QPoint(0, 100)));
    for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199), QPoint(1, 1)})
        EXPECT_FALSE(r.contains(corner)) << corner.x() << "," << corner.y();
    EXPECT_TRUE(r.contains(QPoint(10, 10)));
    EXPECT_TRUE(frmMessage::MakeRegion(0, 0).isEmpty());
}

TEST_F(MessageDialogTest, ActivationBringsTheDialogBackToTheScreensCentre)
{
    frmMessage &form = messageForm();
    form.ensureLoaded();
    form.move(3, 4);
    form.Form_Activate();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.pos(),
              QPoint(screen.left() + (screen.width() - 300) / 2, screen.top() + (screen.height() - 200) / 2));
}
