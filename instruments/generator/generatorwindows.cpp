/*
 * Owns the generator window, its companion windows and the state they share, and ties them to the
 * rest of the program through callbacks. The constructor publishes the state and Fine Tune in the
 * globals and fills the entry points. The generator itself is made when createGenerator is called;
 * until then the entries that act on its window do nothing. Quitting goes through QuitPlan
 * questions, which can refuse.
 */
#include "generatorwindows.h"

#include "common/help.h"
#include "common/scopeentrypoints.h"
#include "scope/globals.h"
#include "scope/tform1.h"

#include "controls/modal.h"
#include "controls/ownedwindow.h"
#include "controls/windowplace.h"

#include <QDir>

#include <functional>
#include <memory>

// Wraps a window's own question for use in a quit. An edited window is brought to the front first;
// a refusal returns false, and an accepted answer gains a step that hides the window. The result
// holds the window by reference, so the window must outlive it.
QuitPlan::Question GeneratorWindows::settleWindow(QWidget &window, std::function<bool()> edited,
                                                 QuitPlan::Question question)
{
    return [&window, edited = std::move(edited), question = std::move(question)](QuitPlan::Answer &answer) {
        // A hidden window shown to ask hides again when the quit is kept.
        if (edited() && !window.isVisible())
            answer.kept = [&window] { window.hide(); };
        if (edited())
            platform::bringToFront(&window);
        // Lives until the lambda returns, so it covers the whole question.
        const platform::AskingAs asking(&window);
        if (!question(answer))
            return false;
        answer.andThen([&window] { window.hide(); });
        return true;
    };
}

// The callbacks hold this object and the references passed in, so all of them must live as long as
// entries may be called. The sequence reports "enabled" while the scope expects "held", hence the
// inverted flag.
GeneratorWindows::GeneratorWindows(InstrumentGlobals &g, PortDriver &driver, ScopeDialogs &dialogs, TForm1 &scope,
                                   ScopeEntryPoints &entries)
    : moreFunctions(g)
    , fineTune(g)
    , portSpeed(g)
    , waveEditor(g, state, dialogs)
    , sequenceOps(g, [&scope](bool enabled) { scope.holdRunSingle(!enabled); })
    , waveSequence(g, dialogs, sequenceOps)
    , m_g(g)
{
    g.Generator = &state;
    portSpeed.settings = &state;
    sequenceOps.settings = &state;
    g.Form8 = &fineTune;
    waveEditor.help = openHelp;
    entries.createGenerator = [this, &g, &driver, &dialogs, &scope, &entries] {
        // The hooks, the shared windows and the optional bodeHooks and beforeCreate are all set up
        // before FormCreate, so that it can use them; created runs after it returns.
        generator = std::make_unique<TForm1_fgen>(g, state, driver, dialogs);
        g.Form1_fgen = generator.get();
        generator->moreFunctions = &moreFunctions;
        GeneratorHooks &h = generator->hooks;
        h.showScope = [&scope](bool visible) { scope.setVisible(visible); };
        h.closeScope = [&scope] { scope.close(); };
        h.programQuit = [&entries](QuitPlan &plan) { callEntry(entries.recorderQuit, plan); };
        // An empty entry counts as a recorder that is not visible.
        h.recorderVisible = [&entries] { return entries.recorderVisible && entries.recorderVisible(); };
        h.help = openHelp;
        h.about = [this] { platform::runModal(about); };
        // Fine Tune belongs to the generator: over it, on the screen.
        h.showFineTune = [this] {
            fineTune.showCalibration();
            // Owner and place are set just for a hidden window, so one already open stays where
            // the user moved it.
            if (!fineTune.isVisible()) {
                platform::belongTo(fineTune, generator.get());
                platform::placeOver(&fineTune, generator.get());
            }
            fineTune.show();
            fineTune.raise();
        };
        h.portSpeedDialog = [this] { portSpeed.run(); };
        generator->waveEditor = &waveEditor;
        // The editor and the sequence window belong to the generator.
        h.showWaveEditor = [this] {
            platform::lendOwner(waveEditor, generator.get());
            platform::bringToFront(&waveEditor);
        };
        h.curve_1 = [this] { waveEditor.curve_1(); };
        // A hidden editor is asked too: its text survives hiding.
        h.waveEditorQuestion =
            settleWindow(waveEditor, [this] { return waveEditor.modified(); },
                         [this](QuitPlan::Answer &answer) { return waveEditor.closeQuestion(answer); });
        h.waveSequenceQuestion =
            settleWindow(waveSequence, [this] { return waveSequence.listEdited(); },
                         [this](QuitPlan::Answer &answer) { return waveSequence.closeQuestion(answer); });
        waveEditor.laske_1 = [this] { generator->laske_1(); };
        generator->waveSequence = &waveSequence;
        h.showWaveSequence = [this] {
            platform::stayAbove(waveSequence, generator.get());
            platform::bringToFront(&waveSequence);
        };
        // Neither stays on the screen without the generator.
        for (QWidget *follower : std::initializer_list<QWidget *>{&fineTune, &waveSequence})
            platform::closeWithOwner(*follower, generator.get());
        if (bodeHooks)
            bodeHooks(*generator);
        if (beforeCreate)
            beforeCreate(*generator);
        // The current directory never changes: the file is AppFolder's.
        generator->FormCreate(QDir(g.AppFolder).filePath(QStringLiteral("FGen.ini")));
        if (created)
            created();
    };
    // Writes to the state directly, so it works before the generator is made as well.
    entries.setGeneratorHardware = [this](bool demo) { state.GenHardware = demo ? 0 : 10; };
    entries.showGenerator = [this](bool restore) {
        if (!generator)
            return;
        // Without restore, this step leaves a minimised window's state alone.
        if (restore && generator->isMinimized())
            generator->showNormal();
        generator->show();
        generator->raise();
    };
    entries.generatorRecorderMenus = [this](bool enabled) {
        if (generator)
            generator->generatorRecorderMenus(enabled);
    };
    entries.generatorQuit = [this](QuitPlan &plan) {
        // Without a generator the plan gets no steps from here.
        if (generator)
            generator->closeSteps(plan, true);
    };
    entries.genKeepAlive = [this, &g] {
        // The generator pointer is already set while FormCreate runs, so it is not enough alone;
        // GenCreated is tested first.
        if (g.GenCreated && generator)
            generator->keepAlive();
    };
}

// A global is cleared when it still points at this object's own window or state, so a pointer set
// elsewhere since then survives. The body runs before the members are destroyed, so the addresses
// compared are still valid.
GeneratorWindows::~GeneratorWindows()
{
    // The globals outlive these windows.
    if (m_g.Form1_fgen == generator.get())
        m_g.Form1_fgen = nullptr;
    if (m_g.Form8 == &fineTune)
        m_g.Form8 = nullptr;
    if (m_g.Generator == &state)
        m_g.Generator = nullptr;
}
