#include "fasttime32.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Timer
{
    FastTimerNotify notify = nullptr;
    void *context = nullptr;
    std::chrono::milliseconds interval{1};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;

    void run()
    {
        const Clock::time_point start = Clock::now();
        long long k = 1;
        std::unique_lock lock(mutex);
        for (;;) {
            const Clock::time_point deadline = start + k * interval;
            if (wake.wait_until(lock, deadline, [this] { return stopping; }))
                return;
            lock.unlock();
            notify(context);
            lock.lock();
            if (stopping)
                return;
            ++k;
            // A deadline already more than an interval behind is skipped.
            const Clock::time_point now = Clock::now();
            while (now - (start + k * interval) > interval)
                ++k;
        }
    }
};

std::mutex g_tableMutex;
// Never destroyed: timers still running at exit must not be torn down.
auto &g_timers = *new std::map<int, std::shared_ptr<Timer>>;
int g_lastHandle = 0;

} // namespace

extern "C" {

int FastTimerStart(FastTimerNotify notify, void *context, int resolution, int interval)
{
    (void)resolution;
    if (!notify || interval < 1)
        return 0;
    auto timer = std::make_shared<Timer>();
    timer->notify = notify;
    timer->context = context;
    timer->interval = std::chrono::milliseconds(interval);
    std::lock_guard guard(g_tableMutex);
    if (g_lastHandle == 0x7fffffff)
        return 0; // handles are never reused
    try {
        // The thread keeps its timer alive, also when stopped from its notify.
        timer->thread = std::thread([timer] { timer->run(); });
    } catch (...) {
        return 0;
    }
    const int handle = ++g_lastHandle;
    g_timers.emplace(handle, std::move(timer));
    return handle;
}

void FastTimerStop(int handle)
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard guard(g_tableMutex);
        auto it = g_timers.find(handle);
        if (it == g_timers.end())
            return;
        timer = std::move(it->second);
        g_timers.erase(it);
    }
    {
        std::lock_guard lock(timer->mutex);
        timer->stopping = true;
    }
    timer->wake.notify_all();
    if (timer->thread.get_id() == std::this_thread::get_id()) {
        // Stopped from its own notify: the thread ends when that returns.
        timer->thread.detach();
        return;
    }
    timer->thread.join();
}

int FastTimerMinResolution(void)
{
    return 1;
}

int FastTimerMaxResolution(void)
{
    return 1000;
}

} // extern "C"
