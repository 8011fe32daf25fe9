// The generator window's waveform file readers: a library or sample
// sequence file replaces the table only when it was read completely.

#include "tform1_fgen.h"

#include "genstate.h"
#include "wavefiles.h"

#include "runtime/filelookup.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"

#include <QFileInfo>
#include <QLabel>

namespace {

const QString kErrorInFile = QStringLiteral("Error found in data file");

} // namespace

// A cancelled dialog and a file that could not be loaded both return false; in either case the
// table, the library name and the window title stay as they were.
bool TForm1_fgen::file1_count()
{
    const QString path = m_dialogs.openFile(wavefiles::libraryOpenQuestion(m_g.AppFolder));
    if (path.isEmpty())
        return false;
    return loadLibrary(path, true);
}

bool TForm1_fgen::file3_count()
{
    if (m_s.SeqLibraryFile.isEmpty())
        return false;
    // The name is looked up in the library folder without regard to case, so a step that writes
    // the name in other letters than the disk still finds its file.
    const QString path = rt::findFileNoCase(wavefiles::libFolder(m_g.AppFolder), m_s.SeqLibraryFile);
    // A missing file: the step falls back to the function that is set.
    return !path.isEmpty() && loadLibrary(path, false);
}

// Shared by the dialog and the sequence step. reportOpenError silences only a file that cannot be
// read; an error inside the data is shown on both paths.
bool TForm1_fgen::loadLibrary(const QString &path, bool reportOpenError)
{
    const QPoint at = pos() + QPoint(125, 200);
    QString error;
    const auto text = wavefiles::readWholeFile(path, &error);
    if (!text) {
        if (reportOpenError)
            m_dialogs.message(error, QStringLiteral("Function Generator"), ScopeDialogs::Kind::Warning, at);
        return false;
    }
    const wavefiles::LibraryRead read = wavefiles::readLibrary(*text);
    // The error and the completeness are judged apart: a read with an error warns here, but only
    // complete() decides whether the table is replaced.
    if (read.error)
        m_dialogs.message(kErrorInFile, QStringLiteral("Warning"), ScopeDialogs::Kind::Warning, at);
    if (!read.complete())
        return false;
    wavefiles::applyLibrary(read, m_s.GenWaveTable);
    // The full path is kept because laske() takes the file name out of it again when it rebuilds
    // the window title.
    m_s.GenLibFileName = QFileInfo(path).absoluteFilePath();
    setWindowTitle(QStringLiteral("Function Generator ") + QFileInfo(path).fileName());
    // The table now holds library data, so a sine computed earlier must not count as present any
    // more.
    m_s.GenSineTableReady = false;
    return true;
}

bool TForm1_fgen::file2_count()
{
    FileQuestion q;
    q.caption = QStringLiteral("Open");
    q.folder = m_g.AppFolder;
    q.filter = QStringLiteral("Sequence File (*.SEQ *.seq);;All Files (*.*)");
    q.defaultSuffix = QStringLiteral("seq");
    const QString path = m_dialogs.openFile(q);
    if (path.isEmpty())
        return false;
    QString error;
    const auto text = wavefiles::readWholeFile(path, &error);
    if (!text) {
        m_dialogs.message(error, QStringLiteral("Function Generator"), ScopeDialogs::Kind::Warning,
                          pos() + QPoint(125, 200));
        return false;
    }
    const wavefiles::SequenceRead read = wavefiles::readSequence(*text);
    wavefiles::applySequence(read, m_s.GenWaveTable);
    m_s.GenSeqCount = read.count;
    Label19->setText(QString::number(read.count));
    m_s.GenSineTableReady = false;
    return true;
}
