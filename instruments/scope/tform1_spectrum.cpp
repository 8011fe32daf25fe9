// The oscilloscope window as a spectrum analyser: the mode buttons, the
// frequency axis and zoom, the FFT window and options, the export of the
// displayed spectrum, and the spectrum half of the channel buttons. The
// computation is SpectrumEngine's; these handlers set it up and draw.

#include "tform1.h"

#include "common/menuitems.h"

#include "globals.h"

#include "runtime/textfile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

namespace {

// Switches the window between time trace and spectrum and answers the spectrum controls. Entering
// the mode parks the scope's record, trace start, scroll position and channel flags in m_engine,
// runs the FFT and brings in the spectrum's own values; leaving does the reverse. With the
// logarithmic axis set, FFT is followed by LinToLog. The handlers that change the picture share
// one order: poisto while the old levels and step still hold, then the change, then piirrot. The
// averaging options and mode changes set m_g.FftRestart.
constexpr uint32_t kGrey = 8421504; // $808080

// FftStep of the zoom buttons, linear and logarithmic axis.
constexpr std::array<uint16_t, 4> kZoomLin{16, 8, 4, 2};
// Paired with kZoomLin by index, which is also the index of the zoom button: x2 is 8 on the linear
// axis and 5 on the logarithmic one. Both tables must keep the same length and order.
constexpr std::array<uint16_t, 4> kZoomLog{10, 5, 3, 2};

// Finds the step in the linear table and returns the logarithmic entry at the same index, so the
// chosen zoom survives a change of axis: 16 becomes 10, 4 becomes 3.
uint16_t linToLogStep(uint16_t step)
{
    for (size_t i = 0; i < kZoomLin.size(); ++i)
        if (kZoomLin[i] == step)
            return kZoomLog[i];
    return step; // not one of the buttons' values: left as it is
}

// The inverse of linToLogStep. The values within each table are distinct, so going to the other
// axis and back gives the first step again: 8 to 5 to 8.
uint16_t logToLinStep(uint16_t step)
{
    for (size_t i = 0; i < kZoomLog.size(); ++i)
        if (kZoomLog[i] == step)
            return kZoomLin[i];
    return step;
}

} // namespace

// ---- Controls ----

void TForm1::buildSpectrumControls(QGridLayout *grid, QWidget *box)
{
    // Read once before anything is added, because a widget placed in this row makes rowCount grow.
    const int row = grid->rowCount();
    // The group lives on the heap behind a unique_ptr, so the raw pointer handed to the buttons
    // stays valid when the next push_back moves the vector's contents.
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *axis = m_groups.back().get();
    SpeedButtonLin = new SpeedButton(QStringLiteral("Lin"), axis, box);
    SpeedButtonLin->onClick = [this] { SpeedButtonLinClick(); };
    SpeedButtonLog = new SpeedButton(QStringLiteral("Log"), axis, box);
    SpeedButtonLog->onClick = [this] { SpeedButtonLogClick(); };
    SpeedButtonLin->setDown(true);
    grid->addWidget(SpeedButtonLin, row, 0);
    grid->addWidget(SpeedButtonLog, row, 1);
    auto *zoom = new QLabel(QStringLiteral("ZOOM"), box);
    grid->addWidget(zoom, row, 3);
    // A second group keeps the zoom choice independent of the Lin/Log choice.
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *zoomGroup = m_groups.back().get();
    const char *captions[] = {"x1", "x2", "x4", "x8"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new SpeedButton(QString::fromLatin1(captions[i]), zoomGroup, box);
        // i is captured by value: each button keeps its own index, which zoomClick uses for both
        // ZoomButtons and the step tables. The buttons must therefore be appended in the order of
        // the tables.
        b->onClick = [this, i] { zoomClick(i); };
        ZoomButtons.push_back(b);
        grid->addWidget(b, row, 4 + i);
    }
    ZoomButtons[0]->setDown(true);
}

void TForm1::buildSpectrumMenus()
{
    auto item = [](QMenu *menu, const char *caption, std::function<void()> handler) {
        return selfTickedItem(menu, QString::fromLatin1(caption), std::move(handler));
    };
    Rectangle1 = item(FFTWindow1, "&Rectangle", [this] { Rectangle1Click(); });
    Bartlett1 = item(FFTWindow1, "B&artlett", [this] { Bartlett1Click(); });
    Hamming1 = item(FFTWindow1, "Ha&mming", [this] { Hamming1Click(); });
    Hanning1 = item(FFTWindow1, "&Hanning", [this] { Hanning1Click(); });
    Blackman1 = item(FFTWindow1, "&Blackman", [this] { Blackman1Click(); });
    FlatTop1 = item(FFTWindow1, "&Flat Top", [this] { FlatTop1Click(); });
    // This sets only the tick. The engine gets its window when FormCreate calls Hamming1Click.
    Hamming1->setChecked(true);
    Maximum1 = item(FFTOptions1, "&Maximum", [this] { Maximum1Click(); });
    Average1 = item(FFTOptions1, "RMS &Average", [this] { Average1Click(); });
    VectorAverage1 = item(FFTOptions1, "Vector Average", [this] { VectorAverage1Click(); });
}

