#pragma once

// The oscilloscope window, benchscope's main window. Its handlers are the
// instrument's programming interface: other windows (Bode plotter,
// recorder, settings recall, remote control) put a button into the wanted
// state and call its handler, so the handlers keep the system's names.
//
// The window is split over several files by concern: tform1.cpp (controls
// and layout), tform1_timebase.cpp, tform1_channels.cpp, tform1_trigger.cpp,
// tform1_loops.cpp (Run and Single), tform1_startup.cpp (creation, start-up
// sequence, hardware test, close), tform1_display.cpp (screen, colours,
// display options) and tform1_measure.cpp (RMS readout, waveform
// parameters, phase, span text and their menu items). The logic they call
// lives in widget-free classes: ScopeDisplay, TraceBuilder, DemoSource, the
// measurements, the phase correlator and the tables of the time base and
// the channels.

#include "common/ownership.h"
#include "common/scopeentrypoints.h"
#include "hardware/calibration.h"
#include "demosource.h"
#include "framepacer.h"
#include "display.h"
#include "measurement.h"
#include "scopedialogs.h"
#include "scopestate.h"
#include "settingsfile.h"
#include "speedbutton.h"
#include "markers.h"
#include "spectrum.h"

#include "runtime/timer.h"

#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QLabel;
class QMenu;
class PhaseCorrelator;
class QPrinter;
namespace scope {
class SetupWindowKeys;
}
class TPreviewForm;
class QMenuBar;
class QScrollBar;
class QSlider;
class QGroupBox;
class QGridLayout;
struct InstrumentGlobals;
class PortDriver;
class ScopeHardware;

// The colour dialog's outcome as the window applies it.
struct ColorDialogResult
{
    std::array<uint32_t, 8> colours{};
    bool ok = false;       // OK pressed
    bool defaults = false; // "Default Colors" pressed
};

class TForm1 : public QWidget, public CalibrationWindow
{
    Q_OBJECT

public:
    TForm1(InstrumentGlobals &g, PortDriver &driver, ScopeHardware &hw, ScopeDialogs &dialogs,
           ScopeEntryPoints &entries, QWidget *parent = nullptr);
    ~TForm1() override;

    // A view: the acquisition's settings are written through their door
    // (m_g.Door), by the handlers below.
    const InstrumentGlobals &globals() const { return m_g; }
    // The record of owners: taking and giving back need the owner's key.
    Ownership &owners();
    // The trigger the panel wishes for while the recorder has the hardware,
    // put into effect at the hand-back.
    void panelTriggerWish(bool on);
    ScopeState &state() { return m_s; }
    ScopeDisplay &display() { return m_display; }
    DemoSource &demo() { return m_demo; }

    // The message pump of the loops and waits; tests replace it.
    std::function<void()> pump;
    // What a wait does after a poll that found nothing ready: by default it
    // sleeps until the next event or kIdleBound (sleepUntilEvent). Tests
    // put in one that never sleeps.
    std::function<void()> idle;
    // Every wait loop calls this after a poll that found nothing ready, never
    // before a poll; the hardware's read-out wait is wired to it as well.
    void idleWait();
    // The default idle: sleepUntilEvent, but Run's wait for the demo timer
    // sleeps until the timer's tick or a waiting record's frame.
    void sleepUntilDue();
    // Gives the hardware routines this window's pump, idle wait and the
    // release of Run and Single.
    // nowMs: the clock of the hardware's wait limits (empty: the steady clock).
    void connectHardwareHooks(std::function<int64_t()> nowMs = {});
    // Runs the colour dialog on the current colours; tests replace it.
    std::function<ColorDialogResult(const std::array<uint32_t, 8> &)> runColorDialog;
    // Runs after the window has closed (the program then ends).
    std::function<void()> onClosed;

    // ---- Start-up and shut-down ----
    void FormCreate();
    void Timer3Timer();
    void test1();
    bool FormCloseQuery();
    // The program's end asks every window about what it holds unsaved
    // before anything happens (the recorder, the generator and the windows
    // that close with it): false when the user kept things (Cancel, a save
    // not made), and then every window, edit and run is as it was. The
    // answers wait for the acquisition to end; FormClose then writes the
    // chosen files and carries the rest out.
    bool decideQuit();
    void Timer1Timer();
    // Returns false when the close was refused.
    bool FormClose();
    bool isClosed() const { return m_closed; }
    // The window's outer place and size into the state the settings file keeps.
    void storeMainGeometry();

