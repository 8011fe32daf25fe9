#pragma once

// While a Bode sweep runs, it alone drives the oscilloscope's mode, Run and
// Single, time base and trigger, and the generator's settings: one owner at
// a time. The sweep sets InstrumentGlobals::SweepHolds for its run and has
// the two windows hold their controls for these (disabled, each container
// keeping its children's own states). Every other path asks sweepHolds()
// here: it waits for the sweep's end, or is refused with sweepHoldText().
// The V range stays free: the sweep expects the user to change it.

#include "scope/globals.h"

#include <QString>

inline bool sweepHolds(const InstrumentGlobals &g)
{
    return g.SweepHolds;
}

// The refusal: `then` says what can be done once the sweep has ended.
inline QString sweepHoldText(const QString &then)
{
    return QStringLiteral("The Bode Plotter's sweep is driving the oscilloscope and the function generator.\r"
                          "%1 when it has ended; \"Stop\" in the Bode Plotter ends it now.")
        .arg(then);
}
