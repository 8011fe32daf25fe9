#pragma once

// Input as the user gives it, through the X server: xdotool on the test
// display.

#include <QPoint>
#include <QProcess>
#include <QStringList>

namespace wmtest {

// Runs xdotool with `args`; true when it ran and succeeded.
inline bool xdo(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The arguments that move the pointer to `global`.
inline QStringList at(QPoint global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

} // namespace wmtest