    // ---- Acquisition loops ----
    // Every setting of the acquisition is written by one function that
    // takes who writes (common/ownership.h): under another owner it is
    // refused there and says who holds it. The handlers without an owner
    // are the user's.
    void SpeedButtonRunClick() { runClick(UserKey{}); }
    void SpeedButtonSingleClick() { singleClick(UserKey{}); }
    void runClick(Writer who);
    void singleClick(Writer who);
    void Timer2Timer();
    void Timer4Timer();
    bool runActive() const { return m_runDepth > 0; }
    // A Single whose trigger wait ends after limitMs on the hardware's clock
    // as a stopped Single: puts "Single" down and runs its handler. True
    // when it acquired. For routines that acquire themselves (calibration,
    // AUTOSET): inside Run it stops that loop, which ends after the routine.
    bool limitedSingle(int64_t limitMs) override { return limitedSingle(limitMs, UserKey{}); }
    bool limitedSingle(int64_t limitMs, Writer who);
    // The last Single ended at its wait limit without a frame.
    bool singleTimedOut() const { return m_singleTimedOut; }
    // Mode, Run and Single, time base, trigger, channels, AUTOSET and the
    // math modes held while another owner than the user drives the
    // acquisition (common/ownership.h), but for what the owner lets the user
    // write. Every hold of the scope's controls is worked out here, so that
    // each end of a run gives every control back.
    void holdForOwner();
    // Run and Single wait while a generator step is applied (its transfers
    // let handlers run).
    void holdRunSingle(bool held);
    // Runs the handler of one of the window's buttons as `who` writes: the
    // buttons of the acquisition's settings through their writers, any
    // other through its click handler. Its down state is the caller's.
    void runAs(SpeedButton *button, Writer who);

    // ---- Time base ----
    void timeBaseClick(int row, Writer who);
    // The button a time base row presses: the range paired with it in
    // spectrum mode; none for the rows that have no button of their own.
    SpeedButton *timeBaseButton(int row) const;
    // The time base or range whose button is down, put into effect.
    void applyShownTimeBase(Writer who);
    // Everything the panel shows that another instrument's use of the
    // hardware replaced (trigger on/off, volts/div, coupling, time base,
    // positions), put into effect when the scope gets the hardware back.
    void applyShownPanel(Writer who);
    // What a run that gives back what it found finds of the acquisition
    // (mode, time base, volts/div, positions, coupling, trigger, CH1 shown,
    // Run), and what puts it back, written by the run that gives it back. A
    // CH1 or CH2 range the user set under the run stays the user's.
    std::function<void(Writer run)> foundSettings();
    void gsClick(int row, Writer who);
    void SpeedButton50usClick() { timeBaseClick(0, UserKey{}); }
    void SpeedButton01sClick() { timeBaseClick(1, UserKey{}); }
    void peedButton50msClick() { timeBaseClick(2, UserKey{}); }
    void SpeedButton20msClick() { timeBaseClick(3, UserKey{}); }
    void SpeedButton10msClick() { timeBaseClick(4, UserKey{}); }
    void SpeedButton5msClick() { timeBaseClick(5, UserKey{}); }
    void SpeedButton2msClick() { timeBaseClick(6, UserKey{}); }
    void SpeedButton1msClick() { timeBaseClick(7, UserKey{}); }
    void SpeedButton05msClick() { timeBaseClick(8, UserKey{}); }
    void SpeedButton02msClick() { timeBaseClick(9, UserKey{}); }
    void SpeedButton01msClick() { timeBaseClick(10, UserKey{}); }
    void SpeedButton20usClick() { timeBaseClick(11, UserKey{}); }
    void SpeedButton55Click() { timeBaseClick(12, UserKey{}); }
    void SpeedButton10usClick() { timeBaseClick(13, UserKey{}); }
    void SpeedButton5usClick() { timeBaseClick(14, UserKey{}); }
    void SpeedButton2usClick() { timeBaseClick(15, UserKey{}); }
    void SpeedButton1usClick() { timeBaseClick(16, UserKey{}); }
    void SpeedButton05usClick() { timeBaseClick(17, UserKey{}); }
    void SpeedButton02usClick() { timeBaseClick(18, UserKey{}); }
    void SpeedButton01usClick() { timeBaseClick(19, UserKey{}); }
    void SpeedButton200nsClick() { gsClick(0, UserKey{}); }
    void SpeedButton100nsClick() { gsClick(1, UserKey{}); }
    void SpeedButton50nsClick() { gsClick(2, UserKey{}); }
    void SpeedButton20nsClick() { gsClick(3, UserKey{}); }
    void ms220on(Writer who);
    void ms220off(Writer who);
    void AsetaAika(uint8_t interp, const QString &text);
    void SpeedButton005usClick();
    void ScrollBar2Change();
    void SpeedButton24Click();

