#include "playback/playback.h"
#include "playback/playbacklookup.h"

#include "model/showmodule.h"
#include "runtime/numbers.h"
#include "runtime/textformat.h"

#include <algorithm>

namespace showdeck::playback {

namespace {

const QString kClockZero = QStringLiteral("00:00.0");

// The distance an entry moves in its step, both ends within the fader's range.
int32_t distanceOf(const Sliders &s)
{
    const int32_t target = std::clamp<int32_t>(s.ChannelValue, Playback::kFaderMin, Playback::kFaderMax);
    const int32_t start = std::clamp<int32_t>(s.Prev, Playback::kFaderMin, Playback::kFaderMax);
    return target > start ? target - start : start - target;
}

// The tables hold an entry for every channel entry of the step prepared.
void growTables(int32_t n)
{
    const auto size = static_cast<size_t>(std::max<int32_t>(n, 0));
    if (FadeOffset.size() < size)
        FadeOffset.resize(size, 0);
    if (FadeIncrement.size() < size)
        FadeIncrement.resize(size, 0);
}

} // namespace

Playback::Playback(PlaybackHost &host, rt::Timer &PlayTimer, rt::Timer &WaitTimer, rt::Timer &TimeTimer, bool &Playing)
    : m_host(host)
    , m_playTimer(PlayTimer)
    , m_waitTimer(WaitTimer)
    , m_timeTimer(TimeTimer)
    , m_playing(Playing)
{
    m_timeTimer.setInterval(kClockInterval);
    m_playTimer.onTimer = [this] { PlayTimer_Timer(); };
    m_waitTimer.onTimer = [this] { WaitTimer_Timer(); };
    m_timeTimer.onTimer = [this] { TimeTimer_Timer(); };
}

Playback::~Playback()
{
    m_playTimer.setEnabled(false);
    m_waitTimer.setEnabled(false);
    m_timeTimer.setEnabled(false);
    m_playTimer.onTimer = nullptr;
    m_waitTimer.onTimer = nullptr;
    m_timeTimer.onTimer = nullptr;
}

double Playback::speed() const
{
    return speedFactor(m_host.speedValue());
}

void Playback::resetClock()
{
    PlayStart = m_host.nowMs();
    m_keptPlayedMs = 0;
    TenthsCount = 0;
    m_host.setTimeText(kClockZero);
}

void Playback::setFadersToTargets(const SceneChannel *levels, bool onlyThoseAway)
{
    const int32_t n = std::min<int32_t>(countOf(levels), m_host.faderCount());
    for (int32_t j = 1; j <= n; ++j)
        if (const SlidersPtr s = levels->Item(j))
            if (!onlyThoseAway || m_host.faderValue(j - 1) != s->ChannelValue)
                writeFader(j - 1, s->ChannelValue);
    m_host.markFrame();
}

bool Playback::writeFader(int index, int16_t value)
{
    if (m_host.faderHeld(index))
        return false;
    m_host.setFaderValue(index, value);
    return true;
}

int32_t Playback::sceneCount() const
{
    return std::max<int32_t>(ShowScenes().Count() - m_host.unfinishedScenes(), 0);
}

// ---------------------------------------------------------------------------
// Scene buttons
// ---------------------------------------------------------------------------

bool Playback::refusedWithoutScenes(TransportButton button)
{
    if (sceneCount() > 0)
        return false;
    releaseRefused(button);
    return true;
}

bool Playback::startRefused(TransportButton button, int sceneButton)
{
    if (refusedWithoutScenes(button))
        return true;
    if (m_host.mayTakeFaders())
        return false;
    if (sceneButton < 0)
        releaseRefused(button);
    else if (!(Paused && sceneButton == CurrentScene - 1))
        m_host.setScenePressed(sceneButton, false);
    return true;
}

void Playback::releaseRefused(TransportButton button)
{
    m_host.restoreButtonPicture(button);
    m_host.setButtonPressed(button, false);
}

void Playback::btnScene_Click(int16_t Index, int16_t Value)
{
    if (Value == 0 || startRefused(TransportButton::Play, Index))
        return;
    int index = Index;
    if (Paused) {
        if (resumePositionValid()) {
            // The paused scene goes on; the button clicked does not stay down.
            if (Index != CurrentScene - 1)
                m_host.setScenePressed(Index, false);
            resumeWith(LoopAll ? TransportButton::Loop : TransportButton::Play);
            return;
        }
        // The show changed while paused: what was paused is gone.
        Paused = false;
        index = 0;
    }
    if (index < 0 || index >= sceneCount())
        return;
    startScene(index);
}

void Playback::startScene(int index)
{
    forgetPause();
    if (!PlayAll)
        resetClock();
    m_timeTimer.setEnabled(true);
    // A wait or fade left from the scene before must not run into this one.
    m_waitTimer.setEnabled(false);
    m_playTimer.setEnabled(false);

    const SceneChannelPtr first = levelsOf(index + 1, 1);
    const int32_t n = countOf(first.get());
    FadeOffset.assign(static_cast<size_t>(n), 0);
    FadeIncrement.assign(static_cast<size_t>(n), 0);

    m_playing = true;
    // Only the scene that plays shows pressed.
    for (int i = 0; i < ShowScenes().Count(); ++i)
        if (i != index)
            m_host.setScenePressed(i, false);
    CurrentScene = static_cast<int16_t>(index + 1);
    CurrentStep = 1;
    CurrentLoop = 1;
    m_host.setLoopText(QStringLiteral("1"));

    const int32_t faders = std::min<int32_t>(n, m_host.faderCount());
    for (int32_t i = 1; i <= faders; ++i) {
        if (const SlidersPtr s = first->Item(i)) {
            writeFader(i - 1, s->Prev);
            m_host.updateFader(i - 1);
        }
    }
    m_host.markFrame();
    PrepareStep(Variant::SceneStart);
}

// ---------------------------------------------------------------------------
// Step preparation
// ---------------------------------------------------------------------------

void Playback::PrepareStep(Variant variant)
{
    const SceneStepPtr step = stepOf(CurrentScene, CurrentStep);
    const SceneChannelPtr levels = step ? step->SceneChannel() : nullptr;
    const int32_t n = countOf(levels.get());
    growTables(n);

    int16_t leadDif = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const SlidersPtr s = levels->Item(i);
        if (s && s->Changed && s->Dif > leadDif)
            leadDif = s->Dif;
    }

