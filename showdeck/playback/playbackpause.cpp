// The pause's bookkeeping: what a pause keeps (the scene and step it
// stopped in, the levels on the faders, the played and waited time), how
// the show goes on from it, and how it is forgotten. The tick and the
// transport are in playback.cpp.

#include "playback/playback.h"
#include "playback/playbacklookup.h"

#include "model/showmodule.h"

#include <algorithm>

namespace showdeck::playback {

bool Playback::resumePositionValid()
{
    const ScenePtr scene = m_pausedScene.lock();
    if (!scene)
        return false;
    const int32_t scenes = sceneCount();
    int32_t at = 0;
    for (int32_t i = 1; i <= scenes && at == 0; ++i)
        if (ShowScenes().Item(i) == scene)
            at = i;
    if (at == 0)
        return false;
    CurrentScene = saturated16(at);
    const int32_t steps = scene->Steps()->Count();
    return CurrentStep >= 1 && (CurrentStep <= steps || (steps == 0 && CurrentStep == 1));
}

void Playback::keepPausedLevels()
{
    m_pausedLevels.clear();
    const SceneChannelPtr levels = levelsOf(CurrentScene, CurrentStep);
    const int32_t n = std::min<int32_t>(countOf(levels.get()), m_host.faderCount());
    for (int32_t i = 1; i <= n; ++i)
        if (levels->Item(i))
            m_pausedLevels.emplace_back(i - 1, m_host.faderValue(i - 1));
}

void Playback::putBackPausedLevels()
{
    for (const auto &[index, level] : m_pausedLevels)
        if (index < m_host.faderCount() && m_host.faderValue(index) != level)
            writeFader(index, level);
    m_pausedLevels.clear();
    // The stage as it was at the pause, whole, before the show goes on.
    m_host.commitFrame();
}

void Playback::resume()
{
    putBackPausedLevels();
    Paused = false;
    // The paused time does not count towards the step.
    if (m_pausedAtMs && m_stepStart)
        *m_stepStart += m_host.nowMs() - *m_pausedAtMs;
    m_pausedAtMs.reset();
    m_lastTickAt.reset();
    // The clock goes on from the time played before the pause.
    PlayStart = m_host.nowMs() - m_keptPlayedMs;
    m_host.setTimeText(clockText(m_keptPlayedMs));
    m_timeTimer.setEnabled(true);
    if (m_keptWaitMs) {
        // The rest of the wait, so the next step comes when it would have.
        const int64_t left = std::max<int64_t>(*m_keptWaitMs, 1);
        m_keptWaitMs.reset();
        armWait(left);
        return;
    }
    if (m_playTimer.interval() <= 0)
        m_playTimer.setInterval(1);
    m_playTimer.setEnabled(true);
}

void Playback::forgetPause()
{
    m_pausedAtMs.reset();
    m_keptWaitMs.reset();
    m_keptPlayedMs = 0;
    m_pausedSceneOnly = false;
    m_pausedScene.reset();
    m_pausedLevels.clear();
}

void Playback::resumeWith(TransportButton button)
{
    resume();
    m_playing = true;
    m_host.restoreButtonPicture(button);
    m_host.setButtonEnabled(button, false);
    m_host.setButtonEnabled(TransportButton::Pauze, true);
    m_host.setButtonPressed(button, false);
    // Pause stayed down while paused; up again, one click pauses once more.
    m_host.setButtonPressed(TransportButton::Pauze, false);
}

void Playback::endPause()
{
    if (Paused)
        endOfPlayReset(false);
}

} // namespace showdeck::playback
