#pragma once

// The function generator's windows and their connection to the
// oscilloscope: the settings, the small windows that exist (hidden) from
// the start (More Functions, the about box, Fine Tune, the port speed
// dialog, the wave editor, the wave sequence window) and the generator
// window, made on first use by the scope's
// "Function Generator". GeneratorWindows owns them and connects the scope
// window's generator entry points; the program and the tests share it.

#include "genstate.h"
#include "morefunctions.h"
#include "tform1_fgen.h"
#include "tform900.h"
#include "waveeditor.h"
#include "waveseqops.h"

#include <functional>
#include <memory>

struct InstrumentGlobals;
struct ScopeEntryPoints;
class PortDriver;
class ScopeDialogs;
class TForm1;

class GeneratorWindows
{
public:
    GeneratorWindows(InstrumentGlobals &g, PortDriver &driver, ScopeDialogs &dialogs, TForm1 &scope,
                     ScopeEntryPoints &entries);
    ~GeneratorWindows();

    // Runs on the new generator window before its creation reads
    // "FGen.ini" (tests replace the pump and connect fakes).
    std::function<void(TForm1_fgen &)> beforeCreate;
    // The Bode plotter's menu hooks, set on the new window before its
    // creation; and what follows its creation (the plotter takes the colours
    // the settings file gave).
    std::function<void(TForm1_fgen &)> bodeHooks;
    std::function<void()> created;

    GeneratorState state;
    TBtnBottomDlg1_fgen moreFunctions;
    TAboutBox_fgen about;
    TForm8 fineTune;
    TBtnBottomDlg_fgen portSpeed;
    TWave_editor1 waveEditor;
    // The wave sequence window (hidden until the Tools menu shows it) and
    // the generator operations its steps go through.
    FgenSequenceOps sequenceOps;
    TForm900 waveSequence;
    std::unique_ptr<TForm1_fgen> generator; // from its first use on

    // A window's close question when the generator or the program closes:
    // what it holds unsaved is asked about over it, brought forward first
    // (it may lie hidden, or behind the generator). Hidden once the close
    // goes through; a window that lay hidden hides again when it is kept.
    static QuitPlan::Question settleWindow(QWidget &window, std::function<bool()> edited,
                                           QuitPlan::Question question);

private:
    InstrumentGlobals &m_g;
};