    if (variant == Variant::Tick)
        m_playTimer.setEnabled(false);
    // A step reached by a tick begins where the step before ended on the
    // clock; any other begins now.
    m_stepStart = m_handOver ? *m_handOver : m_host.nowMs();
    m_fading = false;
    m_lastTickAt.reset();

    // A channel patched after the step before was recorded has no level
    // there: it fades from where its level starts, as it did when recorded.
    // A fader another scene left past its level would never be moved.
    if (CurrentStep > 1) {
        const int32_t before = countOf(levelsOf(CurrentScene, CurrentStep - 1).get());
        for (int32_t i = before + 1; i <= std::min<int32_t>(n, m_host.faderCount()); ++i) {
            const SlidersPtr s = levels->Item(i);
            const int32_t target = s ? std::clamp<int32_t>(s->ChannelValue, kFaderMin, kFaderMax) : 0;
            const int32_t start = s ? std::clamp<int32_t>(s->Prev, kFaderMin, kFaderMax) : 0;
            const int32_t value = m_host.faderValue(i - 1);
            if (s && value != target && (start < target ? value > target : value < target))
                writeFader(i - 1, s->Prev);
        }
    }

    const QString fadeTime = step ? step->FadeTime : QString();
    const QString waitTime = step ? step->WaitTime : QString();
    m_leadDistance = 0;
    m_holdMs = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const SlidersPtr s = levels->Item(i);
        if (!s)
            continue;
        // Without a fade time the step sets its levels at once and waits.
        // With one it fades, marked entries or not, and waits afterwards.
        if (fadeTime == kNoTime && (s->Changed || waitTime != kNoTime)) {
            startWait(variant, s->Changed, *step, levels.get());
            return;
        }
        // Every entry that moves crosses its whole distance in the fade's
        // ticks; the distance is kept for what reads the tables.
        const auto at = static_cast<size_t>(i - 1);
        FadeOffset[at] = 0;
        FadeIncrement[at] = saturated16(distanceOf(*s));
        m_leadDistance = std::max<int32_t>(m_leadDistance, std::clamp<int32_t>(distanceOf(*s), 0, kFaderMax));
    }

    const float f = StepTimeToSeconds(fadeTime);
    m_fadeMs = wholeInterval(fadeDuration(f, speed()), false);
    if (waitTime != kNoTime)
        m_holdMs = std::max<int64_t>(waitInterval(variant, false, waitTime, speed()), 0);
    if (m_leadDistance == 0 && m_fadeMs > 0) {
        // Nothing moves: the fade time passes as a hold, and the wait after it.
        waitFor(m_fadeMs + m_holdMs, levels.get(), true);
        return;
    }
    m_playTimer.setInterval(tickInterval(variant, f, leadDif, speed()));
    if (m_playTimer.interval() <= 0)
        m_playTimer.setInterval(1);
    // The ticks at the interval the timer really got, so that the fade
    // lasts its fade time whatever the lead channel or the strip.
    m_tickMs = m_playTimer.interval();
    FadeTicks = fadeTicks(fadeDuration(f, speed()), m_tickMs);
    FadeTick = 0;
    m_fading = true;
    m_playTimer.setEnabled(true);
}

