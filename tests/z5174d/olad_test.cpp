// The driver against a real olad of our own: only the dummy plugin, no web
// server, in this process's private network namespace.

#include "support.h"

#include "oladsandbox.h"

#include "model/showmodule.h"
#include "playback/playback.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using namespace z5174dtest;
using z5174d::sandbox::Listener;
using z5174d::sandbox::Olad;

namespace {

class OladTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!isolationProblem().empty())
            GTEST_SKIP() << "olad tests need a private network namespace: " << isolationProblem();
        if (::geteuid() != 0)
            GTEST_SKIP() << "olad tests need root to run olad as the olad user";
        if (!::getpwnam("olad") || ::access("/usr/bin/olad", X_OK) != 0)
            GTEST_SKIP() << "olad tests need the ola package (olad and its olad user)";
        std::string why;
        ASSERT_TRUE(olad.start(&why)) << why;
    }

    void startPatched(Olad &daemon, unsigned universe)
    {
        std::string why;
        ASSERT_TRUE(daemon.pid() > 0 || daemon.start(&why)) << why;
        ASSERT_TRUE(daemon.patchDummy(universe, &why)) << why << "\n" << daemon.log();
    }

    // olad patched, the driver through the program's start-up, one level
    // seen in the universe.
    void runningWith(Driver &driver, int channel, uint8_t level)
    {
        startPatched(olad, 1);
        ASSERT_TRUE(driver.loaded()) << driver.error().toStdString();
        driver.startUp();
        driver.setData(channel, level);
        ASSERT_TRUE(olad.waitForLevels(1, universeWith({{channel, level}}), 5s)) << readText(outputLog.path());
    }

    // The same, and a listener to universe 1.
    void listeningWith(Driver &driver, Listener &listener)
    {
        runningWith(driver, 1, 0);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(listener.start(1));
        std::this_thread::sleep_for(100ms);
    }

    static std::vector<uint8_t> universeWith(std::initializer_list<std::pair<int, uint8_t>> levels)
    {
        std::vector<uint8_t> all(512, 0);
        for (const auto &[channel, level] : levels)
            all[static_cast<size_t>(channel - 1)] = level;
        return all;
    }

    Olad olad;
    TempPath outputLog{"z5174d-output"};
    ScopedEnv outputEnv{"Z5174D_OLA_LOG", outputLog.path()};
};

TEST_F(OladTest, StartUpAndSetDataReachTheUniverse)
{
    startPatched(olad, 1);
    Driver driver;
    ASSERT_TRUE(driver.loaded()) << driver.error().toStdString();
    driver.startUp();
    driver.setData(1, 255);
    driver.setData(2, 128);
    driver.setData(3, 300);
    driver.setData(512, 7);
    driver.setData(513, 9);
    std::vector<uint8_t> last;
    EXPECT_TRUE(olad.waitForLevels(1, universeWith({{1, 255}, {2, 128}, {3, 255}, {512, 7}}), 5s, &last))
        << "got " << last.size() << " levels\n"
        << readText(outputLog.path());

    // The last change before StopDevice still goes out.
    driver.setData(2, 64);
    driver.stopDevice();
    EXPECT_TRUE(olad.waitForLevels(1, universeWith({{1, 255}, {2, 64}, {3, 255}, {512, 7}}), 5s, &last))
        << "got " << last.size() << " levels, channel 2 at " << (last.size() > 1 ? int(last[1]) : -1);
    EXPECT_TRUE(
        eventually([&] { return readText(outputLog.path()).find("stopped; disconnected") != std::string::npos; }, 3s))
        << readText(outputLog.path());
}

