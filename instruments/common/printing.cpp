/*
 * Finds out where a page can go, paints it there and reports how that went. printPage asks
 * target() first: a real printer is painted on directly, while a PDF goes through a second
 * QPrinter that lives only for the call. Both ways meet in paintOn, which turns a painter that
 * cannot begin or end into a Failed outcome.
 */
#include "common/printing.h"

#include "common/previewform.h"
#include "scope/scopedialogs.h"

#include "controls/modal.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace printing {

Target target(const QPrinter &printer)
{
    // Without a printer Qt falls back to PDF output with no file: a
    // painter begun on that fails and leaves the printer unusable.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return printer.isValid() ? Target::Printer : Target::None;
    return printer.outputFileName().isEmpty() ? Target::None : Target::File;
}

FileQuestion pdfQuestion()
{
    return saveQuestion(QStringLiteral("Print to PDF File"), QStringLiteral("data"),
                        QStringLiteral("PDF file (*.pdf);;All files (*.*)"), QStringLiteral("pdf"));
}

namespace {

Outcome paintOn(QPrinter &device, const std::function<void(QPainter &, const QRect &)> &draw,
                const QString &failure)
{
    QPainter p;
    // When the painter cannot begin, draw is not called at all.
    if (!p.begin(&device))
        return {Result::Failed, failure};
    draw(p, device.pageLayout().paintRectPixels(device.resolution()));
    if (!p.end())
        return {Result::Failed, failure};
    return {};
}

} // namespace

Outcome printPage(QPrinter &printer, const std::function<QString()> &askFile,
                  const std::function<void(QPainter &, const QRect &page)> &draw)
{
    const Target t = target(printer);
    if (t == Target::Printer)
        return paintOn(printer, draw, QStringLiteral("Printing failed."));
    // An unset askFile counts like an empty answer: the print ends as Cancelled, without an error
    // text.
    const QString file = t == Target::File ? printer.outputFileName() : askFile ? askFile() : QString();
    if (file.isEmpty())
        return {Result::Cancelled, {}};
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    // Resolution and page layout are both copied, because paintOn computes the rectangle handed to
    // draw from these two.
    pdf.setResolution(printer.resolution());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setOutputFileName(file);
    return paintOn(pdf, draw, QStringLiteral("Printing failed: %1 could not be written.").arg(file));
}

void printSetup(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    if (auto *box = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    platform::runModal(dialog);
}

void connectPreview(TPreviewForm &preview, ScopeDialogs &dialogs, const QString &caption,
                    std::function<QPoint()> at)
{
    // Both callbacks hold dialogs by reference, so it must outlive their use by the preview;
    // caption and at are copied.
    preview.onError = [&dialogs, caption, at](const QString &text) {
        dialogs.message(text, caption, ScopeDialogs::Kind::Error, at ? at() : QPoint());
    };
    preview.askPdfFile = [&dialogs] { return dialogs.saveFile(pdfQuestion()); };
}

} // namespace printing
