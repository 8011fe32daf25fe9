/*
 * Drives the program's message box through its kinds, answers, layout, shape, focus and keyboard.
 * A modal call would block the test, so a script is installed first: ScriptedMessages gives
 * prepared answers and records what was asked, while platform::ScopedModalScript hands the open
 * dialog to a lambda that must close it. MessageDialog then returns the answer, which also lives
 * in the shared state as MessageAnswer. The form outlives each call, so several tests look at it
 * through messageForm() after the answer is in. Two helpers repeat the label's word wrap to see
 * where a path is broken.
 */
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "controls/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextLayout>

class MessageDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { resetShared(); }
    // The form stays alive after a call returns. Destroying it here keeps its size, text and
    // buttons, and the hourglass of a modeless notice, from reaching the next test.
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
        // A new script for each case, so that asked() holds just this case's question and index 0
        // is the right one.
        ScriptedMessages script({c.answer});
        EXPECT_EQ(MessageDialog(QString::fromLatin1(c.kind), QStringLiteral("Save the changes?")), c.want) << c.kind;
        ASSERT_EQ(script.asked().size(), 1u);
        const auto &a = script.asked()[0];
        EXPECT_EQ(a.yesVisible, c.yesVisible) << c.kind;
        EXPECT_EQ(a.noVisible, c.noVisible) << c.kind;
        EXPECT_EQ(a.yesCaption, QString::fromLatin1(c.yesCaption)) << c.kind;
        // The caption of a hidden No is not part of the contract, so it is compared only where the
        // button shows.
        if (c.noVisible) {
            EXPECT_EQ(a.noCaption, QString::fromLatin1(c.noCaption));
        }
        EXPECT_EQ(a.yesLeft, c.yesLeft) << c.kind;
        EXPECT_FALSE(messageForm().isVisible()) << "closed by its button";
    }
}

// Guards against layout left over from the call before, as both calls share one form: the lone OK
// moves the Yes button to 98, and the question after it must find it at 28 again.
TEST_F(MessageDialogTest, EveryModalCallStartsFromTheDesignState)
{
    ScriptedMessages script({true, false});
    MessageDialog(QStringLiteral("OK"), QStringLiteral("You are over the available 512 channels!"));
    // After the centred OK button, a YesNo has its Yes back in its own place.
    EXPECT_FALSE(MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?")));
    EXPECT_EQ(script.asked()[1].yesLeft, 28);
}

// A notice asks nothing, so its return value is just MessageAnswer as it stands: false after
// SetUp, then true once the test sets it by hand.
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
    // Qt stacks override cursors, and two notices have been shown by now. Destroying the form must
    // leave nothing on that stack, or the program would keep the hourglass.
    destroyMessageForm();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The kind is compared with its case, so "yesno" matches no known kind. Both buttons then stay
// visible with empty captions, and the press still gives the answer.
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
    // The box is chosen by a shared flag, not by an argument. It is set just before the call and
    // put back after it, so that later messages go to the label.
    shared().MessageUseTextBox = true;
    MessageDialog(QStringLiteral("YesNo"), QStringLiteral("line one\r\nline two\r\nline three"));
    shared().MessageUseTextBox = false;
    EXPECT_TRUE(script.asked()[0].textBox);
    frmMessage &form = messageForm();
    // Three pieces for two CRLF pairs: each pair has to count as one line break. Were CR and LF
    // taken separately, blank lines would raise the number.
    EXPECT_EQ(form.Text1->toPlainText().split(QLatin1Char('\n')).size(), 3);
    EXPECT_TRUE(form.Text1->isReadOnly());
    EXPECT_TRUE(form.Label1->text().isEmpty());
}

