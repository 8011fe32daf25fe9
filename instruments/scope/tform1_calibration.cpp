// The oscilloscope window: what the calibration drives, Calibrate & Exit,
// the hardware set-up and the help items.

#include "tform1.h"

#include "channels.h"
#include "globals.h"
#include "timebase.h"

#include "common/help.h"
#include "hardware/portdriver.h"

#include <QAction>
#include <QLabel>

// Operates the window's buttons on behalf of other code: a button is set down and its own handler
// is then called, so calibration follows the same route as a click. Where a Writer is passed to a
// time-base or volts/div press, mayWrite() is asked first and a refusal changes nothing. Calibrate
// & Exit and the hardware set-up ask for the acquisition first, and outside demo mode both raise
// FirstRunCal before testHardware(). A full redraw needs ScopeClearPending set before
// putsataanko().
void TForm1::releaseRunAndSingle()
{
    SpeedButtonRun->setDown(false);
    SpeedButtonSingle->setDown(false);
    m_g.StopRun = true;
    m_g.StopSingle = true;
}

void TForm1::mathOff()
{
    // Runs while m_s.Math still holds the mode being left; the record is reset only further down.
    // The setChecked() calls in between do not emit triggered().
    endMathMode();
    // No mode is left behind: the ticks and flags go, and the button.
    for (QAction *item : {XYplot1, CH1CH21, CH1CH22, InvertCH21})
        item->setChecked(false);
    m_s.Math = MathMode{};
    SpeedButton21->hide();
    Markers1->setEnabled(true);
    for (const char *caption : {"0.2us", "0.1us"})
        TimeDivButtons[timeBaseIndex(caption)]->setEnabled(true);
}

void TForm1::oscilloscopeMode(Writer who)
{
    // The button goes down before the handler, because setDown() alone does not change the mode.
    SpeedButton22->setDown(true);
    oscilloscopeModeClick(who);
}

void TForm1::press(Button button)
{
    // By Button, in its order: the button and its handler.
    struct Press
    {
        SpeedButton *TForm1::*button;
        void (TForm1::*handler)();
    };
    // The enumerator's value is the row number: 0 presses SpeedButton8 and 3 presses CH1on. A new
    // Button therefore needs its row at the same place in this table.
    static constexpr Press kPresses[] = {
        {&TForm1::SpeedButton8, &TForm1::SpeedButton8Click},
        {&TForm1::SpeedButton3, &TForm1::SpeedButton3Click},
        {&TForm1::SpeedButton5, &TForm1::SpeedButton5Click},
        {&TForm1::CH1on, &TForm1::CH1onClick},
        {&TForm1::CH2on, &TForm1::CH2onClick},
        {&TForm1::SpeedButton_gnd1, &TForm1::SpeedButton_gnd1Click},
        {&TForm1::SpeedButton_gnd2, &TForm1::SpeedButton_gnd2Click},
        {&TForm1::SpeedButton_dc1, &TForm1::SpeedButton_dc1Click},
        {&TForm1::SpeedButton_dc2, &TForm1::SpeedButton_dc2Click},
    };
    const Press &p = kPresses[static_cast<int>(button)];
    (this->*p.button)->setDown(true);
    (this->*p.handler)();
}

void TForm1::pressTimeDiv(const QString &caption, Writer who)
{
    const int row = timeBaseIndex(caption.toLatin1().constData());
    // An unknown caption gives a negative row, and a row of the table may have no button; both are
    // ignored.
    if (row < 0 || row >= static_cast<int>(TimeDivButtons.size()) || !TimeDivButtons[row])
        return;
    // Asked before setDown(), so that a refused writer does not leave a button down for a time
    // base that was never applied.
    if (!mayWrite(who, Setting::TimeBase))
        return;
    TimeDivButtons[row]->setDown(true);
    timeBaseClick(row, who);
}

