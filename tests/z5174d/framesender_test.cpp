#include "support.h"

#include "framesender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <mutex>

using namespace std::chrono_literals;
using z5174d::FrameSender;
using z5174d::Levels;

namespace {

// A link whose service can be taken away and brought back; it records every
// frame it accepts.
class FakeLink : public z5174d::Link
{
public:
    struct Shared
    {
        std::mutex lock;
        bool serviceUp = true;
        bool open = false;
        int opens = 0;
        int closes = 0;
        std::vector<Levels> frames;
        std::vector<std::chrono::steady_clock::time_point> times;
    };

    explicit FakeLink(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {}

    bool open() override
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (!m_shared->serviceUp)
            return false;
        m_shared->open = true;
        ++m_shared->opens;
        return true;
    }
    bool send(const Levels &levels) override
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (!m_shared->serviceUp || !m_shared->open)
            return false;
        m_shared->frames.push_back(levels);
        m_shared->times.push_back(std::chrono::steady_clock::now());
        return true;
    }
    void close() override
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->open = false;
        ++m_shared->closes;
    }
    std::string describe() const override { return "fake service"; }

private:
    std::shared_ptr<Shared> m_shared;
};

z5174d::SenderTiming fastTiming()
{
    z5174d::SenderTiming t;
    t.minInterval = 5ms;
    t.maxInterval = 100ms;
    t.retryInterval = 20ms;
    t.closeDelay = 10ms;
    return t;
}

class FrameSenderTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakeLink::Shared> service = std::make_shared<FakeLink::Shared>();
    std::mutex logLock;
    std::vector<std::string> logLines;
    std::unique_ptr<FrameSender> sender = std::make_unique<FrameSender>(
        [this](const std::string &line) {
            std::lock_guard<std::mutex> guard(logLock);
            logLines.push_back(line);
        },
        fastTiming());

    void attach() { sender->attach(std::make_unique<FakeLink>(service)); }

    size_t frameCount()
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return service->frames.size();
    }
    Levels lastFrame()
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return service->frames.empty() ? Levels{} : service->frames.back();
    }
    bool lastFrameIs(const Levels &want)
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return !service->frames.empty() && service->frames.back() == want;
    }
    int opens()
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return service->opens;
    }
    int closes()
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return service->closes;
    }
    int logCount(const std::string &part)
    {
        std::lock_guard<std::mutex> guard(logLock);
        int n = 0;
        for (const auto &line : logLines)
            n += line.find(part) != std::string::npos;
        return n;
    }
    void setService(bool up)
    {
        std::lock_guard<std::mutex> guard(service->lock);
        service->serviceUp = up;
    }
};

TEST_F(FrameSenderTest, KeepsLevelsWithoutLinkAndNeverStartsAThread)
{
    const int before = z5174dtest::settledThreadCount();
    sender->set(0, 10);
    sender->set(511, 20);
    sender->set(-1, 30);
    sender->set(512, 40);
    sender->start();
    EXPECT_EQ(z5174dtest::threadCount(), before);
    const Levels levels = sender->levels();
    EXPECT_EQ(levels[0], 10);
    EXPECT_EQ(levels[511], 20);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 0), 510);
}

TEST_F(FrameSenderTest, NothingIsSentBeforeStartThenCurrentLevelsAtOnce)
{
    attach();
    sender->set(2, 255);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(frameCount(), 0u);
    EXPECT_EQ(opens(), 0);

    sender->start();
    Levels want{};
    want[2] = 255;
    EXPECT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    EXPECT_EQ(lastFrame(), want);
    EXPECT_EQ(logCount("connected to fake service"), 1);
}

TEST_F(FrameSenderTest, CoalescesChangesAndEndsOnTheLatestLevels)
{
    attach();
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));

    // A playback that changes every channel far faster than frames go out.
    const auto begin = std::chrono::steady_clock::now();
    int changes = 0;
    Levels want{};
    while (std::chrono::steady_clock::now() - begin < 200ms) {
        for (int ch = 0; ch < z5174d::kChannels; ++ch) {
            want[static_cast<size_t>(ch)] = static_cast<uint8_t>(changes + ch);
            sender->set(ch, want[static_cast<size_t>(ch)]);
        }
        ++changes;
        std::this_thread::sleep_for(200us);
    }
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    const size_t frames = frameCount();
    // At most one frame per interval (plus the first and the last), however
    // many changes came in.
    const auto allowed = static_cast<size_t>(elapsed / 5ms) + 3;
    EXPECT_LE(frames, allowed) << changes << " changes";
    EXPECT_LT(frames, static_cast<size_t>(changes));
    EXPECT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(want); }, 1s));
}

