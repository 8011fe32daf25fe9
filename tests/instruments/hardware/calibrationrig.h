#pragma once

// The scope window on the emulator with its analogue front end, and the
// calibration's windows connected as the program connects them.

#include "hardware/calibrationwindows.h"

#include "instruments/scope/windowrig.h"
#include "testutil.h"

namespace testsupport {

inline QByteArray iniToCalibrate()
{
    return "[Menu_220]\r\nHWdialog=1\r\n[Hardware]\r\nDemoMode=0\r\n";
}

struct CalibrationRig : WindowRig
{
    explicit CalibrationRig(const QByteArray &ini = hardwareIni(), bool withPort = true)
        : WindowRig(withPort, ini)
    {
        emu.setTriggerDelay(30);
        emu.frontEnd().enabled = true;
        windows = std::make_unique<HardwareWindows>(g, hw, *form, entries);
    }
    ~CalibrationRig() { windows.reset(); }

    QStringList log() const
    {
        return QString::fromLatin1(testutil::readBytes(dir.filePath(QStringLiteral("Calibration.log"))))
            .split(QStringLiteral("\r\n"));
    }
    // Runs the calibration by itself.
    bool calibrate()
    {
        const bool done = windows->calibration.calibrate();
        if (rec)
            rec->clear();
        return done;
    }

    std::unique_ptr<HardwareWindows> windows;
};

} // namespace testsupport