void Playback::startWait(Variant variant, bool reachedThroughMarked, const SceneStep &step, const SceneChannel *levels)
{
    waitFor(waitInterval(variant, reachedThroughMarked, step.WaitTime, speed()), levels, false);
}

void Playback::waitFor(int64_t ms, const SceneChannel *levels, bool onlyThoseAway)
{
    m_holdMs = 0;
    setFadersToTargets(levels, onlyThoseAway);
    // The tick after the wait places every entry at its level at once.
    FadeTicks = 1;
    FadeTick = 0;
    m_waitMs = ms;
    // The wait counts from the step's start on the clock: a step handed
    // over late (a fade whose last tick event came late) waits that much less.
    const int64_t late = m_stepStart ? std::max<int64_t>(m_host.nowMs() - *m_stepStart, 0) : 0;
    if (ms <= late) {
        // Nothing would end a wait of 0: end it now, as the wait's end does.
        m_waitTimer.setEnabled(false);
        WaitTimer_Timer();
        return;
    }
    armWait(ms - late);
}

void Playback::armWait(int64_t ms)
{
    if (!m_waitTimer.setInterval(ms))
        m_waitTimer.setInterval(rt::Timer::kMaxInterval);
    m_waitStartedMs = m_host.nowMs();
    m_waitTimer.setEnabled(true);
}

// ---------------------------------------------------------------------------
// Tick and advance
// ---------------------------------------------------------------------------

