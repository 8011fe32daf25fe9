#include "idlewait.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <thread>

void sleepUntilEvent()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        std::this_thread::sleep_for(kIdleBound);
        return;
    }
    // The wake-up timer bounds the wait; any event that comes first (input,
    // a timer of the window, a posted call) ends it as well.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(kIdleBound);
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
}
