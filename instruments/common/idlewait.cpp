#include "idlewait.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <algorithm>
#include <thread>

void sleepUntilEvent()
{
    sleepUntilEvent(kIdleBound);
}

void sleepUntilEvent(std::optional<std::chrono::milliseconds> bound)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        std::this_thread::sleep_for(bound.value_or(kIdleBound));
        return;
    }
    // The wake-up timer bounds the wait; any event that comes first (input,
    // a timer of the window, a posted call) ends it as well.
    QTimer wake;
    if (bound) {
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        wake.start(std::max(*bound, std::chrono::milliseconds{0}));
    }
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
}
