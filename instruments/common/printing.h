#pragma once

// Printing for every window that prints: to the printer the set-up chose,
// or, on a machine without a printer, to a PDF file the user names.

#include <QString>

#include <functional>

class QPainter;
class QPoint;
class QPrinter;
class QRect;
class QWidget;
class ScopeDialogs;
class TPreviewForm;
struct FileQuestion;

namespace printing {

// Where a print goes as the printer stands: the system's printer, the PDF
// file the set-up chose, or nowhere yet (no printer, no file chosen).
enum class Target { Printer, File, None };
Target target(const QPrinter &printer);

// The question for the PDF file of a print without a printer.
FileQuestion pdfQuestion();

enum class Result { Printed, Cancelled, Failed };
struct Outcome
{
    Result result = Result::Printed;
    QString error; // when Failed
};

// Prints one page: draw gets a painter on the page and the page's paint
// rectangle in device pixels. Without a target, askFile names the PDF file
// (empty: nothing is printed); it is asked at every such print, so no
// earlier file is replaced unasked. A file is written through a printer of
// its own with the same page set-up: the owner's printer stays as it was,
// also when the file cannot be written.
Outcome printPage(QPrinter &printer, const std::function<QString()> &askFile,
                  const std::function<void(QPainter &, const QRect &page)> &draw);

// The printer set-up: the system's printers and a PDF file, the page. It
// prints nothing, so its button reads "OK".
void printSetup(QPrinter &printer, QWidget *parent);

// A print preview's PDF question and its failures go to the window's
// dialogs; at: where its messages stand.
void connectPreview(TPreviewForm &preview, ScopeDialogs &dialogs, const QString &caption,
                    std::function<QPoint()> at);

} // namespace printing
