#pragma once

// The playback engine of the show program: the scene buttons' handler with
// the step preparation, the fade tick and its advance from step to step,
// pass to pass and scene to scene, the six transport buttons, the wait, the
// elapsed-time clock and the speed fader's text.
//
// It works on the show model (ShowScenes) and the playback state of the
// shared module, and reaches the window only through PlaybackHost and the
// three timers it is given. It never calls the DMX driver: every level goes
// out as a fader Value write, whose Scroll event sends it.

#include "playback/playbackhost.h"
#include "playback/stepmath.h"

#include "model/showclasses.h"
#include "runtime/timer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace showdeck::playback {

class Playback
{
public:
    // The timers are the window's PlayTimer, WaitTimer and TimeTimer; the
    // engine takes over their tick handlers. Playing is the window's flag
    // that New, Open, Save and Insert read.
    Playback(PlaybackHost &host, rt::Timer &PlayTimer, rt::Timer &WaitTimer, rt::Timer &TimeTimer, bool &Playing);
    ~Playback();
    Playback(const Playback &) = delete;
    Playback &operator=(const Playback &) = delete;

    // The clock's tick; ticks every 100 ms while it runs.
    static constexpr int64_t kClockInterval = 100;
    // Channel faders run from 0 to 255.
    static constexpr int16_t kFaderMin = 0;
    static constexpr int16_t kFaderMax = 255;

    // ---- Handlers (Value: the button's new state, non-zero for pressed) ----
    void btnScene_Click(int16_t Index, int16_t Value);
    void btnPlay_Click(int16_t Value);
    void btnPauze_Click(int16_t Value);
    void btnStop_Click(int16_t Value);
    void btnLoop_Click(int16_t Value);
    void btnNext_Click(int16_t Value);
    void btnPrevious_Click(int16_t Value);
    void PlayTimer_Timer();
    void WaitTimer_Timer();
    void TimeTimer_Timer();
    void SpeedSlider_Scroll(int16_t newValue);

    // Prepares step CurrentStep of scene CurrentScene: a fade (PlayTimer on
    // at the step's interval) or a wait (faders at the step's levels,
    // WaitTimer on).
    void PrepareStep(Variant variant);

    // Open and New replace the show: a paused playback ends as Stop ends
    // it, so Play starts the new show from its beginning. The faders are
    // left to the new show. (Stop itself leaves them alone while the scene
    // wizard holds them.)
    void endPause();

    // The moment the clock counts from, in the host's milliseconds.
    int64_t PlayStart = 0;
    // The fade of the step prepared: the ticks it takes and the ticks done.
    // A tick places every fader where the fade stands after FadeTick ticks;
    // a tick event that comes late goes straight to the tick the host's
    // clock has reached, so a fade lasts its time whatever the delays.
    int32_t FadeTicks = 1;
    int32_t FadeTick = 0;

private:
    void startScene(int index);
    void resume();
    // Pause notes the level of every fader the step drives; a resume puts
    // them back first (another writer may have set its own while paused),
    // all in one frame. A fader the hand holds is left to it.
    void keepPausedLevels();
    void putBackPausedLevels();
    // Resumes a paused show from a transport button, which is then released and disabled.
    void resumeWith(TransportButton button);
    // With no scenes a button is only released; true then.
    bool refusedWithoutScenes(TransportButton button);
    // Every press that would start the show or let it go on asks here
    // first: with no scenes, or while another writer holds the faders, it
    // starts nothing and is released (the host says who holds them). A
    // scene button's press names its element; the paused scene's stays down.
    bool startRefused(TransportButton button, int sceneButton = -1);
    // Next and Previous: when go, scene index + 1 starts with the clock
    // reset; the button is released in any case.
    void startFromTransport(bool go, int index, TransportButton button);
    // The scene and step that a resume would go on with still exist. The
    // paused scene is followed, not its number: scenes deleted before it
    // while paused move it up (CurrentScene follows), and deleted itself
    // there is nothing to go on with.
    bool resumePositionValid();
    void startWait(Variant variant, bool reachedThroughMarked, const SceneStep &step, const SceneChannel *levels);
    // Sets the step's levels and waits ms from the step's start on the clock.
    void waitFor(int64_t ms, const SceneChannel *levels, bool onlyThoseAway);
    // A fade that is over begins the wait after it; false when that wait's
    // time has passed already.
    bool holdAfterFade(int64_t now);
    // The tick this event applies: the next one, or the one the clock has
    // reached since the step began when that is further, never past the end.
    int32_t tickDue(int64_t now);
    // When the step that is done ended on the clock: its last tick's or its
    // wait's moment, or now when that lies ahead.
    int64_t stepEnd(int64_t now) const;
    // WaitTimer on for ms, its start noted so that Pause can keep the rest.
    void armWait(int64_t ms);
    // Drops what Pause kept for a resume.
    void forgetPause();
    void advance();
    void prepareNext();
    void endOfPlayReset(bool setFaders = true);
    // The scenes playback covers: those of the show that are finished.
    int32_t sceneCount() const;
    // Every playback write of a fader; one another writer holds (the hand,
    // the scene wizard) is left alone. True when written.
    bool writeFader(int index, int16_t value);
    // Releases a transport button whose press was refused.
    void releaseRefused(TransportButton button);
    void stopTimers();
    void resetClock();
    // Faders 0.. take the ChannelValue of every entry (those the strip has),
    // or only those not there yet.
    void setFadersToTargets(const SceneChannel *levels, bool onlyThoseAway = false);
    double speed() const;
    double pacedSpacing() const;
    bool tickSkipped(int64_t now, double preciseNow) const;
    void sleepThroughSkippedTicks(int64_t now);
    bool leadMoves(int64_t k) const;

    PlaybackHost &m_host;
    rt::Timer &m_playTimer;
    rt::Timer &m_waitTimer;
    rt::Timer &m_timeTimer;
    bool &m_playing;
    // The step's clock: when it began, and when a step that ends hands over
    // to the next one (the end on the clock, not the event's moment).
    std::optional<int64_t> m_stepStart;
    std::optional<int64_t> m_handOver;
    // The step prepared fades at m_tickMs a tick; otherwise it waits m_waitMs.
    bool m_fading = false;
    int64_t m_tickMs = 1;
    // When the fade's last tick was applied (none yet in this step or since
    // a resume).
    std::optional<double> m_lastTickAt;
    bool m_lastTickMoved = false; // whether that tick moved a fader
    int32_t m_leadDistance = 0;   // the farthest any fader of the fade moves
    int64_t m_waitMs = 0;
    // The fade's time on the clock, and the wait that follows it (0: none
    // left to come).
    int64_t m_fadeMs = 0;
    int64_t m_holdMs = 0;
    // When Pause stopped a step whose clock ran.
    std::optional<int64_t> m_pausedAtMs;
    int64_t m_waitStartedMs = 0;
    // Kept by Pause for the resume.
    std::optional<int64_t> m_keptWaitMs;
    int64_t m_keptPlayedMs = 0;
    // Pause stopped a scene started with its own button: Play resumes that
    // scene alone.
    bool m_pausedSceneOnly = false;
    // The scene Pause stopped in.
    std::weak_ptr<Scene> m_pausedScene;
    // The faders the paused step drives and their levels at the pause.
    std::vector<std::pair<int, int16_t>> m_pausedLevels;
};

} // namespace showdeck::playback
