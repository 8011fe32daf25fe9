#pragma once

// The Bode plotter's windows and their connections: its state, the plotter
// window (created hidden at program start), the sweep's adapters over the
// oscilloscope window and the generator window, the scope's Bode hooks and
// the generator's menu item. The program and the tests share it.

#include "bodestate.h"
#include "bodesweep.h"
#include "tbode_plot.h"

#include "common/tform_9.h"
#include "generator/tform1_fgen.h"

#include <functional>
#include <memory>

struct GeneratorState;
struct InstrumentGlobals;
struct ScopeEntryPoints;
class GeneratorWindows;
class ScopeDialogs;
class TForm1;

// The sweep's oscilloscope: TForm1's buttons and handlers.
class ScopeAdapter : public BodeScope
{
public:
    ScopeAdapter(TForm1 &form, InstrumentGlobals &g)
        : m_form(form)
        , m_g(g)
    {}
    void releaseRun() override;
    void pressRun() override;
    void oscilloscopeMode() override;
    void triggerOff() override;
    void showCh1() override;
    void show() override;
    Single single() override;
    void stopAcquisition() override;
    void rmsOut() override;
    double phase() override;
    void timeDiv(const QString &caption) override;
    void voltsCh1(const QString &caption) override;
    void voltsCh1ByUser(const QString &caption) override;
    void pump() override;
    void idle() override;

private:
    TForm1 &m_form;
    InstrumentGlobals &m_g;
};

// The sweep's generator: the generator window while it exists.
class GeneratorAdapter : public BodeGenerator
{
public:
    explicit GeneratorAdapter(InstrumentGlobals &g)
        : m_g(g)
    {}
    bool exists() override;
    void showDisplay(bool on) override;
    void showBusy() override;
    void sine() override;
    void setFrequency(double value) override;
    void setFunctionType(int type) override;
    void trackBar1Zero() override;
    void range(const QString &caption) override;
    void sineCount() override;
    void dcnCount() override;
    void dcpCount() override;
    void apply() override;
    void displayText(const QString &text) override;
    // The generator's settings the plotter keeps there (its display shown):
    // not the output.
    GeneratorState *settings = nullptr;

private:
    // The generator, written as the sweep; none when it does not exist.
    TForm1_fgen::WriteAs gen();
    InstrumentGlobals &m_g;
};

class BodeWindows
{
public:
    BodeWindows(InstrumentGlobals &g, ScopeDialogs &dialogs, TForm1 &scope, ScopeEntryPoints &entries,
                GeneratorWindows &generator);
    ~BodeWindows();

    BodeState state;
    TBode_plot window;
    TForm_9 note; // Form_9bode
    ScopeAdapter scopeAdapter;
    GeneratorAdapter generatorAdapter;

    // The colours and phase-plot switch the generator's settings file read.
    void takeGeneratorSettings();
    // Shows the plotter with its axis texts (the generator's menu item).
    void showPlotter();
    // The note window at the plotter's top, right-aligned with it.
    void dockNote();

private:
    InstrumentGlobals &m_g;
};
