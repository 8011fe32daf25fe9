#pragma once

// The scope's dialogs for benchmarks: every message vanishes, every question
// is answered yes. Benchmarks never wait for a person.

#include "scope/scopedialogs.h"

class QuietDialogs : public ScopeDialogs
{
public:
    void message(const QString &, const QString &, Kind, QPoint) override {}
    bool question(const QString &, const QString &, QPoint) override { return true; }
    bool confirm(const QString &, const QString &, QPoint) override { return true; }
    Answer yesNoCancel(const QString &, const QString &, QPoint) override { return Answer::Yes; }
    void noHardware() override {}
    QString saveFile(const FileQuestion &) override { return {}; }
    QString openFile(const FileQuestion &) override { return {}; }
};
