#include "fasttimer.h"

#include "runtime/library.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>

namespace {

const FastTimerBinding *g_binding = nullptr;

} // namespace

bool loadFastTimerLibrary(const QString &folder)
{
    // Kept for the whole run: timers may still be stopping at exit.
    static auto *library = new rt::RuntimeLibrary(QStringLiteral("FASTTime32.dll"), folder);
    static FastTimerBinding binding;
    if (!library->load())
        return false;
    FastTimerBinding b;
    b.start = library->function<int(void (*)(void *), void *, int, int)>("FastTimerStart");
    b.stop = library->function<void(int)>("FastTimerStop");
    b.minResolution = library->function<int()>("FastTimerMinResolution");
    b.maxResolution = library->function<int()>("FastTimerMaxResolution");
    if (!b.complete())
        return false;
    binding = b;
    g_binding = &binding;
    return true;
}

const FastTimerBinding *fastTimerBinding()
{
    return g_binding;
}

void setFastTimerBinding(const FastTimerBinding *binding)
{
    g_binding = binding;
}

// What the library's thread sees: the timer to post to, the generation of
// the running library timer and the count of ticks waiting.
struct TFastTimer::Channel
{
    TFastTimer *owner = nullptr;
    std::atomic<unsigned> generation{0};
    std::atomic<int> waiting{0};
    std::atomic<int> limit{1};
};

TFastTimer::TFastTimer(QObject *parent, const FastTimerBinding *binding)
    : QObject(parent)
    , m_binding(binding && binding->complete() ? binding : nullptr)
    , m_channel(std::make_unique<Channel>())
{
    m_channel->owner = this;
    if (m_binding) {
        m_minResolution = m_binding->minResolution();
        m_maxResolution = m_binding->maxResolution();
    }
}

TFastTimer::~TFastTimer()
{
    // The library timer ends before the channel it posts through goes.
    setEnabled(false);
}

int TFastTimer::tickBacklogLimit() const
{
    return m_interval > 0 ? std::max(1, 1000 / m_interval) : 1;
}

void TFastTimer::notify(void *context)
{
    auto *channel = static_cast<Channel *>(context);
    if (channel->waiting.fetch_add(1) >= channel->limit.load()) {
        channel->waiting.fetch_sub(1);
        return;
    }
    const unsigned generation = channel->generation.load();
    // The owner lives until its library timer has stopped, so it is valid
    // here; the posted call is dropped by Qt if it goes before delivery.
    TFastTimer *owner = channel->owner;
    QMetaObject::invokeMethod(owner, [owner, generation] { owner->deliver(generation); }, Qt::QueuedConnection);
}

void TFastTimer::deliver(unsigned generation)
{
    // Ticks of a stopped or restarted timer are dropped.
    if (generation != m_channel->generation.load())
        return;
    m_channel->waiting.fetch_sub(1);
    if (m_inHandler || !OnTimer)
        return;
    m_inHandler = true;
    try {
        OnTimer(this);
    } catch (const std::exception &e) {
        if (onError)
            onError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (onError)
            onError(QStringLiteral("Unknown error in the timer's handler."));
    }
    m_inHandler = false;
}

void TFastTimer::stopLibraryTimer()
{
    m_binding->stop(m_handle);
    // After the stop no notify runs: what waits is dropped.
    m_channel->generation.fetch_add(1);
    m_channel->waiting.store(0);
}

bool TFastTimer::setEnabled(bool value)
{
    if (!m_binding || value == m_enabled)
        return true;
    m_enabled = value;
    if (value && m_interval > 0 && m_resolution > 0 && OnTimer) {
        m_channel->limit.store(tickBacklogLimit());
        m_handle = m_binding->start(&TFastTimer::notify, m_channel.get(), m_resolution, m_interval);
        return m_handle != 0;
    }
    stopLibraryTimer();
    return true;
}

bool TFastTimer::restartWith(int *field, int value)
{
    if (value == *field)
        return true;
    if (!m_enabled) {
        *field = value;
        return true;
    }
    setEnabled(false);
    *field = value;
    return setEnabled(true);
}

bool TFastTimer::setInterval(int value)
{
    return restartWith(&m_interval, value);
}

bool TFastTimer::setResolution(int value)
{
    if (value < m_minResolution)
        value = m_minResolution;
    else if (value > m_maxResolution)
        value = m_maxResolution;
    return restartWith(&m_resolution, value);
}
