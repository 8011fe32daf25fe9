// The scope window's screen picture out of the window and back: printing
// with its preview, bitmap files, the clipboard, the paper looks, and the
// enabling of the File and Edit menus' items.

#include "tform1.h"

#include "globals.h"

#include "common/imagefile.h"
#include "common/previewform.h"
#include "common/printing.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>

namespace {

// Moves the scope's picture between the display image and the printer, bitmap files and the
// clipboard. Printing and saving share one path: keep the pens, redraw in a paper look, hand the
// image over, put the pens back, then redraw in the screen look. Opening and pasting go the other
// way, painting into the display image and asking the running acquisition to stop so that the
// picture stays. Copying takes the image as it stands, with no change of look.
FileQuestion imageQuestion(const QString &caption, const QString &filter)
{
    FileQuestion q;
    q.caption = caption;
    q.folder = QDir::current().filePath(QStringLiteral("data"));
    q.filter = filter;
    return q;
}

} // namespace

// The three trace pens, kept around a paper look.
struct TForm1::TracePens
{
    // Copies the pens by value, so it must be constructed before a paper look sets them to 0.
    explicit TracePens(const InstrumentGlobals &g)
        : ch1(g.XorPens.XorPenCh1), ch2(g.XorPens.XorPenCh2), marker(g.XorPens.XorPenMarker)
    {}
    void restore(InstrumentGlobals &g) const
    {
        g.XorPens.XorPenCh1 = ch1;
        g.XorPens.XorPenCh2 = ch2;
        g.XorPens.XorPenMarker = marker;
    }
    uint32_t ch1, ch2, marker;
};

// Switches the colour flags and redraws. With Persist on it returns before touching anything, so a
// print or save then gets the picture in its present colours. Going back with paper false leaves
// the pens as they are: the caller has to restore them.
void TForm1::paperLook(bool paper, bool greyGrid)
{
    if (m_s.Persist)
        return;
    m_g.ScopeClearPending = true;
    m_s.PaperColors = paper;
    m_s.PaperGreyGrid = greyGrid;
    if (paper) {
        m_g.XorPens.XorPenCh1 = 0;
        m_g.XorPens.XorPenCh2 = 0;
        m_g.XorPens.XorPenMarker = 0;
    }
    putsataanko();
    refreshImage();
    piirrot();
}

void TForm1::button0a()
{
    paperLook(true, true);
}

void TForm1::button1a()
{
    paperLook(true, false);
}

void TForm1::button2a()
{
    paperLook(false, false);
}

// Created on first use and then kept, so that the print setup and the preview work on the same
// QPrinter.
QPrinter &TForm1::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

TPreviewForm &TForm1::previewForm()
{
    if (!m_preview) {
        m_preview = std::make_unique<TPreviewForm>(printer(), PreviewParams{}, this);
        printing::connectPreview(*m_preview, m_dialogs, QStringLiteral("Oscilloscope"),
                                 [this] { return dialogAt(125, 200); });
        // Only a borrowed pointer: m_preview owns the window.
        m_g.PreviewForm = m_preview.get();
    }
    return *m_preview;
}

void TForm1::Print1Click()
{
    if (m_display.image().isNull())
        return;
    const TracePens pens(m_g);
    button0a();
    TPreviewForm &preview = previewForm();
    preview.SetPage(m_display.image());
    preview.DrawPage();
    preview.run();
    // The pens go back before button2a, which redraws with whatever they hold; in the other order
    // the screen would be redrawn with pens of 0.
    pens.restore(m_g);
    button2a();
}

void TForm1::PrintSetup1Click()
{
    printing::printSetup(printer(), this);
}

bool TForm1::saveImageTo(const QString &path)
{
    const TracePens pens(m_g);
    button1a();
    // An empty optional means the file was written; the result is kept so that the screen look
    // returns before any message.
    const std::optional<QString> error = writeBmp(m_display.image(), path);
    // The look and the pens come back whether or not the file was written.
    pens.restore(m_g);
    button2a();
    if (!error)
        return true;
    m_dialogs.message(QStringLiteral("Unable to write to %1").arg(path), QStringLiteral("Oscilloscope"),
                      ScopeDialogs::Kind::Error, dialogAt(125, 200));
    return false;
}

void TForm1::SaveClick()
{
    FileQuestion q = imageQuestion(QStringLiteral("Save As"), QStringLiteral("Bitmap file (*.bmp);;All files (*.*)"));
    q.defaultSuffix = QStringLiteral("bmp");
    q.fileName = QStringLiteral("*.bmp");
    q.askOverwrite = true;
    const QString path = m_dialogs.saveFile(q);
    if (!path.isEmpty())
        saveImageTo(path);
}

// Draws unscaled from the top left corner: a larger picture is cut at the display's edges, a
// smaller one leaves the old image around it. The inner block ends the painter before the image is
// refreshed.
void TForm1::putPicture(const QImage &picture)
{
    {
        QPainter p(&m_display.image());
        p.drawImage(0, 0, picture);
    }
    refreshImage();
}

void TForm1::stopForPicture()
{
    // The next drawing clears the picture; an acquisition would do so now.
    m_g.ScopeClearPending = true;
    m_g.StopRun = true;
    m_g.StopSingle = true;
}

bool TForm1::openImageFrom(const QString &path)
{
    const std::optional<QImage> picture = readImage(path);
    // An unreadable file leaves both the display and the run as they were.
    if (!picture) {
        m_dialogs.message(QStringLiteral("Unable to read %1 as a picture").arg(path), QStringLiteral("Oscilloscope"),
                          ScopeDialogs::Kind::Error, dialogAt(125, 200));
        return false;
    }
    putPicture(*picture);
    stopForPicture();
    return true;
}

void TForm1::OpenClick()
{
    const QString path =
        m_dialogs.openFile(imageQuestion(QStringLiteral("Open"), QStringLiteral("Bitmaps (*.bmp);;All files (*.*)")));
    if (!path.isEmpty())
        openImageFrom(path);
}

void TForm1::Copy1Click()
{
    QApplication::clipboard()->setImage(m_display.image());
}

void TForm1::Paste1Click()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (data && data->hasImage())
        putPicture(QApplication::clipboard()->image());
    stopForPicture();
}

void TForm1::Edit2Click()
{
    // Checked each time, as other programs can change the clipboard; the pointer may be null.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    Paste1->setEnabled(data && data->hasImage());
}

void TForm1::File1Click()
{
    // At most one of the two save items is enabled: the first in spectrum mode, the second
    // otherwise and only once SaveDataReady is set.
    if (m_g.SpectrumMode) {
        SaveDataAs1->setEnabled(true);
        SaveDSOData1->setEnabled(false);
    } else {
        SaveDataAs1->setEnabled(false);
        SaveDSOData1->setEnabled(m_g.SaveDataReady);
    }
}
