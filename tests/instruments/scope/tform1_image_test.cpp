/*
 * Checks the pictures the scope window saves, opens, copies, pastes and prints. ImageRig draws one
 * run and keeps the picture and the pen colours as the reference for later comparisons. Saving and
 * printing change the look of the display for the length of the job, so those tests end by
 * checking that the screen look is back, also after a failed save. Opening and pasting draw on the
 * screen and set the flags that stop the run, whereas a picture that cannot be read gives one
 * message and leaves the display as it was.
 */
#include "filesrig.h"

#include "common/imagefile.h"
#include "common/previewform.h"
#include "scope/display.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

using testsupport::FilesRig;

namespace {

// The defaulted comparison covers all three pens, so a single one left in its paper colour is
// enough to fail expectScreenLookBack.
struct Pens
{
    uint32_t ch1, ch2, marker;
    bool operator==(const Pens &) const = default;
};

Pens pensOf(const InstrumentGlobals &g)
{
    return {g.XorPens.XorPenCh1, g.XorPens.XorPenCh2, g.XorPens.XorPenMarker};
}

int countColour(const QImage &img, QRgb colour)
{
    int n = 0;
    // The masks drop the alpha byte: pixel() gives 0xFFC0C0C0 for an opaque silver, which then
    // equals the plain 0xC0C0C0 the tests pass in. Each match adds 1.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
    return n;
}

struct ImageRig : FilesRig
{
    ImageRig()
    {
        run(1);
        // A deep copy, so it keeps the picture of this first run whatever is drawn on the display
        // later.
        screenBefore = form->display().image().copy();
        pensBefore = pensOf(g);
    }
    void expectScreenLookBack()
    {
        EXPECT_FALSE(form->state().PaperColors);
        EXPECT_FALSE(form->state().PaperGreyGrid);
        EXPECT_TRUE(pensOf(g) == pensBefore);
        // The scope colours are stored in BGR order and have to be converted before they can be
        // compared with a QRgb.
        EXPECT_EQ(form->display().image().pixel(2, 2), bgrToRgb(g.ScopeColors[ColBackground]));
    }
    QImage screenBefore;
    Pens pensBefore{};
};

} // namespace

TEST(ScopeImage, SaveImageUsesThePaperLookThenPutsTheScreenBack)
{
    ImageRig r;
    const QString file = r.path("s.bmp");
    r.dialogs.fileAnswers = {file};
    r.form->SaveClick();
    EXPECT_TRUE(r.dialogs.fileQuestions.back().askOverwrite);
    EXPECT_EQ(r.dialogs.fileQuestions.back().filter, QStringLiteral("Bitmap file (*.bmp);;All files (*.*)"));
    const std::optional<QImage> saved = readImage(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), QSize(522, 299));
    // The same point (2, 2) shows the background colour on the screen and white in the paper look,
    // so it tells the two apart.
    EXPECT_EQ(saved->pixel(2, 2) & 0xFFFFFFu, 0xFFFFFFu);
    // Silver present and 0x808080 absent shows that the grid was drawn for saving; the print look
    // has the darker grey instead.
    EXPECT_GT(countColour(*saved, 0xC0C0C0), 100); // silver grid
    EXPECT_EQ(countColour(*saved, 0x808080), 0);
    EXPECT_GT(countColour(*saved, 0x000000), 100); // black traces
    r.expectScreenLookBack();
    EXPECT_TRUE(r.dialogs.messages.isEmpty());
}