TEST_F(MessageDialogTest, TheTextBoxShowsEveryLineThatFitsOnTheScreenAndScrollsTheRest)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString problems =
        QStringLiteral("Following errors occurred:") + crlf + crlf +
        QStringLiteral("Channel 1: The DMX level for Preset 2 is overlapping with Preset 1!") + crlf +
        QStringLiteral("Channel 1: Your last Preset must end on 255!") + crlf +
        QStringLiteral("This Fixture doesn't show any light! You must have a Shutter and/or a Dimmer.") + crlf + crlf +
        QStringLiteral("In order to make a correct show you have to solve these problems.") + crlf +
        QStringLiteral("Do you want to make this changes?");
    // 120 channel lines and the closing question make 121 lines, meant to be more than the screen
    // can hold, while the text above must fit without scrolling.
    QString endless;
    for (int ch = 1; ch <= 120; ++ch)
        endless += QStringLiteral("Channel %1: Your last Preset must end on 255!").arg(ch) + crlf;
    endless += QStringLiteral("Do you want to make this changes?");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    for (const QString &text : {problems, endless}) {
        const bool fits = text == problems;
        bool seen = false;
        // The geometry is checked in here because the dialog is on screen only while the script
        // runs. The seen flag proves that the lambda ran at all; without it a dialog that never
        // opened would skip these checks unnoticed.
        platform::ScopedModalScript modal([&](QDialog &d) {
            auto &form = static_cast<frmMessage &>(d);
            seen = true;
            EXPECT_TRUE(screen.contains(form.frameGeometry())) << fits;
            EXPECT_TRUE(form.Text1->isVisible());
            // The buttons stay below the text, inside the window.
            EXPECT_LE(form.Text1->geometry().bottom(), form.Command1->y()) << fits;
            EXPECT_TRUE(form.rect().contains(form.Command1->geometry())) << fits;
            EXPECT_EQ(form.mask().boundingRect(), form.rect()) << "the shape follows the size";
            const QScrollBar *bar = form.Text1->verticalScrollBar();
            // A cursor at the end of the document gives the rectangle of the last line in viewport
            // coordinates. Its bottom within the viewport's height means that the line is not cut
            // off, which a scroll bar at 0 alone would not show.
            QTextCursor end(form.Text1->document());
            end.movePosition(QTextCursor::End);
            if (fits) {
                EXPECT_EQ(bar->maximum(), 0) << "nothing to scroll";
                EXPECT_LE(form.Text1->cursorRect(end).bottom(), form.Text1->viewport()->height())
                    << "the last line shows whole";
            } else {
                EXPECT_GT(bar->maximum(), 0) << "the rest scrolls";
                EXPECT_GE(form.height(), 200);
            }
            // Pressing Yes ends the modal run and makes the call below return true.
            form.Command1->setValue(true);
        });
        shared().MessageUseTextBox = true;
        EXPECT_TRUE(MessageDialog(QStringLiteral("YesNo"), text));
        shared().MessageUseTextBox = false;
        EXPECT_TRUE(seen);
    }
    // A label too long for the design grows the window the same way; the
    // next short message is back at the design size.
    ScriptedMessages script({true, true});
    QStringList reasons;
    for (int k = 1; k <= 12; ++k)
        reasons << QStringLiteral("Reason number %1.").arg(k);
    MessageDialog(QStringLiteral("OK"), reasons.join(QLatin1Char('\n')));
    const QLabel &label = *messageForm().Label1;
    // heightForWidth gives the height the wrapped text needs at the label's present width, so a
    // smaller label would cut lines off.
    EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    EXPECT_GT(messageForm().height(), 200);
    // The buttons keep their distance from the bottom edge when the window grows. At the design
    // height this is 200 - 56 = 144, the value expected after the short message below.
    EXPECT_EQ(messageForm().Command1->y(), messageForm().height() - 56);
    MessageDialog(QStringLiteral("OK"), QStringLiteral("You must give a name for this Fixture!"));
    EXPECT_EQ(messageForm().size(), QSize(300, 200));
    EXPECT_EQ(messageForm().Command1->y(), 144);
}

