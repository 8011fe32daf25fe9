#pragma once

// Who may write the channel faders. A fader's level is what goes out on the
// wire and what the scene wizard records, so two writers at once would
// flicker on stage, or store the show's levels where the user set their own.
// The strip has one holder at a time, and every writer asks here before it
// starts or writes:
//
// - the show holds it while it plays (from Play, Loop, Next, Previous or a
//   scene button until Pause, Stop or its end);
// - the scene wizard holds it while a run is open: a new scene being
//   recorded, or a scene or one of its steps being edited;
// - the scene grid puts a scene's first step on the faders when its row is
//   chosen, but only while nobody holds them: it holds nothing;
// - the hand holds the fader the mouse has, whoever holds the strip;
// - New and Open put the new show's levels on the faders (File) once the
//   old show is gone: only while nobody holds them, as the grid;
// - patching gives each fader it builds its first level (Patch): a new
//   fader is nobody's yet, so it may while the wizard runs, not while the
//   show plays (patching is refused then).
//
// The owner is asked where a level is written, by the fader strip's one
// write entry (FaderStrip::writeFader), which takes the writer's key
// (services/faderkey.h): only the writer can make its key, and the strip's
// fader event puts back and does not send any change made another way (a
// fader's own setValue called from anywhere), so a writer added later has to
// make a key of its own and be named in the table below.
//
// A paused show holds nothing: the wizard may open, and the show may not go
// on (nor start afresh) until the run is finished or cancelled. A refused
// writer tells the user who holds the faders (refusal()).
//
// The library window's test strip sends on the wire, not through these
// faders; its window is modal and does not open while a show plays, and it
// gives every channel it tested back the level its fader shows.

#include "services/faderkey.h"

#include <QString>

#include <functional>

namespace showdeck {

// Why a show does not start or go on while a wizard run is open.
inline constexpr const char *FinishSceneFirst =
    "The scene wizard is open. Finish or cancel the scene first: the show would move its faders.";
// Why New and Open wait while a wizard run is open.
inline constexpr const char *FinishSceneBeforeAnotherShow =
    "The scene wizard is open. Finish or cancel the scene first, then start a new show or open one.";
// Why the scene wizard does not open while a show plays.
inline constexpr const char *ShowHoldsFaders =
    "The show is playing and moves the faders. Pause or stop it first, then record or edit the scene.";

class FaderOwner
{
public:
    // showPlays: the show plays (its hold is the program's Playing flag);
    // handHolds(i): the mouse holds fader i.
    FaderOwner(std::function<bool()> showPlays, std::function<bool(int index)> handHolds);

    // Who holds the strip now: Nobody, Show or Wizard.
    FaderWriter holder() const;
    // Whether w may take the strip (or go on holding it): nobody else holds it.
    bool mayTake(FaderWriter w) const;
    // The wizard takes the strip for its run; false, and nothing taken, when
    // the show holds it. The show's hold is its playing, so it asks mayTake.
    bool takeForWizard(const WizardKey &);
    // The wizard's run is over: only the wizard lets go of its hold.
    void release(const WizardKey &) { m_wizard = false; }
    // Whether w may write fader index now: the hand's fader is the hand's,
    // and the rest are the holder's (anyone's while nobody holds them,
    // except that the grid and File write only then, and Patch whenever the
    // show does not hold them).
    bool mayWrite(FaderWriter w, int index) const;
    // What a writer refused by the holder is told; empty when w may take the strip.
    QString refusal(FaderWriter w) const;

private:
    std::function<bool()> m_showPlays;
    std::function<bool(int)> m_handHolds;
    bool m_wizard = false;
};

} // namespace showdeck