    // ---- Input channels ----
    void voltsDivClick(int channel, int row, Writer who);
    void SpeedButton5mv1Click() { voltsDivClick(1, 0, UserKey{}); }
    void SpeedButton15mv1Click() { voltsDivClick(1, 1, UserKey{}); }
    void SpeedButton50mv1Click() { voltsDivClick(1, 2, UserKey{}); }
    void SpeedButton015v1Click() { voltsDivClick(1, 3, UserKey{}); }
    void SpeedButton05v1Click() { voltsDivClick(1, 4, UserKey{}); }
    void SpeedButton1p5v1Click() { voltsDivClick(1, 5, UserKey{}); }
    void SpeedButton5v1Click() { voltsDivClick(1, 6, UserKey{}); }
    void SpeedButton15v1Click() { voltsDivClick(1, 7, UserKey{}); }
    void SpeedButton5mv2Click() { voltsDivClick(2, 0, UserKey{}); }
    void SpeedButton15mv2Click() { voltsDivClick(2, 1, UserKey{}); }
    void SpeedButton50mv2Click() { voltsDivClick(2, 2, UserKey{}); }
    void SpeedButton015v2Click() { voltsDivClick(2, 3, UserKey{}); }
    void SpeedButton05v2Click() { voltsDivClick(2, 4, UserKey{}); }
    void SpeedButton1p5v2Click() { voltsDivClick(2, 5, UserKey{}); }
    void SpeedButton5v2Click() { voltsDivClick(2, 6, UserKey{}); }
    void SpeedButton15v2Click() { voltsDivClick(2, 7, UserKey{}); }
    enum class CouplingKind { AC, DC, GND };
    void couplingClick(int channel, CouplingKind kind, Writer who);
    void SpeedButton_ac1Click() { couplingClick(1, CouplingKind::AC, UserKey{}); }
    void SpeedButton_dc1Click() { couplingClick(1, CouplingKind::DC, UserKey{}); }
    void SpeedButton_gnd1Click() { couplingClick(1, CouplingKind::GND, UserKey{}); }
    void SpeedButton__ac2Click() { couplingClick(2, CouplingKind::AC, UserKey{}); }
    void SpeedButton_dc2Click() { couplingClick(2, CouplingKind::DC, UserKey{}); }
    void SpeedButton_gnd2Click() { couplingClick(2, CouplingKind::GND, UserKey{}); }
    void SpeedButtonCh1Click();
    void SpeedButtonCh2Click();
    void ch1_dso();
    void ch2_dso();
    void CH1onClick();
    void CH2onClick();
    void TrackBar1Change() { positionChange(1, UserKey{}); }
    void TrackBar2Change() { positionChange(2, UserKey{}); }
    // The position the channel's bar shows, put into effect.
    void positionChange(int channel, Writer who);

    // ---- Trigger ----
    void SpeedButton7Click() { triggerOnOff(true, UserKey{}); }
    void SpeedButton8Click() { triggerOnOff(false, UserKey{}); }
    void SpeedButton3Click() { triggerSource(16, SpeedButton3, UserKey{}); }
    void SpeedButton4Click() { triggerSource(0, nullptr, UserKey{}); }
    void SpeedButton_extClick() { triggerSource(1, nullptr, UserKey{}); }
    void SpeedButton5Click() { triggerEdge(true, UserKey{}); }
    void SpeedButton6Click() { triggerEdge(false, UserKey{}); }
    void TrackBar3Change() { triggerLevel(UserKey{}); }
    void triggerOnOff(bool on, Writer who);
    void triggerSource(uint8_t source, SpeedButton *own, Writer who);
    void triggerEdge(bool rising, Writer who);
    void triggerLevel(Writer who);
    void set_trig_correction(int32_t &collected, int32_t &corrections);