// Reads the mode from m_g, so both mode handlers call it after they have switched the mode.
void TForm1::itemsByMode()
{
    const bool spectrum = m_g.SpectrumMode;
    for (QAction *a : {RMScalculation1, dBmValue1, XYplot1, CH1CH21, CH1CH22, InvertCH21, Markers1})
        if (a)
            a->setEnabled(!spectrum);
    for (QAction *a : {MarkersFFT1, MarkersFFTdBf1, MarkersFFTSpectralDensity1})
        if (a)
            a->setEnabled(spectrum);
    if (SaveDataAs1)
        SaveDataAs1->setVisible(spectrum);
    // AUTOSET is offered only on a plain scope trace: a math trace, the spectrum or GsMode each
    // rule it out.
    const bool autoset = m_s.Math.MathPlain && !spectrum && !m_g.GsMode;
    Autoset1->setEnabled(autoset);
    Autoset2->setEnabled(autoset);
}

void TForm1::spectrumCaption()
{
    QString caption = m_g.SpectrumMode ? QStringLiteral("Spectrum Analyzer") : QStringLiteral("Oscilloscope");
    // Only the file name is appended, without its folder: data/a.txt gives "Oscilloscope - a.txt".
    if (!m_g.DataFileName.isEmpty())
        caption += QStringLiteral(" - ") + QFileInfo(m_g.DataFileName).fileName();
    setWindowTitle(caption);
}

// ---- The engine's routines as the window runs them ----

void TForm1::FFT()
{
    m_engine.FFT();
}

void TForm1::LinToLog()
{
    m_engine.LinToLog();
}

// May come back empty, so a caller has to test the result. measureInput passes this method on as
// the fftFreq callback of the waveform parameters.
std::optional<double> TForm1::FFT_freq(int channel)
{
    return m_engine.FFT_freq(channel);
}

void TForm1::spectrumPass(bool single)
{
    // The time value of the last pass is remembered, so kursoridb runs once per change of time
    // base and not on every pass.
    if (m_g.TimeValue != m_spectrum.FftTimeValue) {
        m_spectrum.FftTimeValue = m_g.TimeValue;
        kursoridb();
    }
    single ? m_engine.singlePass() : m_engine.runPass();
}

// ---- Mode ----

