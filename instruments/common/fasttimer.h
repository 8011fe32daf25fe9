#pragma once

// TFastTimer: the fine sample clock of the recorder and the wave sequence
// window's countdown. The timing comes from the timer library (or a test
// fake) through a binding of its four functions; the library's thread only
// posts a tick, and OnTimer always runs on the user-interface thread.

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// The timer library's four functions.
struct FastTimerBinding
{
    int (*start)(void (*notify)(void *), void *context, int resolution, int interval) = nullptr;
    void (*stop)(int handle) = nullptr;
    int (*minResolution)() = nullptr;
    int (*maxResolution)() = nullptr;

    bool complete() const { return start && stop && minResolution && maxResolution; }
};

// Loads "FASTTime32.dll" (libFASTTime32.so) from folder (empty: the program's
// folder) and binds its functions for every TFastTimer made afterwards.
// False when the library or one of its functions is missing: the caller shows
// fastTimerLoadFailureText() once and the timers stay inert.
bool loadFastTimerLibrary(const QString &folder = {});
// The process-wide binding, null when none is loaded.
const FastTimerBinding *fastTimerBinding();
// Replaces the process-wide binding (tests); null unbinds.
void setFastTimerBinding(const FastTimerBinding *binding);

inline const char *fastTimerLoadFailureText()
{
    return "FASTTime32.DLL failed to load. This application may not execute correctly.";
}
inline const char *fastTimerLoadFailureCaption() { return "DLL ERROR"; }
inline const char *fastTimerStartFailureText() { return "No FastTimers available."; }

class TFastTimer : public QObject
{
    Q_OBJECT

public:
    // binding: the library's functions; null leaves the timer inert.
    explicit TFastTimer(QObject *parent = nullptr, const FastTimerBinding *binding = fastTimerBinding());
    ~TFastTimer() override;

    bool Enabled() const { return m_enabled; }
    int Interval() const { return m_interval; }
    int Resolution() const { return m_resolution; }
    int MinResolution() const { return m_minResolution; }
    int MaxResolution() const { return m_maxResolution; }
    int TimerHandle() const { return m_handle; }

    // Each write returns false only when a timer was due but the library
    // started none: the writer shows fastTimerStartFailureText(). Enabled
    // then still reads true.
    bool setEnabled(bool value);
    bool setInterval(int value);
    bool setResolution(int value);

    // Called at every tick. A handler that throws has its message shown
    // through onError; the next tick comes as usual.
    std::function<void(TFastTimer *)> OnTimer;
    std::function<void(const QString &)> onError;

    // At most this many ticks wait for the user-interface thread: about a
    // second's worth, at least one.
    int tickBacklogLimit() const;

private:
    struct Channel;
    static void notify(void *context);
    void deliver(unsigned generation);
    void stopLibraryTimer();
    bool restartWith(int *field, int value);

    const FastTimerBinding *m_binding = nullptr;
    bool m_enabled = false;
    int m_interval = 1000;
    int m_handle = 0;
    int m_resolution = 10;
    int m_minResolution = 0;
    int m_maxResolution = 0;
    bool m_inHandler = false;
    std::unique_ptr<Channel> m_channel;
};
