#pragma once

// What the scope's benchmarks share: the scope window as the program
// starts it, and the erase and draw of demo frames as one Run pass does them.

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/demosource.h"
#include "scope/display.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/tform1.h"

#include "common/scopeentrypoints.h"
#include "quietdialogs.h"
#include "portio/portio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

// Processor seconds of the whole process, and wall seconds.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The scope window in a temporary folder, started as the program starts it
// (creation and the two ticks of the start-up timer). Without a port opener
// it runs the demo; with one, the instrument behind that port.
struct BenchWindow
{
    explicit BenchWindow(PortDriver::Opener opener = {}, const QByteArray &ini = {})
        : old(QDir::currentPath())
        , driver(opener ? std::move(opener)
                        : PortDriver::Opener([](uint16_t, std::string &error) -> std::unique_ptr<portio::PortIo> {
                              error = "no port";
                              return nullptr;
                          }))
        , hw(g, driver)
    {
        QDir::setCurrent(dir.path());
        if (!ini.isEmpty()) {
            QFile f(QStringLiteral("Oscivue.ini"));
            if (f.open(QIODevice::WriteOnly))
                f.write(ini);
        }
        form = std::make_unique<TForm1>(g, driver, hw, dialogs, entries);
        form->connectHardwareHooks();
        entries.SaveShareData = [this] { ++frames; };
    }
    ~BenchWindow()
    {
        form->close();
        form.reset();
        QDir::setCurrent(old);
    }
    void start()
    {
        form->FormCreate();
        form->Timer3.fire();
        form->Timer3.fire();
    }
    // Run until `seconds` of wall time have passed, through the real event
    // loop: a single-shot timer presses Stop.
    void runFor(double seconds)
    {
        QTimer::singleShot(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)), form.get(), [this] {
            form->SpeedButtonRun->setDown(false);
            form->SpeedButtonRunClick();
        });
        form->SpeedButtonRun->setDown(true);
        form->SpeedButtonRunClick();
    }

    QTemporaryDir dir;
    QString old;
    InstrumentGlobals g;
    PortDriver driver;
    ScopeHardware hw;
    QuietDialogs dialogs;
    ScopeEntryPoints entries;
    std::unique_ptr<TForm1> form;
    int frames = 0;
};

// Each iteration erases the traces on the screen and draws the next demo
// frame's; triggering and reading the demo are not timed.
inline void drawDemoFrames(benchmark::State &state, DemoSource &demo, InstrumentGlobals &g, ScopeDisplay &display)
{
    demo.scale(-20, 20, 29, 29, g.TimeValue);
    g.ScopeClearPending = true;
    display.putsataanko();
    for (auto _ : state) {
        state.PauseTiming();
        demo.trigger(g, 127);
        state.ResumeTiming();
        display.poisto();
        state.PauseTiming();
        demo.read(g);
        state.ResumeTiming();
        display.piirrot();
        benchmark::DoNotOptimize(display.image().constBits());
    }
}