void TForm1::spectrumModeClick(Writer who)
{
    // A click while the spectrum is already shown only starts the history and the averages afresh
    // and keeps the button down; the saved scope state must not be overwritten with spectrum data.
    if (m_g.SpectrumMode) {
        m_g.HistoryFillCount = 0;
        m_g.FftRestart = true;
        SpectrumButton->setDown(true);
        return;
    }
    // A refused writer changes nothing but the buttons, which are put back to show the scope mode
    // still in force.
    if (!mayWrite(who, Setting::TimeBase)) {
        SpectrumButton->setDown(false);
        SpeedButton22->setDown(true);
        return;
    }
    m_g.HistoryFillCount = 0;
    m_g.FftRestart = true;
    m_display.y_viivat();
    SpectrumButton->setDown(true); // raises "Oscilloscope"
    SpeedButton21->setEnabled(false);
    if (!m_s.Math.MathPlain)
        endMathMode();
    poisto();
    refreshImage();
    // In spectrum mode Samples holds the spectrum levels, so the acquired record has to be copied
    // away before FFT runs. oscilloscopeModeClick copies it back.
    std::copy_n(m_g.Samples.begin(), InstrumentGlobals::kFrameSize, m_engine.ScopeSaveBuffer.begin());
    kursorit();
    m_display.tekstit_pois();

    // itemsByMode and spectrumCaption further down read the mode, so it is switched before them.
    m_g.Door.setSpectrumMode(who, true);
    FFT();
    if (m_spectrum.FftLogScale) {
        LinToLog();
        // The logarithmic axis has a shorter trace, 2560 points against 4096. The linear case
        // needs no assignment here, as FormCreate and the return to scope mode set 4096.
        m_s.TraceLength = 2560;
    }
    // The scroll bar and TraceStart serve both modes. The scope's values are taken before the new
    // range and position are set below, which would overwrite them.
    m_engine.ScopeScrollPos = ScrollBar2->value();
    m_engine.ScopeTraceStart = m_g.TraceStart;
    m_g.TraceStart = m_engine.FftTraceStart;
    fft_viiva_on();

    // The user's channel choice is saved before it is narrowed to one channel.
    m_engine.FftChannelsSaved = {m_g.Ch1On, m_g.Ch2On};
    const uint32_t bg = m_g.ScopeColors[ColBackground];
    const int L = m_display.ScreenLeft;
    // Exactly one channel is on afterwards: CH1 if it was on, even together with CH2, and
    // otherwise CH2, even if both were off.
    if (m_g.Ch1On) {
        m_g.Ch2On = false;
        fft_kursorit();
        SpeedButtonCh2->setDown(true);
        CH2on->setDown(false);
        m_display.TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, bg, 3);
        m_display.TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, m_g.ScopeColors[ColCh1], 3);
        colourLabel(LabelCh2, kGrey);
    } else {
        m_g.Ch2On = true;
        fft_kursorit();
        m_display.TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, bg, 3);
        m_display.TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, m_g.ScopeColors[ColCh2], 3);
        colourLabel(LabelCh2, m_g.ScopeColors[ColCh2]);
        SpeedButtonCh2->setDown(false);
        CH2on->setDown(true);
    }

    Time_div->hide();
    Freq_Range->show();
    // Each mode has its own set of time base buttons, so the range button that is down is applied
    // again. With none down the time base stays as it was.
    for (int i = 0; i < static_cast<int>(RangeButtons.size()); ++i)
        if (RangeButtons[i] && RangeButtons[i]->isDown()) {
            timeBaseClick(i, who);
            break;
        }
    kursoritaajuus();
    kursoridb();
    spectrumCaption();
    // The range comes before the value because a scroll bar cuts a value to its current range.
    ScrollBar2->setRange(0, m_spectrum.FftLogScale ? 70 : 127);
    ScrollBar2->setValue(m_engine.FftScrollPos);
    itemsByMode();
    refreshImage();
}

// Returns to the time trace by putting back what spectrumModeClick parked in the engine, and parks
// the spectrum's trace start and scroll position there for the next visit.
void TForm1::oscilloscopeModeClick(Writer who)
{
    m_g.HistoryFillCount = 0;
    if (!m_g.SpectrumMode) {
        SpeedButton22->setDown(true);
        return;
    }
    if (!mayWrite(who, Setting::TimeBase)) {
        SpectrumButton->setDown(true);
        return;
    }
    poisto();
    refreshImage();
    // Comes after poisto, which still needs the levels that are on the screen, and before the
    // drawing calls that expect time samples.
    std::copy_n(m_engine.ScopeSaveBuffer.begin(), InstrumentGlobals::kFrameSize, m_g.Samples.begin());
    fft_viiva_off();
    fft_kursorit();
    m_display.tekstit_pois();

    m_g.Door.setSpectrumMode(who, false);
    // The spectrum's start must be saved before the next line replaces it with the scope's.
    m_engine.FftTraceStart = m_g.TraceStart;
    m_g.TraceStart = m_engine.ScopeTraceStart;
    m_g.Ch1On = m_engine.FftChannelsSaved[0];
    m_g.Ch2On = m_engine.FftChannelsSaved[1];
    m_display.y_viivat();
    kursorit();
    m_s.TraceLength = 4096;
    m_display.tekstit();

    const uint32_t bg = m_g.ScopeColors[ColBackground];
    const int L = m_display.ScreenLeft;
    // Both channels are refreshed from the restored flags: the text of a channel that is off is
    // drawn in the background colour, which blanks it. SpeedButtonCh1 and SpeedButtonCh2 are down
    // for off, CH1on and CH2on for on.
    for (int channel : {1, 2}) {
        const bool one = channel == 1;
        const bool on = one ? m_g.Ch1On : m_g.Ch2On;
        const QString &text = one ? m_s.VoltsDivTextCh1 : m_s.VoltsDivTextCh2;
        const uint32_t colour = m_g.ScopeColors[one ? ColCh1 : ColCh2];
        m_display.TulostaTeksti(text, L + (one ? 10 : 70), on ? colour : bg, 3);
        colourLabel(one ? LabelCh1 : LabelCh2, on ? colour : kGrey);
        (one ? SpeedButtonCh1 : SpeedButtonCh2)->setDown(!on);
        (one ? CH1on : CH2on)->setDown(on);
    }

    Freq_Range->hide();
    Time_div->show();
    for (int i = 0; i < static_cast<int>(TimeDivButtons.size()); ++i)
        if (TimeDivButtons[i] && TimeDivButtons[i]->isDown()) {
            timeBaseClick(i, who);
            break;
        }
    // Read before setValue below moves the shared scroll bar to the scope's position.
    m_engine.FftScrollPos = ScrollBar2->value();
    spectrumCaption();
    ScrollBar2->setValue(m_engine.ScopeScrollPos);
    SpeedButton22->setDown(true);
    SpeedButton21->setEnabled(true);
    itemsByMode();
    refreshImage();
}