void Playback::PlayTimer_Timer()
{
    if (sceneCount() == 0) {
        // Every scene was deleted while the show played.
        endOfPlayReset();
        return;
    }
    const SceneChannelPtr levels = levelsOf(CurrentScene, CurrentStep);
    const int32_t n = countOf(levels.get());
    const int32_t faders = m_host.faderCount();
    const auto tableSize = static_cast<int32_t>(std::min(FadeOffset.size(), FadeIncrement.size()));

    // Move: each fader not yet at its target goes to its place after this
    // tick, which is the target itself on the fade's last tick.
    const int64_t now = m_host.nowMs();
    const double preciseNow = m_host.nowMsPrecise();
    if (tickSkipped(now, preciseNow))
        return;
    FadeTick = tickDue(now);
    m_lastTickAt = preciseNow;
    bool moved = false;
    for (int32_t i = 1; i <= n; ++i) {
        if (i > faders || i > tableSize)
            continue;
        const SlidersPtr s = levels->Item(i);
        if (!s)
            continue;
        const auto at = static_cast<size_t>(i - 1);
        // Levels outside the fader's range (a damaged show) are taken at
        // the range's end, so every fade can arrive.
        const int32_t target = std::clamp<int32_t>(s->ChannelValue, kFaderMin, kFaderMax);
        const int32_t start = std::clamp<int32_t>(s->Prev, kFaderMin, kFaderMax);
        const int32_t offset = fadeOffsetAt(distanceOf(*s), FadeTick, FadeTicks);
        FadeOffset[at] = saturated16(offset);
        const bool rising = start < target;
        const int32_t value = m_host.faderValue(i - 1);
        const int32_t place = rising ? start + offset : start - offset;
        // A fader already at its place is not written again: the level out
        // would not change. One the mouse holds is the hand's.
        if (value != place && (rising ? value < target : value > target) && writeFader(i - 1, saturated16(place)))
            moved = true;
    }

    // Done test. Entries the strip has no fader for, or added to the step
    // after it was prepared, cannot move and do not hold the step; a step
    // without entries is done at its first tick. Nor does a fader the mouse
    // holds: the show keeps its time, and the fade takes the fader back when
    // it is let go.
    bool done = true;
    for (int32_t i = 1; i <= n && i <= faders && i <= tableSize; ++i) {
        const SlidersPtr s = levels->Item(i);
        if (!s || m_host.faderHeld(i - 1))
            continue;
        const int32_t target = std::clamp<int32_t>(s->ChannelValue, kFaderMin, kFaderMax);
        const int32_t start = std::clamp<int32_t>(s->Prev, kFaderMin, kFaderMax);
        const int32_t value = m_host.faderValue(i - 1);
        const bool arrived = start < target ? value >= target : value <= target;
        if (!arrived) {
            done = false;
            break;
        }
    }
    m_lastTickMoved = moved;
    StepDone = done;
    if (!StepDone) {
        // A whole tick: no frame carries part of it, however long the
        // window is held up while it writes the next. Marked also when it
        // moved nothing, so the marks go on through the fade.
        m_host.markFrame();
        sleepThroughSkippedTicks(now);
        return;
    }
    // The fade's last levels get a frame of their own before the next
    // step's jump can overwrite them.
    if (m_fading && moved)
        m_host.commitFrame();
    else
        m_host.markFrame(); // the end of a wait too: the fade after it follows at once
    if (m_fading && m_holdMs > 0 && holdAfterFade(now))
        return;
    m_handOver = stepEnd(now);
    advance();
    m_handOver.reset();
}

// Fade ticks are often shorter than a frame (10 ms against 22.7 ms at 44
// frames a second): of two ticks applied within one frame, the wire only
// ever carries the second. Where the host names its frame spacing, a tick is
// skipped when the next tick event would still come less than a frame after
// the last tick applied, so each frame gets a fresh tick and no more. The
// fade's last tick, and an event that comes when the clock has reached it,
// always apply; so does the first tick of a step or after a resume, and the
// tick after one that moved no fader (a fade has more ticks than levels),
// so that no frame goes without a change.
bool Playback::tickSkipped(int64_t now, double preciseNow) const
{
    const double spacing = pacedSpacing();
    if (spacing <= 0 || !m_lastTickAt)
        return false;
    if (FadeTick + 1 >= FadeTicks || (now - *m_stepStart) / m_tickMs >= FadeTicks)
        return false;
    // Events that come sooner than the timer's interval (fired from code)
    // each go one tick on, as they always have.
    const double since = preciseNow - *m_lastTickAt;
    return since >= double(m_tickMs - 1) && since + double(m_tickMs) <= spacing && leadMoves(FadeTick + 2);
}

// The host's frame spacing while a fade runs on the clock after a tick that
// moved a fader; 0 when no tick may be skipped.
double Playback::pacedSpacing() const
{
    if (!m_fading || !m_stepStart || !m_lastTickMoved || m_tickMs <= 0)
        return 0;
    return m_host.frameSpacingMs();
}

