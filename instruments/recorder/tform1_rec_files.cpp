// The recorder's data files (Save Data, AutoSave Data and the paged loader
// with its "File Error" message), images, the clipboard, printing, help, the
// about box and the File menu's exits.

#include "tform1_rec.h"

#include "common/help.h"
#include "common/imagefile.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/tform1.h"

#include "runtime/textfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPainter>

namespace {

FileQuestion textQuestion(const QString &caption)
{
    FileQuestion q;
    q.caption = caption;
    q.folder = QStringLiteral("data");
    q.filter = QStringLiteral("Text file (*.txt);;All files (*.*)");
    q.defaultSuffix = QStringLiteral("txt");
    return q;
}

FileQuestion saveDataQuestion()
{
    FileQuestion q = textQuestion(QStringLiteral("Save As"));
    q.fileName = QStringLiteral("*.txt");
    q.askOverwrite = true;
    return q;
}

} // namespace

recfile::Note TForm1_rec::fileNote() const
{
    recfile::Note note;
    const auto &n = m_screen.state().note;
    if (!n.shown)
        return note;
    note.lines = hooks.noteLines ? hooks.noteLines() : n.lines;
    note.x = n.x;
    note.y = n.y;
    note.transparent = n.transparent;
    return note;
}

void TForm1_rec::File1Click()
{
    // Only a finished record: during a recording the file would pair this
    // start with the previous stop.
    N1->setEnabled(m_store.idle && m_store.sampleIndex > 1);
}

// ---- Save Data and AutoSave ----