// ---- Frequency axis and zoom ----

void TForm1::SpeedButtonLogClick()
{
    if (!SpeedButtonLog->isDown() || !m_g.SpectrumMode || m_spectrum.FftLogScale) {
        SpeedButtonLog->setDown(true);
        return;
    }
    m_g.FftRestart = true;
    putsataanko();
    m_spectrum.FftLogScale = true;
    // The marker and the trace are taken away before the levels, the step and the marker position
    // change to logarithmic values, and drawn again only when all three agree.
    fft_viiva_off();
    poisto();
    LinToLog();
    // Keeps the zoom button valid on the new axis: x2 goes from step 8 to 5.
    m_s.FftStep = linToLogStep(m_s.FftStep);
    m_s.TraceLength = 2560;
    piirrot();
    m_s.FftMarkerPos = linKursLog(m_s.FftMarkerPos);
    fft_viiva_on();
    // A position beyond the new maximum is cut to it, so 100 becomes 70.
    ScrollBar2->setMaximum(70);
    refreshImage();
}

void TForm1::SpeedButtonLinClick()
{
    if (!SpeedButtonLin->isDown() || !m_g.SpectrumMode || !m_spectrum.FftLogScale) {
        SpeedButtonLin->setDown(true);
        return;
    }
    m_g.FftRestart = true;
    putsataanko();
    m_spectrum.FftLogScale = false;
    fft_viiva_off();
    poisto();
    // The same order as in SpeedButtonLogClick, with each conversion inverted.
    m_engine.LogToLin();
    m_s.FftStep = logToLinStep(m_s.FftStep);
    m_s.TraceLength = 4096;
    piirrot();
    m_s.FftMarkerPos = logKursLin(m_s.FftMarkerPos);
    fft_viiva_on();
    ScrollBar2->setMaximum(127);
    refreshImage();
}

void TForm1::zoomClick(int index)
{
    if (index < 0 || index >= static_cast<int>(ZoomButtons.size()))
        return;
    SpeedButton *own = ZoomButtons[index];
    // A click on the button already down has released it. It is pressed again, so that one zoom
    // stays chosen, and nothing is redrawn.
    if (!own->isDown()) {
        own->setDown(true);
        return;
    }
    putsataanko();
    fft_viiva_off();
    poisto();
    // Only the drawing step changes and no FFT is run. x4 gives step 4 on the linear axis and 3 on
    // the logarithmic one.
    m_s.FftStep = (m_spectrum.FftLogScale ? kZoomLog : kZoomLin)[index];
    piirrot();
    fft_viiva_on();
    refreshImage();
}

// ---- FFT window and options ----

void TForm1::windowClick(FftWindowKind kind)
{
    const std::pair<QAction *, FftWindowKind> items[] = {
        {Rectangle1, FftWindowKind::Rectangle}, {Bartlett1, FftWindowKind::Bartlett},
        {Hamming1, FftWindowKind::Hamming},     {Hanning1, FftWindowKind::Hanning},
        {Blackman1, FftWindowKind::Blackman},   {FlatTop1, FftWindowKind::FlatTop},
    };
    // Exactly the item of the chosen window keeps a tick, like a radio group.
    for (auto [item, k] : items)
        if (item)
            item->setChecked(k == kind);
    // Done in scope mode too, so that the next spectrum uses the chosen window.
    m_engine.selectWindow(kind);
    if (m_g.SpectrumMode) {
        // The last record again with the new window; the averages go on.
        putsataanko();
        poisto();
        FFT();
        if (m_spectrum.FftLogScale)
            LinToLog();
        piirrot();
        kursoridb();
        refreshImage();
    }
}

