// The show program as a user plays it: the main window (a real one when
// started under xvfb-run by show.sh), our driver library, and an olad of its
// own in a private network namespace whose frames are captured with their
// arrival times. Three shows, each "step 1 all at 0, wait; step 2 all to
// full in 00:03.0; step 3 holds":
//   - 17 one-channel dimmers,
//   - 512 one-channel dimmers,
//   - 36 moving heads and dimmers up to 512 channels, previews in view.
// Each is played on a quiet machine and again with one busy loop per
// processor that the benchmark starts itself (normal priority). Reported:
//   - the fade on the wire: first frame that leaves 0 to the first frame
//     with every channel at 255 (target within 1 % of 3.0 s quiet, 2 % busy),
//   - frames a second during the fade (target 43-45 quiet) and the longest
//     gap between two frames (target at most 30 ms quiet),
//   - torn frames: every channel moves alike, so a frame whose channels
//     differ carries parts of two ticks (target 0),
//   - the whole process's processor time per second of the fade, every
//     thread but the benchmark's own capture and sampler threads (targets
//     quiet: 0.05 for 17 faders, 0.15 for 512), the GUI thread's share and
//     its milliseconds per tick,
//   - the load average when the case ran.
// Usage: bench_showolad [--quiet-only | --busy-only] [--case 17|512|heads]
//                       [--fade seconds] [--shot picture.png]
//        bench_showolad --save show.shw [--case 17|512|heads] [--fade seconds]
// --fade plays the fade in that many seconds instead of 3 (0.1 to 59.9);
// --shot saves pictures of the window at a fifth, two fifths, three and four
// fifths of a second play of the fade (picture-1.png .. picture-4.png), for
// the heads or the one case chosen.
// --save builds the one case's show (17 without --case) as a play would and
// writes it as the program's Save does, then ends: outside.sh opens it in
// the program itself.
// Without root or a network namespace the shows play without olad and only
// the processor figures are given.

#include "model/showactions.h"
#include "model/showmodule.h"
#include "oladsandbox.h"
#include "patch/faderstrip.h"
#include "patch/previewpicture.h"
#include "playback/mainplayback.h"
#include "playback/playback.h"
#include "services/sharedstate.h"
#include "shell/mainwindow.h"

#include "ornscroller.h"

#include "runtime/filelookup.h"
#include "runtime/timer.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using z5174d::sandbox::Listener;
using Clock = std::chrono::steady_clock;

double FadeSeconds = 3.0;

double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

std::set<pid_t> threadIds()
{
    std::set<pid_t> ids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &name : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.insert(static_cast<pid_t>(name.toInt()));
    return ids;
}

// The processor clock of one thread of this process, by its id.
clockid_t threadClock(pid_t tid)
{
    return static_cast<clockid_t>((~static_cast<clockid_t>(tid) << 3) | 6);
}

double seconds(clockid_t clock)
{
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Samples the process's processor time every 2 ms on a thread of its own:
// the whole process less the threads the benchmark adds (this one and the
// capture), and the GUI thread alone.
class CpuSampler
{
public:
    struct Sample
    {
        Clock::time_point when;
        double process = 0; // s, every thread but the excluded ones
        double gui = 0;     // s
    };

    void exclude(pid_t tid)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_excluded.push_back(threadClock(tid));
    }

    void start()
    {
        m_gui = threadClock(static_cast<pid_t>(::gettid()));
        m_run = true;
        m_thread = std::thread([this] {
            exclude(static_cast<pid_t>(::gettid()));
            while (m_run) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }

    void stop()
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
    }

    ~CpuSampler() { stop(); }

    void sample()
    {
        Sample s;
        s.when = Clock::now();
        std::lock_guard<std::mutex> guard(m_lock);
        s.process = seconds(CLOCK_PROCESS_CPUTIME_ID);
        for (clockid_t c : m_excluded)
            s.process -= seconds(c);
        s.gui = seconds(m_gui);
        m_samples.push_back(s);
    }

    // The sample values at a moment, taken between the samples around it.
    Sample at(Clock::time_point t)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_samples.empty())
            return {};
        auto after = std::lower_bound(m_samples.begin(), m_samples.end(), t,
                                      [](const Sample &s, Clock::time_point w) { return s.when < w; });
        if (after == m_samples.begin())
            return *after;
        if (after == m_samples.end())
            return m_samples.back();
        const Sample &a = *(after - 1), &b = *after;
        const double span = std::chrono::duration<double>(b.when - a.when).count();
        const double part = span > 0 ? std::chrono::duration<double>(t - a.when).count() / span : 0;
        Sample s;
        s.when = t;
        s.process = a.process + part * (b.process - a.process);
        s.gui = a.gui + part * (b.gui - a.gui);
        return s;
    }

