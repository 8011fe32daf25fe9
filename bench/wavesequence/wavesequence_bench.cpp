// How closely the wave sequence keeps its step times: 1000 file-mode steps
// of 20 ms (sine, square and triangle in turn, each at its own frequency)
// with the window's real timers and the generator window on a port that
// only counts. For every step after the first: its start against the end of
// the previous step's tick plus 20 ms. Prints the median, the 99th
// percentile and the worst, and how long a step's apply took; then the same
// for a bare window timer re-armed the same way, the machine's own share.
//
// Then 1000 lines written to a pseudo-terminal whose other end is the
// window's serial port (COM1), one after the other, each with time 0 so that
// it plays when it arrives: from the write of its CR to the end of its
// step's apply, less the engine's 50 ms interval.
//
//   bench_wavesequence [steps] [lines]

#include "generator/genstate.h"
#include "generator/morefunctions.h"
#include "generator/tform1_fgen.h"
#include "generator/tform900.h"
#include "generator/waveseqops.h"
#include "hardware/portdriver.h"
#include "scope/globals.h"

#include "../quietdialogs.h"
#include "../../tests/instruments/support/ptypeer.h"
#include "controls/modal.h"
#include "portio/portio.h"
#include "runtime/timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class CountingPort : public portio::PortIo
{
public:
    bool isOpen() const override { return true; }
    void write(portio::Register, uint8_t) override { ++writes; }
    uint8_t read(portio::Register) override { return 0x04; }
    uint64_t writes = 0;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

struct Lateness
{
    std::vector<double> late, absLate;
    void add(double d)
    {
        late.push_back(d);
        absLate.push_back(std::abs(d));
    }
    void print(const char *what, const char *measure = "start - (previous tick end + interval)") const
    {
        std::printf("%s: %s: median %.3f ms, 95%% %.3f ms, 99%% %.3f ms, worst |%.3f| ms\n", what, measure, percentile(late, 0.5), percentile(absLate, 0.95), percentile(absLate, 0.99),
                    percentile(absLate, 1.0));
    }
    bool met() const { return std::abs(percentile(late, 0.5)) <= 2 && percentile(absLate, 1.0) <= 2; }
};

// A window timer alone, switched off in its tick and on again at its end,
// as the engine does.
Lateness bareTimer(int ticks, int intervalMs)
{
    QElapsedTimer clock;
    clock.start();
    Lateness r;
    double lastEnd = -1;
    int left = ticks;
    QEventLoop loop;
    rt::Timer t;
    t.setInterval(intervalMs);
    t.onTimer = [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        t.setEnabled(false);
        if (lastEnd >= 0)
            r.add(now - (lastEnd + intervalMs));
        if (--left == 0) {
            loop.quit();
            return;
        }
        t.setEnabled(true);
        lastEnd = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    };
    t.setEnabled(true);
    loop.exec();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(2, std::atoi(argv[1])) : 1000;
    const int lines = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    constexpr int kStepMs = 20;

    QTemporaryDir dir;
    InstrumentGlobals g;
    g.DemoMode = false;
    GeneratorState s;
    CountingPort *counter = nullptr;
    PortDriver driver([&counter](uint16_t, std::string &) {
        auto p = std::make_unique<CountingPort>();
        counter = p.get();
        return p;
    });
    driver.applyLptBase(g);
    QuietDialogs dialogs;
    g.Generator = &s;
    TBtnBottomDlg1_fgen more(g);
    TForm1_fgen gen(g, s, driver, dialogs);
    gen.moreFunctions = &more;
    g.Form1_fgen = &gen;
    g.GenCreated = true;
    g.AppFolder = dir.path();
    gen.FormCreate(dir.filePath(QStringLiteral("FGen.ini")));
    s.GenHardware = 10;

    FgenSequenceOps ops(g, {});
    TForm900 seq(g, dialogs, ops);
    QStringList list;
    for (int i = 0; i < steps; ++i)
        list << QStringLiteral("%1\t%2\t0\t5\t0.02").arg(i % 3 + 1).arg(100 + 37 * (i % 50));
    seq.Memo1->setPlainText(list.join(QLatin1Char('\n')));

    // Around every tick of the step timer: when it began and ended.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> starts, ends;
    auto engineTick = seq.Timer1().onTimer;
    seq.Timer1().onTimer = [&] {
        starts.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        engineTick();
        ends.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    };

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!seq.engine().active())
            loop.quit();
    });
    seq.Button1Click();
    poll.start();
    loop.exec();

    // Tick k (k >= 2) is step k; tick 1 came 50 ms after "Run", the last
    // one is the stop.
    Lateness played;
    std::vector<double> apply;
    for (size_t k = 1; k + 1 < starts.size(); ++k)
        played.add(starts[k] - (ends[k - 1] + kStepMs));
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        apply.push_back(ends[k] - starts[k]);
    std::printf("wave sequence, %d file-mode steps of %d ms, real timers, counting port (%llu writes)\n", steps,
                kStepMs, static_cast<unsigned long long>(counter ? counter->writes : 0));
    played.print("steps");
    std::printf("apply of one step: median %.3f ms, worst %.3f ms\n", percentile(apply, 0.5),
                percentile(apply, 1.0));
    const Lateness bare = bareTimer(steps, kStepMs);
    bare.print("bare timer");
    std::printf("target (median and worst within 2 ms): %s; bare timer: %s\n", played.met() ? "met" : "NOT met",
                bare.met() ? "met" : "NOT met");

    // ---- Lines on the serial port ----
    PtyPeer peer(1);
    if (!peer.valid()) {
        std::printf("no pseudo-terminal: serial part skipped\n");
        return 0;
    }
    TForm900 serial(g, dialogs, ops);
    int ticks = 0;
    double lastEnd = 0;
    QEventLoop *waiting = nullptr;
    auto serialTick = serial.Timer1().onTimer;
    double lastStart = 0;
    serial.Timer1().onTimer = [&] {
        lastStart = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        serialTick();
        lastEnd = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        ++ticks;
        if (waiting)
            waiting->quit();
    };
    auto waitForTick = [&](int count) {
        QTimer guard;
        guard.setSingleShot(true);
        QEventLoop l;
        QObject::connect(&guard, &QTimer::timeout, &l, &QEventLoop::quit);
        guard.start(5000);
        waiting = &l;
        while (ticks < count && guard.isActive())
            l.exec();
        waiting = nullptr;
        return ticks >= count;
    };
    {
        platform::ScopedModalScript ok([](QDialog &d) { d.accept(); });
        serial.RadioButton2->setChecked(true);
    }
    if (!waitForTick(1)) { // the empty list: off, waiting for lines
        std::printf("serial port did not start\n");
        return 1;
    }
    Lateness received, started;
    for (int i = 0; i < lines; ++i) {
        const QByteArray line = QStringLiteral("%1\t%2\t0\t5\t0\r").arg(i % 3 + 1).arg(100 + 37 * (i % 50)).toLatin1();
        const double written = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        peer.write(line);
        if (!waitForTick(ticks + 1)) {
            std::printf("line %d did not play\n", i);
            return 1;
        }
        received.add(lastEnd - written - 50);
        started.add(lastStart - written - 50);
    }
    std::printf("serial, %d lines through a pseudo-terminal, each played on arrival\n", lines);
    received.print("lines", "end of the step's apply - (CR written + 50 ms)");
    started.print("lines", "start of the step - (CR written + 50 ms)");
    std::printf("target (median and worst within 5 ms): %s\n",
                std::abs(percentile(received.late, 0.5)) <= 5 && percentile(received.absLate, 1.0) <= 5 ? "met"
                                                                                                         : "NOT met");
    return 0;
}
