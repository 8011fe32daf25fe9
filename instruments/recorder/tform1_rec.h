#pragma once

// The transient recorder window: the two scope channels sampled one pair per
// tick of the fine timer, 1700 samples per screen, paged, saved and
// autosaved. It takes turns with the oscilloscope window on one screen
// rectangle and drives the scope's shared hardware globals and routines.
//
// Split by concern: tform1_rec.cpp (controls, menus, creation, switching and
// close), tform1_rec_acquire.cpp (start, stop, tick, time base, channel
// settings, demo), tform1_rec_screen.cpp (channels on/off, markers, mouse,
// colours, grid and rate text), tform1_rec_files.cpp (data files, the loader,
// images, clipboard, print, help, about). Drawing is RecorderScreen's, the
// sample memory RecorderStore's, the file formats recfile's.

#include "common/ownership.h"
#include "recorderfile.h"
#include "recorderscreen.h"
#include "recorderstore.h"
#include "recordertables.h"

#include "common/fasttimer.h"
#include "common/quitplan.h"
#include "scope/speedbutton.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QSlider;
class QGroupBox;
class QFrame;
struct InstrumentGlobals;
struct ScopeEntryPoints;
class PortDriver;
class ScopeDialogs;
class ScopeHardware;
class TForm1;

// What the recorder asks of windows other parts build.
struct RecorderHooks
{
    // The "Add Text" window: shown, hidden, whether it shows.
    std::function<void()> showNote;
    std::function<void()> hideNote;
    std::function<bool()> noteVisible;
    // The note's lines as the window holds them, and a note loaded from a file.
    std::function<QStringList()> noteLines;
    std::function<void(const QStringList &lines, bool transparent)> setNote;
    // The print preview of the picture (modal).
    std::function<void(const QImage &picture)> printPreview;
    std::function<void()> printSetup;
    std::function<void()> about;
};

class TForm1_rec : public QWidget
{
    Q_OBJECT

public:
    TForm1_rec(InstrumentGlobals &g, PortDriver &driver, ScopeHardware &hw, ScopeDialogs &dialogs,
               ScopeEntryPoints &entries, TForm1 &scope, QWidget *parent = nullptr);
    ~TForm1_rec() override;

    recorder::RecorderScreen &screen() { return m_screen; }
    RecorderStore &store() { return m_store; }
    TFastTimer &FastTimer1() { return *m_timer; }
    RecorderHooks hooks;
    // The clock of the start and stop texts (tests fix it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // ---- Creation, switching, close (tform1_rec.cpp) ----
    void FormCreate();
    void SpeedButton5Click(); // "Oscilloscope"
    void SpeedButton7Click(); // "Spectrum Analyzer"
    void SpeedButton3Click(); // "Function Generator"
    void FormClose();
    // The recorder's part in the program's end, once every question of the
    // quit is answered: the recording stops, the hardware goes back to the
    // scope, the window hides and the scope takes its place.
    void leaveForQuit();
    // The record's question of the program's quit: Yes (Save Data's file
    // dialog), No or Cancel; asked only for a record not saved whole.
    bool recordQuestion(QuitPlan::Answer &answer);
    bool recordUnsaved() const;
    // How the scope comes back on the way back: as it was when the recorder
    // took the screen, unless a remote Run or Single said otherwise since.
    enum class ScopeReturn { Stopped, Running, Single };
    void setScopeReturn(ScopeReturn back) { m_scopeReturn = back; }
    ScopeReturn scopeReturn() const { return m_scopeReturn; }
    // The scope hands over: its rectangle, the recorder's own panel, shown.
    void applyPanel();
    void place(const QRect &frame);
    void showRecorder();
    void refreshPositions();
    // A scope position copied into the track bar; no handler runs.
    void setPosition(int channel, int position);

