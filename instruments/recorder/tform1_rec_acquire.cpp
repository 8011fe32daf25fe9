// The recorder's start, stop and tick, its time base and its channel
// settings, which drive the scope's shared hardware globals.

#include "tform1_rec.h"

#include "recorderport.h"

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/tform1.h"

#include "runtime/numbers.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>

#include <cmath>

namespace {

struct VoltsRow
{
    const char *caption;
    uint8_t code;
};
// 15V, 5V, 1.5V, 0.5V, 0.15V, 50mV, 15mV, 5mV
constexpr VoltsRow kVolts[] = {{"15V", 27}, {"5V", 11},   {"1.5V", 29}, {"0.5V", 13},
                               {"0.15V", 30}, {"50mV", 14}, {"15mV", 22}, {"5mV", 6}};

// The range offset of a row from the calibration.
int32_t rangeOffset(const CalOffsetSet &c, int channel, int row)
{
    const bool one = channel == 1;
    switch (row) {
    case 1:
    case 3:
    case 5:
        return one ? c.v5_offs1 : c.v5_offs2;
    case 6:
        return one ? c.v15mv_offs1 : c.v15mv_offs2;
    case 7:
        return one ? c.v5mv_offs1 : c.v5mv_offs2;
    default:
        return 0;
    }
}

// Number of polls a tick waits for the instrument's flag.
constexpr int kPolls = 500;

} // namespace

QString TForm1_rec::stamp() const
{
    return stamp(now());
}

QString TForm1_rec::sampleStamp(qint64 count) const
{
    const recorder::TimeBase *t = recorder::timeBaseOf(m_header.timeCaption);
    return stamp(m_startTime.addMSecs(count * (t ? t->interval : 10)));
}

QString TForm1_rec::stamp(const QDateTime &t) const
{
    const QLocale locale;
    // The long time form without a zone name.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(t.date(), QLocale::ShortFormat) + QLatin1Char('\t') +
           locale.toString(t.time(), timeFormat.trimmed());
}

recfile::Header TForm1_rec::header() const
{
    return m_header;
}

// ---- Run and Single ----

void TForm1_rec::SpeedButtonRunClick()
{
    if (SpeedButtonRun->isDown()) {
        m_scope.SpeedButtonRun->setDown(false);
        m_scope.SpeedButtonSingle->setDown(false);
        m_g.StopRun = true;
        m_g.StopSingle = true;
        aloitus();
    } else {
        lopetus();
    }
}

void TForm1_rec::SpeedButtonSingleClick()
{
    if (SpeedButtonSingle->isDown()) {
        m_scope.SpeedButtonRun->setDown(false);
        m_scope.SpeedButtonSingle->setDown(false);
        m_g.StopRun = true;
        m_g.StopSingle = true;
        m_store.stopAtEnd = true;
        aloitus();
    } else {
        lopetus();
    }
}

void TForm1_rec::lockWindow(bool locked, SpeedButton *starter)
{
    TimeDiv->setEnabled(!locked);
    const Qt::CursorShape shape = locked ? Qt::WaitCursor : Qt::ArrowCursor;
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(StatusPanel), Image1})
        w->setCursor(shape);
    if (starter)
        starter->setCursor(Qt::ArrowCursor);
    for (QMenu *m : {Edit2, Options1, Help1, View1})
        m->setEnabled(!locked);
    for (QAction *a : {Open1, OpenData1, Save1, Print1, PrintSetup1, N1, RecallSettings1})
        a->setEnabled(!locked);
    // AutoSave can be chosen during a recording that no file takes: its
    // file begins with the next sample.
    N2->setEnabled(!locked || !m_store.autosaveArmed());
    CH1on->setEnabled(!locked);
    CH2on->setEnabled(!locked);
    ScrollBar2->setEnabled(!locked);
    if (locked) {
        (starter == SpeedButtonRun ? SpeedButtonSingle : SpeedButtonRun)->setEnabled(false);
    } else {
        SpeedButtonRun->setEnabled(true);
        SpeedButtonSingle->setEnabled(true);
        VoltsDiv->setEnabled(true);
    }
}

