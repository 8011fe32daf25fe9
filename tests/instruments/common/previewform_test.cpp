/*
 * Checks the arithmetic of a printed page, the painting of it, and the window that previews and
 * prints it. The layout tests go from paper proportions through sheetSize to pageLayout, and the
 * drawing test reads back pixels painted from such a layout. The form tests give TPreviewForm a
 * PDF printer and a plain-coloured screen through SetPage, then look at the preview image, the
 * written file or the text passed to onError.
 */
#include "common/previewform.h"

#include "controls/modal.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QSize kScreen(522, 299);

void pdfPrinter(QPrinter &printer, const QString &path, QPageLayout::Orientation o)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(o);
    printer.setFullPage(true);
}

} // namespace

TEST(PrintLayout, SheetAndPictureForBothOrientations)
{
    struct Case
    {
        bool landscape;
        QSize sheet;
        // Portrait fits the width: a tenth of 428 rounds to 43, leaving 342, and 342 * 299 / 522
        // is 196, so the bottom is 60 + 196 = 256. Landscape fits the height: 403 less 40 at top
        // and bottom leaves 323, which gives a width of 564, centred from 3 to 567.
        PageLayout expected;
    } cases[] = {
        {false, {428, 605}, {43, 60, 385, 256, 43, 276}},
        {true, {570, 403}, {3, 40, 567, 363, 3, 376}},
    };
    const PreviewParams params;
    for (const Case &c : cases) {
        const QSize sheet =
            sheetSize(params, c.landscape ? 297 : 210, c.landscape ? 210 : 297, c.landscape);
        EXPECT_EQ(sheet, c.sheet);
        const PageLayout l = pageLayout(sheet.width(), sheet.height(), kScreen, c.landscape);
        EXPECT_EQ(l.left, c.expected.left);
        EXPECT_EQ(l.top, c.expected.top);
        EXPECT_EQ(l.right, c.expected.right);
        EXPECT_EQ(l.bottom, c.expected.bottom);
        EXPECT_EQ(l.captionX, c.expected.captionX);
        EXPECT_EQ(l.captionY, c.expected.captionY);
    }
}

TEST(PrintLayout, WiderLandscapeMarginsLeaveMoreSpace)
{
    const PageLayout ten = pageLayout(570, 403, kScreen, true, 0.1);
    const PageLayout twenty = pageLayout(570, 403, kScreen, true, 0.2);
    // A fifth of 403 rounds to 81. The 241 rows left give a picture about 421 wide, and the
    // remaining 149 columns cannot be halved evenly, so the centring check allows one pixel.
    EXPECT_EQ(twenty.top, 81);
    EXPECT_EQ(twenty.bottom, 403 - 81);
    EXPECT_LT(twenty.right - twenty.left, ten.right - ten.left);
    // Still centred.
    EXPECT_NEAR(twenty.left, 570 - twenty.right, 1);
    // A degenerate screen size divides by nothing.
    const PageLayout none = pageLayout(570, 403, QSize(0, 0), true);
    EXPECT_GE(none.right, none.left);
}

TEST(PrintLayout, APageDrawnOnAnImageShowsPictureAndCaption)
{
    QImage screen(kScreen, QImage::Format_RGB32);
    screen.fill(Qt::red);
    QImage page(428, 605, QImage::Format_RGB32);
    page.fill(Qt::white);
    const PageLayout l = pageLayout(428, 605, kScreen, false);
    {
        QPainter p(&page);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(12);
        drawPrintPage(p, screen, l, QStringLiteral("CAPTION"), f);
    }
    EXPECT_EQ(page.pixel(43, 60), QColor(Qt::red).rgb());
    // Right and bottom are exclusive: with edges at 385 and 256 the last painted pixel is (384,
    // 255).
    EXPECT_EQ(page.pixel(384, 255), QColor(Qt::red).rgb());
    EXPECT_EQ(page.pixel(42, 60), QColor(Qt::white).rgb());
    EXPECT_EQ(page.pixel(385, 256), QColor(Qt::white).rgb());
    bool caption = false;
    // captionY is the top of the text, not its baseline: ink must show from row 276 down, while
    // the rows above stay white. Grey below 128 counts as ink.
    for (int y = 276; y < 292 && !caption; ++y)
        for (int x = 43; x < 120; ++x)
            if (qGray(page.pixel(x, y)) < 128)
                caption = true;
    EXPECT_TRUE(caption);
    // Nothing dark between picture and caption.
    for (int y = 257; y < 276; ++y)
        for (int x = 0; x < 428; ++x)
            ASSERT_EQ(page.pixel(x, y), QColor(Qt::white).rgb());
}

