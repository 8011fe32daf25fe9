#pragma once

// The oscilloscope window with scripted dialogs, a temporary current
// directory for "Oscivue.ini", and either no parallel port or the
// instrument emulator behind a recording port.

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "instruments/support/vsa220emulator.h"
#include "scope/globals.h"
#include "scope/tform1.h"

#include "portio/recordingport.h"

#include <QDir>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

class ScriptedDialogs : public ScopeDialogs
{
public:
    void message(const QString &text, const QString &caption, Kind kind, QPoint at) override
    {
        messages.push_back(text);
        captions.push_back(caption);
        kinds.push_back(kind);
        places.push_back(at);
    }
    bool question(const QString &text, const QString &, QPoint) override
    {
        questions.push_back(text);
        return next(answers);
    }
    bool confirm(const QString &text, const QString &, QPoint at) override
    {
        confirms.push_back(text);
        confirmPlaces.push_back(at);
        return next(confirmAnswers);
    }
    Answer yesNoCancel(const QString &text, const QString &caption, QPoint at) override
    {
        if (onYesNoCancel)
            onYesNoCancel();
        yesNoCancels.push_back(text);
        yesNoCancelCaptions.push_back(caption);
        yesNoCancelPlaces.push_back(at);
        if (yesNoCancelAnswers.empty())
            return Answer::Yes;
        const Answer a = yesNoCancelAnswers.front();
        yesNoCancelAnswers.pop_front();
        return a;
    }
    // The next scripted answer; Yes / OK when none is left.
    static bool next(std::deque<bool> &script)
    {
        if (script.empty())
            return true;
        const bool a = script.front();
        script.pop_front();
        return a;
    }
    void noHardware() override { ++noHardwareShown; }
    // File questions: recorded, answered from the queue (empty: cancelled).
    QString saveFile(const FileQuestion &q) override { return answerFile(q); }
    QString openFile(const FileQuestion &q) override { return answerFile(q); }
    QString answerFile(const FileQuestion &q)
    {
        fileQuestions.push_back(q);
        if (fileAnswers.empty())
            return {};
        const QString a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }

    QStringList messages;
    QStringList captions;
    std::vector<Kind> kinds;
    std::vector<QPoint> places;
    QStringList questions;
    std::deque<bool> answers;
    QStringList confirms;
    std::vector<QPoint> confirmPlaces;
    std::deque<bool> confirmAnswers; // empty: OK
    QStringList yesNoCancels;
    QStringList yesNoCancelCaptions;
    std::vector<QPoint> yesNoCancelPlaces;
    std::deque<Answer> yesNoCancelAnswers; // empty: Yes
    // Runs as each Yes/No/Cancel question is put (windows as they stand then).
    std::function<void()> onYesNoCancel;
    int noHardwareShown = 0;
    std::vector<FileQuestion> fileQuestions;
    std::deque<QString> fileAnswers;
};

struct WindowRig
{
    explicit WindowRig(bool withPort = false, const QByteArray &ini = {})
        : m_oldCwd(QDir::currentPath())
        , driver([this, withPort](uint16_t, std::string &error) -> std::unique_ptr<portio::PortIo> {
            if (!withPort) {
                error = "no parallel port";
                return nullptr;
            }
            auto port = std::make_unique<portio::RecordingPort>(emu);
            rec = port.get();
            return port;
        })
        , hw(g, driver)
    {
        QDir::setCurrent(dir.path());
        if (!ini.isEmpty()) {
            QFile f(dir.filePath(QStringLiteral("Oscivue.ini")));
            if (f.open(QIODevice::WriteOnly))
                f.write(ini);
        }
        form = std::make_unique<TForm1>(g, driver, hw, dialogs, entries);
        form->connectHardwareHooks([this] { return clockMs; });
        form->pump = [this] {
            ++pumps;
            clockMs += msPerPump;
            if (form->Timer4.isEnabled())
                form->Timer4.fire();
            if (onPump)
                onPump();
        };
        // Never sleeps: counts, and lets a test act where the loop would.
        form->idle = [this] {
            ++idles;
            if (onIdle)
                onIdle();
        };
        entries.SaveShareData = [this] { ++published; };
    }
    ~WindowRig()
    {
        form.reset();
        QDir::setCurrent(m_oldCwd);
    }

    // Creation and the two ticks of the start-up timer.
    void start()
    {
        form->FormCreate();
        form->Timer3.fire();
        form->Timer3.fire();
    }
    // Runs the Run loop for `passes` published acquisitions.
    void run(int passes)
    {
        const int stopAt = published + passes;
        auto previous = onPump;
        onPump = [this, stopAt, previous] {
            if (previous)
                previous();
            if (published >= stopAt && form->SpeedButtonRun->isDown()) {
                form->SpeedButtonRun->setDown(false);
                form->SpeedButtonRunClick();
            }
        };
        form->SpeedButtonRun->setDown(true);
        form->SpeedButtonRunClick();
        onPump = previous;
    }
    QString iniText() const
    {
        QFile f(dir.filePath(QStringLiteral("Oscivue.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString m_oldCwd;
    InstrumentGlobals g;
    Vsa220Emulator emu;
    portio::RecordingPort *rec = nullptr;
    PortDriver driver;
    ScopeHardware hw;
    ScriptedDialogs dialogs;
    ScopeEntryPoints entries;
    std::unique_ptr<TForm1> form;
    std::function<void()> onPump;
    std::function<void()> onIdle;
    int pumps = 0;
    int idles = 0;
    int published = 0;
    // The hardware's clock: every pump moves it on by msPerPump.
    int64_t clockMs = 0;
    int64_t msPerPump = 1;
};

// An ini that marks the instrument calibrated and selects the hardware.
inline QByteArray hardwareIni(bool running = false)
{
    QByteArray ini = "[Menu_220]\r\nHWdialog=0\r\n[Hardware]\r\nDemoMode=0\r\n";
    if (running)
        ini += "[Status]\r\nRunning=1\r\n";
    return ini;
}

} // namespace testsupport