namespace {

// One wrapped line of a label, with the width its text really takes up, to be held against the
// width the label offers.
struct LabelLine
{
    QString text; // as seen: without the label's invisible marks
    qreal width;
};

// The lines the label's word wrap makes of its text.
std::vector<LabelLine> labelLines(const QLabel &label)
{
    std::vector<LabelLine> out;
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    // A QTextLayout lays out a single paragraph, so the text is cut at its newlines first and each
    // part is wrapped by itself.
    for (const QString &paragraph : label.text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line's start and length are read, since setting
            // it is what decides how much text the line takes.
            line.setLineWidth(label.contentsRect().width());
            QString seen = paragraph.mid(line.textStart(), line.textLength());
            // U+2060 (word joiner) and U+200B (zero width space) steer the wrapping unseen, and
            // U+00A0 is a blank that does not break. With them gone or turned into plain blanks,
            // the text can be matched with the path as it was given. The width is still that of
            // the line as laid out.
            seen.remove(QChar(0x2060)).remove(QChar(0x200B)).replace(QChar(0x00A0), QLatin1Char(' '));
            out.push_back({seen, line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    return out;
}

// The pieces of `path` line by line, as the label shows it.
QStringList piecesOf(const QString &path, const std::vector<LabelLine> &lines)
{
    // The lines are joined with nothing between them, so a path wrapped over several lines is one
    // unbroken run again, and starts remembers where each line begins in it.
    QString all;
    std::vector<qsizetype> starts;
    for (const LabelLine &l : lines) {
        starts.push_back(all.size());
        all += l.text;
    }
    const qsizetype at = all.indexOf(path);
    QStringList pieces;
    if (at < 0)
        return pieces;
    // Each line gives the overlap of its own range with the path's. With lines "abc/" and "def x"
    // and the path "c/de", the path covers 2 to 6 and the lines start at 0 and 4: the first gives
    // 2 to 4, "c/", the second 4 to 6, "de". Lines outside the path have from >= to and add
    // nothing.
    for (size_t i = 0; i < lines.size(); ++i) {
        const qsizetype from = std::max(at, starts[i]);
        const qsizetype to = std::min(at + path.size(), starts[i] + lines[i].text.size());
        if (from < to)
            pieces << all.mid(from, to - from);
    }
    return pieces;
}

} // namespace

TEST_F(MessageDialogTest, APathIsNeverBrokenInsideANameOrAfterItsFirstSlash)
{
    const QString deep = QStringLiteral("/home/lighting/shows/2026/club-night/DMXlibrary/Moving Head 2.dmx:");
    const struct
    {
        const char *what;
        QString text;
        QString path;
        bool oneLine;
    } cases[] = {
        {"a save error", QStringLiteral("The fixture could not be saved.\n/tmp/qt-1234/DMXlibrary/Spot.dmx: Permission denied"),
         QStringLiteral("/tmp/qt-1234/DMXlibrary/Spot.dmx:"), true},
        {"a name with blanks", QStringLiteral("The fixture file cannot be read: /tmp/Moving Head.dmx: No such file"),
         QStringLiteral("/tmp/Moving Head.dmx:"), true},
        {"a path longer than a line", QStringLiteral("The show could not be saved.\n") + deep + QStringLiteral(" Disk full"),
         deep, false},
    };
    for (const auto &c : cases) {
        ScriptedMessages script({true});
        MessageDialog(QStringLiteral("OK"), c.text);
        const QLabel &label = *messageForm().Label1;
        const std::vector<LabelLine> lines = labelLines(label);
        // Wrapping cannot split a run that has no break in it, so such a run would stick out of
        // the label. This check catches a path kept whole at the price of being cut off.
        for (const LabelLine &l : lines)
            EXPECT_LE(l.width, label.contentsRect().width()) << c.what << ": " << l.text.toStdString();
        const QStringList pieces = piecesOf(c.path, lines);
        // Joined again, the pieces must give the whole path. If the path was not found, the list
        // is empty and the comparison fails here.
        EXPECT_EQ(pieces.join(QString()), c.path) << c.what;
        if (c.oneLine) {
            EXPECT_EQ(pieces.size(), 1) << c.what << ": " << pieces.join(QStringLiteral(" | ")).toStdString();
        } else {
            EXPECT_GT(pieces.size(), 1) << c.what;
            EXPECT_EQ(label.font().pointSize(), 9) << "too long for small letters: the design font";
            // Each piece but the last must end with a slash and be longer than one character.
            // "/home/lighting/" passes; "/" alone is a break after the first slash, and
            // "/home/light" one inside a name.
            for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
                EXPECT_TRUE(pieces[i].size() > 1 && pieces[i].endsWith(QLatin1Char('/')))
                    << c.what << ": " << pieces.join(QStringLiteral(" | ")).toStdString();
        }
        EXPECT_GE(label.font().pointSize(), 7) << c.what;
        // The marks that steer the wrapping belong to the label alone: the recorded text must
        // equal the text passed in.
        EXPECT_EQ(script.texts(), QStringList{c.text}) << "the words as given";
    }

    // A text without a path keeps the design font and its words.
    ScriptedMessages script({true});
    MessageDialog(QStringLiteral("OK"), QStringLiteral("You must give a name for this Fixture!"));
    EXPECT_EQ(messageForm().Label1->text(), QStringLiteral("You must give a name for this Fixture!"));
    EXPECT_EQ(messageForm().Label1->font().pointSize(), 9);
    EXPECT_TRUE(messageForm().Label1->font().bold());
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
        // A close event starts out accepted, so finding it not accepted afterwards shows that the
        // dialog refused it.
        QCloseEvent close;
        QApplication::sendEvent(&form, &close);
        EXPECT_FALSE(close.isAccepted());
        // The handler is called directly with false, the released state, which must not count as
        // an answer. Setting the value to true below is the press.
        form.Command2_Click(false);
        EXPECT_TRUE(form.isVisible());
        form.Command2->setValue(true);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.Command2->value()) << "the button is released";
        checked = true;
    });
    // The opposite of what is expected, so that the false returned can only come from the No
    // press.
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
    // A region 300 by 200 ends at pixel 299 across and 199 down, so these are its four outermost
    // corners. The point (1, 1) is cut away too, while (10, 10) below is already inside the curve.
    for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199), QPoint(1, 1)})
        EXPECT_FALSE(r.contains(corner)) << corner.x() << "," << corner.y();
    EXPECT_TRUE(r.contains(QPoint(10, 10)));
    EXPECT_TRUE(frmMessage::MakeRegion(0, 0).isEmpty());
}

