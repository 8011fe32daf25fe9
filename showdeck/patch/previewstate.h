#pragma once

// The per-fixture state of the on-screen preview, as data. Patching fills a
// fixture's entry when it patches the fixture; the fader event sets the
// fixture and the values of the effect it applies; the preview reads it all.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct FixturePreviewState
{
    int16_t FixtureColor = 0; // colour picture 1..23, 0 = none chosen yet
    int16_t FixtureGobo = 0;  // gobo picture 24..45, 0 = none chosen yet
    int16_t GoboRotationMode = 0;
    int16_t GoboAngle = 0;
    int16_t ShakeDirection = 0;
    int16_t ColorChannel = 0; // DMX channel holding the colour presets, 0 = none
    int16_t GoboChannel = 0;  // DMX channel holding the gobo presets, 0 = none
    int16_t ColorScrollCount = 0;
    int16_t ColorScrollTotal = 0;
    int16_t GoboScrollCount = 0;
    int16_t GoboScrollTotal = 0;
    bool LightOn = false;
    bool BeamVisible = false;
    bool HasGobo = false;
    bool HasShutter = false;
    bool HasDimmer = false;
    int32_t DimmerLevel = 0;

    bool operator==(const FixturePreviewState &) const = default;
};

class PreviewStates
{
public:
    PreviewStates();

    // Makes room for fixture f (never fewer than two entries, as at start)
    // and puts a whole fresh entry there: nothing stale survives a New.
    void prepare(int f, const FixturePreviewState &state);

    // Entry f, or nullptr when there is none.
    FixturePreviewState *at(int f);
    const FixturePreviewState *at(int f) const;
    int size() const { return int(m_states.size()); }

    // Back to the state at program start.
    void reset();

    // The fixture whose preset the fader event applies last, and the DMX
    // channel of the last colour or gobo scroll applied.
    int16_t EffectFixture = 0;
    int16_t EffectChannel = 0;

    // Runs after prepare() has put fixture f's fresh entry in place, so the
    // preview can start that fixture's pictures afresh too.
    std::function<void(int f)> prepared;
    // Runs when the strip shows fixture f's picture again, come into view:
    // a picture that waited out of view is drawn.
    std::function<void(int f)> cameIntoView;

private:
    std::vector<FixturePreviewState> m_states;
};
