// The calibration of the worked example (front-end defaults) through the
// oscilloscope window offscreen, against the emulator; then the same port
// accesses replayed into a fresh emulator. The difference of the two is the
// program's own share of a calibration (target: under 50 ms).

#include "hardware/calibrationwindows.h"
#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"

#include "../quietdialogs.h"
#include "scope/tform1.h"

#include "../../tests/instruments/support/vsa220emulator.h"

#include "portio/portio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Access
{
    portio::Register reg;
    bool write;
    uint8_t value;
};

// Passes every access on to the emulator and, when asked, keeps it.
class LoggingPort : public portio::PortIo
{
public:
    explicit LoggingPort(portio::PortIo &inner)
        : m_inner(inner)
    {}
    bool isOpen() const override { return true; }
    void write(portio::Register reg, uint8_t value) override
    {
        if (logging)
            log.push_back({reg, true, value});
        m_inner.write(reg, value);
    }
    uint8_t read(portio::Register reg) override
    {
        if (logging)
            log.push_back({reg, false, 0});
        return m_inner.read(reg);
    }
    bool logging = false;
    std::vector<Access> log;

private:
    portio::PortIo &m_inner;
};

// The scope window on the emulator after its start-up (instrument, already
// calibrated), with the calibration's windows connected.
struct Bench
{
    Bench()
        : cwd(QDir::currentPath())
        , driver([this](uint16_t, std::string &) {
            auto p = std::make_unique<LoggingPort>(emu);
            port = p.get();
            return p;
        })
        , hw(g, driver)
    {
        QDir::setCurrent(dir.path());
        QFile ini(dir.filePath(QStringLiteral("Oscivue.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Menu_220]\r\nHWdialog=0\r\n[Hardware]\r\nDemoMode=0\r\n");
        ini.close();
        emu.setTriggerDelay(0);
        emu.frontEnd().enabled = true;
        form = std::make_unique<TForm1>(g, driver, hw, dialogs, entries);
        form->connectHardwareHooks();
        form->idle = [] {}; // the emulator answers at once: nothing to wait for
        windows = std::make_unique<HardwareWindows>(g, hw, *form, entries);
        form->FormCreate();
        form->Timer3.fire();
        form->Timer3.fire();
    }
    ~Bench()
    {
        windows.reset();
        form.reset();
        QDir::setCurrent(cwd);
    }

    QTemporaryDir dir;
    QString cwd;
    InstrumentGlobals g;
    testsupport::Vsa220Emulator emu;
    LoggingPort *port = nullptr;
    PortDriver driver;
    ScopeHardware hw;
    QuietDialogs dialogs;
    ScopeEntryPoints entries;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<HardwareWindows> windows;
};

// Argument 1: the window's event pump runs between polls as in the
// program; 0: no pump, the calibration's own work alone.
void BM_CalibrationThroughTheWindow(benchmark::State &state)
{
    Bench b;
    if (state.range(0) == 0)
        b.form->pump = [] {};
    for (auto _ : state) {
        const bool done = b.windows->calibration.calibrate();
        benchmark::DoNotOptimize(done);
    }
    b.port->logging = true;
    b.windows->calibration.calibrate();
    state.counters["port accesses"] = static_cast<double>(b.port->log.size());
}

void BM_SameAccessesIntoAFreshEmulator(benchmark::State &state)
{
    std::vector<Access> log;
    {
        Bench b;
        b.port->logging = true;
        b.windows->calibration.calibrate();
        log = std::move(b.port->log);
    }
    for (auto _ : state) {
        testsupport::Vsa220Emulator emu;
        emu.setTriggerDelay(0);
        emu.frontEnd().enabled = true;
        unsigned sum = 0;
        for (const Access &a : log) {
            if (a.write)
                emu.write(a.reg, a.value);
            else
                sum += emu.read(a.reg);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["port accesses"] = static_cast<double>(log.size());
}

} // namespace

BENCHMARK(BM_CalibrationThroughTheWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameAccessesIntoAFreshEmulator)->Unit(benchmark::kMillisecond);