void TForm1_rec::aloitus()
{
    positionChange(1, false);
    positionChange(2, false);
    m_g.TimeOffsCh1 = m_g.CalOffsets.f10us_offs1;
    m_g.TimeOffsCh2 = m_g.CalOffsets.f10us_offs2;
    m_g.Door.setTrigOff(RecorderKey{}, 64);
    m_g.Door.setTimeCode(RecorderKey{}, 0x20);
    m_g.PowerOffBit = 0;
    m_hw.Power_on_off();
    asetus(QString(), 0);
    m_demoPos = 0;
    m_header.timeCaption = m_timeDivText;
    m_header.ch1Volts = m_ch1Plain;
    m_header.ch2Volts = m_ch2Plain;
    m_header.ch1Ac = m_g.CouplingCh1->AC == 1;
    m_header.ch2Ac = m_g.CouplingCh2->AC == 1;
    m_startTime = now();
    m_startText = stamp(m_startTime);
    m_header.startText = m_startText;
    // Why an earlier autosave stopped stays on the screen until now.
    m_screen.eraseText(m_screen.state().savingText, recorder::RecorderScreen::OriginX,
                       recorder::RecorderScreen::TextRow);
    m_screen.state().savingText.clear();

    lockWindow(true, m_store.stopAtEnd ? SpeedButtonSingle : SpeedButtonRun);
    if (hooks.hideNote)
        hooks.hideNote();
    setStatus(QStringLiteral("Recording"), true);
    // Pending window messages run once before the timer starts.
    QCoreApplication::processEvents();

    // The stored traces are removed by drawing them again, so this comes
    // before anything changes the samples, the scroll or the step they were
    // drawn from.
    m_screen.poisto();

    // A data page passes through here too: it keeps an armed autosave
    // untouched, so only a recording starts the store (and its file).
    std::optional<QString> autosaveError;
    if (m_fileMode) {
        m_store.idle = false;
        m_store.sampleIndex = 0;
    } else {
        // A recording holds what it measures as it was measured: the
        // acquisition is the recorder's until the recording ends.
        m_g.Owners.take(RecorderKey{}, Ownership::Acquisition);
        m_autosaveWhole = m_store.autosaveArmed();
        autosaveError = m_store.start(m_header);
        m_recordSaved = false;
    }
    m_lastColumn = 0;
    m_g.Door.setTimeCode(RecorderKey{}, 0x20);
    asetus(QString(), 0);
    auto &s = m_screen.state();
    if (m_timeScale == 500) {
        // The live lines always draw 100 samples per division.
        m_screen.eraseText(s.timeDivText, recorder::RecorderScreen::OriginX + 151, 3);
        s.timeDivText = QStringLiteral("1s");
        m_screen.TulostaTeksti(s.timeDivText, recorder::RecorderScreen::OriginX + 151, 3, s.colours[ColTimeMarker]);
    }
    if (s.note.shown)
        m_screen.note();
    if (m_store.autosaveArmed() && !m_fileMode) {
        s.savingText = QStringLiteral("SAVING DATA TO FILE: ") + m_store.autosaveName();
        m_screen.eraseText(s.voltReadoutText, recorder::RecorderScreen::OriginX, recorder::RecorderScreen::TextRow);
        m_screen.TulostaTeksti(s.savingText, recorder::RecorderScreen::OriginX, recorder::RecorderScreen::TextRow,
                               s.colours[ColCh1]);
    }
    m_screen.startLive();
    if (!m_fileMode) {
        setWindowTitle(QStringLiteral("Transient Recorder"));
        SpeedButton1->setEnabled(false);
        SpeedButton2->setEnabled(false);
        m_nextLine = recfile::PageSamples;
        kursoriaika();
        m_hw.Reset2200();
        if (autosaveError)
            autosaveFailed(*autosaveError);
        if (!m_timer->setEnabled(true))
            showTimerError();
    } else {
        setWindowTitle(QStringLiteral("Transient Recorder - ") + QFileInfo(m_pageFile).fileName());
    }
}

void TForm1_rec::showTimerError()
{
    m_dialogs.message(QString::fromLatin1(fastTimerStartFailureText()), QStringLiteral("Transient Recorder"),
                      ScopeDialogs::Kind::Error, dialogAt(125, 200));
}

