// The real program, started offscreen from the build folder or from a staged
// folder, watched through the driver library's log.

#include "testutil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The programs under test are looked for next to the running test program.
QString built(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

QStringList lines(const QString &path)
{
    // Empty parts are dropped, so the newline after the last entry does not count as a line.
    return QString::fromLatin1(testutil::readBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Starts the program in `folder`, waits until the log holds `want` lines or
// the program has stood for `settle` ms, then ends it.
struct ProgramRun
{
    bool started = false;
    bool stillRunning = false;
    // Read before the program is killed, so it holds the calls made up to then.
    QStringList log;
};

// Combines a wait for the expected lines, 20 seconds at most, with a fixed pause of settleMs that
// follows in each case. If the program can't be started, the result comes back with its defaults:
// not started and an empty log.
ProgramRun runProgram(const QString &folder, const QString &logPath, int want, int settleMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program open its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("Z5174D_LOG"), logPath);
    p.setProcessEnvironment(env);
    p.setProgram(folder + QStringLiteral("/DMX_Showdeck"));
    p.start();
    ProgramRun run;
    run.started = p.waitForStarted(10000);
    if (!run.started)
        return run;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && lines(logPath).size() < want && p.state() == QProcess::Running)
        QThread::msleep(20);
    QThread::msleep(static_cast<unsigned long>(settleMs)); // anything more would show up now
    run.stillRunning = p.state() == QProcess::Running;
    run.log = lines(logPath);
    // kill() gives the program no chance to run its close path, and waitForFinished() then
    // collects the process before QProcess is destroyed.
    p.kill();
    p.waitForFinished(5000);
    return run;
}

} // namespace

TEST(Program, StartsAndSendsExactlyTheStartUpCalls)
{
    if (!QFile::exists(built(QStringLiteral("DMX_Showdeck"))))
        GTEST_SKIP() << "DMX_Showdeck is not built";
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("z5174d.log"));
    // Waits for the three expected lines and then 500 ms more, so that a fourth call would reach
    // the log and fail the exact comparison.
    const ProgramRun run = runProgram(QCoreApplication::applicationDirPath(), log, 3, 500);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.stillRunning);
    EXPECT_EQ(run.log, (QStringList{QStringLiteral("SetChannelCount 512"), QStringLiteral("StartDevice"),
                                    QStringLiteral("SetChannelCount 512")}));
}

TEST(Program, RunsWithoutTheDriverLibraryOrTheClip)
{
    if (!QFile::exists(built(QStringLiteral("DMX_Showdeck"))))
        GTEST_SKIP() << "DMX_Showdeck is not built";
    // A folder with the program and the fader library only.
    QTemporaryDir stage;
    for (const QString &name : {QStringLiteral("DMX_Showdeck"), QStringLiteral("libOScroller.so")}) {
        ASSERT_TRUE(QFile::copy(built(name), stage.filePath(name))) << name.toStdString();
    }
    // The copy needs the execute right for its owner, or QProcess could not start it.
    QFile::setPermissions(stage.filePath(QStringLiteral("DMX_Showdeck")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("z5174d.log"));
    // With want at 0 the wait for lines ends at once, and the 1500 ms pause alone gives the
    // program its time to run.
    const ProgramRun run = runProgram(stage.path(), log, 0, 1500);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.stillRunning) << "the program keeps running";
    // With no driver library in the folder, nothing writes to the log.
    EXPECT_TRUE(run.log.isEmpty());
}

TEST(Program, WithoutADisplayBothProgramsSaySoAndExitNonZero)
{
    const struct
    {
        const char *name; // what the display is named by; nullptr: nothing
        const char *value;
        const char *says;
    } cases[] = {
        {nullptr, nullptr, "no display found"},
        // Names that nothing serves: a stale session's settings.
        {"DISPLAY", ":31999", "the display could not be opened (DISPLAY=:31999)"},
        {"WAYLAND_DISPLAY", "wayland-31999", "the display could not be opened (WAYLAND_DISPLAY=wayland-31999)"},
    };
    for (const QString &program : {QStringLiteral("DMX_Showdeck"), QStringLiteral("benchscope")}) {
        ASSERT_TRUE(QFile::exists(built(program))) << program.toStdString();
        for (const auto &c : cases) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Clears what the surrounding session set, since a real display or a chosen Qt
            // platform would let the program start. The case then sets its one variable, or none
            // when its name is nullptr.
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
                env.remove(QString::fromLatin1(name));
            if (c.name)
                env.insert(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
            env.insert(QStringLiteral("Z5174D_OLA"), QStringLiteral("off"));
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(built(program), {});
            // These runs must end by themselves; a program that stayed up would fail here after 20
            // seconds.
            ASSERT_TRUE(p.waitForFinished(20000)) << program.toStdString();
            const QString err = QString::fromLocal8Bit(p.readAllStandardError());
            const std::string what = program.toStdString() + " " + (c.name ? c.value : "(none)");
            // Tells a chosen exit from a crash: Qt aborts the process when it finds no usable
            // platform, which would count as CrashExit.
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what << "\n" << err.toStdString();
            EXPECT_EQ(p.exitCode(), 1) << what;
            // The message starts with the program's own name, for example "benchscope: no display
            // found".
            EXPECT_TRUE(err.contains(program + QStringLiteral(": ") + QString::fromLatin1(c.says)))
                << err.toStdString();
            // The text must also point to xvfb-run, which runs a program on a virtual X display.
            EXPECT_TRUE(err.contains(QStringLiteral("xvfb-run"))) << err.toStdString();
        }
    }
}
