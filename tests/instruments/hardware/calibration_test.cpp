#include "hardware/calibration.h"
#include "hardware/calibrationwindows.h"

#include "instruments/scope/windowrig.h"
#include "testutil.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using testsupport::WindowRig;

namespace {

QByteArray iniToCalibrate()
{
    return "[Menu_220]\r\nHWdialog=1\r\n[Hardware]\r\nDemoMode=0\r\n";
}

// The scope window on the emulator with its analogue front end, and the
// calibration's windows connected as the program connects them.
struct CalibrationRig : WindowRig
{
    explicit CalibrationRig(const QByteArray &ini = testsupport::hardwareIni())
        : WindowRig(true, ini)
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
    // Runs the calibration from the File menu's path of the window.
    bool calibrate()
    {
        const bool done = windows->calibration.calibrate();
        if (rec)
            rec->clear();
        return done;
    }

    std::unique_ptr<HardwareWindows> windows;
};

QStringList workedExampleLog()
{
    const int values[21] = {128, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 128, 156, 100, 128, 156, 85};
    QStringList lines{QStringLiteral("Calibration results:"), QString()};
    for (int i = 0; i < 21; ++i)
        lines << QString::fromLatin1(calibration::kLabels[i]) + QString::number(values[i]) + QStringLiteral("\tOK");
    lines << QString(); // the last line's CR LF
    return lines;
}

} // namespace

TEST(CalibrationLimits, EdgesOfEveryRange)
{
    using namespace calibration;
    EXPECT_TRUE(offsetOk(91));
    EXPECT_TRUE(offsetOk(165));
    EXPECT_FALSE(offsetOk(90));
    EXPECT_FALSE(offsetOk(166));
    EXPECT_TRUE(correctionOk(-49));
    EXPECT_TRUE(correctionOk(49));
    EXPECT_FALSE(correctionOk(-50));
    EXPECT_FALSE(correctionOk(50));
    EXPECT_TRUE(triggerLowOk(51));
    EXPECT_TRUE(triggerLowOk(199));
    EXPECT_FALSE(triggerLowOk(50));
    EXPECT_FALSE(triggerLowOk(200));
    EXPECT_TRUE(triggerMiddleOk(116, 100));
    EXPECT_FALSE(triggerMiddleOk(115, 100));
    EXPECT_FALSE(triggerMiddleOk(200, 100));
    EXPECT_TRUE(triggerHighOk(199, 150));
    EXPECT_FALSE(triggerHighOk(165, 150));
    EXPECT_FALSE(triggerHighOk(200, 150));
    EXPECT_TRUE(triggerExtOk(51));
    EXPECT_FALSE(triggerExtOk(50));
    EXPECT_FALSE(triggerExtOk(200));
    EXPECT_EQ(triggerMean(255, 0), 128); // 127.5 to even
    EXPECT_EQ(triggerMean(102, 97), 100); // 99.5 to even
    EXPECT_EQ(triggerMean(103, 98), 100); // 100.5 to even
    EXPECT_EQ(resultLine(0, 128, true), QStringLiteral("CH1 offset at 15V/div      :\t128\tOK"));
    EXPECT_EQ(resultLine(20, -3, false), QStringLiteral("EXT Trigger middle         :\t-3\tFAIL"));
}

TEST(Calibration, WorkedExampleAtStartUp)
{
    CalibrationRig rig(iniToCalibrate());
    rig.start();
    ASSERT_FALSE(rig.g.HwTestFailed);
    EXPECT_EQ(rig.log(), workedExampleLog());
    EXPECT_EQ(rig.windows->results.Memo1->toPlainText().split(QLatin1Char('\n')), workedExampleLog().mid(0, 23));
    const CalOffsetSet c = rig.g.CalOffsets;
    EXPECT_EQ(c, CalOffsetSet{});
    EXPECT_EQ(rig.g.CalTrigger, (std::array<int32_t, 7>{100, 156, 128, 85, 100, 156, 128}));
    for (int ch = 1; ch <= 2; ++ch) {
        EXPECT_EQ(rig.g.calPos(ch, 1), 32);
        EXPECT_EQ(rig.g.calAd(ch, 1), 64);
        EXPECT_EQ(rig.g.calPos(ch, 0), 128);
        EXPECT_EQ(rig.g.calAd(ch, 0), 128);
        EXPECT_EQ(rig.g.calPos(ch, 2), 224);
        EXPECT_EQ(rig.g.calAd(ch, 2), 192);
    }
    ASSERT_EQ(rig.dialogs.messages, QStringList{QStringLiteral("The calibration is complete.")});
    EXPECT_EQ(rig.dialogs.kinds[0], ScopeDialogs::Kind::Information);
    EXPECT_EQ(rig.dialogs.places[0], rig.form->pos() + QPoint(180, 200));
    EXPECT_FALSE(rig.g.Calibrating);
    EXPECT_FALSE(rig.g.FirstRunCal);
    EXPECT_TRUE(rig.form->isEnabled());
    EXPECT_FALSE(rig.form->CalibratingPanel->isVisibleTo(rig.form.get()));
    // Left as the hardware test leaves it: 5V, 1ms, trigger off on CH1 rising, DC.
    EXPECT_EQ(rig.g.AttCh1, 11);
    EXPECT_EQ(rig.g.TimeValue, 100000);
    EXPECT_EQ(rig.g.TrigOff, 64);
    EXPECT_EQ(rig.g.TrigSource, 16);
    EXPECT_EQ(rig.g.TrigEdge, 32);
    EXPECT_EQ(rig.g.CouplingCh1.NotGnd, 1);
    EXPECT_EQ(rig.g.CouplingCh2.AC, 0);

    EXPECT_TRUE(rig.form->close());
    const QString ini = rig.iniText();
    EXPECT_TRUE(ini.contains(QStringLiteral("[Calibration_220]")));
    EXPECT_TRUE(ini.contains(QStringLiteral("HWdialog=0")));
    EXPECT_TRUE(ini.contains(QStringLiteral("offs_1=128")));
}