    // ---- Demo source ----
    void tee_demo_taulut();
    void tee_demo();
    void triggaa_demo();
    void luedemo();


    // ---- Screen ----
    void putsataanko();
    void poisto() { m_display.poisto(); }
    void piirrot() { m_display.piirrot(); }
    void piirra(int slot) { m_display.piirra(slot); }
    void refreshImage();
    // Publishes Samples with its scaling to the shared block (when
    // connected).
    void SaveShareData();

    // ---- Other instruments, exits and small dialogs (tform1_instruments.cpp) ----
    // Each instrument button stays disabled while its window is not
    // connected (and the generator's two under "No_Gen").
    // "Function Generator": makes the generator window once, sets its
    // hardware by the demo mode and shows it.
    void SpeedButton25Click();
    // "Circuit Analyzer": the Bode plotter with the generator.
    void SpeedButton26Click();
    // "Transient Recorder": hands the screen and the hardware over.
    void SpeedButton27Click();
    // Enables the instrument buttons and "Open DSO Data..." by what is
    // connected; the start-up runs it.
    void instrumentButtons();
    void ExitClick();        // "E&xit"
    void ExittoMenu1Click(); // "Exit to Menu": closes, then starts the suite launcher
    void OpenData1Click();   // "Open DSO Data..."
    void About2Click();      // "&About..."
    // Starts a program detached, its result ignored; tests replace it.
    std::function<void(const QString &program)> startProgram;
    // "Voltbench.EXE" beside the program, its name in any case; else the
    // bare name, which the start looks up on PATH.
    static QString suiteLauncher(const QString &folder);
    QAction *OpenData1 = nullptr;

    // ---- Measurements and readouts ----
    void rms_out();
    // The readout of the channel itself, whatever math trace shows (a Bode
    // sweep measures what the channel carries).
    void rmsOfChannel();
    void measure();  // only while "Waveform Parameters" shows
    void measure2(); // its CH2 column
    double calculate_phase();
    void f_alue();
    std::optional<double> FFT_freq(int channel);
    // "&View" and "&Options" items; the menus run their Click when opened.
    void RMSCalculation1Click();
    void dBmValue1Click();
    void SampleRate1Click();
    void HFReject1Click();
    void MoreData1Click();
    void View1Click();
    void Options1Click();

    // ---- Colours and display options ----
    void Colors1Click();
    void BrightGrid1Click();
    void DotJoin1Click();
    void SpeedButton23Click();

    // ---- Spectrum analyser (tform1_spectrum.cpp) ----
    SpectrumEngine &spectrumEngine() { return m_engine; }
    void fft1Click() { spectrumModeClick(UserKey{}); }             // "Spectrum Analyzer"
    void SpeedButton22Click() { oscilloscopeModeClick(UserKey{}); } // "Oscilloscope"
    // The mode brings its own time base or range: written as a time base.
    void spectrumModeClick(Writer who);
    void oscilloscopeModeClick(Writer who);
    void SpeedButtonLinClick();
    void SpeedButtonLogClick();
    void zoomClick(int index); // 0..3: x1, x2, x4, x8
    void SpeedButtonZoom1Click() { zoomClick(0); }
    void SpeedButtonZoom2Click() { zoomClick(1); }
    void SpeedButtonZoom4Click() { zoomClick(2); }
    void SpeedButtonZoom8Click() { zoomClick(3); }
    void windowClick(FftWindowKind kind);
    void Rectangle1Click() { windowClick(FftWindowKind::Rectangle); }
    void Bartlett1Click() { windowClick(FftWindowKind::Bartlett); }
    void Hamming1Click() { windowClick(FftWindowKind::Hamming); }
    void Hanning1Click() { windowClick(FftWindowKind::Hanning); }
    void Blackman1Click() { windowClick(FftWindowKind::Blackman); }
    void FlatTop1Click() { windowClick(FftWindowKind::FlatTop); }
    void Maximum1Click();
    void Average1Click();
    void VectorAverage1Click();
    void SaveDataAs1Click(); // File "Save FFT &Data..."
    void BitBtn1Click();     // the export lines into Memo1
    void FFT();
    void LinToLog();
    // The spectrum step of a Run (single false) or Single pass.
    void spectrumPass(bool single);
    void ch1_fft();
    void ch2_fft();
    // Menu items, AUTOSET and math buttons as the mode wants them.
    void itemsByMode();

