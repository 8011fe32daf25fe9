// The Bode plotter window's files and exchanges: pictures, data files, the
// clipboard, the colour dialogs and help.

#include "tbode_plot.h"

#include "bodedatafile.h"
#include "bodestate.h"

#include "common/help.h"
#include "common/imagefile.h"
#include "common/tform_9.h"
#include "scope/scopedialogs.h"

#include "controls/modal.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>

#include <algorithm>

using namespace bode;

namespace {

// Carries pictures, measurement tables and colours between the window and files, the clipboard and
// modal dialogs. An opened or pasted picture only covers the plot: the memo keeps its traces, and
// the next draw() brings them back. Tables pass through saveDataTo and openDataFrom, which set the
// file name, the unsaved mark and the title together, and only after the file work has succeeded.
// The colour dialogs report back through flags in the shared state, which are cleared before each
// dialog runs.
const QString kTextFilter = QStringLiteral("Text file (*.txt);;All files (*.*)");

} // namespace

void TBode_plot::OpenImage1Click()
{
    FileQuestion q;
    q.caption = QStringLiteral("Open Image");
    q.folder = QStringLiteral("data");
    q.filter = QStringLiteral("Bitmap file (*.bmp);;All files (*.*)");
    const QString path = m_dialogs.openFile(q);
    if (path.isEmpty())
        return;
    const auto img = readImage(path);
    if (!img) {
        m_dialogs.message(QStringLiteral("Cannot read the picture ") + QFileInfo(path).fileName(),
                          QStringLiteral("Bode Plotter"), ScopeDialogs::Kind::Error, dialogAt());
        return;
    }
    m_picture.drawPicture(*img);
    // Keeps marker lines, readouts and drags off the foreign picture until the grid or traces are
    // drawn again.
    m_s.BodeImageLoaded = true;
    // Set directly because caption() knows only the data file's name; its next call replaces this
    // title.
    setWindowTitle(QStringLiteral("Bode Plotter - ") + QFileInfo(path).fileName());
    refreshImage();
}

void TBode_plot::SaveImage1Click()
{
    const FileQuestion q = saveQuestion(QStringLiteral("Save Image"), QStringLiteral("data"),
                                        QStringLiteral("Bitmap file (*.bmp)"), QStringLiteral("bmp"));
    const QString path = m_dialogs.saveFile(q);
    if (path.isEmpty())
        return;
    // A returned value is the error text; an empty result means the file was written.
    if (const auto error = writeBmp(m_picture.image(), path)) {
        m_dialogs.message(*error, QStringLiteral("Bode Plotter"), ScopeDialogs::Kind::Error, dialogAt());
        return;
    }
    // BodeUnsaved is left alone: saving the picture does not save the measured data.
    setWindowTitle(QStringLiteral("Bode Plotter - ") + QFileInfo(path).fileName());
}

void TBode_plot::SaveData1Click()
{
    saveData();
}

bool TBode_plot::saveData()
{
    const QString path = saveDataName();
    // A cancelled dialog gives an empty path and counts as not saved, without a message.
    return !path.isEmpty() && saveDataTo(path);
}

QString TBode_plot::saveDataName()
{
    FileQuestion q;
    q.caption = QStringLiteral("Save Data");
    q.folder = QStringLiteral("data");
    q.filter = kTextFilter;
    q.defaultSuffix = QStringLiteral("txt");
    q.fileName = m_s.BodeFileName.isEmpty() ? QStringLiteral("*.txt") : m_s.BodeFileName;
    q.askOverwrite = true;
    return m_dialogs.saveFile(q);
}

bool TBode_plot::sweepQuestion(QuitPlan::Answer &answer)
{
    // Nothing to lose, so the quit goes on without a question.
    if (!m_s.BodeUnsaved)
        return true;
    switch (m_dialogs.yesNoCancel(QStringLiteral("The measured data has not been saved.\rDo you want to save it?"),
                                  QStringLiteral("Bode Plotter"), dialogAt())) {
    case ScopeDialogs::Answer::Yes: {
        const QString path = saveDataName();
        if (path.isEmpty())
            return false;
        // Only stored here and run later, so the path is captured by value. Its result tells
        // whether the write succeeded.
        answer.save = [this, path] { return saveDataTo(path); };
        return true;
    }
    case ScopeDialogs::Answer::No:
        // answer.save is not set, so declining adds no write to the quit.
        return true;
    case ScopeDialogs::Answer::Cancel:
        break;
    }
    return false;
}