private:
    std::mutex m_lock;
    std::vector<clockid_t> m_excluded;
    std::vector<Sample> m_samples;
    clockid_t m_gui = CLOCK_THREAD_CPUTIME_ID;
    std::atomic<bool> m_run{false};
    std::thread m_thread;
};

// One busy loop per processor, at normal priority, ended by process id.
class BusyLoops
{
public:
    void start()
    {
        const long n = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
        const pid_t parent = ::getpid();
        for (long i = 0; i < n; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
    }
    void stop()
    {
        for (pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        m_pids.clear();
    }
    size_t count() const { return m_pids.size(); }
    ~BusyLoops() { stop(); }

private:
    std::vector<pid_t> m_pids;
};

void patch(FaderStrip &strip, const QString &file, int count)
{
    showdeck::ShowFixtures().Add(QString::number(showdeck::ShowFixtures().Count()), file, 0,
                                 static_cast<int16_t>(count), static_cast<int16_t>(strip.channelCount() + 1));
    strip.PatchFixture(file, count);
}

// Step 1: every channel at 0, held; step 2: every channel to full in
// 00:03.0 (or --fade); step 3 holds full. A fader's Value runs the other way: 255 is
// level 0.
void buildShow(int channels)
{
    using namespace showdeck;
    while (ShowScenes().Count() > 0)
        ShowScenes().Remove(1);
    auto scene = ShowScenes().Add(QStringLiteral("1"), QStringLiteral("fade"));
    scene->Loops = 1;
    auto dark = scene->Steps()->Add(QStringLiteral("1"), QStringLiteral("00:00.0"), QStringLiteral("00:00.5"));
    const int tenths = int(std::lround(FadeSeconds * 10));
    const QString fade = QStringLiteral("00:%1.%2").arg(tenths / 10, 2, 10, QLatin1Char('0')).arg(tenths % 10);
    auto full = scene->Steps()->Add(QStringLiteral("2"), fade, QStringLiteral("00:00.0"));
    auto hold = scene->Steps()->Add(QStringLiteral("3"), QStringLiteral("00:00.0"), QStringLiteral("00:00.5"));
    for (int i = 0; i < channels; ++i) {
        const QString key = QString::number(i + 1);
        dark->SceneChannel()->Add(key, 255, true, 0, 255);
        full->SceneChannel()->Add(key, 0, true, 255, 255);
        hold->SceneChannel()->Add(key, 0, true, 0, 0);
    }
}

struct Case
{
    std::string key, name;
    int channels;
};

const Case Cases[] = {
    {"17", "17 dimmers", 17},
    {"512", "512 dimmers", 512},
    {"heads", "36 heads + dimmers, previews", 512},
};

// New, the case's fixtures patched and its show built.
void setUpCase(Main &main, const Case &c)
{
    FaderStrip *strip = FaderStrip::of(main);
    showdeck::resetShowModule();
    strip->clearStrip();
    if (c.key == "heads") {
        patch(*strip, QStringLiteral("Moving Head.dmx"), 36);
        patch(*strip, QStringLiteral("Dimmer.dmx"), c.channels - strip->channelCount());
    } else {
        patch(*strip, QStringLiteral("Dimmer.dmx"), c.channels);
    }
    strip->showStrip();
    QApplication::processEvents();
    buildShow(c.channels);
}

// Writes the case's show as the Save command does once its dialog has a
// name (the command itself would answer a failure with a modal message).
int saveCase(int argc, char **argv, const Case &c, const QString &path)
{
    ::setenv("Z5174D_OLA", "off", 1);
    if (::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    rt::setProgramFolder(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    auto main = std::make_unique<Main>();
    main->Form_Load();
    setUpCase(*main, c);
    // How many pictures overlap a neighbour's: there the stage shows the
    // lighter of them on every frame.
    const FaderStrip *strip = FaderStrip::of(*main);
    int pictures = 0, overlapping = 0;
    for (size_t i = 0; i < strip->Picture1.size(); ++i) {
        const QRect at = strip->Picture1[i]->geometry();
        if (at.isEmpty())
            continue;
        ++pictures;
        overlapping += std::any_of(strip->Picture1.begin(), strip->Picture1.end(), [&](const PreviewPicture *other) {
            return other != strip->Picture1[i] && other->geometry().intersects(at);
        });
    }
    QString error;
    const bool saved = showdeck::saveShow(path, shared().Modified, &error);
    if (saved)
        std::printf("%s: %s, fade %.1f s; %d pictures, %d of them overlap a neighbour's\n", qPrintable(path),
                    c.name.c_str(), FadeSeconds, pictures, overlapping);
    else
        std::printf("%s: the show was not saved: %s\n", qPrintable(path), qPrintable(error));
    main.reset();
    showdeck::resetShowModule();
    return saved ? 0 : 1;
}

struct Figures
{
    std::string name;
    double load = 0;
    std::optional<double> fadeOnWire; // s
    double framesPerSecond = 0;
    double longestGapMs = 0;
    int torn = 0;
    double cpu = 0;       // s per s, whole process
    double gui = 0;       // s per s, GUI thread
    double msPerTick = 0; // GUI thread, ms per tick of the fade
    int ticks = 0;
    qint64 interval = 0;
    double drawnPerSecond = 0; // frames the window drew during the fade step
};

// Plays scene 1 with the window's own timers until it stops; a picture
// half-way through the fade when `shot` is given.
struct Played
{
    Clock::time_point begin, fadeStart, end;
    int ticks = 0;
    qint64 interval = 0;
    double drawnPerSecond = 0;
};

// With SHOW_PERF_CTL naming perf's control fifo (perf record -D -1
// --control fifo:PATH), the profile takes the fade step alone.
void perfControl(bool enable)
{
    static const char *path = std::getenv("SHOW_PERF_CTL");
    static bool enabled = false;
    if (!path || !*path || enable == enabled)
        return;
    enabled = enable;
    if (FILE *ctl = std::fopen(path, "w")) {
        std::fprintf(ctl, "%s\n", enable ? "enable" : "disable");
        std::fclose(ctl);
    }
}

constexpr int PollMs = 50;

Played play(Main &main, const QString &shot = {})
{
    MainPlayback *pb = playbackOf(main);
    Played r;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    int shotsTaken = shot.isEmpty() ? 4 : 0;
    int64_t drawnAtFade = 0;
    std::vector<QPixmap> pictures; // saved once the play is over: writing them would hold up the ticks
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (r.ticks == 0 && showdeck::CurrentStep == 2) {
            r.fadeStart = Clock::now();
            r.ticks = pb->engine().FadeTicks;
            r.interval = pb->PlayTimer->interval();
            drawnAtFade = main.framePacer().framesDrawn();
            perfControl(true);
            // Without pictures to take, the next look comes after the fade:
            // the fade's figures then hold none of the poll's wake-ups.
            if (shotsTaken == 4)
                poll.start(int(r.ticks * r.interval) + 100);
        }
        if (r.ticks > 0 && showdeck::CurrentStep == 3) {
            perfControl(false);
            if (r.drawnPerSecond == 0) {
                const double span = std::chrono::duration<double>(Clock::now() - r.fadeStart).count();
                if (span > 0)
                    r.drawnPerSecond = double(main.framePacer().framesDrawn() - drawnAtFade) / span;
            }
            if (poll.interval() != PollMs)
                poll.start(PollMs);
        }
        if (shotsTaken < 4 && r.ticks > 0 &&
            Clock::now() - r.fadeStart >=
                std::chrono::milliseconds(std::lround(FadeSeconds * 1000 * (shotsTaken + 1) / 5))) {
            ++shotsTaken;
            pictures.push_back(main.screen()->grabWindow(main.winId()));
        }
        if (!shared().Playing)
            loop.quit();
    });
    // The poll runs on the program's own thread and counts in its processor
    // time: a few looks a second are enough to see the steps change.
    poll.start(PollMs);
    QApplication::processEvents();
    r.begin = Clock::now();
    pb->btnScene_Click(0, true);
    loop.exec();
    r.end = Clock::now();
    const QFileInfo base(shot);
    for (size_t i = 0; i < pictures.size(); ++i)
        pictures[i].save(base.dir().filePath(QStringLiteral("%1-%2.%3").arg(base.completeBaseName()).arg(i + 1).arg(base.suffix())));
    return r;
}

// The fade as the wire shows it, from the frames that arrived after `skip`.
void wireFigures(Figures &f, const std::vector<Listener::Frame> &frames, size_t skip, int channels,
                 const Played &played, std::optional<std::pair<Clock::time_point, Clock::time_point>> *span)
{
    auto all = [&](const Listener::Frame &fr, uint8_t level) {
        return fr.levels.size() >= size_t(channels) &&
               std::all_of(fr.levels.begin(), fr.levels.begin() + channels, [&](uint8_t v) { return v == level; });
    };
    // The fade leaves 0 only after step 1 has put every channel at 0 (a
    // patched fixture may start with channels up, a moving head's pan).
    size_t first = frames.size(), last = frames.size();
    bool dark = false;
    for (size_t i = skip; i < frames.size(); ++i) {
        if (frames[i].when < played.begin || frames[i].when > played.end)
            continue;
        if (!dark) {
            dark = all(frames[i], 0);
        } else if (first == frames.size()) {
            if (frames[i].levels.size() >= size_t(channels) && !all(frames[i], 0))
                first = i;
        } else if (all(frames[i], 255)) {
            last = i;
            break;
        }
    }
    if (first == frames.size() || last == frames.size())
        return;
    const auto from = frames[first].when, to = frames[last].when;
    const double length = std::chrono::duration<double>(to - from).count();
    f.fadeOnWire = length;
    f.framesPerSecond = length > 0 ? double(last - first) / length : 0;
    for (size_t i = first; i <= last; ++i) {
        if (i > first)
            f.longestGapMs = std::max(
                f.longestGapMs, std::chrono::duration<double, std::milli>(frames[i].when - frames[i - 1].when).count());
        const auto &lv = frames[i].levels;
        if (std::any_of(lv.begin(), lv.begin() + channels, [&](uint8_t v) { return v != lv[0]; }))
            ++f.torn;
    }
    *span = std::make_pair(from, to);
}

Figures runCase(Main &main, const std::string &name, int channels, Listener *listener, CpuSampler &sampler,
                const QString &shot)
{
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QApplication::processEvents();
    Figures f;
    f.name = name;
    f.load = loadAverage();
    const size_t skip = listener ? listener->frames().size() : 0;
    const Played r = play(main);
    f.ticks = r.ticks;
    f.interval = r.interval;
    f.drawnPerSecond = r.drawnPerSecond;
    std::optional<std::pair<Clock::time_point, Clock::time_point>> span;
    if (listener) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last frames on their way
        wireFigures(f, listener->frames(), skip, channels, r, &span);
    }
    // Processor time over the fade on the wire, or over the fade step on
    // the clock (its ticks times their interval) without olad.
    if (!span && r.ticks > 0)
        span = std::make_pair(r.fadeStart, r.fadeStart + std::chrono::milliseconds(r.ticks * r.interval));
    if (span) {
        const auto a = sampler.at(span->first), b = sampler.at(span->second);
        const double wall = std::chrono::duration<double>(span->second - span->first).count();
        if (wall > 0) {
            f.cpu = (b.process - a.process) / wall;
            f.gui = (b.gui - a.gui) / wall;
        }
        if (r.ticks > 0)
            f.msPerTick = 1e3 * (b.gui - a.gui) / r.ticks;
    }
    if (!shot.isEmpty()) {
        // Played once more for the picture: grabbing the window holds up the
        // GUI thread for tens of milliseconds, so this run is not reported.
        play(main, shot);
        std::printf("  pictures through a second play of the fade (not timed): %s, numbered 1 to 4\n", qPrintable(shot));
    }
    return f;
}

void printHeader()
{
    std::printf("%-44s %5s  %-16s %8s %9s %6s %8s %8s %8s %8s\n", "case", "load", "fade on the wire", "frames/s",
                "gap (ms)", "torn", "CPU s/s", "GUI s/s", "ms/tick", "drawn/s");
}

void printRow(const Figures &f)
{
    char wire[40] = "-";
    if (f.fadeOnWire)
        std::snprintf(wire, sizeof wire, "%.3f s %+5.1f %%", *f.fadeOnWire, 100.0 * (*f.fadeOnWire / FadeSeconds - 1));
    char fps[16] = "-", gap[16] = "-", torn[16] = "-";
    if (f.fadeOnWire) {
        std::snprintf(fps, sizeof fps, "%.1f", f.framesPerSecond);
        std::snprintf(gap, sizeof gap, "%.1f", f.longestGapMs);
        std::snprintf(torn, sizeof torn, "%d", f.torn);
    }
    std::printf("%-44s %5.1f  %-16s %8s %9s %6s %8.3f %8.3f %8.2f %8.1f\n", f.name.c_str(), f.load, wire, fps, gap,
                torn, f.cpu, f.gui, f.msPerTick, f.drawnPerSecond);
    std::fflush(stdout);
}

// The targets a row meets or misses, in words.
std::string verdict(const Figures &f, bool busy, int channels)
{
    std::string missed;
    auto miss = [&](const char *what) { missed += missed.empty() ? what : std::string(", ") + what; };
    if (f.fadeOnWire) {
        const double tolerance = busy ? 0.02 : 0.01;
        if (std::abs(*f.fadeOnWire / FadeSeconds - 1) > tolerance)
            miss(busy ? "fade not within 2 %" : "fade not within 1 %");
        if (!busy && (f.framesPerSecond < 43 || f.framesPerSecond > 45))
            miss("frames/s outside 43-45");
        if (!busy && f.longestGapMs > 30)
            miss("gap over 30 ms");
        if (f.torn > 0)
            miss("torn frames");
    }
    if (!busy) {
        const double limit = channels <= 17 ? 0.05 : 0.15;
        if (f.cpu > limit)
            miss(channels <= 17 ? "CPU over 0.05" : "CPU over 0.15");
    }
    return missed.empty() ? "ok" : "MISSED: " + missed;
}

} // namespace

