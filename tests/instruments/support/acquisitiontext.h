#pragma once

// The acquisition's settings as one line, to compare before and after a
// path; CH1's volts/div shows "-" where the path may change it.

#include "scope/globals.h"

#include <QString>

namespace testsupport {

inline QString acquisitionText(const InstrumentGlobals &g, bool ch1VoltsFree = false)
{
    return QStringLiteral("time base %1, volts/div %2 %3, positions %4 %5, coupling %6%7 %8%9, "
                          "trigger %10 %11 %12 %13")
        .arg(g.TimeValue)
        .arg(ch1VoltsFree ? QStringLiteral("-") : QString::number(g.AttCh1))
        .arg(g.AttCh2)
        .arg(g.PositionCh1)
        .arg(g.PositionCh2)
        .arg(g.CouplingCh1->AC)
        .arg(g.CouplingCh1->NotGnd)
        .arg(g.CouplingCh2->AC)
        .arg(g.CouplingCh2->NotGnd)
        .arg(g.TrigOff)
        .arg(g.TrigSource)
        .arg(g.TrigEdge)
        .arg(g.TrigLevel);
}

} // namespace testsupport