bool TBode_plot::saveDataTo(const QString &path)
{
    BodeData data;
    data.memo = memoLines();
    const QStringList lines = noteWindow ? noteWindow->lines() : QStringList();
    // A note is written only when it is shown and has text; position and transparency go with it.
    if (m_s.BodeNoteShown && !lines.isEmpty())
        data.note = BodeNote{lines, m_s.BodeNoteX, m_s.BodeNoteY, m_s.BodeNoteTransparent};
    QString error;
    if (!writeBodeDataFile(path, data, &error)) {
        m_dialogs.message(error, QStringLiteral("Bode Plotter"), ScopeDialogs::Kind::Error, dialogAt());
        return false;
    }
    // Reached only after a successful write, so a failure keeps the earlier name and the unsaved
    // mark.
    m_s.BodeFileName = path;
    m_s.BodeUnsaved = false;
    m_tableIsFile = true;
    caption();
    return true;
}

void TBode_plot::OpenData1Click()
{
    FileQuestion q;
    q.caption = QStringLiteral("Open Data");
    q.folder = QStringLiteral("data");
    q.filter = kTextFilter;
    const QString path = m_dialogs.openFile(q);
    if (!path.isEmpty())
        openDataFrom(path);
}

bool TBode_plot::openDataFrom(const QString &path)
{
    // Read and checked whole before anything changes.
    QString error;
    const auto data = readBodeDataFile(path, &error);
    if (!data) {
        m_dialogs.message(error, QStringLiteral("Bode Plotter"), ScopeDialogs::Kind::Error, dialogAt());
        return false;
    }
    // Replaces the whole memo, so the traces held until now are gone.
    Memo1->setPlainText(data->memo.join(QLatin1Char('\n')));
    // A file without a note leaves the present note, its text and its place unchanged.
    if (data->note) {
        m_s.BodeNoteX = static_cast<uint16_t>(std::clamp(data->note->x, 0, 65535));
        m_s.BodeNoteY = static_cast<uint16_t>(std::clamp(data->note->y, 0, 65535));
        m_s.BodeNoteTransparent = data->note->transparent;
        m_s.BodeNoteShown = true;
        if (noteWindow) {
            noteWindow->setLines(data->note->lines);
            noteWindow->notePlaced();
        }
    }
    m_s.BodeFileName = path;
    m_s.BodeUnsaved = false;
    m_tableIsFile = true;
    caption();
    // Last, because the replot reads the memo, the note and the settings filled in above.
    draw();
    return true;
}

void TBode_plot::Edit1Click()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // Reflects the clipboard at this moment only, which is why Paste1Click tests it again.
    Paste1->setEnabled(mime && mime->hasImage());
}

void TBode_plot::Copy1Click()
{
    QApplication::clipboard()->setImage(m_picture.image());
}

void TBode_plot::Paste1Click()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (mime && mime->hasImage()) {
        const QImage img = QApplication::clipboard()->image();
        // The clipboard can announce an image and still deliver none; the plot is then not painted
        // over.
        if (!img.isNull())
            m_picture.drawPicture(img);
    }
    m_s.BodeImageLoaded = true;
    refreshImage();
}

void TBode_plot::CopyData1Click()
{
    // The selection is only visible feedback; toPlainText returns the whole memo either way.
    Memo1->selectAll();
    QApplication::clipboard()->setText(Memo1->toPlainText());
}

void TBode_plot::Colors1Click()
{
    if (m_s.BodeRunning)
        return;
    // Cleared first, so that a flag found set afterwards comes from this run of the dialog.
    m_s.BodeColorsOk = false;
    m_s.BodeColorsDefault = false;
    colours.draw_1();
    platform::runModal(colours);
    if (m_s.BodeColorsDefault) {
        m_s.BodeColors = PictureColors{};
    }
    // Colours picked before a Cancel stay, so the pens follow them too.
    recomputePens();
    // The index counts from 1 and the array from 0: trace 3 uses element 2, and the limit 101 uses
    // element 100. Index 0 means there is no trace to recolour.
    if (m_s.BodeMultiTrace && m_s.BodeTraceIndex > 0 && m_s.BodeTraceIndex <= 101)
        m_s.BodeTraceColors[static_cast<size_t>(m_s.BodeTraceIndex - 1)] = m_s.BodeColors.trace;
    if (settingsChanged)
        settingsChanged();
    draw();
}

void TBode_plot::ColorsofTraces1Click()
{
    if (m_s.BodeRunning)
        return;
    // The dialog works on a copy of the first five colours, so leaving it without OK changes
    // nothing. Colors1Click differs: its picks stay even then.
    for (size_t i = 0; i < 5; ++i)
        m_s.BodeTraceColorEdit[i] = m_s.BodeTraceColors[i];
    m_s.BodeTraceColorsOk = false;
    traceColours.draw_1();
    platform::runModal(traceColours);
    if (!m_s.BodeTraceColorsOk)
        return;
    for (size_t i = 0; i < 5; ++i)
        m_s.BodeTraceColors[i] = m_s.BodeTraceColorEdit[i];
    if (settingsChanged)
        settingsChanged();
    draw();
}

void TBode_plot::Help1Click()
{
    openHelp(QStringLiteral("WFG30.chm"), kHelpContext, 109, QStringLiteral("WFG30.HLP"),
             QStringLiteral("Bode_Plotter"));
}