// Whether the fader that moves farthest moves at tick k: a fade has more
// ticks than levels, and a frame that waits for a tick that moves nothing
// goes out a tick late.
bool Playback::leadMoves(int64_t k) const
{
    if (k < 1 || k > FadeTicks)
        return false;
    const auto tick = static_cast<int32_t>(k);
    return fadeOffsetAt(m_leadDistance, tick, FadeTicks) != fadeOffsetAt(m_leadDistance, tick - 1, FadeTicks);
}

// The tick events tickSkipped would skip after this one need not wake the
// window at all: the timer's next event is put off to the first that
// applies, never past the fade's last tick.
void Playback::sleepThroughSkippedTicks(int64_t now)
{
    const double spacing = pacedSpacing();
    if (spacing <= 0)
        return;
    const auto tick = double(m_tickMs);
    int64_t k = int64_t((spacing - tick) / tick) + 1; // events until one applies
    if (k < 2)
        return;
    const int64_t reached = std::max<int64_t>(FadeTick, (now - *m_stepStart) / m_tickMs);
    if (reached + k > FadeTicks)
        return;
    // The tick woken for must move something, or the frame has nothing new.
    for (; k >= 2 && !leadMoves(reached + k); --k) {
    }
    if (k < 2)
        return;
    // On the step's own clock, so a late event does not put off the rest.
    const int64_t next = *m_stepStart + (reached + k) * m_tickMs;
    if (next - now > m_tickMs)
        m_playTimer.delayNext(next - now);
}

bool Playback::holdAfterFade(int64_t now)
{
    // From here the step is a wait that began with the step: it ends its
    // fade time and its wait time after the step's start on the clock,
    // however the fade's ticks fell.
    m_playTimer.setEnabled(false);
    m_fading = false;
    m_waitMs = m_fadeMs + m_holdMs;
    m_holdMs = 0;
    const int64_t start = m_stepStart ? *m_stepStart : now;
    m_stepStart = start;
    if (now - start >= m_waitMs)
        return false; // its time is already over: on to the next step
    armWait(m_waitMs - (now - start));
    return true;
}

int32_t Playback::tickDue(int64_t now)
{
    int32_t k = FadeTick < FadeTicks ? FadeTick + 1 : FadeTicks;
    if (!m_fading)
        return k;
    if (!m_stepStart) {
        // A tick with no step on the clock (none was prepared): the ticks
        // done so far count as on time.
        m_stepStart = now - int64_t(FadeTick) * m_tickMs;
        return k;
    }
    const int64_t elapsed = now - *m_stepStart;
    if (elapsed > 0 && m_tickMs > 0) {
        const int64_t reached = std::min<int64_t>(elapsed / m_tickMs, FadeTicks);
        if (reached > k)
            k = static_cast<int32_t>(reached);
    }
    return k;
}

int64_t Playback::stepEnd(int64_t now) const
{
    if (!m_stepStart)
        return now;
    const int64_t span = m_fading ? int64_t(FadeTick) * m_tickMs : m_waitMs;
    // Compared as spans: a wait can be as long as the timer allows.
    return span < now - *m_stepStart ? *m_stepStart + span : now;
}

void Playback::prepareNext()
{
    StepDone = false;
    PrepareStep(Variant::Tick);
}

void Playback::advance()
{
    const ScenePtr scene = ShowScenes().Item(CurrentScene);
    const int32_t steps = scene ? scene->Steps()->Count() : 0;
    const int32_t loops = scene ? scene->Loops : 0;

    const int32_t nextStep = int32_t(CurrentStep) + 1;
    CurrentStep = saturated16(nextStep);
    if (nextStep <= steps) {
        prepareNext();
        return;
    }

    const int32_t nextLoop = int32_t(CurrentLoop) + 1;
    CurrentLoop = saturated16(nextLoop);
    if (nextLoop > loops && !PlayAll) {
        endOfPlayReset();
        return;
    }

    CurrentStep = 1;
    if (nextLoop <= loops) {
        setFadersToTargets(levelsOf(CurrentScene, 1).get());
        m_host.setLoopText(rt::integerText(CurrentLoop));
        prepareNext();
        return;
    }

    // Another scene follows: this scene's first levels are not played next,
    // so they are not set; the next scene's start sets its own. From the
    // last scene the looped show goes on with scene 1 the same way.
    const int32_t nextScene = int32_t(CurrentScene) + 1;
    const int32_t scenes = sceneCount();
    if (nextScene <= scenes || (LoopAll && scenes > 0)) {
        m_playTimer.setEnabled(false);
        m_host.setScenePressed(nextScene <= scenes ? nextScene - 1 : 0, true);
        prepareNext();
        return;
    }
    CurrentScene = saturated16(nextScene);
    btnStop_Click(1);
}