TEST_F(OladTest, TheUniverseComesFromTheEnvironment)
{
    ScopedEnv universe("Z5174D_OLA_UNIVERSE", "5");
    startPatched(olad, 5);
    Driver driver;
    ASSERT_TRUE(driver.loaded());
    driver.startUp();
    driver.setData(10, 42);
    EXPECT_TRUE(olad.waitForLevels(5, universeWith({{10, 42}}), 5s));
    EXPECT_NE(readText(outputLog.path()).find("connected to olad on 127.0.0.1:9010 (universe 5)"), std::string::npos);
    driver.stopDevice();
}

TEST_F(OladTest, ReconnectsToANewOladAndResendsTheCurrentLevels)
{
    Driver driver;
    runningWith(driver, 1, 11);
    if (HasFatalFailure())
        return;

    // olad goes away while a playback keeps changing levels.
    std::atomic<bool> playing = true;
    std::thread playback([&] {
        int step = 0;
        while (playing) {
            driver.setData(2, step++ % 256);
            std::this_thread::sleep_for(10ms);
        }
    });
    std::this_thread::sleep_for(200ms);
    olad.stop();
    const bool noticed =
        eventually([&] { return readText(outputLog.path()).find("lost olad") != std::string::npos; }, 5s);
    playing = false;
    playback.join();
    ASSERT_TRUE(noticed) << readText(outputLog.path());

    // Changes made while no olad runs are not lost.
    driver.setData(2, 0);
    driver.setData(3, 33);
    Olad second;
    startPatched(second, 1);
    std::vector<uint8_t> last;
    EXPECT_TRUE(second.waitForLevels(1, universeWith({{1, 11}, {3, 33}}), 5s, &last)) << readText(outputLog.path());
    const std::string log = readText(outputLog.path());
    size_t connects = 0;
    for (size_t at = log.find("connected to olad"); at != std::string::npos; at = log.find("connected to olad", at + 1))
        ++connects;
    EXPECT_EQ(connects, 2u) << log;
    driver.stopDevice();
}

TEST_F(OladTest, AFrozenOladNeverHoldsUpTheProgram)
{
    Driver driver;
    runningWith(driver, 1, 1);
    if (HasFatalFailure())
        return;

    // olad stops reading but keeps its connections open.
    ASSERT_EQ(::kill(olad.pid(), SIGSTOP), 0);
    const auto begin = std::chrono::steady_clock::now();
    for (int step = 0; step < 300; ++step) {
        for (int ch = 1; ch <= 512; ++ch)
            driver.setData(ch, (step + ch) % 256);
        std::this_thread::sleep_for(5ms);
    }
    driver.stopDevice();
    driver.unload();
    const auto took = std::chrono::steady_clock::now() - begin;
    ::kill(olad.pid(), SIGCONT);
    // 300 steps of 5 ms: the calls and the unload never waited on olad.
    EXPECT_LT(took, 10s);
}