    // ---- Recording (tform1_rec_acquire.cpp) ----
    void SpeedButtonRunClick();
    void SpeedButtonSingleClick();
    void aloitus();
    void lopetus();
    void FastTimer1Timer();
    void timeDivClick(int row); // row of recorder::timeBases()
    void SpeedButton01sClick() { timeDivClick(0); }
    void peedButton50msClick() { timeDivClick(1); }
    void SpeedButton20msClick() { timeDivClick(2); }
    void SpeedButton10msClick() { timeDivClick(3); }
    void SpeedButton5msClick() { timeDivClick(4); }
    void SpeedButton2msClick() { timeDivClick(5); }
    void SpeedButton1msClick() { timeDivClick(6); }
    void SpeedButton05msClick() { timeDivClick(7); }
    void SpeedButton02msClick() { timeDivClick(8); }
    void SpeedButton01msClick() { timeDivClick(9); }
    void SpeedButton50usClick() { timeDivClick(10); }
    void SpeedButton20usClick() { timeDivClick(11); }
    void SpeedButton10usClick() { timeDivClick(12); }
    void SpeedButton5usClick() { timeDivClick(13); }
    void SpeedButton2usClick() { timeDivClick(14); }
    void SpeedButton1usClick() { timeDivClick(15); }
    void AsetaAika(const QString &caption);
    // Volts/div rows in the order 15V, 5V, 1.5V, 0.5V, 0.15V, 50mV, 15mV, 5mV.
    void voltsDivClick(int channel, int row);
    enum class CouplingKind { AC, DC, GND };
    void couplingClick(int channel, CouplingKind kind);
    void SpeedButton_ac1Click() { couplingClick(1, CouplingKind::AC); }
    void SpeedButton_dc1Click() { couplingClick(1, CouplingKind::DC); }
    void SpeedButton_gnd1Click() { couplingClick(1, CouplingKind::GND); }
    void SpeedButton_ac2Click() { couplingClick(2, CouplingKind::AC); }
    void SpeedButton_dc2Click() { couplingClick(2, CouplingKind::DC); }
    void SpeedButton_gnd2Click() { couplingClick(2, CouplingKind::GND); }
    void TrackBar1Change() { positionChange(1); }
    void TrackBar2Change() { positionChange(2); }
    void asetus(const QString &text, int channel);
    void tee_demo_taulut();
    void tee_demo();

    // ---- Screen (tform1_rec_screen.cpp) ----
    void putsataanko();
    void CH1onClick() { channelOnClick(1); }
    void CH2onClick() { channelOnClick(2); }
    void Markers1Click();
    void MarkersVdt1Click();
    void BrightGrid1Click();
    void SampleRate1Click();
    void Colors1Click();
    void Colors2Click(bool ok, bool defaults);
    void ScrollBar2Change();
    void kursoriaika();
    void kursorivoltit();
    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(Qt::MouseButton button, int x, int y);
    // White-background rendering for Save Image (BlackWhite), Print
    // (BlackWhite_0, grey grid), and back (Colored).
    void BlackWhite();
    void BlackWhite_0();
    void Colored();
    // The note's place and look changed: clear and redraw.
    void redrawNote();

    // ---- Files and side windows (tform1_rec_files.cpp) ----
    void File1Click();
    void N1Click();       // "Save &Data..."
    void N2Click();       // "&AutoSave Data..."
    void OpenData1Click(); // "Open Da&ta..."
    void SpeedButton1Click(); // "<<"
    void SpeedButton2Click(); // ">>"
    void SaveClick();     // "&Save Image..."
    void OpenClick();     // "&Open Image..."
    void Edit2Click();
    void Copy1Click();
    void Paste1Click();
    void Print1Click();
    void PrintSetup1Click();
    void Help2Click();
    void About2Click();
    void ExitClick();
    void ExittoMenu1Click();
    void SaveSettings1Click();
    void RecallSettings1Click();
    // Writes a Save Data file without asking (false: shown error).
    bool saveDataTo(const QString &path);
    bool armAutosaveTo(const QString &path);
    void loadFirstPage(const QString &path);

    // Recording state the files and tests read.
    bool recording() const { return !m_store.idle; }
    int timeScale() const { return m_timeScale; }
    int recordedScale() const { return m_recordedScale; }
    double stepBase() const { return m_stepBase; }
    int nextLine() const { return m_nextLine; }
    uint16_t demoStep() const { return m_demoStep; }
    QString timeDivText() const { return m_timeDivText; }
    QString startText() const { return m_startText; }
    // The date of the screen's first sample: a Save Data file's start.
    QString screenStartText() const { return sampleStamp(m_store.screenFirst); }
    QString stopText() const { return m_stopText; }