TEST(ScopeImage, PersistKeepsTheScreenColours)
{
    ImageRig r;
    r.form->SpeedButton23->setDown(true);
    r.form->SpeedButton23Click();
    ASSERT_TRUE(r.form->state().Persist);
    ASSERT_TRUE(r.form->saveImageTo(r.path("p.bmp")));
    const std::optional<QImage> saved = readImage(r.path("p.bmp"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixel(2, 2) & 0xFFFFFFu, bgrToRgb(r.g.ScopeColors[ColBackground]) & 0xFFFFFFu);
}

TEST(ScopeImage, AFailedSaveIsReportedAndTheLookComesBack)
{
    ImageRig r;
    // The folder does not exist, so the write fails. The screen look has to be restored on this
    // path as well as after a good save.
    EXPECT_FALSE(r.form->saveImageTo(r.path("no-such-folder/x.bmp")));
    ASSERT_EQ(r.dialogs.messages.size(), 1);
    EXPECT_TRUE(r.dialogs.messages[0].contains(QStringLiteral("x.bmp")));
    r.expectScreenLookBack();
}

TEST(ScopeImage, OpenImageDrawsAtTheCornerAndStops)
{
    ImageRig r;
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(qRgb(1, 2, 3));
    // The result of writeBmp tests false on success, hence ASSERT_FALSE for a file that was
    // written.
    ASSERT_FALSE(writeBmp(small, r.path("o.bmp")));
    // Cleared first, so that finding all three set afterwards is the work of OpenClick.
    r.g.ScopeClearPending = r.g.StopRun = r.g.StopSingle = false;
    r.dialogs.fileAnswers = {r.path("o.bmp")};
    r.form->OpenClick();
    const QImage &img = r.form->display().image();
    EXPECT_EQ(img.pixel(0, 0), qRgb(1, 2, 3));
    // For a picture of 40 by 30 this is the last pixel inside; (40, 30) lies just beyond it and
    // must still show the old screen.
    EXPECT_EQ(img.pixel(39, 29), qRgb(1, 2, 3));
    EXPECT_EQ(img.pixel(40, 30), r.screenBefore.pixel(40, 30));
    EXPECT_TRUE(r.g.ScopeClearPending && r.g.StopRun && r.g.StopSingle);
}

TEST(ScopeImage, DamagedOrMissingPicturesChangeNothing)
{
    ImageRig r;
    QImage picture(21, 13, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 10));
    ASSERT_FALSE(writeBmp(picture, r.path("g.bmp")));
    const QByteArray good = testutil::readBytes(r.path("g.bmp"));
    std::vector<QByteArray> damaged;
    // Cuts from an empty file up to 54 bytes, which in a BMP with the usual headers of 14 and 40
    // bytes leaves both headers and no pixel.
    for (int n : {0, 2, 10, 14, 30, 54})
        damaged.push_back(good.left(n));
    // In a BMP these offsets fall on the signature, the file size, the start of the pixels, the
    // width, the height and the colour depth. The XOR always changes the byte: a width of 21
    // (0x15) becomes 0x4F, which is 79.
    for (int at : {0, 1, 2, 10, 18, 22, 28}) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x5A);
        damaged.push_back(b);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(testutil::writeBytes(r.path("d.bmp"), damaged[i]));
        const QImage before = r.form->display().image().copy();
        r.dialogs.messages.clear();
        // Not every changed byte makes a file unreadable, so an accepted picture is let through.
        // It may draw on the display, which is why the reference copy is taken afresh in each
        // round.
        if (!r.form->openImageFrom(r.path("d.bmp"))) {
            EXPECT_EQ(r.dialogs.messages.size(), 1);
            EXPECT_EQ(r.form->display().image(), before);
        }
    }
    r.dialogs.messages.clear();
    const QImage before = r.form->display().image().copy();
    EXPECT_FALSE(r.form->openImageFrom(r.path("missing.bmp")));
    EXPECT_EQ(r.dialogs.messages.size(), 1);
    EXPECT_EQ(r.form->display().image(), before);
}

