/*
 * Loads a saved record and replays it through the oscilloscope window's own button handlers, so
 * that screen, buttons and globals change together. loadFrom parses the file, then copies samples
 * and zero levels, applies time base and volts/div, restores the note and runs Single and the
 * spectrum over the data. FileData and the forced MathPlain last only for the replay. A file that
 * cannot be opened or recognised ends in the modal box, a bad number in a message.
 */
#include "tform5.h"

#include "channels.h"
#include "dsodatafile.h"
#include "globals.h"
#include "scopedialogs.h"
#include "timebase.h"
#include "tform1.h"

#include "common/tform_9.h"
#include "controls/modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Callers run the matching handler themselves after this. Null is ignored, as a list may hold no
// button for a row.
void press(SpeedButton *b)
{
    if (b)
        b->setDown(true);
}

} // namespace

TForm5::TForm5(TForm1 &scope, ScopeDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_scope(scope), m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("File Error"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("12345678.123  is not a valid Oscivue data file."), this);
    layout->addWidget(Label1);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm5::BitBtn1Click()
{
    accept();
}

void TForm5::refuse(const QString &text)
{
    Label1->setText(text);
    adjustSize();
    // Waits until the box is closed; the name loadFrom stored is cleared after that.
    platform::runModal(*this);
    m_scope.writableGlobals().DataFileName.clear();
}

void TForm5::LoadDsoData()
{
    FileQuestion q;
    q.caption = QStringLiteral("Open");
    q.folder = QDir::current().filePath(QStringLiteral("data"));
    q.filter = QStringLiteral("Text file (*.txt)");
    q.defaultSuffix = QStringLiteral("txt");
    const QString path = m_dialogs.openFile(q);
    if (!path.isEmpty())
        loadFrom(path);
}

bool TForm5::loadFrom(const QString &path)
{
    InstrumentGlobals &g = m_scope.writableGlobals();
    ScopeState &s = m_scope.state();
    g.DataFileName = path;
    const QString name = QFileInfo(path).fileName();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(name + QStringLiteral("  could not be opened."));
        m_scope.measure();
        return false;
    }
    const scope::DsoParse parsed = scope::parseDsoData(file.readAll());
    file.close();
    if (parsed.error == scope::DsoParse::Error::NotDataFile) {
        refuse(name + QStringLiteral("  is not a valid Oscivue data file."));
        m_scope.measure();
        return false;
    }
    if (parsed.error == scope::DsoParse::Error::BadInteger) {
        // Nothing is changed: the record is applied only when complete.
        g.DataFileName.clear();
        m_dialogs.message(QStringLiteral("'%1' is not a valid integer value").arg(parsed.badText),
                          QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Error, QPoint());
        return false;
    }
    const scope::DsoDataIn &d = parsed.data;

    // Line 8: erase, back to the oscilloscope, the file's zero levels.
    m_scope.poisto();
    // The record is brought in as oscilloscope data, so spectrum mode is left first, through its
    // button's handler, and the screen is erased once more.
    if (g.SpectrumMode) {
        press(m_scope.SpeedButton22);
        m_scope.SpeedButton22Click();
        m_scope.poisto();
    }
    if (d.fileZeroCh1 && d.fileZeroCh2) {
        g.FileZeroCh1 = *d.fileZeroCh1;
        g.FileZeroCh2 = *d.fileZeroCh2;
    }
    // The shorter of the two lengths is copied, so a short record leaves the rest of Samples as it
    // was.
    const int n = std::min<int>(int(g.Samples.size()), int(d.samples.size()));
    std::copy_n(d.samples.begin(), n, g.Samples.begin());

    // The buttons of the file's time/div and volts/div, and their handlers.
    g.SaveDataReady = true;
    // The setting found here is put back near the end. A return added between the two places would
    // lose it.
    const bool plain = s.Math.MathPlain;
    s.Math.MathPlain = true;
    const bool gs = d.timeState == scope::kDsoGsState;
    int row = -1;
    if (gs) {
        // Set before the handlers run: in demo mode gsClick and AsetaAika test it and would
        // otherwise bring in the demo's time base and signal.
        g.FileDataShown = true;
        m_scope.ms220on(UserKey{});
        if (!m_scope.GsButtons.empty())
            press(m_scope.GsButtons[0]);
        m_scope.SpeedButton200nsClick();
    } else {
        // Unknown text gives -1, and the time base then stays as it is.
        row = timeBaseIndex(scope::dsoTimeText(d.timeState));
        if (row >= 0 && row < int(m_scope.TimeDivButtons.size()))
            press(m_scope.TimeDivButtons[row]);
    }
    const int v1 = voltsDivIndex(scope::dsoVoltsText(d.ch1State));
    const int v2 = voltsDivIndex(scope::dsoVoltsText(d.ch2State));
    if (v1 >= 0 && v1 < int(m_scope.VoltsCh1.size()))
        press(m_scope.VoltsCh1[v1]);
    if (v2 >= 0 && v2 < int(m_scope.VoltsCh2.size()))
        press(m_scope.VoltsCh2[v2]);
    if (row >= 0) {
        m_scope.timeBaseClick(row, UserKey{});
        // In spectrum mode applyShownTimeBase reads RangeButtons, so the same row is pressed there
        // too.
        if (row < int(m_scope.RangeButtons.size()))
            press(m_scope.RangeButtons[row]);
    }
    if (v1 >= 0)
        m_scope.voltsDivClick(1, v1, UserKey{});
    if (v2 >= 0)
        m_scope.voltsDivClick(2, v2, UserKey{});

    // The whole of Samples is copied, so SpectrumSamples must be at least as long.
    std::copy(g.Samples.begin(), g.Samples.end(), g.SpectrumSamples.begin());

    // The note of the file, when it has one.
    if (d.note) {
        const scope::DsoNoteIn &note = *d.note;
        s.NoteX = uint16_t(note.x.value_or(m_scope.display().ScreenLeft));
        s.NoteY = uint16_t(note.y.value_or(m_scope.display().ScreenTop));
        if (note.transparent)
            s.NoteTransparent = *note.transparent;
        if (TForm_9 *w = g.Form_9)
            w->setLines(note.lines);
        s.NoteShown = true;
        g.ScopeClearPending = true;
        m_scope.putsataanko();
        if (TForm_9 *w = g.Form_9)
            w->notePlaced();
    }

    // Shown as if just acquired: the traces, the spectrum, back to the scope.
    g.FileData = true;
    press(m_scope.SpeedButtonSingle);
    m_scope.SpeedButtonSingleClick();
    press(m_scope.SpectrumButton);
    m_scope.fft1Click();
    press(m_scope.SpeedButtonSingle);
    m_scope.SpeedButtonSingleClick();
    press(m_scope.SpeedButton22);
    m_scope.SpeedButton22Click();
    if (gs)
        m_scope.SpeedButton200nsClick();
    m_scope.rms_out();
    // The second Single published the spectrum's display levels: the block
    // ends with the loaded samples.
    m_scope.SaveShareData();
    g.FileData = false;
    // Restored before measure(), so that it runs with the setting in force before the load.
    s.Math.MathPlain = plain;
    m_scope.measure();
    return true;
}