    // ---- AUTOSET (tform1_autoset.cpp) ----
    void Autoset1Click() { autosetChannel(1); }
    void Autoset2Click() { autosetChannel(2); }
    bool autosetRunning() const { return m_autosetRunning; }
    QLabel *Panel1 = nullptr; // "AUTOSET- Please wait..."
    // ---- Markers and their readouts ----
    void kursorit() { m_display.kursorit(); }
    void fft_kursorit() { m_display.fft_kursorit(); }
    void fft_viiva_on() { m_display.fft_viiva_on(); }
    void fft_viiva_off() { m_display.fft_viiva_off(); }
    void kursoriaika();
    void kursorivoltit();
    void kursoritaajuus();
    void kursoridb();
    void Markers1Click();
    void MarkersFFT1Click();
    void MarkersFFTdBf1Click();
    void MarkersFFTSpectralDensity1Click();
    // The spectrum engine's values the readouts read.
    SpectrumState &spectrum() { return m_spectrum; }

    // ---- Mouse on the screen (Image1 pixels) ----
    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(Qt::MouseButton button, int x, int y);
    void dso_down(int x, int y);
    void fft_down(int x, int y);
    void dso_up();
    void fft_up();

    // ---- Math traces and XY ----
    void xyplot1Click();
    void CH1CH21Click();
    void CH1CH22Click();
    void InvertCH21Click();
    void SpeedButton21Click();
    // Back to the channels as measured: releases the math button.
    void endMathMode();

    // ---- Controls (public: other windows and tests use them) ----
    SpeedButton *SpeedButtonRun = nullptr;
    SpeedButton *SpeedButtonSingle = nullptr;
    std::vector<SpeedButton *> TimeDivButtons; // by time-base row; nullptr where none
    std::vector<SpeedButton *> RangeButtons;   // by time-base row; nullptr where none
    std::vector<SpeedButton *> GsButtons;      // SpeedButton32, 33, 30, 31
    std::vector<SpeedButton *> VoltsCh1, VoltsCh2;
    SpeedButton *SpeedButton_ac1 = nullptr, *SpeedButton_dc1 = nullptr, *SpeedButton_gnd1 = nullptr;
    SpeedButton *SpeedButton__ac2 = nullptr, *SpeedButton_dc2 = nullptr, *SpeedButton_gnd2 = nullptr;
    SpeedButton *SpeedButtonCh1 = nullptr, *CH1on = nullptr, *SpeedButtonCh2 = nullptr, *CH2on = nullptr;
    SpeedButton *SpeedButton7 = nullptr, *SpeedButton8 = nullptr; // trigger ON, OFF
    SpeedButton *SpeedButton3 = nullptr, *SpeedButton4 = nullptr, *SpeedButton_ext = nullptr;
    SpeedButton *SpeedButton5 = nullptr, *SpeedButton6 = nullptr; // rising, falling
    SpeedButton *SpeedButton24 = nullptr;                         // trigger point
    SpeedButton *SpeedButton23 = nullptr;                         // PERSIST
    SpeedButton *SpeedButton005us = nullptr;                      // S/L
    SpeedButton *Autoset1 = nullptr, *Autoset2 = nullptr;
    SpeedButton *SpectrumButton = nullptr; // "Spectrum Analyzer"
    SpeedButton *SpeedButton25 = nullptr;  // "Function Generator"
    SpeedButton *SpeedButton26 = nullptr;  // "Circuit Analyzer"
    SpeedButton *SpeedButton27 = nullptr;  // "Transient Recorder"
    QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr, *TrackBar3 = nullptr;
    QScrollBar *ScrollBar2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label3 = nullptr; // status
    QWidget *Panel2 = nullptr;
    QLabel *LabelCh1 = nullptr, *LabelCh2 = nullptr;
    QLabel *CheckingPanel = nullptr; // "Checking the hardware..."
    QMenu *View1 = nullptr;    // "&View"
    QMenu *Options1 = nullptr; // "&Options"
    QAction *DotJoin1 = nullptr, *BrightGrid1 = nullptr, *Colors1 = nullptr, *Markers1 = nullptr,
            *MarkersFFT1 = nullptr, *MarkersFFTdBf1 = nullptr;
    QAction *RMScalculation1 = nullptr, *dBmValue1 = nullptr, *SampleRate1 = nullptr, *MoreData1 = nullptr;
    QMenu *TriggerOptions1 = nullptr; // "Trigge&r Options"
    QAction *HFReject1 = nullptr;     // "Noise Reject"
    QMenu *FFTWindow1 = nullptr;      // "FFT &Window", filled by the spectrum mode
    QMenu *FFTOptions1 = nullptr;     // "FFT &Options", filled by the spectrum mode
    rt::Timer Timer1, Timer2, Timer3, Timer4;
    // Spectrum mode.
    SpeedButton *SpeedButton22 = nullptr; // "Oscilloscope"
    SpeedButton *SpeedButtonLin = nullptr, *SpeedButtonLog = nullptr;
    std::vector<SpeedButton *> ZoomButtons; // SpeedButtonZoom1, 2, 4, 8
    QGroupBox *Time_div = nullptr, *Freq_Range = nullptr;
    QAction *Rectangle1 = nullptr, *Bartlett1 = nullptr, *Hamming1 = nullptr, *Hanning1 = nullptr,
            *Blackman1 = nullptr, *FlatTop1 = nullptr;
    QAction *Maximum1 = nullptr, *Average1 = nullptr, *VectorAverage1 = nullptr;
    QAction *SaveDataAs1 = nullptr;
    QStringList Memo1; // the export lines
    // Markers and math.
    QMenu *Math1 = nullptr;
    QAction *MarkersFFTSpectralDensity1 = nullptr;
    QAction *XYplot1 = nullptr, *CH1CH21 = nullptr, *CH1CH22 = nullptr, *InvertCH21 = nullptr;
    SpeedButton *SpeedButton21 = nullptr; // the math button

