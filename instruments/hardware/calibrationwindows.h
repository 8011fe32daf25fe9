#pragma once

// The calibration's windows and their connection to the oscilloscope:
// the report window "VSA220 Calibration Results" (never shown: its memo
// keeps the report), the wait window "Extended calibration time" that lets
// Run go 150 measurement passes before the calibration, and the hardware
// set-up dialog. HardwareWindows owns them with the calibration and
// connects the scope window's entry points.

#include "calibration.h"
#include "hardwaredialog.h"

#include "runtime/timer.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
struct InstrumentGlobals;
struct ScopeEntryPoints;
class ScopeHardware;
class TForm1;

class TBtnBottomDlg_33 : public QDialog
{
    Q_OBJECT

public:
    explicit TBtnBottomDlg_33(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1 = nullptr;
};

class TForm9 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPasses = 150;

    TForm9(InstrumentGlobals &g, TForm1 &scope, QWidget *parent = nullptr);

    // The hardware test's start of the wait: counter 0, timer on, shown.
    void startWait();
    // One measurement pass of the Run loop during the wait.
    void pass();
    void Timer1Timer();
    void FormClose();
    int passes() const { return m_passes; }

    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    rt::Timer Timer1;

    // Calibrates and applies the result (the scope window's calibrate path).
    std::function<void()> calibrate;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    InstrumentGlobals &m_g;
    TForm1 &m_scope;
    int m_passes = 0;
    bool m_closing = false;
};

struct HardwareWindows
{
    HardwareWindows(InstrumentGlobals &g, ScopeHardware &hw, TForm1 &scope, ScopeEntryPoints &entries);
    // Stops the wait's timer: nothing starts after the program closed.
    void programClosed();

    TBtnBottomDlg_33 results;
    Calibration calibration;
    TForm9 wait;
    TBtnBottomDlg dialog;
};