    // ---- Controls ----
    SpeedButton *SpeedButton5 = nullptr, *SpeedButton7 = nullptr, *SpeedButton6 = nullptr, *SpeedButton3 = nullptr;
    SpeedButton *SpeedButtonRun = nullptr, *SpeedButtonSingle = nullptr;
    SpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr; // "<<", ">>"
    std::vector<SpeedButton *> TimeDivButtons; // by recorder::timeBases() row
    std::vector<SpeedButton *> VoltsCh1, VoltsCh2; // 15V .. 5mV
    SpeedButton *SpeedButton_ac1 = nullptr, *SpeedButton_dc1 = nullptr, *SpeedButton_gnd1 = nullptr;
    SpeedButton *SpeedButton__ac2 = nullptr, *SpeedButton_dc2 = nullptr, *SpeedButton_gnd2 = nullptr;
    SpeedButton *CH1on = nullptr, *CH2on = nullptr;
    QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr;
    QScrollBar *ScrollBar2 = nullptr;
    QWidget *Image1 = nullptr;
    QLabel *Label3 = nullptr; // status
    QFrame *StatusPanel = nullptr;
    QLabel *LabelCh1 = nullptr, *LabelCh2 = nullptr;
    QGroupBox *TimeDiv = nullptr, *VoltsDiv = nullptr;
    QMenu *File1 = nullptr, *Edit2 = nullptr, *Options1 = nullptr, *View1 = nullptr, *Help1 = nullptr;
    QAction *Open1 = nullptr, *OpenData1 = nullptr, *Save1 = nullptr, *N1 = nullptr, *N2 = nullptr,
            *SaveSettings1 = nullptr, *RecallSettings1 = nullptr, *Print1 = nullptr, *PrintSetup1 = nullptr,
            *Exit1 = nullptr, *ExittoMenu1 = nullptr;
    QAction *Copy1 = nullptr, *Paste1 = nullptr, *Colors1 = nullptr, *Markers1 = nullptr, *MarkersVdt1 = nullptr,
            *BrightGrid1 = nullptr, *SampleRate1 = nullptr, *Help2 = nullptr, *About2 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class ScreenView;
    void buildControls();
    void buildMenu();
    QWidget *buildChannel(int channel);
    QWidget *buildTimeBase();
    // A channel's position into effect; `moved`: the bar was moved, and the
    // scope's bar follows it. A recording's start only puts the recorder's
    // positions back into effect: a position sent to the scope meanwhile
    // waits on the scope's bar for the hand-back.
    void positionChange(int channel, bool moved = true);
    void channelOnClick(int channel);
    void lockWindow(bool locked, SpeedButton *starter);
    void setStatus(const QString &text, bool recording);
    void colourLabel(QLabel *label, uint32_t bgr);
    // The sample drawn at index i of the screen (live lines).
    void drawLive(int index);
    recfile::Header header() const;
    recfile::Note fileNote() const;
    QString stamp() const;
    QString stamp(const QDateTime &t) const;
    // The date of the recording's sample `count` as AutoSave gives it: the
    // start plus one sample interval for each sample before it.
    QString sampleStamp(qint64 count) const;
    void showFileError(const QString &text);
    // Applies a page read from a data file (first: also its buttons).
    void applyPage(const recfile::Page &page, bool first);
    void switchBack(bool spectrum);
    // Every way out of the recorder gives the screen and the hardware back
    // here: the recording ends, the recorder's time code and trigger state
    // go, and the scope's own settings, as its panel shows them (a remote
    // command may have changed them meanwhile), are put into effect, so
    // that it samples, labels and marks what it shows.
    Owner handBack(); // the owner the scope is handed back to
    void reapplyVolts();
    void markersClick(bool absolute);
    void pickMarker(int x, int y);
    void showNoteAt(int x, int y);
    void autosaveFailed(const QString &reason);
    // The bottom row's autosave text (saving, or why it stopped) goes.
    void clearSavingText();
    // Before the scope shows again: the Bode plotter as it stood, and (once
    // the hand-back is done) the scope's Run as it was.
    void resumeScope();
    void showTimerError();
    QPoint dialogAt(int dx, int dy) const;

    InstrumentGlobals &m_g;
    PortDriver &m_driver;
    ScopeHardware &m_hw;
    ScopeDialogs &m_dialogs;
    ScopeEntryPoints &m_entries;
    TForm1 &m_scope;
    RecorderStore m_store;
    recorder::RecorderScreen m_screen;
    recorder::DemoSource m_demo;
    std::unique_ptr<TFastTimer> m_timer;
    std::vector<std::unique_ptr<SpeedGroup>> m_groups;

    // Time base.
    int m_timeScale = 500;     // RecTimeScale
    int m_recordedScale = 500; // RecRecordedScale
    double m_stepBase = 6.25;  // RecStepBase
    QString m_timeDivText = QStringLiteral("1s"); // RecTimeDivText
    QString m_rateText;
    QString m_rateShown; // the rate text on screen
    // Channels.
    QString m_ch1Plain = QStringLiteral("5V"), m_ch2Plain = QStringLiteral("5V");
    // Recording.
    bool m_fileMode = false;  // RecFileMode
    bool m_keepScale = false; // RecKeepScale
    QString m_startText, m_stopText;
    QDateTime m_startTime;
    bool m_recordSaved = true; // written whole by Save Data or AutoSave, or loaded
    bool m_autosaveWhole = false; // autosave runs from the start, no line lost
    ScopeReturn m_scopeReturn = ScopeReturn::Stopped;
    bool m_bodeReturns = false;
    recfile::Header m_header; // copied at every start
    uint16_t m_demoPos = 0;
    uint16_t m_demoStep = 1;
    int m_plotX = 0, m_lastY1 = 0, m_lastY2 = 0, m_lastColumn = 0;
    // Data-file pages.
    QString m_pageFile;
    int m_nextLine = recfile::PageSamples; // RecNextLine
    // Marker drag.
    bool m_dragging = false;
    int m_dragMarker = 0; // 1, 2 time; 3, 4 volt
    bool m_created = false;
    bool m_panelApplied = false;
    bool m_inTick = false;
};