void TForm1::pressVoltsDiv(int channel, const QString &caption, Writer who)
{
    const int row = voltsDivIndex(caption.toLatin1().constData());
    // The row found by caption also indexes the channel's button list, so the buttons must stand
    // in the order of the volts/div table.
    std::vector<SpeedButton *> &buttons = channel == 1 ? VoltsCh1 : VoltsCh2;
    if (row < 0 || row >= static_cast<int>(buttons.size()))
        return;
    if (!mayWrite(who, channel == 1 ? Setting::VoltsCh1 : Setting::VoltsCh2))
        return;
    buttons[row]->setDown(true);
    voltsDivClick(channel, row, who);
}

void TForm1::setCalibrating(bool on)
{
    CalibratingPanel->setVisible(on);
    // Paints at once instead of waiting for the event loop, so the panel is visible before the
    // caller goes on with its work.
    if (on)
        CalibratingPanel->repaint();
    setEnabled(!on);
}

void TForm1::redrawScreen()
{
    m_g.ScopeClearPending = true;
    putsataanko();
    piirrot();
}

void TForm1::calibrationMessage(const QString &text, bool warning, int dx, int dy)
{
    m_dialogs.message(text, QStringLiteral("Oscilloscope"),
                      warning ? ScopeDialogs::Kind::Warning : ScopeDialogs::Kind::Information, dialogAt(dx, dy));
}

void TForm1::CalibrateExit1Click()
{
    if (ownerRefuses(Ownership::Acquisition, QStringLiteral("The oscilloscope can be calibrated")))
        return;
    // Declining leaves the window open and everything as it was; past this point the window closes
    // in demo mode too.
    if (!m_dialogs.confirm(QStringLiteral("Please make sure that all the oscilloscope inputs CH1, CH2 and EXT\r"
                                          "are disconnected from external circuits."),
                           QStringLiteral("Oscilloscope"), dialogAt(80, 200)))
        return;
    if (!m_g.DemoMode) {
        m_g.FirstRunCal = true;
        testHardware();
    } else {
        m_dialogs.message(QStringLiteral("The program runs in demo mode, without the oscilloscope hardware:\r"
                                         "nothing was calibrated."),
                          QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Information, dialogAt(80, 200));
    }
    close();
}

void TForm1::Hardware1Click()
{
    if (ownerRefuses(Ownership::Acquisition, QStringLiteral("The hardware can be set up")))
        return;
    // Both flags are set and both buttons released before their handlers run, so that no
    // acquisition goes on behind the dialog.
    m_g.StopRun = true;
    m_g.StopSingle = true;
    SpeedButtonRun->setDown(false);
    SpeedButtonRunClick();
    SpeedButtonSingle->setDown(false);
    SpeedButtonSingleClick();

    callEntry(m_entries.showHardwareDialog);

    // However the dialog was closed, its choices apply.
    m_g.LptBase = m_g.LptAddress;
    // Must follow the copy of LptAddress into LptBase, since the driver is handed the whole of
    // m_g.
    m_driver.applyLptBase(m_g);
    // Comes before the DemoMode test below, so the branch taken there follows the state this call
    // leaves behind.
    if (fallBackToDemo(m_g))
        m_dialogs.message(QString::fromLatin1(kPortLoadErrorText), QString::fromLatin1(kPortLoadErrorCaption),
                          ScopeDialogs::Kind::Information, dialogAt(125, 200));
    if (!m_g.DemoMode) {
        m_g.FirstRunCal = true;
        testHardware();
    } else {
        tee_demo_taulut();
        tee_demo();
        m_dialogs.message(QStringLiteral("Software runs now in demo mode.\rClick 'Run' to start the demo."),
                          QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Information, dialogAt(165, 200));
        m_g.RecPosRefresh = true;
    }
    m_g.ScopeClearPending = true;
    putsataanko();
}

void TForm1::Help2Click()
{
    openHelp(QStringLiteral("DSO220.chm"), kHelpContents, 0, QStringLiteral("DSO220.HLP"), QStringLiteral("Contents"));
}

void TForm1::InstallingNT4driver1Click()
{
    openHelp(QStringLiteral("loaddrv.chm"), kHelpContents, 0, QStringLiteral("loaddrv.HLP"),
             QStringLiteral("installing_giveio"));
}
