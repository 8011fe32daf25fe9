#pragma once

// The recorder's windows beside the scope window, as the program makes them,
// for tests that drive the recorder in process.

#include "recorder/recorderwindows.h"

#include "common/fasttimer.h"
#include "instruments/scope/windowrig.h"
#include "scope/globals.h"

#include <functional>
#include <memory>

namespace testsupport {

// The recorder's dialogs go to the scope's scripted ones; a test can look at
// the screen while a message stands over it.
class WatchedDialogs : public ScopeDialogs
{
public:
    explicit WatchedDialogs(ScopeDialogs &to)
        : m_to(to)
    {}
    std::function<void(const QString &caption)> onMessage;

    void message(const QString &text, const QString &caption, Kind kind, QPoint at) override
    {
        if (onMessage)
            onMessage(caption);
        m_to.message(text, caption, kind, at);
    }
    bool question(const QString &text, const QString &caption, QPoint at) override
    {
        return m_to.question(text, caption, at);
    }
    bool confirm(const QString &text, const QString &caption, QPoint at) override
    {
        return m_to.confirm(text, caption, at);
    }
    Answer yesNoCancel(const QString &text, const QString &caption, QPoint at) override
    {
        return m_to.yesNoCancel(text, caption, at);
    }
    void noHardware() override { m_to.noHardware(); }
    QString saveFile(const FileQuestion &q) override { return m_to.saveFile(q); }
    QString openFile(const FileQuestion &q) override { return m_to.openFile(q); }

private:
    ScopeDialogs &m_to;
};

// The scope window, then the recorder's windows. The timer library is left
// out: tests run the ticks themselves.
struct RecorderRig
{
    // ini: the scope's settings file at the start (else none, or the
    // hardware's with a port).
    explicit RecorderRig(bool withPort = false, const QByteArray &ini = {})
        : scope(withPort, !ini.isEmpty() ? ini : withPort ? testsupport::hardwareIni() : QByteArray())
    {
        const FastTimerBinding *previous = fastTimerBinding();
        setFastTimerBinding(nullptr);
        scope.form->FormCreate();
        windows = std::make_unique<RecorderWindows>(scope.g, scope.driver, scope.hw, dialogs, *scope.form,
                                                    scope.entries);
        setFastTimerBinding(previous);
        rec().now = [] { return QDateTime(QDate(2026, 12, 12), QTime(14, 0, 5)); };
        scope.form->Timer3.fire();
        scope.form->Timer3.fire();
        if (scope.g.DemoMode)
            scope.entries.recorderDemoTables();
    }
    ~RecorderRig() { windows.reset(); }

    TForm1_rec &rec() { return windows->recorder; }
    recorder::RecorderScreen::State &view() { return rec().screen().state(); }
    // Ticks until the recording ends or `limit` ticks were run.
    int tickUntilIdle(int limit)
    {
        int ticks = 0;
        while (rec().recording() && ticks < limit) {
            rec().FastTimer1Timer();
            ++ticks;
        }
        return ticks;
    }
    void press(SpeedButton *b)
    {
        b->setDown(!b->isDown());
        b->onClick();
    }

    testsupport::WindowRig scope;
    WatchedDialogs dialogs{scope.dialogs};
    std::unique_ptr<RecorderWindows> windows;
};

} // namespace testsupport