int main(int argc, char **argv)
{
    bool quiet = true, busy = true;
    std::string only;
    QString shot, save;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quiet-only")
            busy = false;
        else if (a == "--busy-only")
            quiet = false;
        else if (a == "--case" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--shot" && i + 1 < argc)
            shot = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--save" && i + 1 < argc)
            save = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
        else if (a == "--fade" && i + 1 < argc && std::atof(argv[i + 1]) >= 0.1 && std::atof(argv[i + 1]) < 60)
            FadeSeconds = std::atof(argv[++i]);
        else {
            std::printf("usage: %s [--quiet-only | --busy-only] [--case 17|512|heads] [--fade seconds] "
                        "[--shot picture.png]\n"
                        "       %s --save show.shw [--case 17|512|heads] [--fade seconds]\n",
                        argv[0], argv[0]);
            return 2;
        }
    }
    const auto known = std::find_if(std::begin(Cases), std::end(Cases), [&](const Case &c) { return c.key == only; });
    if (!only.empty() && known == std::end(Cases)) {
        std::printf("no case %s: 17, 512 or heads\n", only.c_str());
        return 2;
    }
    if (!save.isEmpty())
        return saveCase(argc, argv, only.empty() ? Cases[0] : *known, save);

    const std::string isolation = z5174d::sandbox::isolateNetwork();
    ::unsetenv("Z5174D_LOG");
    ::unsetenv("Z5174D_OLA_UNIVERSE");
    ::unsetenv("Z5174D_OLA_PORT");
    ::setenv("Z5174D_OLA_LOG", "/dev/null", 1);
    if (::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    z5174d::sandbox::Olad olad;
    std::string why = isolation;
    const bool haveOlad = isolation.empty() && olad.start(&why) && olad.patchDummy(1, &why);
    if (!haveOlad) {
        std::printf("no olad of our own (%s): the shows play without it, processor figures only\n", why.c_str());
        if (!isolation.empty())
            ::setenv("Z5174D_OLA_PORT", "1", 1); // nothing may receive our frames
    }
    CpuSampler sampler;
    Listener listener;
    const auto before = threadIds();
    if (haveOlad && !listener.start(1)) {
        std::printf("cannot listen to universe 1\n");
        return 1;
    }
    for (pid_t tid : threadIds())
        if (!before.count(tid))
            sampler.exclude(tid);

    QApplication app(argc, argv);
    // The driver library and our fixture library lie beside the program.
    rt::setProgramFolder(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    std::printf("Platform %s, %ld processors\n", qPrintable(QGuiApplication::platformName()),
                ::sysconf(_SC_NPROCESSORS_ONLN));
    auto main = std::make_unique<Main>();
    main->Form_Load();
    main->show();
    sampler.start();

    Listener *wire = haveOlad ? &listener : nullptr;
    std::vector<std::pair<Figures, std::string>> rows;
    for (const bool withBusy : {false, true}) {
        if ((withBusy && !busy) || (!withBusy && !quiet))
            continue;
        BusyLoops loops;
        if (withBusy)
            loops.start();
        for (const Case &c : Cases) {
            if (!only.empty() && only != c.key)
                continue;
            setUpCase(*main, c);
            const std::string name =
                c.name + (withBusy ? ", " + std::to_string(loops.count()) + " busy loops" : ", quiet");
            const QString picture = !withBusy && (!only.empty() || c.key == "heads") ? shot : QString();
            Figures f = runCase(*main, name, c.channels, wire, sampler, picture);
            std::printf("  %s: %d ticks of %lld ms; %s\n", name.c_str(), f.ticks, static_cast<long long>(f.interval),
                        verdict(f, withBusy, c.channels).c_str());
            rows.emplace_back(f, verdict(f, withBusy, c.channels));
        }
        loops.stop();
    }
    std::printf("\nfade: first frame that leaves 0 to the first frame at full, against %.1f s; gap: longest between\n"
                "two frames in the fade; CPU: whole process (every thread but the capture), s per s of the fade;\n"
                "GUI: the GUI thread alone; ms/tick: the GUI thread's time per tick of the fade; drawn/s: frames\n"
                "the window drew a second of the fade step (about 22: every other DMX frame); load: 1-minute.\n",
                FadeSeconds);
    printHeader();
    for (const auto &[f, v] : rows)
        printRow(f);
    std::printf("\n");
    for (const auto &[f, v] : rows)
        std::printf("%-44s %s\n", f.name.c_str(), v.c_str());
    sampler.stop();
    main.reset();
    showdeck::resetShowModule();
    listener.stop();
    olad.stop();
    return 0;
}
