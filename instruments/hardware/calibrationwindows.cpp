/*
 * Holds the calibration report, runs the timed wait before an extended calibration and ties both
 * to the scope window. startWait arms a timer whose tick presses Run, the Run loop then reports
 * each measurement through pass, and the last pass or closing the window leads to FormClose, which
 * stops Run and calibrates. ExtendCalTime in the shared globals marks the wait as active, and the
 * tick, pass and FormClose do nothing without it.
 */
#include "calibrationwindows.h"

#include "scope/globals.h"
#include "scope/tform1.h"

#include "common/scopeentrypoints.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TBtnBottomDlg_33::TBtnBottomDlg_33(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("VSA220 Calibration Results"));
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
}

TForm9::TForm9(InstrumentGlobals &g, TForm1 &scope, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_g(g)
    , m_scope(scope)
{
    setWindowTitle(QStringLiteral("Extended calibration time"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Waiting for the system to finish setting up the parallel port..."), this);
    layout->addWidget(Label1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, kPasses);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    Timer1.setInterval(10);
    Timer1.setEnabled(false);
    Timer1.onTimer = [this] { Timer1Timer(); };
}

void TForm9::startWait()
{
    m_passes = 0;
    ProgressBar1->setValue(0);
    Timer1.setEnabled(true);
    adjustSize();
    // Subtracting the window's own centre turns the screen centre into a top-left position, so
    // adjustSize must come first.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void TForm9::Timer1Timer()
{
    // Makes the timer fire once; otherwise Run would be pressed again every 10 ms.
    Timer1.setEnabled(false);
    if (!m_g.ExtendCalTime)
        return;
    m_scope.SpeedButtonRun->setDown(true);
    m_scope.SpeedButtonRunClick();
}

void TForm9::pass()
{
    if (!m_g.ExtendCalTime)
        return;
    ++m_passes;
    ProgressBar1->setValue(std::min(m_passes, kPasses));
    // Passes 5, 10 and so on up to 150 make this call, 30 in a full wait.
    if (m_passes % 5 == 0)
        m_scope.asetus(QString(), 0);
    if (m_passes >= kPasses) {
        hide();
        FormClose();
    }
}

// Closing the window early does not cancel the calibration; it only shortens the wait.
void TForm9::closeEvent(QCloseEvent *event)
{
    event->accept();
    FormClose();
}

void TForm9::FormClose()
{
    // Only once per wait: hiding a window that closes does not close it again.
    if (m_closing || !m_g.ExtendCalTime)
        return;
    m_closing = true;
    Timer1.setEnabled(false);
    // Cleared before calibrating, so that a late tick or pass during the calibration returns at
    // once.
    m_g.ExtendCalTime = false; // until the program starts again
    m_scope.SpeedButtonRun->setDown(false);
    m_g.StopRun = true;
    m_g.StopSingle = true;
    hide();
    if (calibrate)
        calibrate();
    // Must follow the calibration, which ends by selecting 15V.
    m_scope.pressVoltsDiv(1, QStringLiteral("5V"));
    m_scope.pressVoltsDiv(2, QStringLiteral("5V"));
    m_scope.pressTimeDiv(QStringLiteral("1ms"));
    m_closing = false;
}

// results is a member but has scope as its Qt parent, so this object must be destroyed before
// scope, which would otherwise delete it as a child. The callbacks capture this object's address,
// so it must stay in place while they can be called.
HardwareWindows::HardwareWindows(InstrumentGlobals &g, ScopeHardware &hw, TForm1 &scope, ScopeEntryPoints &entries)
    : results(&scope)
    , calibration(g, hw, scope)
    , wait(g, scope)
    , dialog(g, scope, &scope)
{
    g.BtnBottomDlg_33 = &results;
    g.Form9 = &wait;
    g.BtnBottomDlg = &dialog;
    calibration.onReport = [this](const QStringList &lines) { results.Memo1->setPlainText(lines.join(QLatin1Char('\n'))); };
    entries.calibrate = [this] { return calibration.calibrate(); };
    entries.showExtendedCalWait = [this] { wait.startWait(); };
    entries.extendedCalPass = [this] { wait.pass(); };
    entries.presetHardwareDialog = [this] { dialog.preset(); };
    entries.showHardwareDialog = [this] { dialog.open(); };
    wait.calibrate = [&scope] { scope.calibrateAndApply(); };
}

void HardwareWindows::programClosed()
{
    wait.Timer1.setEnabled(false);
}