    // Caption of the Time/Div button that is down, or "".
    QString downTimeCaption() const;

    // ---- Calibration, hardware set-up and help (tform1_calibration.cpp) ----
    void CalibrateExit1Click(); // File "&Calibrate && Exit"
    void Hardware1Click();      // Options "Hardware &Setup..."
    void Help2Click();          // Help "&Contents"
    void InstallingNT4driver1Click(); // Help "&Setting up the parallel port"
    QLabel *CalibratingPanel = nullptr; // "Calibrating - Please wait..."
    // The calibration, both positions re-applied, the recorder's positions
    // refreshed, and FirstRunCal cleared when it completed.
    void calibrateAndApply();
    // What the calibration drives (CalibrationWindow).
    void releaseRunAndSingle() override;
    void mathOff() override;
    void oscilloscopeMode() override { oscilloscopeMode(UserKey{}); }
    void oscilloscopeMode(Writer who);
    void press(Button button) override;
    void pressTimeDiv(const QString &caption) override { pressTimeDiv(caption, UserKey{}); }
    void pressVoltsDiv(int channel, const QString &caption) override { pressVoltsDiv(channel, caption, UserKey{}); }
    void pressTimeDiv(const QString &caption, Writer who);
    void pressVoltsDiv(int channel, const QString &caption, Writer who);
    void setCalibrating(bool on) override;
    void applyTriggerLevel() override { TrackBar3Change(); }
    void redrawScreen() override;
    void calibrationMessage(const QString &text, bool warning, int dx, int dy) override;

    // ---- Set-up and data files (tform1_files.cpp) ----
    void SaveSettings1Click();   // File "Save Settings..."
    void RecallSettings1Click(); // File "Recall Settings..."
    void SaveDSOData1Click();    // File "Save DSO D&ata..."
    QAction *SaveDSOData1 = nullptr;
    // Saves or recalls a set-up without asking for the file.
    bool saveSetupTo(const QString &path);
    void recallSetupFrom(const QString &path);
    bool saveDsoDataTo(const QString &path);
    // The generator's and the recorder's set-up keys, connected where those
    // windows are built; without them their keys are neither saved nor read.
    scope::SetupWindowKeys *GeneratorSetupKeys = nullptr;
    scope::SetupWindowKeys *RecorderSetupKeys = nullptr;
    void File1Click(); // the "&File" menu opens