void Playback::stopTimers()
{
    m_timeTimer.setEnabled(false);
    m_playTimer.setEnabled(false);
    m_waitTimer.setEnabled(false);
}

void Playback::endOfPlayReset(bool setFaders)
{
    stopTimers();
    forgetPause();
    m_stepStart.reset();
    m_playing = false;
    m_host.setButtonPressed(TransportButton::Play, false);
    m_host.setButtonPressed(TransportButton::Pauze, false);
    m_host.setButtonEnabled(TransportButton::Play, true);
    m_host.setButtonEnabled(TransportButton::Pauze, true);
    m_host.setButtonEnabled(TransportButton::Loop, true);
    LoopAll = false;
    m_host.restoreButtonPicture(TransportButton::Stop);
    Paused = false;
    m_host.setTimeText(kClockZero);
    if (setFaders)
        setFadersToTargets(levelsOf(1, 1).get());
    const int32_t scenes = ShowScenes().Count();
    for (int32_t i = 0; i < scenes; ++i)
        m_host.setScenePressed(i, false);
    PlayAll = false;
    m_host.setLoopText(QStringLiteral("1"));
    m_host.setButtonPressed(TransportButton::Stop, false);
    if (CurrentScene >= 1 && CurrentScene <= scenes)
        m_host.setScenePressed(CurrentScene - 1, false);
}

// ---------------------------------------------------------------------------
// Transport
// ---------------------------------------------------------------------------

void Playback::btnPlay_Click(int16_t Value)
{
    if (Value == 0 || startRefused(TransportButton::Play))
        return;
    if (Paused && resumePositionValid()) {
        // The show goes on as it was started: a scene started with its own
        // button still ends with that scene.
        if (!m_pausedSceneOnly)
            PlayAll = true;
        resumeWith(TransportButton::Play);
        return;
    }
    m_playing = true;
    PlayAll = true;
    Paused = false; // a resume whose scene is gone starts the show afresh
    resetClock();
    m_host.setScenePressed(0, true);
    m_host.setButtonEnabled(TransportButton::Play, false);
    m_host.setButtonEnabled(TransportButton::Pauze, true);
}

void Playback::btnLoop_Click(int16_t Value)
{
    if (Value == 0 || startRefused(TransportButton::Loop))
        return;
    const bool resuming = Paused && resumePositionValid();
    m_playing = true;
    LoopAll = true;
    PlayAll = true;
    m_host.setButtonEnabled(TransportButton::Play, false);
    if (resuming) {
        resumeWith(TransportButton::Loop);
        return;
    }
    Paused = false;
    resetClock();
    m_timeTimer.setEnabled(true);
    m_host.setScenePressed(0, true);
    m_host.setButtonEnabled(TransportButton::Loop, false);
    m_host.setButtonEnabled(TransportButton::Pauze, true);
    m_host.restoreButtonPicture(TransportButton::Loop);
    m_host.setButtonPressed(TransportButton::Loop, false);
}