TEST(PreviewForm, DrawsTheSheetAndMirrorsTheCaption)
{
    QTemporaryDir dir;
    QPrinter printer;
    pdfPrinter(printer, dir.filePath(QStringLiteral("p.pdf")), QPageLayout::Portrait);
    TPreviewForm form(printer);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Print Preview"));
    QImage screen(kScreen, QImage::Format_RGB32);
    screen.fill(Qt::green);
    form.SetPage(screen);
    form.DrawPage();
    // A4 in printer pixels is not exactly 210 : 297.
    EXPECT_EQ(form.sheet().width(), 428);
    EXPECT_NEAR(form.sheet().height(), 605, 1);
    const PageLayout l = form.sheetLayout();
    const QImage &img = form.previewImage();
    // The sheet starts at (81, 10) in the preview image, and layout coordinates count from the
    // sheet's corner, so both offsets are added here and for Label3.
    EXPECT_EQ(img.pixel(81 + l.left, 10 + l.top), QColor(Qt::green).rgb());
    EXPECT_EQ(img.pixel(81 + l.right - 1, 10 + l.bottom - 1), QColor(Qt::green).rgb());
    EXPECT_EQ(img.pixel(81 + l.right, 10 + l.bottom), QColor(Qt::white).rgb());
    EXPECT_EQ(img.pixel(81 + 10, 10 + 10), QColor(Qt::white).rgb()); // the sheet
    EXPECT_EQ(img.pixel(5, 5), form.palette().color(QPalette::Button).rgb());
    EXPECT_EQ(form.Label3->pos(), QPoint(81 + l.captionX, 10 + l.captionY));
    EXPECT_FALSE(form.Edit1->text().isEmpty());
    EXPECT_TRUE(form.Edit1->text().contains(QStringLiteral("     ")));
    EXPECT_EQ(form.Label3->text(), form.Edit1->text());
    form.Edit1->setText(QStringLiteral("Test point 4"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Test point 4"));
}

TEST(PreviewForm, PrintWritesOnePdfPageAndStaysOpenUntilClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    for (auto o : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        // Both passes share one path, so a file left by the first would satisfy the exists check
        // even if the second printed nothing.
        QFile::remove(path);
        QPrinter printer;
        pdfPrinter(printer, path, o);
        TPreviewForm form(printer);
        QString error;
        form.onError = [&](const QString &t) { error = t; };
        QImage screen(kScreen, QImage::Format_RGB32);
        screen.fill(Qt::black);
        form.SetPage(screen);
        form.DrawPage();
        bool closed = false;
        {
            // The script plays the user while run() is modal. The file must exist before Button2
            // is clicked, which ties it to Button1, and closed shows that the script reached its
            // end.
            platform::ScopedModalScript script([&](QDialog &) {
                form.Button1->click();
                EXPECT_TRUE(QFile::exists(path));
                form.Button2->click();
                closed = true;
            });
            form.run();
        }
        EXPECT_TRUE(closed);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const QByteArray pdf = testutil::readBytes(path);
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        // The page tree's node is typed /Pages, so each pattern includes the character after
        // /Page; a bare match would count the tree too.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1)
            << "pages";
    }
}

TEST(PreviewForm, APrinterThatCannotStartIsReported)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/x.pdf"));
    TPreviewForm form(printer);
    QString error;
    form.onError = [&](const QString &t) { error = t; };
    QImage screen(kScreen, QImage::Format_RGB32);
    screen.fill(Qt::black);
    form.SetPage(screen);
    // Clicked without run() or DrawPage: the missing folder alone must bring an error to onError.
    form.Button1Click();
    EXPECT_FALSE(error.isEmpty());
}
