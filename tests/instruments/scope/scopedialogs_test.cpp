// The real dialogs. Yes/No/Cancel: each button, and closing it, gives its
// answer; a timer answers the box so the test never waits on a person. The
// file dialogs are worked through the modal script.

#include "scope/scopedialogs.h"

#include "controls/modal.h"
#include "detailcolumns.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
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

// The Open and Save dialogs fit their Size, Type and Date columns to the
// folder shown, also one typed into the name field after an empty start
// folder, and give the file chosen there.
TEST(QtScopeDialogsTest, FileDialogsFitTheirColumnsInAFolderTypedIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString traces = dir.filePath(QStringLiteral("traces"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(
        detailcolumns::makeFiles(traces, {QStringLiteral("Channel A.txt"), QStringLiteral("sweep.txt")}, 1536, 'x'));
    QtScopeDialogs dialogs;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        const QString chosen = QDir(traces).filePath(save ? QStringLiteral("new.txt") : QStringLiteral("sweep.txt"));
        platform::ScopedModalScript script([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            detailcolumns::Reads reads(dialog);
            ASSERT_NE(detailcolumns::detailView(dialog), nullptr);
            ASSERT_TRUE(reads.wait(data));
            ASSERT_TRUE(detailcolumns::typeFolder(dialog, reads, traces));
            EXPECT_TRUE(detailcolumns::waitWhole(dialog, traces, 2)) << qPrintable(detailcolumns::widths(dialog));
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->clear();
            QTest::keyClicks(name, QFileInfo(chosen).fileName());
            d.accept(); // QFileDialog::accept through its public base, as the Open or Save button does
        });
        detailcolumns::forgetSavedState();
        const FileQuestion q =
            saveQuestion(QStringLiteral("Save As"), data, QStringLiteral("Text file (*.txt);;All files (*.*)"),
                         QStringLiteral("txt"));
        EXPECT_EQ(save ? dialogs.saveFile(q) : dialogs.openFile(q), chosen);
    }
}