bool TForm1_rec::saveDataTo(const QString &path)
{
    if (m_store.sampleIndex <= 1)
        return false;
    const recfile::Note note = fileNote();
    // The file starts at its first sample, dated as AutoSave dates it (a
    // screen after the first begins later than the recording); a record
    // still being taken (saved at a quit) ends now.
    recfile::Header header = m_header;
    header.startText = screenStartText();
    if (!m_store.idle)
        header.stopText = stamp();
    const QStringList lines = recfile::saveDataLines(header, m_store.ch1.data(), m_store.ch2.data(),
                                                     m_store.sampleIndex, note.lines.isEmpty() ? nullptr : &note);
    QString error;
    if (rt::writeLines(path, lines, &error)) {
        m_recordSaved = true;
        return true;
    }
    m_dialogs.message(error.isEmpty() ? QStringLiteral("Unable to write to %1").arg(path) : error,
                      QStringLiteral("Transient Recorder"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
    return false;
}

void TForm1_rec::N1Click()
{
    const QString path = m_dialogs.saveFile(saveDataQuestion());
    if (!path.isEmpty())
        saveDataTo(path);
}

bool TForm1_rec::recordUnsaved() const
{
    // A recording that AutoSave takes whole is saved by its stop.
    if (!m_store.idle && m_autosaveWhole && m_store.autosaveArmed())
        return false;
    return !m_recordSaved && m_store.sampleIndex > 1;
}

bool TForm1_rec::recordQuestion(QuitPlan::Answer &answer)
{
    if (!recordUnsaved())
        return true;
    switch (m_dialogs.yesNoCancel(QStringLiteral("The recorded data has not been saved.\rDo you want to save it?"),
                                  QStringLiteral("Transient Recorder"), dialogAt(125, 200))) {
    case ScopeDialogs::Answer::Yes: {
        const QString path = m_dialogs.saveFile(saveDataQuestion());
        if (path.isEmpty())
            return false;
        answer.save = [this, path] { return saveDataTo(path); };
        return true;
    }
    case ScopeDialogs::Answer::No:
        // Given up once the quit goes through: not asked again on the way.
        answer.act = [this] { m_recordSaved = true; };
        return true;
    case ScopeDialogs::Answer::Cancel:
        break;
    }
    return false;
}

bool TForm1_rec::armAutosaveTo(const QString &path)
{
    QString error;
    if (!m_store.armAutosave(path, &error)) {
        m_dialogs.message(error.isEmpty() ? QStringLiteral("Unable to write to %1").arg(path) : error,
                          QStringLiteral("Transient Recorder"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
        return false;
    }
    clearSavingText();
    auto &s = m_screen.state();
    s.autosaveOn = true;
    m_screen.TulostaTeksti(QStringLiteral("AUTOSAVE ON"), recorder::RecorderScreen::OriginX + 450, 3, s.colours[ColCh1],
                           true);
    if (!m_store.idle) {
        // Chosen during a recording: the file starts with the next sample,
        // dated as the recording's other files date it.
        N2->setEnabled(false);
        recfile::Header header = m_header;
        header.startText = sampleStamp(m_store.screenFirst + m_store.sampleIndex);
        if (const std::optional<QString> reason = m_store.beginAutosave(header)) {
            autosaveFailed(*reason);
            return false;
        }
        s.savingText = QStringLiteral("SAVING DATA TO FILE: ") + m_store.autosaveName();
        m_screen.eraseText(s.voltReadoutText, recorder::RecorderScreen::OriginX, recorder::RecorderScreen::TextRow);
        m_screen.TulostaTeksti(s.savingText, recorder::RecorderScreen::OriginX, recorder::RecorderScreen::TextRow,
                               s.colours[ColCh1]);
        m_screen.liveTexts();
    }
    Image1->update();
    return true;
}

void TForm1_rec::N2Click()
{
    FileQuestion q = textQuestion(QStringLiteral("Save As"));
    q.askOverwrite = true;
    const QString path = m_dialogs.saveFile(q);
    if (!path.isEmpty())
        armAutosaveTo(path);
}

// ---- The loader ----

void TForm1_rec::showFileError(const QString &text)
{
    m_dialogs.message(text, QStringLiteral("File Error"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
}

void TForm1_rec::applyPage(const recfile::Page &page, bool first)
{
    if (first) {
        if (page.note) {
            auto &note = m_screen.state().note;
            note.x = page.note->x.value_or(recorder::RecorderScreen::OriginX);
            note.y = page.note->y.value_or(recorder::RecorderScreen::OriginY);
            if (page.note->transparent)
                note.transparent = *page.note->transparent;
            note.lines = page.note->lines;
            note.shown = true;
            if (hooks.setNote)
                hooks.setNote(note.lines, note.transparent);
            m_screen.state().clearPending = true;
            putsataanko();
        }
        for (size_t row = 0; row < TimeDivButtons.size(); ++row)
            if (TimeDivButtons[row]->text() == page.timeCaption)
                TimeDivButtons[row]->setDown(true);
        for (auto [buttons, caption] : {std::pair{&VoltsCh1, page.ch1Volts}, std::pair{&VoltsCh2, page.ch2Volts}})
            for (SpeedButton *b : *buttons)
                if (b->text() == caption)
                    b->setDown(true);
        for (size_t row = 0; row < TimeDivButtons.size(); ++row)
            if (TimeDivButtons[row]->isDown())
                timeDivClick(int(row));
        reapplyVolts();
    } else {
        m_keepScale = true;
    }
    // A page read from a file is saved already.
    m_recordSaved = true;
    m_fileMode = true;
    aloitus();
    for (int i = 0; i < RecorderStore::Entries; ++i) {
        const bool inPage = i < recfile::PageSamples;
        m_store.ch1[size_t(i)] = inPage ? page.ch1[size_t(i)] : recfile::NoSample;
        m_store.ch2[size_t(i)] = inPage ? page.ch2[size_t(i)] : recfile::NoSample;
    }
    // Only the lines read, as a record stopped there shows.
    m_store.shownCount = page.samples;
    lopetus();
    m_fileMode = false;
    m_keepScale = false;
    m_nextLine = page.nextLine;
    SpeedButton1->setEnabled(page.previousEnabled);
    SpeedButton2->setEnabled(page.nextEnabled);
    // The page is whole on the screen, its readout included, before a
    // message about it stands over it.
    kursoriaika();
    if (page.status == recfile::Page::Status::Damaged)
        showFileError(QFileInfo(m_pageFile).fileName() +
                      QStringLiteral("  is damaged at line %1.").arg(page.damagedLine));
}

void TForm1_rec::loadFirstPage(const QString &path)
{
    const recfile::Page page = recfile::readFirstPage(path);
    const QString name = QFileInfo(path).fileName();
    switch (page.status) {
    case recfile::Page::Status::CannotOpen:
        showFileError(name + QStringLiteral("  could not be opened."));
        return;
    case recfile::Page::Status::NotValid:
        showFileError(name + QStringLiteral("  is not a valid Recvue data file."));
        return;
    case recfile::Page::Status::Ok:
    case recfile::Page::Status::Damaged:
        break;
    }
    m_pageFile = path;
    applyPage(page, true);
}

void TForm1_rec::OpenData1Click()
{
    const QString path = m_dialogs.openFile(textQuestion(QStringLiteral("Open")));
    if (!path.isEmpty())
        loadFirstPage(path);
    kursoriaika();
}

void TForm1_rec::SpeedButton2Click()
{
    if (m_pageFile.isEmpty())
        return;
    const recfile::Page page = recfile::readNextPage(m_pageFile, m_nextLine);
    if (page.status == recfile::Page::Status::CannotOpen)
        showFileError(QFileInfo(m_pageFile).fileName() + QStringLiteral("  could not be opened."));
    else
        applyPage(page, false);
    kursoriaika();
}

void TForm1_rec::SpeedButton1Click()
{
    if (m_pageFile.isEmpty())
        return;
    const recfile::Page page = recfile::readPreviousPage(m_pageFile, m_nextLine);
    if (page.status == recfile::Page::Status::CannotOpen)
        showFileError(QFileInfo(m_pageFile).fileName() + QStringLiteral("  could not be opened."));
    else
        applyPage(page, false);
    kursoriaika();
}

// ---- Images and clipboard ----

void TForm1_rec::SaveClick()
{
    const FileQuestion q = saveQuestion(QStringLiteral("Save As"), QStringLiteral("data"),
                                        QStringLiteral("Bitmap file (*.bmp);;All files (*.*)"), QStringLiteral("bmp"));
    const QString path = m_dialogs.saveFile(q);
    if (path.isEmpty())
        return;
    // The pens are the scope's too: they come back also after a failure.
    const auto pens = m_g.XorPens;
    BlackWhite();
    const std::optional<QString> error = writeBmp(m_screen.image(), path);
    m_g.XorPens = pens;
    Colored();
    if (error)
        m_dialogs.message(*error, QStringLiteral("Transient Recorder"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
}

void TForm1_rec::OpenClick()
{
    FileQuestion q;
    q.caption = QStringLiteral("Open");
    // Where Save Image puts them.
    q.folder = QStringLiteral("data");
    q.filter = QStringLiteral("Bitmaps (*.bmp);;All Files (*.*)");
    const QString path = m_dialogs.openFile(q);
    if (path.isEmpty())
        return;
    const std::optional<QImage> picture = readImage(path);
    if (!picture) {
        m_dialogs.message(QStringLiteral("%1 is not a valid bitmap.").arg(QFileInfo(path).fileName()),
                          QStringLiteral("Transient Recorder"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
        return;
    }
    {
        QPainter p(&m_screen.image());
        p.drawImage(0, 0, *picture);
    }
    m_screen.state().clearPending = true;
    Image1->update();
}

void TForm1_rec::Edit2Click()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    Paste1->setEnabled(data && data->hasImage());
}

void TForm1_rec::Copy1Click()
{
    QGuiApplication::clipboard()->setImage(m_screen.image());
}

void TForm1_rec::Paste1Click()
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        return;
    {
        QPainter p(&m_screen.image());
        p.drawImage(0, 0, picture);
    }
    m_screen.state().clearPending = true;
    Image1->update();
}

// ---- Print ----

void TForm1_rec::Print1Click()
{
    if (m_screen.image().isNull() || !hooks.printPreview)
        return;
    const auto pens = m_g.XorPens;
    BlackWhite_0();
    hooks.printPreview(m_screen.image());
    m_g.XorPens = pens;
    Colored();
}

void TForm1_rec::PrintSetup1Click()
{
    if (hooks.printSetup)
        hooks.printSetup();
}

// ---- Help, about, exits, set-ups ----

void TForm1_rec::Help2Click()
{
    openHelp(QStringLiteral("REC220.chm"), 0, 0, QStringLiteral("REC220.HLP"), QStringLiteral("Contents"));
}

void TForm1_rec::About2Click()
{
    if (hooks.about)
        hooks.about();
}

void TForm1_rec::ExitClick()
{
    close();
}

void TForm1_rec::ExittoMenu1Click()
{
    // The program ends through the scope's close, which asks every window
    // first; the launcher starts only once the quit goes through.
    m_scope.ExittoMenu1Click();
}

void TForm1_rec::SaveSettings1Click()
{
    m_scope.SaveSettings1Click();
}

void TForm1_rec::RecallSettings1Click()
{
    m_scope.RecallSettings1Click();
}