    // ---- Screen picture out and in (tform1_image.cpp) ----
    void Print1Click();      // File "&Print..."
    void PrintSetup1Click(); // File "P&rint Setup..."
    void SaveClick();        // File "&Save Image..."
    void OpenClick();        // File "&Open Image..."
    void Copy1Click();       // Edit "&Copy"
    void Paste1Click();      // Edit "&Paste"
    void Edit2Click();       // the "&Edit" menu opens
    void button0a();         // print look: paper colours, grey grid
    void button1a();         // image-file look: paper colours
    void button2a();         // screen look
    bool saveImageTo(const QString &path);
    bool openImageFrom(const QString &path);
    // The printer the set-up chose, kept for the next print.
    QPrinter &printer();
    TPreviewForm &previewForm();
    QAction *Paste1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TForm5;             // its Time/Div and files, as the user
    friend class TForm9;             // the calibration's passes re-send the settings
    friend class ScopeSetupBinding; // a recall's walk through the controls
    InstrumentGlobals &writableGlobals() { return m_g; }
    // Where every channel, time-base and trigger change ends: the readouts
    // redrawn and the settings sent (the DACs).
    void asetus(const QString &text, uint8_t channel);
    // The window's hardware routines: what the door set, sent.
    void Set220();
    void Reset2200();
    void Set_DACs();
    void buildControls();
    // A row of its own for controls a Bode sweep holds: disabling it keeps
    // each control's own state.
    static QWidget *holdBox(std::initializer_list<QWidget *> widgets, QWidget *parent);
    QWidget *buildTimeBase();
    QWidget *buildChannel(int channel);
    QWidget *buildTrigger();
    void buildMenu(QMenuBar *bar);
    // The least size is the design size, or what the layout needs to show
    // every control if that is more.
    void keepMinimumSize();
    void buildViewMenu(QMenu *view);
    void buildOptionsMenu(QMenu *options);
    // A checkable item whose handler toggles the tick itself.
    QAction *toggleItem(QMenu *menu, const QString &text, void (TForm1::*handler)());
    // Readout erased (drawn in the background colour) or drawn.
    void readout(const QString &text, int dx, int y, uint32_t colour);
    ChannelMeasureInput measureInput(int channel);

    void processMessages();
    bool timeDown(const char *caption) const;
    void setStatus(const QString &text);
    void colourLabel(QLabel *label, uint32_t bgr);
    uint32_t triggerColour() const;
    void channelDso(int channel);
    void channelOn(int channel);
    void forgetDataFile();
    void toggleTriggerLevelMark();
    void triggerOff(Writer who);
    QPoint dialogAt(int dx, int dy) const;
    // "Run anyway?"; No closes at once and returns false.
    bool askRunAnyway();
    // The hardware test, once more when it failed, then "No hardware response!".
    void testHardware();
    void recordFileTexts();
    void measureStep();
    bool pollReady(bool pace);
    void stopDemoTimer();
    // How long Run's wait for the demo may sleep: until the demo timer's
    // tick (it wakes the wait itself) or a waiting record's frame.
    std::optional<std::chrono::milliseconds> idleBound() const;
    void runPass(int &passes, int32_t &collected, int32_t &corrections, bool &runningShown);
    // Run's screen: the latest record, drawn (and its readouts computed)
    // at most once a frame; the last one when Run stops.
    void showRecord(bool lastFrame);
    void showRecordWhenDue();
    void endRunScreen();
    void applyColours(const ColorDialogResult &r);
    void buildSpectrumMenus();
    void buildSpectrumControls(QGridLayout *grid, QWidget *box);
    void optionClick(QAction *own);
    void channelFft(int channel);
    // Erases or draws a channel's trace by its "OFF" button (beforeDraw runs
    // just before a drawing); true when the channel goes off.
    bool showOrHideTrace(int channel, const std::function<void()> &beforeDraw);
    void spectrumCaption();
    void autosetChannel(int channel);
    bool autosetAcquire();
    // Puts a Time/Div button down and runs its handler.
    void autosetTimeBase(const char *caption);
    void autosetEnd(int channel, bool keptCh1Off);
    void buildMarkerMenus(QMenuBar *bar);
    SpeedButton *buildMathButton();
    void markersFftClick(QAction *own);
    void pickMarker(int x, int y, int x1, int x2, int y1, int y2);
    bool solidLineYDrawn() const;
    void dropDraggedLine();
    bool gsTimeBaseShown() const;
    void writeReadout(QString &slot, const MarkerReadout &r, int x);
    enum class MathKind { XY, Sum, Diff, Invert };
    void mathClick(MathKind kind);
    void colourCaption(SpeedButton *button, uint32_t bgr);
    void channelButtonsFollow();