void TForm1::optionClick(QAction *own)
{
    // At most one option is on. Choosing another one clears the rest, and choosing the ticked one
    // again turns all three off.
    const std::pair<QAction *, bool *> items[] = {
        {Maximum1, &m_engine.FftMaxHoldOn},
        {Average1, &m_engine.FftAverageOn},
        {VectorAverage1, &m_engine.FftVectorAverageOn},
    };
    for (auto [item, flag] : items) {
        if (item == own) {
            item->setChecked(!item->isChecked());
            *flag = item->isChecked();
        } else {
            item->setChecked(false);
            *flag = false;
        }
    }
    m_g.FftRestart = true;
}

void TForm1::Maximum1Click()
{
    optionClick(Maximum1);
}

void TForm1::Average1Click()
{
    optionClick(Average1);
}

void TForm1::VectorAverage1Click()
{
    optionClick(VectorAverage1);
    // Tested after optionClick, since the flag has its new state only then: the hint appears when
    // the option goes on with the trigger off (64), not when it goes off.
    if (m_g.TrigOff == 64 && m_engine.FftVectorAverageOn)
        m_dialogs.message(QStringLiteral("Vector Averaging mode:\r\r- Triggering must ne set ON.\r\r"
                                         "- Vector Averaging eliminates random and uncorrelated noise from "
                                         "synchronous signals.\r"
                                         "- The signal of interest must be both periodic and phase synchronous "
                                         "with the trigger."),
                          QStringLiteral("Information"), ScopeDialogs::Kind::Information, dialogAt(36, 160));
}

// ---- Export ----

void TForm1::BitBtn1Click()
{
    // Outside spectrum mode Memo1 keeps its earlier lines.
    if (!m_g.SpectrumMode)
        return;
    FftExportParams p;
    p.traceStart = m_g.TraceStart;
    p.fftStep = m_s.FftStep;
    p.traceLength = m_s.TraceLength;
    p.logAxis = m_spectrum.FftLogScale;
    p.timeValue = m_g.TimeValue;
    p.att = m_g.Ch1On ? m_g.AttCh1 : m_g.AttCh2;
    // kHalf levels are copied from this offset, so start + kHalf must stay within FftRawDb.
    const int start = m_engine.analysedStart();
    const std::vector<int32_t> half(m_engine.FftRawDb.begin() + start,
                                    m_engine.FftRawDb.begin() + start + SpectrumEngine::kHalf);
    Memo1 = fftExportLines(half, p);
}

void TForm1::SaveDataAs1Click()
{
    BitBtn1Click();
    if (!m_g.SpectrumMode)
        return; // nothing of a spectrum to save
    const FileQuestion q = saveQuestion(QStringLiteral("Save As"), QDir::current().filePath(QStringLiteral("data")),
                                        QStringLiteral("Text file (*.txt);;All files (*.*)"), QStringLiteral("txt"));
    const QString path = m_dialogs.saveFile(q);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!rt::writeLines(path, Memo1, &error))
        m_dialogs.message(error, QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
}

// ---- Channels in spectrum mode ----

void TForm1::ch1_fft()
{
    channelFft(1);
}

void TForm1::ch2_fft()
{
    channelFft(2);
}

void TForm1::channelFft(int channel)
{
    const bool one = channel == 1;
    // The result is true when the channel ends up hidden. The flags are changed only for the time
    // of the FFT and put back, because the lasting change is made further down, between the two
    // fft_kursorit calls.
    const bool off = showOrHideTrace(channel, [this, one] {
        // The spectrum of this channel alone; its vector average starts
        // from its own record, not from the other channel's.
        const bool ch1 = m_g.Ch1On, ch2 = m_g.Ch2On;
        m_g.Ch1On = one;
        m_g.Ch2On = !one;
        // Raises the count to at least 1 without lowering a larger one that is pending: 0 becomes
        // 1, 3 stays 3.
        m_g.VecAvgRestart = std::max(m_g.VecAvgRestart, 1);
        FFT();
        if (m_spectrum.FftLogScale)
            LinToLog();
        m_g.Ch1On = ch1;
        m_g.Ch2On = ch2;
    });
    const uint32_t bg = m_g.ScopeColors[ColBackground];
    const int x = m_display.ScreenLeft + (one ? 10 : 70);
    const QString &text = one ? m_s.VoltsDivTextCh1 : m_s.VoltsDivTextCh2;
    // Called on both sides of the flag change, once with the old set of channels and once with the
    // new.
    fft_kursorit();
    (one ? m_g.Ch1On : m_g.Ch2On) = !off;
    fft_kursorit();
    const uint32_t colour = m_g.ScopeColors[one ? ColCh1 : ColCh2];
    m_display.TulostaTeksti(text, x, off ? bg : colour, 3);
    colourLabel(one ? LabelCh1 : LabelCh2, off ? kGrey : colour);
    refreshImage();
    kursoridb();
}
