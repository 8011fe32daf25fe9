#include "bodewindows.h"

#include "common/scopeentrypoints.h"
#include "controls/ownedwindow.h"
#include "controls/windowplace.h"
#include "generator/generatorwindows.h"
#include "generator/genstate.h"
#include "generator/tform1_fgen.h"
#include "scope/globals.h"
#include "scope/tform1.h"

#include <QCoreApplication>
#include <QSlider>

namespace {

const char *const kGenRanges[] = {"1M", "100k", "10k", "1k", "100", "10", "1", "0.1"};

} // namespace

// ---- Oscilloscope ----
// What the sweep writes, it writes as the sweep.

void ScopeAdapter::releaseRun()
{
    m_form.SpeedButtonRun->setDown(false);
    m_form.runClick(SweepKey{});
}

void ScopeAdapter::pressRun()
{
    m_form.SpeedButtonRun->setDown(true);
    m_form.runClick(SweepKey{});
}

void ScopeAdapter::oscilloscopeMode()
{
    if (!m_form.SpeedButton22->isDown())
        m_form.oscilloscopeMode(SweepKey{});
}

void ScopeAdapter::triggerOff()
{
    m_form.SpeedButton8->setDown(true);
    m_form.triggerOnOff(false, SweepKey{});
}

void ScopeAdapter::showCh1()
{
    m_form.SpeedButtonCh1->setDown(false);
    m_form.ch1_dso();
}

void ScopeAdapter::show()
{
    m_form.show();
}

BodeScope::Single ScopeAdapter::single()
{
    // Trigger off: a frame comes at once; an instrument that gives none in
    // this time does not answer.
    constexpr int64_t kFrameLimitMs = 5000;
    if (m_form.limitedSingle(kFrameLimitMs, SweepKey{}))
        return Single::Frame;
    return m_form.singleTimedOut() ? Single::NoAnswer : Single::Stopped;
}

void ScopeAdapter::stopAcquisition()
{
    // A Run loop inside the sweep would keep it from ever returning; one
    // below it ends after the sweep anyway.
    m_g.StopSingle = true;
    m_g.StopRun = true;
}

void ScopeAdapter::rmsOut()
{
    const bool on = m_g.RmsOn;
    m_g.RmsOn = true;
    m_form.rmsOfChannel();
    m_g.RmsOn = on;
}

double ScopeAdapter::phase()
{
    return m_form.calculate_phase();
}

void ScopeAdapter::timeDiv(const QString &caption)
{
    m_form.pressTimeDiv(caption, SweepKey{});
}

void ScopeAdapter::voltsCh1(const QString &caption)
{
    m_form.pressVoltsDiv(1, caption, SweepKey{});
}

void ScopeAdapter::voltsCh1ByUser(const QString &caption)
{
    m_form.pressVoltsDiv(1, caption, UserKey{});
}

void ScopeAdapter::pump()
{
    if (m_form.pump)
        m_form.pump();
}

void ScopeAdapter::idle()
{
    m_form.idleWait();
}

// ---- Generator ----

bool GeneratorAdapter::exists()
{
    return m_g.GenCreated && m_g.Form1_fgen && m_g.Generator;
}

TForm1_fgen::WriteAs GeneratorAdapter::gen()
{
    return {exists() ? m_g.Form1_fgen : nullptr, SweepKey{}};
}

void GeneratorAdapter::showDisplay(bool on)
{
    if (!exists())
        return;
    m_g.Form1_fgen->Image5->setVisible(on);
    if (settings)
        settings->GenShowDisplay = on;
}

void GeneratorAdapter::showBusy()
{
    if (exists())
        m_g.Form1_fgen->Image9->show();
}

void GeneratorAdapter::sine()
{
    if (auto g = gen()) {
        g->SpeedButton10->setDown(true);
        g->SpeedButton10Click();
    }
}

void GeneratorAdapter::setFrequency(double value)
{
    if (auto g = gen())
        if (GeneratorState *s = g->output())
            s->GenFrequency = value;
}

void GeneratorAdapter::setFunctionType(int type)
{
    if (auto g = gen())
        if (GeneratorState *s = g->output())
            s->GenFunctionType = type;
}

void GeneratorAdapter::trackBar1Zero()
{
    if (exists())
        TForm1_fgen::setPosition(m_g.Form1_fgen->TrackBar1, 0);
}

void GeneratorAdapter::range(const QString &caption)
{
    auto g = gen();
    for (int row = 0; g && row < 8; ++row)
        if (caption == QLatin1String(kGenRanges[row]))
            g->rangeClick(row);
}

void GeneratorAdapter::sineCount()
{
    if (exists())
        m_g.Form1_fgen->sine_count();
}