    void buildFileMenu(QMenu *file);
    void buildEditMenu(QMenuBar *bar);
    struct TracePens; // tform1_image.cpp
    void paperLook(bool paper, bool greyGrid);
    void putPicture(const QImage &picture);
    void stopForPicture();
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TPreviewForm> m_preview;
    void hideScopeNote();
    // "Transient Recorder"; passing: the recall's walk through the
    // recorder's settings, which comes straight back.
    void showRecorder(bool passing);
    // The recorder takes the scope's place (once a sweep has ended).
    void recorderTakesOver(bool passing);
    bool m_recorderWaits = false; // for the sweep it ended
    // Under another owner of `outputs` (common/ownership.h): tells that
    // `then` waits for its run's end; true then.
    bool ownerRefuses(unsigned outputs, const QString &then);
    // Whether `who` may write `setting`; a refusal says who holds it.
    bool mayWrite(Writer who, Setting setting);

    bool m_stepHold = false; // holdRunSingle
    InstrumentGlobals &m_g;
    PortDriver &m_driver;
    ScopeHardware &m_hw;
    ScopeDialogs &m_dialogs;
    ScopeEntryPoints &m_entries;
    ScopeState m_s;
    ScopeDisplay m_display;
    DemoSource m_demo;
    SpectrumState m_spectrum;
    SpectrumEngine m_engine{m_g, m_spectrum};
    std::unique_ptr<OscivueIni> m_ini;
    ScopeWindowState m_windowState;
    PulseTiming m_timing;
    std::unique_ptr<PhaseCorrelator> m_phase;

    std::vector<std::unique_ptr<SpeedGroup>> m_groups;
    int m_runDepth = 0;
    // The user set a channel's range while another owner held the
    // acquisition (a sweep lets CH1's be written); cleared at each capture.
    std::array<bool, 2> m_voltsSetUnderRun{};
    // At the fast time bases the demo timer ticks every kDemoTickMs and each
    // tick makes kDemoTickRecords records due: a wake-up costs the processor
    // more than a record, so they are taken a few at a time.
    static constexpr int64_t kDemoTickMs = 4;
    static constexpr int kDemoTickRecords = 5;
    // A spectrum record costs several scope records (noise and a spectrum
    // pass): 500 a second, about what the fastest range had when each was drawn.
    static constexpr int kDemoTickSpectrumRecords = 2;
    int m_demoPerTick = 1; // records a tick of the running demo timer makes due
    int m_demoOwed = 0;    // records due and not yet taken
    bool m_waitForDemo = false; // Run's own wait is asleep for the demo timer
    FramePacer m_pacer;
    // How the record waiting for its frame is to be drawn.
    struct RecordView
    {
        uint8_t interp = 0;
        uint16_t zoom = 0;
        int32_t timeValue = 0;
        bool spectrum = false;
    } m_recordView;
    uint32_t m_singleGeneration = 0; // counts Single starts
    std::optional<int64_t> m_singleDeadline; // the next Single's wait limit
    bool m_singleAcquired = false;           // the last Single acquired
    bool m_singleTimedOut = false;           // ... or reached its limit
    // The containers another owner holds.
    QWidget *m_mathButtonBox = nullptr, *m_modeButtons = nullptr, *m_runButtons = nullptr, *m_timeBasePanel = nullptr, *m_triggerPanel = nullptr;
    std::array<QWidget *, 2> m_autosetBoxes{};
    bool m_autosetRunning = false;
    bool m_autosetStop = false; // a close waits for AUTOSET to end
    bool m_closed = false;
    bool m_quitAtOnce = false; // "Run anyway?" answered No
    QString m_launchAtQuit;    // Exit to Menu's launcher, started when the quit goes through
    // The answers of a quit that waits for the acquisition to end.
    std::optional<QuitPlan> m_quit;
    bool m_created = false;
};