TEST_F(MessageDialogTest, ActivationBringsTheDialogBackToTheScreensCentre)
{
    frmMessage &form = messageForm();
    form.ensureLoaded();
    // Moved away first, so that a form already centred cannot pass by chance. The centre is that
    // of the full screen, not of the area left free by panels: on 1920 by 1080 a form of 300 by
    // 200 goes to (810, 440).
    form.move(3, 4);
    form.Form_Activate();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.pos(),
              QPoint(screen.left() + (screen.width() - 300) / 2, screen.top() + (screen.height() - 200) / 2));
}

TEST_F(MessageDialogTest, TheKeyboardAnswersButNeverSaysNoByItself)
{
    // Each case: the keys pressed, one at a time, until the dialog closes.
    // A question whose Yes throws work away has No first.
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const struct
    {
        const char *what;
        const char *kind;
        MessageDefault first;
        Keys keys;
        bool closes;
        bool answer;
    } cases[] = {
        {"Return presses Yes", "YesNo", MessageDefault::Yes, {{Qt::Key_Return, {}}}, true, true},
        {"keypad Enter presses Yes", "YesNo", MessageDefault::Yes, {{Qt::Key_Enter, Qt::KeypadModifier}}, true, true},
        {"Space presses the focused Yes", "YesNo", MessageDefault::Yes, {{Qt::Key_Space, {}}}, true, true},
        {"Tab to No, then Space", "YesNo", MessageDefault::Yes, {{Qt::Key_Tab, {}}, {Qt::Key_Space, {}}}, true, false},
        {"Tab to No, then Return", "YesNo", MessageDefault::Yes, {{Qt::Key_Tab, {}}, {Qt::Key_Return, {}}}, true,
         false},
        {"Tab, Tab back to Yes", "YesNo", MessageDefault::Yes,
         {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Return, {}}}, true, true},
        {"Escape leaves a question up", "YesNo", MessageDefault::Yes, {{Qt::Key_Escape, {}}}, false, false},
        {"Return presses OK", "OK", MessageDefault::Yes, {{Qt::Key_Return, {}}}, true, true},
        {"Escape closes a notice as OK", "OK", MessageDefault::Yes, {{Qt::Key_Escape, {}}}, true, true},
        {"No first: Return presses No", "YesNo", MessageDefault::No, {{Qt::Key_Return, {}}}, true, false},
        {"No first: Space presses the focused No", "YesNo", MessageDefault::No, {{Qt::Key_Space, {}}}, true, false},
        {"No first: Tab to Yes, then Space", "YesNo", MessageDefault::No, {{Qt::Key_Tab, {}}, {Qt::Key_Space, {}}},
         true, true},
        {"No first: Escape leaves the question up", "YesNo", MessageDefault::No, {{Qt::Key_Escape, {}}}, false,
         false},
        {"No first means nothing to a notice", "OK", MessageDefault::No, {{Qt::Key_Return, {}}}, true, true},
    };
    for (const auto &c : cases) {
        bool closed = false;
        // The wish for No first counts only where there is a No button, so an OK notice has its
        // focus on Command1 whatever default is passed.
        const bool noFirst = c.first == MessageDefault::No && QLatin1String(c.kind) == QLatin1String("YesNo");
        platform::ScopedModalScript modal([&](QDialog &d) {
            auto &form = static_cast<frmMessage &>(d);
            EXPECT_EQ(form.focusWidget(), noFirst ? form.Command2 : form.Command1) << c.what;
            // Keys go to the widget that has the focus at that moment, as Tab moves it between
            // presses. Once the form has closed, the remaining keys are skipped.
            for (const auto &[key, modifiers] : c.keys)
                if (form.isVisible())
                    QTest::keyClick(form.focusWidget() ? form.focusWidget() : &form, key, modifiers);
            closed = !form.isVisible();
            if (!closed)
                form.Command2->setValue(true); // the answer still comes from a button
        });
        // Preset to the opposite of the expected answer, so a dialog that closed without storing
        // one would be noticed.
        shared().MessageAnswer = !c.answer;
        const bool answer = MessageDialog(QString::fromLatin1(c.kind), QStringLiteral("Save the changes?"), c.first);
        EXPECT_EQ(closed, c.closes) << c.what;
        // When the keys left the dialog up, the answer comes from the press of No in the script
        // and says nothing about the keys, so it is not compared.
        if (c.closes) {
            EXPECT_EQ(answer, c.answer) << c.what;
        }
    }
}

TEST_F(MessageDialogTest, TheWindowManagersCloseEndsANoticeButNotAQuestion)
{
    for (const char *kind : {"OK", "YesNo"}) {
        bool closed = false;
        platform::ScopedModalScript modal([&](QDialog &d) {
            d.close();
            closed = !d.isVisible();
            // A question refuses the close and would go on waiting, so No is pressed to end the
            // modal run.
            if (!closed)
                static_cast<frmMessage &>(d).Command2->setValue(true);
        });
        shared().MessageAnswer = false;
        const bool answer = MessageDialog(QString::fromLatin1(kind), QStringLiteral("Done."));
        EXPECT_EQ(closed, QLatin1String(kind) == QLatin1String("OK")) << kind;
        // Closed and answer agree in both cases: the notice closes and counts as OK, true, while
        // the question stays up and gets its false from the No button.
        EXPECT_EQ(answer, closed) << kind;
    }
}