void GeneratorAdapter::dcnCount()
{
    if (exists())
        m_g.Form1_fgen->dcn_count();
}

void GeneratorAdapter::dcpCount()
{
    if (exists())
        m_g.Form1_fgen->dcp_count();
}

void GeneratorAdapter::apply()
{
    if (auto g = gen())
        g->Timer8Timer();
}

void GeneratorAdapter::displayText(const QString &text)
{
    if (exists())
        m_g.Form1_fgen->frequencyText(text);
}

// ---- The windows ----

BodeWindows::BodeWindows(InstrumentGlobals &g, ScopeDialogs &dialogs, TForm1 &scope, ScopeEntryPoints &entries,
                         GeneratorWindows &generator)
    : window(state, g, dialogs)
    , note(NoteFields{state.BodeNoteShown, state.BodeNoteX, state.BodeNoteY, state.BodeNoteTransparent},
           [this] { window.draw(); }, 263, &window)
    , scopeAdapter(scope, g)
    , generatorAdapter(g)
    , m_g(g)
{
    g.Bode_plot = &window;
    g.Form_9bode = &note;
    generatorAdapter.settings = &generator.state;
    note.FormCreate();
    window.noteWindow = &note;
    window.scope = &scopeAdapter;
    window.generator = &generatorAdapter;
    window.FormCreate();
    window.settingsChanged = [this, &generator] {
        BodeIniValues &b = generator.state.Bode;
        const bode::PictureColors &c = state.BodeColors;
        b.PhasePlot = state.BodePhasePlot;
        b.Colors = {c.background, c.grid, c.text, c.trace, c.border, c.fMarker, c.vMarker};
        for (size_t i = 0; i < 5; ++i)
            b.TraceColors[i] = state.BodeTraceColors[i];
        b.VMarkerPen = InstrumentGlobals::xorPen(c.vMarker, c.background);
        b.FMarkerPen = InstrumentGlobals::xorPen(c.fMarker, c.background);
    };

    entries.showBode = [this] {
        platform::bringToFront(&window);
        window.FormPaint();
    };
    entries.hideBode = [this] { window.hide(); };
    entries.dockBodeNote = [this] { dockNote(); };
    entries.bodeRange = [this](const QString &caption) { window.ch1RangeChanged(caption); };
    entries.bodeRunning = [this] { return state.BodeRunning; };
    entries.bodeStop = [this] {
        window.SpeedButton2->setDown(true);
        window.SpeedButton2Click();
    };

    generator.bodeHooks = [this](TForm1_fgen &gen) {
        // The two open together ("Circuit Analyzer"): the plotter's first
        // place lies beside the generator's, clear of it. A place the
        // generator's settings file keeps is put over it next.
        platform::placeBeside(&window, &gen);
        gen.hooks.showBodePlotter = [this] { showPlotter(); };
        gen.hooks.closeBodePlotter = [this] { window.close(); };
        gen.hooks.bodePlotterQuestion = GeneratorWindows::settleWindow(
            window, [this] { return state.BodeUnsaved; },
            [this](QuitPlan::Answer &answer) { return window.sweepQuestion(answer); });
        gen.bodePlotter = &window;
    };
    generator.created = [this] { takeGeneratorSettings(); };
}

BodeWindows::~BodeWindows()
{
    if (m_g.Bode_plot == &window)
        m_g.Bode_plot = nullptr;
    if (m_g.Form_9bode == &note)
        m_g.Form_9bode = nullptr;
}

void BodeWindows::takeGeneratorSettings()
{
    if (!m_g.Generator)
        return;
    const BodeIniValues &b = m_g.Generator->Bode;
    bode::PictureColors &c = state.BodeColors;
    c.background = b.Colors[0];
    c.grid = b.Colors[1];
    c.text = b.Colors[2];
    c.trace = b.Colors[3];
    c.border = b.Colors[4];
    c.fMarker = b.Colors[5];
    c.vMarker = b.Colors[6];
    for (size_t i = 0; i < 5; ++i)
        state.BodeTraceColors[i] = b.TraceColors[i];
    state.BodeVMarkerXorColor = b.VMarkerPen;
    state.BodeFMarkerXorColor = b.FMarkerPen;
    state.BodePhasePlot = b.PhasePlot;
    window.PhasePlot1->setChecked(b.PhasePlot);
    window.Markersfph1->setEnabled(b.PhasePlot);
    window.curve_0();
    window.tekstit();
    window.refreshImage();
}

void BodeWindows::showPlotter()
{
    window.tekstit();
    window.refreshImage();
    platform::bringToFront(&window);
    window.FormPaint();
    dockNote();
}

void BodeWindows::dockNote()
{
    note.dockTo(platform::outerGeometry(&window));
}
