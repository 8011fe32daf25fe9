#pragma once

// The scope's dialogs answered at once (OK, Yes) for the benchmarks.

#include "scope/scopedialogs.h"

class QuietDialogs : public ScopeDialogs
{
public:
    void message(const QString &, const QString &, Kind, QPoint) override {}
    bool question(const QString &, const QString &, QPoint) override { return true; }
    bool confirm(const QString &, const QString &, QPoint) override { return true; }
    void noHardware() override {}
};