TEST_F(FrameSenderTest, ResendsUnchangedLevelsAsAKeepAlive)
{
    attach();
    sender->set(0, 1);
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    const size_t first = frameCount();
    std::this_thread::sleep_for(450ms);
    // About one frame per 100 ms, nothing like one per 5 ms.
    const size_t more = frameCount() - first;
    EXPECT_GE(more, 2u);
    EXPECT_LE(more, 8u);
}

TEST_F(FrameSenderTest, ReportsAMissingServiceOnceAndConnectsWhenItComes)
{
    setService(false);
    attach();
    sender->set(5, 55);
    sender->start();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(frameCount(), 0u);
    EXPECT_EQ(logCount("fake service not reachable"), 1);

    setService(true);
    Levels want{};
    want[5] = 55;
    EXPECT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(want); }, 2s));
    EXPECT_EQ(sender->stats().connects, 1u);
}

TEST_F(FrameSenderTest, ReconnectsAfterLossAndResendsCurrentLevels)
{
    attach();
    sender->set(0, 100);
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));

    setService(false);
    sender->set(1, 200); // the change that finds the service gone
    ASSERT_TRUE(z5174dtest::eventually([&] { return sender->stats().losses == 1; }, 2s));
    EXPECT_FALSE(sender->connected());
    EXPECT_EQ(logCount("lost fake service"), 1);
    sender->set(2, 250); // made while nothing listens
    std::this_thread::sleep_for(60ms);

    const size_t before = frameCount();
    setService(true);
    Levels want{};
    want[0] = 100;
    want[1] = 200;
    want[2] = 250;
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > before; }, 2s));
    {
        std::lock_guard<std::mutex> guard(service->lock);
        EXPECT_EQ(service->frames[before], want) << "first frame after reconnecting";
    }
    EXPECT_EQ(sender->stats().connects, 2u);
    EXPECT_EQ(logCount("connected to fake service"), 2);
}

TEST_F(FrameSenderTest, StopSendsTheLastLevelsDisconnectsAndStaysQuiet)
{
    attach();
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    sender->set(9, 99);
    sender->stop();
    Levels want{};
    want[9] = 99;
    ASSERT_TRUE(z5174dtest::eventually([&] { return closes() == 1; }, 2s));
    EXPECT_TRUE(lastFrameIs(want));
    const size_t frames = frameCount();
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(frameCount(), frames);
    EXPECT_EQ(opens(), 1);

    // A later start connects again.
    sender->start();
    EXPECT_TRUE(z5174dtest::eventually([&] { return opens() == 2 && frameCount() > frames; }, 2s));
}

TEST_F(FrameSenderTest, EndsItsThreadPromptlyWhateverItIsDoing)
{
    const int before = z5174dtest::settledThreadCount();
    setService(false);
    attach();
    sender->start();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(z5174dtest::threadCount(), before + 1);
    const auto begin = std::chrono::steady_clock::now();
    sender.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    // The kernel lists an ended thread for a moment after the join.
    EXPECT_TRUE(z5174dtest::eventually([&] { return z5174dtest::threadCount() == before; }, 1s));
}

} // namespace

namespace {

TEST_F(FrameSenderTest, AStartRightAfterAStopKeepsTheConnection)
{
    z5174d::SenderTiming slowClose = fastTiming();
    slowClose.closeDelay = 500ms;
    sender = std::make_unique<FrameSender>(nullptr, slowClose);
    attach();
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    sender->stop();
    std::this_thread::sleep_for(50ms);
    sender->start();
    sender->set(1, 11);
    Levels want{};
    want[1] = 11;
    EXPECT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(want); }, 2s));
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(closes(), 0);
}

} // namespace
