// The real Yes/No/Cancel question: each button, and closing it, gives its
// answer. A timer answers the box so the test never waits on a person.

#include "scope/scopedialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Presses `button` (or Escape when NoButton) on the first modal message box.
ScopeDialogs::Answer answerWith(QMessageBox::StandardButton button, QString *shownText = nullptr)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        if (shownText)
            *shownText = box->text();
        if (button == QMessageBox::NoButton)
            box->reject();
        else
            box->button(button)->click();
    });
    poll.start();
    QtScopeDialogs dialogs;
    return dialogs.yesNoCancel(QStringLiteral("Save changes\rto file?"), QStringLiteral("Wave Editor"), QPoint(10, 10));
}

} // namespace

TEST(QtScopeDialogsTest, YesNoCancelGivesTheButtonPressedAndCancelWhenClosed)
{
    const struct
    {
        QMessageBox::StandardButton button;
        ScopeDialogs::Answer answer;
    } cases[] = {
        {QMessageBox::Yes, ScopeDialogs::Answer::Yes},
        {QMessageBox::No, ScopeDialogs::Answer::No},
        {QMessageBox::Cancel, ScopeDialogs::Answer::Cancel},
        {QMessageBox::NoButton, ScopeDialogs::Answer::Cancel}, // closed with Escape
    };
    for (const auto &c : cases)
        EXPECT_EQ(answerWith(c.button), c.answer) << c.button;
    QString shown;
    answerWith(QMessageBox::No, &shown);
    EXPECT_EQ(shown, QStringLiteral("Save changes\nto file?"));
}