TEST_F(OladTest, EveryFrameOnTheWireIsAWholeStep)
{
    Driver driver;
    Listener listener;
    listeningWith(driver, listener);
    if (HasFatalFailure())
        return;

    // Steps that jump 17 and then 512 channels; every channel of step n
    // carries n, so a frame shows whether it holds one whole step.
    auto stepLevels = [](int n, int width) {
        std::vector<uint8_t> levels(512, 0);
        for (int ch = 0; ch < width; ++ch)
            levels[static_cast<size_t>(ch)] = static_cast<uint8_t>((n + ch) % 256);
        return levels;
    };
    // The driver waits 1 ms of stillness: a writer held up longer than that
    // in the middle of a step (a busy machine) can split it, and only such a
    // step may be. Before, most jumps were split; one clean run in three
    // shows they no longer are.
    std::vector<std::vector<uint8_t>> completed{std::vector<uint8_t>(512, 0)};
    int n = 0;
    int torn = 0;
    int heldUpSteps = 0;
    size_t seen = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const size_t skip = listener.frames().size();
        std::vector<std::vector<uint8_t>> states{completed.back()};
        std::vector<bool> heldUp{false}; // the step's writes took longer than the stillness
        for (int width : {17, 512})
            for (int jump = 0; jump < 40; ++jump) {
                const auto levels = stepLevels(++n, width);
                const auto began = std::chrono::steady_clock::now();
                for (int ch = 0; ch < 512; ++ch)
                    if (levels[static_cast<size_t>(ch)] != states.back()[static_cast<size_t>(ch)])
                        driver.setData(ch + 1, levels[static_cast<size_t>(ch)]);
                heldUp.push_back(std::chrono::steady_clock::now() - began > 1ms);
                states.push_back(levels);
                std::this_thread::sleep_for(jump % 2 ? 7ms : 40ms);
            }
        ASSERT_TRUE(olad.waitForLevels(1, states.back(), 5s));
        std::this_thread::sleep_for(100ms);
        // A frame between two states, each channel at the one or the other,
        // is allowed where the writer was held up in the middle of the step.
        auto splitOfAHeldUpStep = [&](const std::vector<uint8_t> &frame) {
            for (size_t k = 1; k < states.size(); ++k) {
                if (!heldUp[k] || frame.size() < 512)
                    continue;
                bool between = true;
                for (size_t ch = 0; ch < 512 && between; ++ch)
                    between = frame[ch] == states[k - 1][ch] || frame[ch] == states[k][ch];
                if (between)
                    return true;
            }
            return false;
        };
        const auto frames = listener.frames();
        torn = 0;
        for (size_t f = skip; f < frames.size(); ++f)
            torn += std::find(states.begin(), states.end(), frames[f].levels) == states.end() &&
                    !splitOfAHeldUpStep(frames[f].levels);
        heldUpSteps = int(std::count(heldUp.begin(), heldUp.end(), true));
        seen = frames.size() - skip;
        completed = std::move(states);
        if (torn == 0)
            break;
    }
    listener.stop();
    EXPECT_EQ(torn, 0) << "of " << seen << " frames; " << heldUpSteps << " steps held up";
    driver.stopDevice();
}

// The playback engine over a fader strip whose every write goes out through
// the driver as the window's fader event sends it (level 255 - value).
class DriverStrip : public showdeck::playback::WindowlessHost
{
public:
    DriverStrip(Driver &driver, int faders)
        : m_driver(driver)
        , m_values(static_cast<size_t>(faders), 0)
    {
        m_clock.start();
    }
    int faderCount() const override { return static_cast<int>(m_values.size()); }
    int16_t faderValue(int index) const override { return m_values.at(static_cast<size_t>(index)); }
    void setFaderValue(int index, int16_t value) override
    {
        const auto v = static_cast<int16_t>(std::clamp<int>(value, 0, 255));
        m_values.at(static_cast<size_t>(index)) = v;
        m_driver.setData(index + 1, 255 - v);
    }
    int16_t speedValue() const override { return 10; }
    int64_t nowMs() const override { return m_clock.elapsed(); }
    void commitFrame() override { m_driver.commitFrame(); }
    void markFrame() override { m_driver.markFrame(); }

private:
    Driver &m_driver;
    std::vector<int16_t> m_values;
    QElapsedTimer m_clock;
};

// A strip of faders on the driver with the playback engine over it, every
// fader at the bottom (level 0).
struct StripPlayer
{
    StripPlayer(Driver &driver, int faders)
        : strip(driver, faders)
        , engine(strip, playTimer, waitTimer, timeTimer, playing)
    {
        strip.onScenePressed = [this](int index) { engine.btnScene_Click(static_cast<int16_t>(index), 1); };
        for (int i = 0; i < faders; ++i)
            strip.setFaderValue(i, 255);
    }
    // Lets the window's timers run for ms, then stops the show.
    void runFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        engine.btnStop_Click(1);
    }

    DriverStrip strip;
    rt::Timer playTimer, waitTimer, timeTimer;
    bool playing = false;
    showdeck::playback::Playback engine;
};

