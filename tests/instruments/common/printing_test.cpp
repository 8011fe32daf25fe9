// Printing on a machine without a printer, in every window that prints:
// Print offers a PDF file, and the printer set-up offers one too without
// reading "Print" itself.

#include "instruments/recorder/recorderrig.h"

#include "common/previewform.h"

#include "controls/modal.h"
#include "testutil.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using testsupport::RecorderRig;

// Captureless lambdas convert to these plain function pointers, so the table holds no rig; each
// pass hands in a fresh one and nothing carries over between windows.
struct PrintingWindow
{
    const char *name;
    void (*print)(RecorderRig &);
    void (*setup)(RecorderRig &);
};

const PrintingWindow kWindows[] = {
    {"Oscilloscope", [](RecorderRig &r) { r.scope.form->Print1Click(); },
     [](RecorderRig &r) { r.scope.form->PrintSetup1Click(); }},
    {"Transient Recorder", [](RecorderRig &r) { r.rec().Print1Click(); },
     [](RecorderRig &r) { r.rec().PrintSetup1Click(); }},
};

// Only the test that expects a file question is skipped when a printer is installed; the set-up
// test looks for the PDF entry among whatever printers are listed.
bool machineHasPrinter()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

TEST(Printing, PrintWithoutAPrinterAsksForAPdfFileAndWritesIt)
{
    if (machineHasPrinter())
        GTEST_SKIP() << "a printer is installed";
    for (const PrintingWindow &w : kWindows) {
        SCOPED_TRACE(w.name);
        RecorderRig r;
        auto &d = r.scope.dialogs;
        const qsizetype messages = d.messages.size();
        const QString pdf = r.scope.dir.filePath(QStringLiteral("page.pdf"));
        // One answer for each click of Button1, in order: a path, then a null string that stands
        // for Cancel. The cancelled second try must add no message and leave the first PDF in
        // place.
        d.fileAnswers = {pdf, QString()};
        {
            platform::ScopedModalScript script([](QDialog &dialog) {
                auto &preview = static_cast<TPreviewForm &>(dialog);
                preview.Button1->click(); // a file
                preview.Button1->click(); // asked again: cancelled
                preview.Button2->click();
            });
            w.print(r);
        }
        // Fatal, because the checks below index the first question.
        ASSERT_EQ(d.fileQuestions.size(), 2u);
        EXPECT_EQ(d.fileQuestions[0].defaultSuffix, QStringLiteral("pdf"));
        EXPECT_TRUE(d.fileQuestions[0].askOverwrite);
        EXPECT_TRUE(d.fileQuestions[0].filter.contains(QLatin1String("*.pdf")));
        EXPECT_TRUE(testutil::readBytes(pdf).startsWith("%PDF"));
        EXPECT_EQ(d.messages.size(), messages) << d.messages.join('|').toStdString();
    }
}

TEST(Printing, PrintSetupOffersAPdfFileAndItsButtonIsNotPrint)
{
    for (const PrintingWindow &w : kWindows) {
        SCOPED_TRACE(w.name);
        RecorderRig r;
        const qsizetype messages = r.scope.dialogs.messages.size();
        // Counts the dialogs, since the checks inside the script would go unrun, and unnoticed, if
        // none opened.
        int shown = 0;
        {
            platform::ScopedModalScript script([&](QDialog &dialog) {
                ++shown;
                auto *setup = qobject_cast<QPrintDialog *>(&dialog);
                ASSERT_TRUE(setup) << dialog.metaObject()->className();
                dialog.show(); // the choices are filled in when it shows
                auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
                ASSERT_TRUE(printers);
                // findText gives -1 when the entry is absent, and 0 is a valid index.
                EXPECT_GE(printers->findText(QStringLiteral("Print to File (PDF)")), 0);
                auto *box = dialog.findChild<QDialogButtonBox *>();
                ASSERT_TRUE(box);
                // The ampersand that marks a shortcut can sit inside the word, as in P&rint, so it
                // is taken out first. text() returns a copy, so the button keeps its label.
                for (QAbstractButton *b : box->buttons())
                    EXPECT_FALSE(b->text().remove(QLatin1Char('&')).contains(QLatin1String("Print")))
                        << b->text().toStdString();
                // Rejecting closes the dialog without accepting it, so the set-up call can return.
                dialog.reject();
            });
            w.setup(r);
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(r.scope.dialogs.messages.size(), messages) << r.scope.dialogs.messages.join('|').toStdString();
    }
}

} // namespace