TEST(ScopeImage, CopyThenPasteRestoresThePictureAndTextOnlyStops)
{
    ImageRig r;
    r.form->Copy1Click();
    // Edit2Click brings the state of Paste1 up to date with the clipboard, so it has to follow
    // each change of the clipboard before isEnabled is checked.
    r.form->Edit2Click();
    EXPECT_TRUE(r.form->Paste1->isEnabled());
    r.run(1);
    r.form->Paste1Click();
    EXPECT_EQ(r.form->display().image(), r.screenBefore);
    EXPECT_TRUE(r.g.StopRun);

    QApplication::clipboard()->setText(QStringLiteral("not a picture"));
    r.form->Edit2Click();
    EXPECT_FALSE(r.form->Paste1->isEnabled());
    const QImage before = r.form->display().image().copy();
    r.g.StopRun = r.g.StopSingle = r.g.ScopeClearPending = false;
    // Called although the menu item is disabled: nothing is drawn, yet all three flags are set,
    // unlike after a picture file that cannot be read.
    r.form->Paste1Click();
    EXPECT_EQ(r.form->display().image(), before);
    EXPECT_TRUE(r.g.StopRun && r.g.StopSingle && r.g.ScopeClearPending);
}

TEST(ScopeImage, PrintShowsThePreviewInThePrintLookAndPrintsOnePage)
{
    ImageRig r;
    const QString pdf = r.path("print.pdf");
    // A reference to the form's own printer, so the PDF output set here also applies to the job
    // that Print1Click starts.
    QPrinter &printer = r.form->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QImage shown;
    QString caption;
    {
        // The script works on the open preview, and its results are copied into locals because
        // they are checked only after Print1Click has returned.
        platform::ScopedModalScript script([&](QDialog &d) {
            auto &preview = static_cast<TPreviewForm &>(d);
            shown = preview.previewImage();
            // The flag has to be seen while the preview is open; by the time Print1Click returns
            // it is false again, as expectScreenLookBack checks.
            EXPECT_TRUE(r.form->state().PaperGreyGrid);
            preview.Button1->click();
            caption = preview.Label3->text();
            preview.Button2->click();
        });
        r.form->Print1Click();
    }
    EXPECT_GT(countColour(shown, 0x808080), 100); // the grey grid of the print look
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_TRUE(testutil::readBytes(pdf).startsWith("%PDF"));
    r.expectScreenLookBack();
    EXPECT_TRUE(r.dialogs.messages.isEmpty()) << r.dialogs.messages.join('|').toStdString();
}

TEST(ScopeImage, PrintSetupRunsTheDialogOnTheKeptPrinter)
{
    ImageRig r;
    QPrinter *printer = &r.form->printer();
    int shown = 0;
    {
        platform::ScopedModalScript script([&](QDialog &d) {
            ++shown;
            auto *dialog = qobject_cast<QPrintDialog *>(&d);
            ASSERT_TRUE(dialog);
            // Compares addresses: the dialog must work on the form's own printer object, since
            // settings made on another one would not reach the next print.
            EXPECT_EQ(dialog->printer(), printer);
            d.reject();
        });
        r.form->PrintSetup1Click();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(&r.form->printer(), printer); // kept for the next print
}

// The screen saved here and cut to its first 1000 bytes: the decoder would
// show a few rows of it, but the picture is not whole.
TEST(ScopeImage, APictureCutShortIsReportedAndChangesNothing)
{
    ImageRig r;
    ASSERT_TRUE(r.form->saveImageTo(r.path("whole.bmp")));
    const QByteArray whole = testutil::readBytes(r.path("whole.bmp"));
    ASSERT_TRUE(testutil::writeBytes(r.path("cut.bmp"), whole.left(1000)));
    r.dialogs.messages.clear();
    r.g.ScopeClearPending = r.g.StopRun = r.g.StopSingle = false;
    const QImage before = r.form->display().image().copy();
    r.dialogs.fileAnswers = {r.path("cut.bmp")};
    r.form->OpenClick();
    ASSERT_EQ(r.dialogs.messages.size(), 1);
    EXPECT_EQ(r.dialogs.messages[0], QStringLiteral("Unable to read %1 as a picture").arg(r.path("cut.bmp")));
    EXPECT_EQ(r.form->display().image(), before);
    // A refused picture does not stop the run, while a good one does.
    EXPECT_FALSE(r.g.StopRun);
}
