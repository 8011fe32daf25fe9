/*
 * Shows a print preview of a screen picture with an editable caption, and prints it. SetPage()
 * must come first: it stores the picture and derives the sheet and layout from the printer's page.
 * DrawPage() then paints them and fills in the caption. Preview and print share pageLayout(), each
 * with its own page size, so their proportions agree. The caption lives in Edit1, is mirrored onto
 * the sheet by a label and is read again when printing.
 */
#include "common/previewform.h"

#include "common/printing.h"

#include "controls/modal.h"
#include "runtime/numbers.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

int rnd(double x)
{
    return int(rt::roundHalfEven(x));
}

} // namespace

// Portrait fixes the width and derives the height from the picture's aspect: a 1000 by 1400 page
// and an 800 by 600 screen give left 100, right 900, top 140, bottom 740. Landscape fixes the
// height and centres the width: 1400 by 1000 with margin 0.1 gives top 100, bottom 900, left 167,
// right 1234.
PageLayout pageLayout(int W, int H, QSize screen, bool landscape, double landscapeMargin)
{
    PageLayout r;
    // Keeps the divisions below off zero when the picture is empty.
    const int SW = std::max(1, screen.width());
    const int SH = std::max(1, screen.height());
    if (!landscape) {
        r.top = rnd(0.1 * H);
        r.left = rnd(0.1 * W);
        r.right = W - rnd(0.1 * W);
        r.bottom = r.top + rnd(double(r.right - r.left) * SH / SW);
    } else {
        r.top = rnd(landscapeMargin * H);
        r.bottom = H - rnd(landscapeMargin * H);
        r.left = rnd(0.5 * W - double(r.bottom - r.top) * SW / (2.0 * SH));
        r.right = r.left + rnd(double(r.bottom - r.top) * SW / SH);
    }
    r.captionX = r.left;
    r.captionY = r.bottom + rnd(H / 30.0);
    return r;
}

void drawPrintPage(QPainter &p, const QImage &screen, const PageLayout &layout, const QString &caption,
                   const QFont &font)
{
    TPreviewForm::PrintBitmap(p, screen, layout.left, layout.top, layout.right - layout.left,
                              layout.bottom - layout.top);
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    // drawText() places the baseline, so the ascent is added to make captionY the top of the text,
    // as it is for the preview's label.
    p.drawText(QPoint(layout.captionX, layout.captionY + p.fontMetrics().ascent()), caption);
    p.restore();
}

// The width is fixed and the height follows the page: 500 wide for a 2100 by 2970 page gives 707.
// A page without width gives a square sheet instead of a division by zero.
QSize sheetSize(const PreviewParams &params, int pageW, int pageH, bool landscape)
{
    const int w = landscape ? params.landscapeWidth : params.portraitWidth;
    const int h = pageW > 0 ? rnd(double(w) * pageH / pageW) : w;
    return {w, h};
}

TPreviewForm::TPreviewForm(QPrinter &printer, PreviewParams params, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_p(params)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);
    resize(m_p.window);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Print"), this);
    Button2 = new QPushButton(QStringLiteral("Close"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setFixedWidth(m_p.captionWidth);
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addWidget(new QLabel(QStringLiteral("Caption:"), this));
    top->addWidget(Edit1);
    top->addStretch();
    outer->addLayout(top);
    auto *scroll = new QScrollArea(this);
    // Needs no parent here, since setWidget() hands it to the scroll area.
    Image1 = new QLabel;
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A child of the picture label, so it scrolls with the sheet and is placed in the preview
    // image's pixels.
    Label3 = new QLabel(Image1);
    QFont small = Label3->font();
    small.setPointSize(5);
    Label3->setFont(small);
    Label3->setAutoFillBackground(true);
    QPalette pal = Label3->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    Label3->setPalette(pal);
    scroll->setWidget(Image1);
    outer->addWidget(scroll, 1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Every key press and release mirrors the caption onto the sheet.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { mirrorCaption(); });
}

bool TPreviewForm::landscape() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape;
}

QRect TPreviewForm::printerPage() const
{
    return m_printer.pageLayout().paintRectPixels(m_printer.resolution());
}

int TPreviewForm::sheetLeft() const
{
    return landscape() ? m_p.landscapeLeft : m_p.portraitLeft;
}

void TPreviewForm::SetPage(const QImage &screen)
{
    m_screen = screen;
    const QRect page = printerPage();
    m_sheet = sheetSize(m_p, page.width(), page.height(), landscape());
    m_layout = pageLayout(m_sheet.width(), m_sheet.height(), m_screen.size(), landscape(), m_p.landscapeMargin);
}

void TPreviewForm::DrawPage()
{
    const int sl = sheetLeft();
    // Leaves ten pixels above, below and to the right of the sheet; imageWidth is only the least
    // width.
    m_preview = QImage(std::max(m_p.imageWidth, sl + m_sheet.width() + 10), m_sheet.height() + 20,
                       QImage::Format_RGB32);
    {
        QPainter p(&m_preview);
        m_preview.fill(palette().color(QPalette::Button));
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(sl, 10, m_sheet.width(), m_sheet.height());
        PrintBitmap(p, m_screen, sl + m_layout.left, 10 + m_layout.top, m_layout.right - m_layout.left,
                    m_layout.bottom - m_layout.top);
    }
    Image1->setPixmap(QPixmap::fromImage(m_preview));
    // The scroll area does not resize its widget by default, so the label is sized to the image
    // here.
    Image1->resize(m_preview.size());
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    Edit1->setText(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("     ") +
                   locale.toString(now.time(), QLocale::LongFormat));
    Label3->move(sl + m_layout.captionX, 10 + m_layout.captionY);
    // Needed besides the signal, as textChanged is not emitted when the new text equals the old.
    mirrorCaption();
}

void TPreviewForm::mirrorCaption()
{
    Label3->setText(Edit1->text());
    Label3->adjustSize();
}

void TPreviewForm::PrintBitmap(QPainter &p, const QImage &bitmap, int x, int y, int width, int height)
{
    // Smoothed: a one-pixel trace would lose pixels when shrunk.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(x, y, width, height), bitmap.convertToFormat(QImage::Format_RGB888));
    p.restore();
}

void TPreviewForm::Button1Click()
{
    const QImage bitmap = m_screen.convertToFormat(QImage::Format_RGB888);
    const printing::Outcome outcome = printing::printPage(m_printer, askPdfFile, [&](QPainter &p, const QRect &page) {
        // Computed afresh from the page being printed, because m_layout is in the preview sheet's
        // pixels.
        const PageLayout layout =
            pageLayout(page.width(), page.height(), bitmap.size(), landscape(), m_p.landscapeMargin);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(11);
        drawPrintPage(p, bitmap, layout, Edit1->text(), font);
    });
    if (outcome.result == printing::Result::Failed && onError)
        onError(outcome.error);
}

void TPreviewForm::Button2Click()
{
    accept();
}

void TPreviewForm::run()
{
    platform::runModal(*this);
}