void Playback::btnPauze_Click(int16_t Value)
{
    if (Value == 0)
        return;
    m_host.setBusy(true);
    if (refusedWithoutScenes(TransportButton::Pauze)) {
        stopTimers(); // the scenes may have been deleted while playing
        m_playing = false;
        m_host.setBusy(false);
        return;
    }
    if (!m_playing && !Paused) {
        // A stopped show has nowhere to go on from: Play starts it afresh.
        releaseRefused(TransportButton::Pauze);
        m_host.setBusy(false);
        return;
    }
    if (!Paused) {
        // What a resume needs to go on as if there had been no pause: the
        // time played and the rest of a running wait, on the host's clock.
        const int64_t now = m_host.nowMs();
        m_pausedSceneOnly = m_playing && !PlayAll;
        m_keptPlayedMs = m_timeTimer.isEnabled() ? std::max<int64_t>(now - PlayStart, 0) : 0;
        if (m_stepStart)
            m_pausedAtMs = now;
        if (m_waitTimer.isEnabled())
            m_keptWaitMs = std::max<int64_t>(m_waitStartedMs + m_waitTimer.interval() - now, 1);
        else
            m_keptWaitMs.reset();
        keepPausedLevels();
        m_pausedScene = ShowScenes().Item(CurrentScene);
    }
    stopTimers();
    m_playing = false;
    Paused = true;
    // The button that resumes comes up as well: still down from the start,
    // its next click would only release it.
    const TransportButton resumer = LoopAll ? TransportButton::Loop : TransportButton::Play;
    m_host.setButtonEnabled(resumer, true);
    m_host.setButtonPressed(resumer, false);
    m_host.setButtonEnabled(TransportButton::Pauze, false);
    m_host.setBusy(false);
}

void Playback::btnStop_Click(int16_t Value)
{
    if (Value == 0)
        return;
    m_host.setBusy(true);
    if (refusedWithoutScenes(TransportButton::Stop)) {
        stopTimers();
        forgetPause();
        m_stepStart.reset();
        Paused = false;
        PlayAll = false;
        LoopAll = false;
        m_playing = false;
        m_host.setBusy(false);
        return;
    }
    endOfPlayReset();
    m_host.setBusy(false);
}

void Playback::startFromTransport(bool go, int index, TransportButton button)
{
    if (go) {
        m_timeTimer.setEnabled(false);
        if (Paused) {
            // Paused, Next and Previous start their scene all the same.
            Paused = false;
            m_host.setButtonPressed(TransportButton::Pauze, false);
            if (LoopAll)
                m_host.setButtonEnabled(TransportButton::Loop, false);
        }
        resetClock();
        m_host.setScenePressed(index, true);
        m_host.setButtonEnabled(TransportButton::Play, false);
        m_host.setButtonEnabled(TransportButton::Pauze, true);
    }
    m_host.restoreButtonPicture(button);
    m_host.setButtonPressed(button, false);
}

void Playback::btnNext_Click(int16_t Value)
{
    if (Value == 0 || startRefused(TransportButton::Next))
        return;
    const int32_t scenes = sceneCount();
    startFromTransport(scenes > 0 && CurrentScene < scenes, CurrentScene, TransportButton::Next);
}

void Playback::btnPrevious_Click(int16_t Value)
{
    if (Value == 0 || startRefused(TransportButton::Previous))
        return;
    // Scenes removed since the last one played: the last that is left.
    const int32_t scenes = sceneCount();
    const int32_t previous = std::min<int32_t>(int32_t(CurrentScene) - 1, scenes);
    startFromTransport(scenes > 0 && previous >= 1, previous - 1, TransportButton::Previous);
}

// ---------------------------------------------------------------------------
// Wait, clock and speed
// ---------------------------------------------------------------------------

void Playback::WaitTimer_Timer()
{
    m_waitTimer.setEnabled(false);
    m_playTimer.setInterval(1);
    m_playTimer.setEnabled(true);
}

void Playback::TimeTimer_Timer()
{
    const int64_t elapsed = std::max<int64_t>(m_host.nowMs() - PlayStart, 0);
    TenthsCount = static_cast<int32_t>((elapsed % 1000) / 100);
    m_host.setTimeText(clockText(elapsed));
}

void Playback::SpeedSlider_Scroll(int16_t newValue)
{
    m_host.setSpeedText(speedText(newValue));
}

} // namespace showdeck::playback
