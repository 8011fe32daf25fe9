#pragma once

// The program's windows as the program makes them, in demo mode, with the
// generator and the Bode plotter open (1 kHz range, ten points from 100 Hz)
// and a remote mailbox of its own; the clock moves one millisecond a pump.

#include "app.h"
#include "bode/bodestate.h"
#include "generator/generatorwindows.h"
#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "instruments/scope/windowrig.h"
#include "remote/remotecommand.h"
#include "scope/globals.h"
#include "sharedmem/sharedblock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

struct AppRig
{
    AppRig()
        : m_oldCwd(QDir::currentPath())
        , driver([](uint16_t, std::string &error) -> std::unique_ptr<portio::PortIo> {
            error = "no parallel port";
            return nullptr;
        })
        , hw(g, driver)
        , box("/programrig_" + std::to_string(::getpid()) + "_" + std::to_string(++counter), remote::kRemoteBlockSize)
    {
        QDir::setCurrent(dir.path());
        EXPECT_TRUE(box.open());
        windows = std::make_unique<ProgramWindows>(g, driver, hw, dialogs, entries, box, [this] { return clockMs; });
        TForm1 &f = windows->form;
        f.pump = [this] {
            ++clockMs;
            if (windows->form.Timer4.isEnabled())
                windows->form.Timer4.fire();
            if (endRunLoops && windows->form.runActive()) {
                ++runLoopsEnded;
                windows->form.SpeedButtonRun->setDown(false);
                windows->form.SpeedButtonRunClick();
            }
            if (onPump)
                onPump();
        };
        f.idle = [] {};
        windows->generatorWindows.beforeCreate = [](TForm1_fgen &w) { w.pump = [] {}; };
        windows->create();
        f.Timer3.fire();
        f.Timer3.fire();
        dialogs.messages.clear();
        f.SpeedButton26Click(); // "Circuit Analyzer": the generator and the plotter
        bode().rangeClick(0);   // 1kHz
        bode().startClick(3);   // 100Hz: ten points
    }
    ~AppRig()
    {
        windows.reset();
        QDir::setCurrent(m_oldCwd);
    }
    TForm1 &scope() { return windows->form; }
    TBode_plot &bode() { return windows->bodeWindows.window; }
    BodeState &bodeState() { return windows->bodeWindows.state; }
    TForm1_fgen &gen() { return *windows->generatorWindows.generator; }
    TForm900 &sequence() { return windows->generatorWindows.waveSequence; }
    // Runs `act` once, while the sweep measures its third point.
    void atThirdPoint(std::function<void()> act)
    {
        onPump = [this, act, done = false]() mutable {
            if (!done && bode().Label1->text() == QLatin1String("Running 300Hz")) {
                done = true;
                act();
            }
        };
    }
    // A sweep with `act` at its third point; true when a Run loop started
    // under it had to be ended (it would hold the sweep for ever).
    bool sweepWith(std::function<void()> act)
    {
        atThirdPoint(std::move(act));
        auto third = onPump;
        bool nestedRun = false;
        onPump = [this, third, &nestedRun] {
            third();
            if (scope().runActive() && !nestedRun) {
                nestedRun = true;
                scope().SpeedButtonRun->setDown(false);
                scope().SpeedButtonRunClick();
            }
        };
        bode().SpeedButton1Click();
        onPump = nullptr;
        return nestedRun;
    }
    QString emptySetup()
    {
        const QString path = dir.filePath(QStringLiteral("empty.set"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    static inline int counter = 0;
    QTemporaryDir dir;
    QString m_oldCwd;
    InstrumentGlobals g;
    PortDriver driver;
    ScopeHardware hw;
    testsupport::ScriptedDialogs dialogs;
    ScopeEntryPoints entries;
    platform::SharedBlock box;
    std::unique_ptr<ProgramWindows> windows;
    std::function<void()> onPump;
    int64_t clockMs = 0;
    // A Run loop started meanwhile is ended at its first round, and counted.
    bool endRunLoops = false;
    int runLoopsEnded = 0;
};

} // namespace testsupport
