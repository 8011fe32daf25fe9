#pragma once

// The scene editor without its window: the scene wizard (five step panels
// and two confirmations), the Record and OK buttons of steps 3 and 4, the
// Finish, and the handlers of the scene grid and the step drop-down. It
// works on ShowScenes and reaches its controls through SceneEditorHost,
// which the main window implements and tests fake.
//
// A wizard run (a new scene from cmdScene, or an existing scene from the
// grid's edit request or the step drop-down) fixes the scene it works on
// when it starts. While it is open no other run starts and the grid keeps
// its row and its rows, so the run's scene can neither be orphaned nor
// swapped for another. A run holds the faders it records from (FaderOwner):
// it does not open while a show plays, and no show starts while it is open.
// While a show plays, scenes are not deleted either.

#include "scenes/steprecorder.h"

#include "services/faderowner.h"

#include "model/showclasses.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace showdeck {

enum class WizardPanel { Scene1, Scene2, Scene3, Scene4, Scene5, Picture5, Picture6 };

// Why a new scene cannot be recorded yet.
inline constexpr const char *NothingToRecord = "Nothing is patched: insert a fixture.";
// A scene plays its steps 1 to 32767 times: the show file and the pass
// counter hold 16 bits, and a scene always plays once.
inline constexpr int16_t MinLoops = 1;
inline constexpr int16_t MaxLoops = 32767;
// Why a loops text is refused.
inline constexpr const char *LoopsRange = "The number of loops is a whole number from 1 to 32767.";
// The loops of a text that holds only a whole number in range.
std::optional<int16_t> loopsOf(const QString &text);

// Why a scene is not deleted while the show plays.
inline constexpr const char *ShowPlaysScenesStay =
    "The show is playing. Pause or stop it first, then delete the scene.";

// Asked before a key cancels a new scene that holds recorded steps.
inline constexpr const char *DiscardRecordedSteps = "Discard the recorded steps?";

class SceneEditorHost
{
public:
    virtual ~SceneEditorHost() = default;

    // ---- Channel faders (fader i sends on DMX channel i + 1) ----
    virtual int faderCount() const = 0;
    virtual FaderReading fader(int index) const = 0;
    // Writes Value as the key's writer, where the faders' owner lets it
    // (false when refused); the fader event sends the level and marks the fader.
    virtual bool writeFader(const FaderKey &who, int index, int16_t value) = 0;
    virtual void clearFaderTags() = 0;
    // DMX channels taken by patched fixtures (the first takes fader 0).
    virtual int patchedChannels() const = 0;
    // A notice through the program's message dialog, answered with OK.
    virtual void tell(const QString &text) = 0;
    // A Yes/No question through the message dialog, No first; true for Yes.
    virtual bool ask(const QString &text) = 0;

    // ---- Wizard panels ----
    virtual void showPanel(WizardPanel panel) = 0; // where it stands
    virtual void hidePanel(WizardPanel panel) = 0;
    // panel takes the Left and Top of other.
    virtual void placePanel(WizardPanel panel, WizardPanel other) = 0;

    // ---- Wizard boxes ----
    virtual QString nameText() const = 0; // Text3
    virtual void setNameText(const QString &text) = 0;
    virtual QString loopsText() const = 0; // Text4(0)
    virtual void setLoopsText(const QString &text) = 0;
    virtual QString fadeText() const = 0; // Fade
    virtual void setFadeText(const QString &text) = 0;
    virtual QString waitText() const = 0; // Wait
    virtual void setWaitText(const QString &text) = 0;
    // All six time spinners to 0.
    virtual void resetTimeSpinners() = 0;
    // cmdScene released (its release runs nothing).
    virtual void releaseSceneButton() = 0;

    // ---- Scene grid ----
    virtual int gridRow() const = 0; // current row, -1 when there is none
    virtual void setGridRow(int row) = 0;
    virtual int gridRowCount() const = 0;
    virtual void addGridRow(const QString &tabbedText) = 0;
    virtual void setGridCell(int row, int column, const QString &text) = 0;

    // ---- Step drop-down ----
    virtual int stepRow() const = 0; // chosen row, -1 when there is none
    virtual void clearStepRows() = 0;
    virtual void addStepRow(const QString &tabbedText) = 0;
    virtual void hideStepColumn(int column) = 0;
    virtual void setStepBoundColumn(const QString &name) = 0;