QCoreApplication &eventLoopApp()
{
    static int argc = 1;
    static char name[] = "z5174d_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

// The driver after the program's start-up, a listener to universe 1, and
// an empty show in memory for the playback engine to play.
class OladPlaybackTest : public OladTest
{
protected:
    void SetUp() override
    {
        OladTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        eventLoopApp();
        driver = std::make_unique<Driver>();
        listener = std::make_unique<Listener>();
        listeningWith(*driver, *listener);
        showdeck::resetShowModule();
    }
    void TearDown() override
    {
        if (listener)
            listener->stop();
        if (driver)
            driver->stopDevice();
        showdeck::resetShowModule();
        OladTest::TearDown();
    }

    // The show's one scene, played once.
    static showdeck::ScenePtr oneScene(const QString &name)
    {
        auto scene = showdeck::ShowScenes().Add(QStringLiteral("1"), name);
        scene->Loops = 1;
        return scene;
    }

    std::unique_ptr<Driver> driver;
    std::unique_ptr<Listener> listener;
};

TEST_F(OladPlaybackTest, APlayedFadeArrivesOnTheWireAtItsFadeTime)
{
    using namespace showdeck;
    constexpr int kFaders = 17;
    constexpr double kFadeMs = 1500;
    constexpr double kFrameMs = 1000.0 / 44;

    // Every fader from the bottom to its own level in 00:01.5, one of them
    // by a single unit.
    std::vector<uint8_t> target(512, 0);
    auto scene = oneScene(QStringLiteral("fade"));
    auto step = scene->Steps()->Add(QStringLiteral("1"), QStringLiteral("00:01.5"), QStringLiteral("00:00.0"));
    auto after = scene->Steps()->Add(QStringLiteral("2"), QStringLiteral("00:00.0"), QStringLiteral("01:00.0"));
    for (int i = 0; i < kFaders; ++i) {
        const auto value = static_cast<int16_t>(i == 0 ? 0 : (i == 1 ? 254 : 255 - 14 * i));
        step->SceneChannel()->Add(QString::number(i + 1), value, true, static_cast<int16_t>(255 - value), 255);
        after->SceneChannel()->Add(QString::number(i + 1), value, false, 0, value);
        target[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - value);
    }

    // On a busy machine a timer can run late; a fade that runs late once in
    // three tries is the machine's, a wrong fade time is wrong every time.
    std::string why;
    for (int attempt = 0; attempt < 3; ++attempt) {
        StripPlayer player(*driver, kFaders);
        ASSERT_TRUE(olad.waitForLevels(1, std::vector<uint8_t>(512, 0), 5s));
        std::this_thread::sleep_for(100ms);
        const size_t skip = listener->frames().size();

        player.engine.btnScene_Click(0, 1);
        const auto start = Listener::Clock::now();
        player.runFor(3000);

        const auto frames = listener->frames();
        why.clear();
        for (int c = 0; c < kFaders; ++c) {
            double arrived = -1;
            for (size_t f = skip; f < frames.size() && arrived < 0; ++f)
                if (frames[f].levels.size() > size_t(c) && frames[f].levels[size_t(c)] == target[size_t(c)])
                    arrived = std::chrono::duration<double, std::milli>(frames[f].when - start).count();
            if (std::abs(arrived - kFadeMs) > 0.02 * kFadeMs + kFrameMs)
                why += "channel " + std::to_string(c + 1) + " arrived after " + std::to_string(arrived) + " ms\n";
        }
        if (why.empty())
            break;
    }
    EXPECT_EQ(why, "");
}

} // namespace

