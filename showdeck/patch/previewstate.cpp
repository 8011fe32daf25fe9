/*
 * Keeps preview entries in a vector indexed by fixture, grown on demand and read through
 * range-checked pointers.
 */
#include "patch/previewstate.h"

PreviewStates::PreviewStates()
{
    reset();
}

void PreviewStates::reset()
{
    // At start there are two entries and the first shows colour 1.
    m_states.assign(2, FixturePreviewState{});
    m_states[0].FixtureColor = 1;
    EffectFixture = 0;
    EffectChannel = 0;
}

void PreviewStates::prepare(int f, const FixturePreviewState &state)
{
    if (f < 0)
        return;
    // Growing can move the entries, which invalidates pointers from at(); f = 5 on two entries
    // makes six.
    if (size_t(f) >= m_states.size())
        m_states.resize(size_t(f) + 1);
    m_states[size_t(f)] = state;
    if (prepared)
        prepared(f);
}

FixturePreviewState *PreviewStates::at(int f)
{
    // A negative f is rejected before the cast would make it huge.
    return f >= 0 && size_t(f) < m_states.size() ? &m_states[size_t(f)] : nullptr;
}

const FixturePreviewState *PreviewStates::at(int f) const
{
    return f >= 0 && size_t(f) < m_states.size() ? &m_states[size_t(f)] : nullptr;
}
