#pragma once

// The print preview: a sheet with an instrument's screen picture and a
// caption line, and the printout of the same page. The page layout is a
// pure function; the page drawing works on any paint device. What differs
// between the instruments (sheet sizes, margins, window size) is given.

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;

// Where the picture and the caption go on a page of width W and height H.
struct PageLayout
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int captionX = 0, captionY = 0;
    QRect picture() const { return QRect(left, top, right - left, bottom - top); }
};

// Portrait: the picture fills the width between side margins of 10 % and
// keeps the screen's aspect ratio, 10 % of the height from the top.
// Landscape: it fills the height between top and bottom margins of
// landscapeMargin each and is centred across the width. The caption lies
// a thirtieth of the page height under the picture.
PageLayout pageLayout(int W, int H, QSize screen, bool landscape, double landscapeMargin = 0.1);

// The picture stretched into its rectangle and the caption under it, in
// the given font, on whatever p paints on.
void drawPrintPage(QPainter &p, const QImage &screen, const PageLayout &layout, const QString &caption,
                   const QFont &font);

// What differs between the instruments' previews.
struct PreviewParams
{
    int portraitWidth = 428; // sheet width in the preview, pixels
    int portraitLeft = 81;
    int landscapeWidth = 570;
    int landscapeLeft = 10;
    double landscapeMargin = 0.1; // top and bottom, of the page height
    QSize window{620, 552};
    int imageWidth = 633;
    int captionWidth = 402;
};

// The sheet's size in the preview for a printer page of pageW x pageH.
QSize sheetSize(const PreviewParams &params, int pageW, int pageH, bool landscape);

class TPreviewForm : public QDialog
{
public:
    // printer: the one the printer set-up chose, kept by the owner.
    TPreviewForm(QPrinter &printer, PreviewParams params = {}, QWidget *parent = nullptr);

    // Prepares the layout of the sheet for the screen picture and draws it.
    void SetPage(const QImage &screen);
    void DrawPage();
    void Button1Click(); // "Print"
    void Button2Click(); // "Close"
    // Puts a picture on the printer page: stretched to (x, y, w, h).
    static void PrintBitmap(QPainter &p, const QImage &bitmap, int x, int y, int width, int height);

    // Shows the window modally (platform::runModal).
    void run();

    // A failed print is reported through this (its text).
    std::function<void(const QString &)> onError;
    // The PDF file a print goes to when there is no printer; empty: none.
    std::function<QString()> askPdfFile;

    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QLineEdit *Edit1 = nullptr; // the caption line
    QLabel *Image1 = nullptr;   // the preview image
    QLabel *Label3 = nullptr;   // the caption on the sheet
    const QImage &previewImage() const { return m_preview; }
    const PageLayout &sheetLayout() const { return m_layout; }
    QSize sheet() const { return m_sheet; }
    int sheetLeft() const;

private:
    bool landscape() const;
    QRect printerPage() const;
    void mirrorCaption();

    QPrinter &m_printer;
    PreviewParams m_p;
    QImage m_screen;
    QImage m_preview;
    PageLayout m_layout;
    QSize m_sheet;
};
