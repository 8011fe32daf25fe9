#pragma once

// Paces the oscilloscope's screen while Run takes records faster than a
// screen can show them. Every record is still handled and published as it
// comes; the screen, and the readouts on it, show the latest record at most
// once a frame. A record that waits for its frame is shown as soon as the
// frame is due, whether or not another record comes, so the screen is never
// more than a frame behind. The caller gives the time (the hardware's
// clock), so tests step it by hand.

#include <cstdint>
#include <optional>

class FramePacer
{
public:
    // About 50 frames a second.
    static constexpr int64_t kFrameMs = 20;

    // A record was taken and published, not yet shown.
    void recordTaken()
    {
        m_unshown = true;
        m_unmeasured = true;
    }
    // The measurement cadence fell due: the next frame computes the
    // readouts (from the record it shows).
    void measurementDue() { m_measureDue = true; }

    bool unshown() const { return m_unshown; }
    // A record newer than the readouts on the screen.
    bool unmeasured() const { return m_unmeasured; }
    // The record waiting is to be shown at nowMs. A clock that went back
    // (set by hand) never holds the screen.
    bool due(int64_t nowMs) const
    {
        if (!m_unshown)
            return false;
        if (!m_shownAt)
            return true;
        const int64_t since = nowMs - *m_shownAt;
        return since >= kFrameMs || since < 0;
    }
    // Milliseconds until the waiting record's frame (0: due now); none when
    // no record waits.
    std::optional<int64_t> dueIn(int64_t nowMs) const
    {
        if (!m_unshown)
            return std::nullopt;
        if (due(nowMs))
            return 0;
        return *m_shownAt + kFrameMs - nowMs;
    }
    // Whether the frame being shown computes the readouts: when the cadence
    // asked since the last one, and at a run's last frame when they are
    // older than the record.
    bool measureWith(bool lastFrame) const { return m_measureDue || (lastFrame && m_unmeasured); }

    void shown(int64_t nowMs)
    {
        m_unshown = false;
        m_shownAt = nowMs;
    }
    void measured()
    {
        m_measureDue = false;
        m_unmeasured = false;
    }
    // A record that is no longer on its way to the screen (the screen was
    // given other samples to show, or a Single took the latest record).
    void drop() { m_unshown = false; }

private:
    bool m_unshown = false;
    bool m_unmeasured = false;
    bool m_measureDue = false;
    std::optional<int64_t> m_shownAt;
};