    // ---- Scene buttons (element i plays scene i + 1) ----
    virtual std::vector<QString> sceneButtonCaptions() const = 0;
    // As many buttons as captions, in two columns; refreshes the panel.
    virtual void setSceneButtons(const std::vector<QString> &captions) = 0;
    // Element index goes; the buttons after it move up one place, each with
    // its caption and pressed state, without reporting a click.
    virtual void removeSceneButton(int index) = 0;
};

// The show-wide flags the editor reads and sets, and the faders' owner.
struct SceneEditorFlags
{
    bool &Modified;
    const bool &Playing;
    FaderOwner &Faders;
};

class SceneWizard
{
public:
    SceneWizard(SceneEditorHost &host, const SceneEditorFlags &flags)
        : m_host(host)
        , m_flags(flags)
    {}

    // ---- Wizard (each runs when its button went down) ----
    void cmdScene_Click();
    void SSRibbon8_Click();  // step 1 Next
    void SSRibbon3_Click();  // step 2 Next
    void SSRibbon11_Click(); // step 2 Back
    void SSRibbon2_Click();  // step 3 Back
    void SSRibbon1_Click();  // step 3 End
    void SSRibbon10_Click(); // step 3 Record
    void SSRibbon4_Click();  // step 4 OK
    void SSRibbon13_Click(); // step 5 OK: Finish
    void SSRibbon6_Click();  // Cancel of steps 1..5
    void SSRibbon12_Click();
    void SSRibbon9_Click();
    void SSRibbon5_Click();
    void SSRibbon7_Click();
    void SSCommand1_Click(); // end confirmation OK
    void SSCommand2_Click(); // end confirmation Cancel
    void SSCommand3_Click(); // edit confirmation No
    void SSCommand4_Click(); // edit confirmation Yes

    // Escape on a step presses its Cancel only when this allows it: where
    // Cancel would drop recorded steps, it asks first (No keeps them).
    bool mayCancelByKey();
    // Cancel now would drop steps recorded in this run.
    bool cancelDropsRecordedSteps() const;

    // ---- Grid and step drop-down ----
    void Grid_RowChanged();
    void Grid_EditScene();
    void Grid_RowDeleted();
    void StepCombo_FillSteps();
    void StepCombo_StepChosen();
    // The grid asks before it changes its row or deletes one.
    bool canChangeRow() const { return !runOpen(); }
    bool canDeleteRow() const { return !runOpen() && !m_flags.Playing; }
    // Why the grid and its drop-down take no press now (a run is open), as
    // the transport buttons say it; empty when they do.
    QString gridRefusal() const;
    // Why the grid's row is not deleted now; empty when it may be.
    QString deleteRefusal() const;

    // ---- For Open and New ----
    // Rows, buttons and the drop-down's binding for ShowScenes as it is.
    void showScenes();
    // Ends an open run without touching the show (the show is replaced).
    void abandonRun();

    bool SceneEditMode() const { return m_editMode; }
    bool SceneAdded() const { return m_sceneAdded; }
    bool runOpen() const { return m_run != Run::None; }
    bool newSceneRunOpen() const { return m_run == Run::NewScene; }
    // The new scene of an open run is in the show already, as its last
    // scene, though it has no row and no button yet.
    bool holdsUnfinishedScene() const;

private:
    enum class Run { None, NewScene, EditScene };

    void move(WizardPanel from, WizardPanel to);
    void cancel(WizardPanel own);
    void endRun();
    // 1-based position of the run's scene in ShowScenes, 0 when gone.
    int32_t runScenePosition() const;
    ScenePtr sceneOfGridRow() const;
    SceneStepPtr runStep() const;
    // Writes the step's levels into the faders as `writer`, as far as the
    // owner lets it (each write sends its level).
    void putOnFaders(const SceneStep &step, const FaderKey &writer);
    // A run takes the faders first; when the show holds them the user is told.
    bool takeFaders();
    bool startEditRun(const ScenePtr &scene, int64_t step);
    void changed();

    SceneEditorHost &m_host;
    SceneEditorFlags m_flags;
    bool m_editMode = false;
    bool m_sceneAdded = false;
    Run m_run = Run::None;
    ScenePtr m_scene;    // the run's scene
    int64_t m_step = -1; // the step chosen in the drop-down (0-based), or -1
    // The show as saved, kept while a new-scene run works on an unmodified
    // show: a cancel that leaves it so leaves it unmodified.
    std::optional<QByteArray> m_savedShow;
    bool m_changedInRun = false;
};

} // namespace showdeck
