/*
 * Answers who may write a fader from the wizard's flag and two callbacks. The show's hold is asked
 * afresh each time and not stored, so only the wizard has to take and release.
 */
#include "services/faderowner.h"

#include <utility>

// The owner table names every writer: one added later without a row does
// not build.
#pragma GCC diagnostic error "-Wswitch"

namespace showdeck {

FaderOwner::FaderOwner(std::function<bool()> showPlays, std::function<bool(int index)> handHolds)
    : m_showPlays(std::move(showPlays))
    , m_handHolds(std::move(handHolds))
{}

FaderWriter FaderOwner::holder() const
{
    if (m_wizard)
        return FaderWriter::Wizard;
    if (m_showPlays && m_showPlays())
        return FaderWriter::Show;
    return FaderWriter::Nobody;
}

bool FaderOwner::mayTake(FaderWriter w) const
{
    const FaderWriter h = holder();
    return h == FaderWriter::Nobody || h == w;
}

bool FaderOwner::takeForWizard(const WizardKey &)
{
    // Passes too when the wizard already holds the strip; the hold is a flag, not a count, so one
    // release() ends it.
    if (!mayTake(FaderWriter::Wizard))
        return false;
    m_wizard = true;
    return true;
}

bool FaderOwner::mayWrite(FaderWriter w, int index) const
{
    if (w == FaderWriter::Hand)
        return true;
    // Comes after the hand's own pass, which it would otherwise refuse. With the mouse on fader 3
    // of a playing show, Show may write fader 4 but not 3.
    if (m_handHolds && m_handHolds(index))
        return false;
    switch (w) {
    case FaderWriter::Grid:
    case FaderWriter::File:
        return holder() == FaderWriter::Nobody;
    case FaderWriter::Patch:
        // Not mayTake(), which would refuse Patch during a wizard run.
        return holder() != FaderWriter::Show;
    case FaderWriter::Nobody:
        return false;
    case FaderWriter::Show:
    case FaderWriter::Wizard:
    case FaderWriter::Hand:
        return mayTake(w);
    }
    return false;
}

QString FaderOwner::refusal(FaderWriter w) const
{
    if (mayTake(w))
        return {};
    switch (holder()) {
    case FaderWriter::Wizard:
        return QString::fromLatin1(FinishSceneFirst);
    case FaderWriter::Show:
        return QString::fromLatin1(ShowHoldsFaders);
    default:
        return {};
    }
}

} // namespace showdeck