void TForm1_rec::clearSavingText()
{
    auto &s = m_screen.state();
    const int x = recorder::RecorderScreen::OriginX;
    if (s.autosaveOn)
        m_screen.eraseText(QStringLiteral("AUTOSAVE ON"), x + 450, 3, true);
    m_screen.eraseText(s.savingText, x, recorder::RecorderScreen::TextRow);
    s.autosaveOn = false;
    s.savingText.clear();
}

void TForm1_rec::autosaveFailed(const QString &reason)
{
    // Told on the screen, not in a box: the ticks go on meanwhile, and the
    // text stays until the next recording or AutoSave.
    clearSavingText();
    m_autosaveWhole = false;
    auto &s = m_screen.state();
    s.savingText = QStringLiteral("AUTOSAVE STOPPED: ") + reason;
    m_screen.TulostaTeksti(s.savingText, recorder::RecorderScreen::OriginX, recorder::RecorderScreen::TextRow,
                           s.colours[ColCh1]);
    if (!m_store.idle)
        N2->setEnabled(true);
    m_screen.liveTexts();
    Image1->update();
}

void TForm1_rec::lopetus()
{
    m_timer->setEnabled(false);
    m_g.Owners.give(RecorderKey{});
    m_stopText = stamp();
    m_header.stopText = m_stopText;
    auto &s = m_screen.state();
    const int x = recorder::RecorderScreen::OriginX;
    if (!m_fileMode) {
        const bool hadAutosave = m_store.autosaveArmed();
        const QString autosaveName = m_store.autosaveName();
        const recfile::Note note = fileNote();
        const std::optional<QString> error = m_store.stop(m_stopText, note.lines.isEmpty() ? nullptr : &note);
        if (hadAutosave || s.autosaveOn) {
            clearSavingText();
            m_screen.tekstit();
        }
        // A file that took every sample and its end holds the record.
        if (hadAutosave && m_autosaveWhole && !error)
            m_recordSaved = true;
        m_autosaveWhole = false;
        if (error)
            m_dialogs.message(QFileInfo(autosaveName).absoluteFilePath() + QStringLiteral(": ") + *error,
                              QStringLiteral("Transient Recorder"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
    } else {
        m_store.stopAtEnd = false;
        m_store.idle = true;
    }
    m_screen.stopLive();
    if (!m_keepScale) {
        s.sampleStep = m_stepBase;
        m_recordedScale = m_timeScale;
    }
    // The new record is shown from its start; the scroll is reset first so
    // that the next erase draws the trace where it was drawn.
    {
        const QSignalBlocker block(ScrollBar2);
        ScrollBar2->setValue(0);
    }
    s.scroll = 0;
    m_screen.piirrot();

    SpeedButtonRun->setDown(false);
    SpeedButtonSingle->setDown(false);
    lockWindow(false, nullptr);
    setStatus(QStringLiteral("    Stopped"), false);
    if (m_timeScale == 500) {
        m_screen.eraseText(s.timeDivText, x + 151, 3);
        s.timeDivText = m_timeDivText;
        m_screen.TulostaTeksti(s.timeDivText, x + 151, 3, s.colours[ColTimeMarker]);
    }
    Image1->update();
}

// ---- The tick ----

void TForm1_rec::FastTimer1Timer()
{
    if (m_store.idle || m_inTick)
        return;
    m_inTick = true;
    int rawCh1 = 255, rawCh2 = 255;
    bool noData = false;
    if (m_g.DemoMode) {
        const auto [ch1, ch2] = m_demo.next(m_demoPos, m_demoStep);
        rawCh1 = ch1;
        rawCh2 = ch2;
    } else {
        bool seen = false;
        for (int polls = 0; polls < kPolls && !seen; ++polls)
            seen = m_hw.pollTriggerFlag();
        noData = !seen;
        // These run whether or not the flag came.
        m_g.AcqCtrlB = 0;
        m_hw.Set220();
        const auto [ch1, ch2] = recorder::readSamplePair(m_driver.port());
        rawCh1 = ch1;
        rawCh2 = ch2;
        m_g.AcqCtrlA = 0;
        m_g.AcqCtrlB = 1;
        m_hw.Set220();
        m_g.AcqCtrlA = 1;
        m_g.AcqCtrlB = 1;
        m_hw.Set_DACs();
    }
    int index = m_store.sampleIndex;
    const RecorderStore::Tick tick = m_store.store(rawCh1, rawCh2, noData);
    if (tick.autosaveError)
        autosaveFailed(*tick.autosaveError);
    if (tick.wrapped) {
        // A new screen: the live lines start again at the left edge.
        index = 0;
        m_lastColumn = 0;
        m_screen.startLive();
    }
    drawLive(index);
    if (noData) {
        m_timer->setEnabled(false);
        m_dialogs.message(QStringLiteral("NO DATA - CHECK OSCILLOSCOPE CONNECTION!"),
                          QStringLiteral("Transient Recorder"), ScopeDialogs::Kind::Warning, dialogAt(125, 200));
        m_screen.state().clearPending = true;
    }
    m_inTick = false;
    if (tick.finished)
        lopetus();
}

void TForm1_rec::drawLive(int index)
{
    constexpr int ox = recorder::RecorderScreen::OriginX;
    constexpr int oy = recorder::RecorderScreen::OriginY;
    if (index < 0 || index > RecorderStore::ScreenEnd)
        return;
    const auto &s = m_screen.state();
    if (index == 1) {
        m_plotX = ox + 1;
        m_lastY1 = oy + m_store.ch1[1];
        m_lastY2 = oy + m_store.ch2[1];
        return;
    }
    const int column = int(rt::roundHalfEven(index * 0.16));
    if (column <= m_lastColumn)
        return;
    const int x = ox + 2 * column;
    if (s.ch2On) {
        const int y = oy + m_store.ch2[size_t(index)];
        m_screen.liveLine({m_plotX, m_lastY2, x, y}, s.colours[ColCh2]);
        m_lastY2 = y;
    }
    if (s.ch1On) {
        const int y = oy + m_store.ch1[size_t(index)];
        m_screen.liveLine({m_plotX, m_lastY1, x, y}, s.colours[ColCh1]);
        m_lastY1 = y;
    }
    m_plotX = x;
    m_lastColumn = column;
    Image1->update();
}

// ---- Time base ----

void TForm1_rec::timeDivClick(int row)
{
    const auto &bases = recorder::timeBases();
    if (row < 0 || row >= int(bases.size()))
        return;
    const recorder::TimeBase &t = bases[size_t(row)];
    TimeDivButtons[size_t(row)]->setDown(true);
    m_rateText = QString::fromLatin1(t.rate);
    m_timeScale = t.timeScale;
    if (!m_timer->setInterval(t.interval) || !m_timer->setResolution(t.resolution))
        showTimerError();
    m_stepBase = t.stepBase;
    AsetaAika(QString::fromLatin1(t.caption));
}

void TForm1_rec::AsetaAika(const QString &caption)
{
    constexpr int ox = recorder::RecorderScreen::OriginX;
    auto &s = m_screen.state();
    putsataanko();
    m_screen.poisto();
    m_screen.TulostaTeksti(m_rateShown, ox + 352, 3, m_g.ScopeColors[ColBackground]);
    s.rateText = m_rateText;
    m_rateShown.clear();
    if (s.rateView) {
        m_screen.TulostaTeksti(m_rateText, ox + 352, 3, m_g.ScopeColors[ColTimeMarker]);
        m_rateShown = m_rateText;
    }
    s.sampleStep = m_recordedScale > 0 ? m_stepBase * m_timeScale / m_recordedScale : m_stepBase;
    m_screen.eraseText(s.timeDivText, ox + 151, 3);
    m_screen.TulostaTeksti(caption, ox + 151, 3, s.colours[ColTimeMarker]);
    s.timeDivText = caption;
    m_timeDivText = caption;
    kursoriaika();
    m_screen.piirrot();
    if (m_g.DemoMode) {
        m_demoStep = uint16_t(recorder::demoStepFor(m_timeScale, m_demoStep));
        tee_demo();
    }
}

// ---- Channels ----

void TForm1_rec::voltsDivClick(int channel, int row)
{
    if (row < 0 || row >= int(std::size(kVolts)))
        return;
    auto &buttons = channel == 1 ? VoltsCh1 : VoltsCh2;
    buttons[size_t(row)]->setDown(true);
    m_g.Door.setVolts(RecorderKey{}, channel, kVolts[row].code);
    (channel == 1 ? m_g.RangeOffsCh1 : m_g.RangeOffsCh2) = rangeOffset(m_g.CalOffsets, channel, row);
    asetus(QString::fromLatin1(kVolts[row].caption), channel);
    kursorivoltit();
}

void TForm1_rec::couplingClick(int channel, CouplingKind kind)
{
    Coupling c = channel == 1 ? m_g.CouplingCh1 : m_g.CouplingCh2;
    switch (kind) {
    case CouplingKind::AC:
        c.AC = 1;
        c.NotGnd = 1;
        break;
    case CouplingKind::DC:
        c.AC = 0;
        c.NotGnd = 1;
        break;
    case CouplingKind::GND:
        c.NotGnd = 0;
        break;
    }
    m_g.Door.setCoupling(RecorderKey{}, channel, c);
    m_hw.Set220();
    asetus(channel == 1 ? m_ch1Plain : m_ch2Plain, channel);
}

void TForm1_rec::asetus(const QString &text, int channel)
{
    constexpr int ox = recorder::RecorderScreen::OriginX;
    auto &s = m_screen.state();
    putsataanko();
    if (channel == 1 || channel == 2) {
        const bool one = channel == 1;
        QString &shown = one ? s.ch1DivText : s.ch2DivText;
        const int x = ox + (one ? 10 : 70);
        m_screen.eraseText(shown, x, 3);
        (one ? m_ch1Plain : m_ch2Plain) = text;
        QString t = text;
        if ((one ? m_g.CouplingCh1 : m_g.CouplingCh2)->AC == 1)
            t += QLatin1Char('~');
        if (one ? s.ch1On : s.ch2On)
            m_screen.TulostaTeksti(t, x, 3, s.colours[one ? ColCh1 : ColCh2]);
        shown = t;
        Image1->update();
    }
    m_hw.Set_DACs();
    if (m_g.DemoMode)
        tee_demo();
}

void TForm1_rec::positionChange(int channel, bool moved)
{
    const bool one = channel == 1;
    QSlider *own = one ? TrackBar1 : TrackBar2;
    const int position = std::clamp(own->value(), -128, 127);
    if (QSlider *scopeBar = one ? m_scope.TrackBar1 : m_scope.TrackBar2; scopeBar && moved) {
        const QSignalBlocker block(scopeBar);
        scopeBar->setValue(position);
    }
    auto &s = m_screen.state();
    if (one)
        m_screen.y1_viiva();
    else
        m_screen.y2_viiva();
    (one ? s.positionCh1 : s.positionCh2) = position;
    const CalOffsetSet &c = m_g.CalOffsets;
    if (one) {
        m_g.PosOffsCh1 = recorder::positionOffset(position, c.offs_1 + m_g.RangeOffsCh1 + m_g.TimeOffsCh1);
        s.dacCh1 = c.offs_1 + m_g.PosOffsCh1;
    } else {
        m_g.PosOffsCh2 = recorder::positionOffset(position, c.offs_2 + m_g.RangeOffsCh2 + m_g.TimeOffsCh2);
        s.dacCh2 = c.offs_2 + m_g.PosOffsCh2;
    }
    m_hw.Set_DACs();
    if (m_g.DemoMode)
        tee_demo();
    if (one)
        m_screen.y1_viiva();
    else
        m_screen.y2_viiva();
    kursorivoltit();
    Image1->update();
}

// ---- Demo ----

void TForm1_rec::tee_demo()
{
    if (m_g.DemoMode) {
        m_screen.TulostaTeksti(QStringLiteral("DEMO"), recorder::RecorderScreen::OriginX + 240, 3,
                               m_screen.state().colours[ColBrightGrid]);
        Image1->update();
    }
    m_demo.derive(m_g.AttCh1, TrackBar1->value(), m_g.AttCh2, TrackBar2->value());
}

void TForm1_rec::tee_demo_taulut()
{
    m_g.Door.setVolts(RecorderKey{}, 1, 11);
    asetus(QStringLiteral("1V"), 1);
    m_g.Door.setTimeCode(RecorderKey{}, 0x20);
    voltsDivClick(1, 2); // 1.5V
    voltsDivClick(2, 2);
    timeDivClick(10); // 1s
    m_screen.state().clearPending = true;
    putsataanko();
}