TEST_F(OladPlaybackTest, AFadesLastLevelsReachTheWireBeforeTheJumpAfterIt)
{
    // A fade to full followed at once by a step at 0: the wire shows full
    // before it shows 0, in a frame of its own.
    using namespace showdeck;
    constexpr int kFaders = 17;

    auto scene = oneScene(QStringLiteral("fade"));
    auto steps = scene->Steps();
    auto up = steps->Add(QStringLiteral("1"), QStringLiteral("00:00.5"), QStringLiteral("00:00.0"));
    auto dark = steps->Add(QStringLiteral("2"), QStringLiteral("00:00.0"), QStringLiteral("00:00.0"));
    auto rest = steps->Add(QStringLiteral("3"), QStringLiteral("00:00.0"), QStringLiteral("01:00.0"));
    for (int i = 0; i < kFaders; ++i) {
        const QString n = QString::number(i + 1);
        up->SceneChannel()->Add(n, 0, true, 255, 255);        // fader value 0: level 255
        dark->SceneChannel()->Add(n, 255, true, 255, 0);      // back to level 0 at once
        rest->SceneChannel()->Add(n, 255, false, 0, 255);
    }
    std::vector<uint8_t> full(512, 0);
    std::fill(full.begin(), full.begin() + kFaders, 255);

    StripPlayer player(*driver, kFaders);
    ASSERT_TRUE(olad.waitForLevels(1, std::vector<uint8_t>(512, 0), 5s));
    const size_t skip = listener->frames().size();
    player.engine.btnScene_Click(0, 1);
    player.runFor(1200);

    const auto frames = listener->frames();
    size_t fullAt = frames.size();
    for (size_t f = skip; f < frames.size() && fullAt == frames.size(); ++f)
        if (frames[f].levels.size() >= full.size() && std::equal(full.begin(), full.end(), frames[f].levels.begin()))
            fullAt = f;
    ASSERT_LT(fullAt, frames.size()) << "the fade's targets never reached the wire";
    // And the jump to 0 came after it.
    bool darkAfter = false;
    for (size_t f = fullAt + 1; f < frames.size() && !darkAfter; ++f)
        darkAfter = frames[f].levels.size() > 0 && frames[f].levels[0] == 0;
    EXPECT_TRUE(darkAfter);
}

TEST_F(OladPlaybackTest, AResumePutsThePausedLevelsOnTheWireInOneFrame)
{
    // Paused in a long wait, every fader gets another writer's level; Play
    // puts the paused levels back, and no frame carries some of each.
    using namespace showdeck;
    constexpr int kFaders = 17;

    auto scene = oneScene(QStringLiteral("hold"));
    auto hold = scene->Steps()->Add(QStringLiteral("1"), QStringLiteral("00:00.0"), QStringLiteral("01:00.0"));
    std::vector<uint8_t> paused(512, 0);
    std::vector<uint8_t> other(512, 0);
    for (int i = 0; i < kFaders; ++i) {
        const auto value = static_cast<int16_t>(10 + 13 * i);
        hold->SceneChannel()->Add(QString::number(i + 1), value, false, value, value);
        paused[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - value);
        other[static_cast<size_t>(i)] = static_cast<uint8_t>(7 * i);
    }
    const auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };

    StripPlayer player(*driver, kFaders);
    player.engine.btnScene_Click(0, 1);
    ASSERT_TRUE(olad.waitForLevels(1, paused, 5s));
    wait(200);
    player.engine.btnPauze_Click(1);
    ASSERT_TRUE(Paused);
    for (int i = 0; i < kFaders; ++i)
        player.strip.setFaderValue(i, static_cast<int16_t>(255 - other[static_cast<size_t>(i)]));
    ASSERT_TRUE(olad.waitForLevels(1, other, 5s));
    wait(200);
    const size_t skip = listener->frames().size();

    player.engine.btnPlay_Click(1);
    EXPECT_TRUE(olad.waitForLevels(1, paused, 2s)) << "the paused levels never came back";
    wait(200);
    const auto frames = listener->frames();
    int torn = 0;
    for (size_t f = skip; f < frames.size(); ++f)
        torn += frames[f].levels != paused && frames[f].levels != other;
    EXPECT_EQ(torn, 0) << "of " << frames.size() - skip << " frames";
    player.engine.btnStop_Click(1);
}
