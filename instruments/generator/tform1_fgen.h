#pragma once

// The function generator window, the front panel of the generator: the
// function buttons, the decade range buttons, the frequency, offset,
// amplitude and duty-cycle trackbars with their click-to-edit displays, the
// sweep and sample-sequence panels and the offset modes. Every change ends
// in the apply routine Timer8Timer, which recomputes or resends the
// generator setting; trackbars reach it through the one-shot Timer8. Other
// windows (More Functions, the Bode plotter, the wave sequence, the
// oscilloscope's set-up recall) drive the generator through these handlers,
// so they keep the system's names.
//
// Split by concern: tform1_fgen.cpp (controls and layout),
// tform1_fgen_apply.cpp (apply, ranges, functions, trackbars, edits) and
// tform1_fgen_life.cpp (creation, close, menus, transfers). The protocol,
// tables, synthesis, preview and settings file are widget-free
// (genport.h, wavetables.h, synthesis.h, curve.h, fgenini.h).

#include "fgenini.h"
#include "genport.h"

#include "common/ownership.h"
#include "common/quitplan.h"
#include "scope/speedbutton.h"

#include "runtime/timer.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <random>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QSlider;
struct GeneratorState;
struct InstrumentGlobals;
class PortDriver;
class ScopeDialogs;
class TBtnBottomDlg1_fgen;

// A picture of the window that runs a handler when clicked.
class GenPicture : public QLabel
{
    Q_OBJECT

public:
    GenPicture(int width, int height, QWidget *parent = nullptr);
    QImage &image() { return m_image; }
    // Shows the image as it stands.
    void refresh();
    // The text last drawn on the picture.
    QString shownText;
    // The edits a value is typed into over the picture (and beside it).
    std::vector<QWidget *> typing;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // A display: its colours also while its controls are held.
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// What the generator calls in windows built elsewhere. An empty hook does
// what the system does without that window: no library or sequence file
// loads, the wave editor may close, the recorder is not shown.
struct GeneratorHooks
{
    std::function<void()> showWaveEditor;
    std::function<void()> curve_1; // the wave editor's preview
    // The close questions of the windows the generator's close closes, as
    // steps of one plan: the answers are acted on only once all are in.
    // The wave editor's ("Save changes to file?"), at every close.
    QuitPlan::Question waveEditorQuestion;
    // The wave sequence's, when the program ends (its edited list).
    QuitPlan::Question waveSequenceQuestion;
    // The Bode plotter's, when the program ends (its unsaved sweep).
    QuitPlan::Question bodePlotterQuestion;
    std::function<void()> showBodePlotter; // with its axis texts and note window
    std::function<void()> closeBodePlotter;
    std::function<void()> showWaveSequence;
    std::function<bool()> recorderVisible;
    std::function<void(bool visible)> showScope; // show or hide the oscilloscope window
    std::function<void()> closeScope;            // ends the program
    // The questions of the other windows when the program ends.
    std::function<void(QuitPlan &plan)> programQuit;
    // Help: ("WFG30.chm", 0, 0, "WFG30.HLP", "Contents").
    std::function<bool(const QString &, int, int, const QString &, const QString &)> help;
    std::function<void()> about;
    std::function<void()> showFineTune;
    std::function<void()> portSpeedDialog;
};

class TForm1_fgen : public QWidget
{
    Q_OBJECT

public:
    TForm1_fgen(InstrumentGlobals &g, GeneratorState &s, PortDriver &driver, ScopeDialogs &dialogs,
                QWidget *parent = nullptr);
    ~TForm1_fgen() override;

    // A view: the output is written through output(), or by the handlers.
    const GeneratorState &state() const { return m_s; }
    // The door of the output: the state to write, as the current writer
    // (the user, or the owner a WriteAs names), once the record of owners
    // lets it; the write is counted. Null, said, when refused.
    GeneratorState *output();
    // The samples and the port recomputed from the state (laske), as the
    // current writer.
    void recompute();
    // The keep-alive of the port: the output resent as it stands.
    void keepAlive() { m_port.Timer6Timer(); }
    GeneratorHooks hooks;
    // One round of window messages ("process messages"); tests replace it.
    std::function<void()> pump;
    // The "More Functions" dialog, created at program start.
    TBtnBottomDlg1_fgen *moreFunctions = nullptr;
    // The wave editor, created at program start: placed by "FGen.ini".
    QWidget *waveEditor = nullptr;
    // The wave sequence window, created at program start: placed by "FGen.ini".
    QWidget *waveSequence = nullptr;
    // The Bode plotter, created at program start: placed by "FGen.ini".
    QWidget *bodePlotter = nullptr;
    // The noise table's uniform source (seeded at creation).
    std::function<double()> uniform;

    // ---- Life ----
    // Creation: tables, defaults, "FGen.ini", displays, sine table, reset.
    void FormCreate(const QString &iniPath);
    // The close: false when the generator stayed open (a question of its
    // windows was cancelled). With the oscilloscope hidden it ends the
    // program.
    bool FormClose();
    // The close as steps of a plan: its windows' questions (the wave
    // sequence's and the Bode plotter's too when the program ends), then
    // the close itself once every answer is in.
    void closeSteps(QuitPlan &plan, bool programEnds);
    FGenPlaces places() const;

    // ---- Who writes the output ----
    // Every write of the output asks here before it changes anything: the
    // handlers write as the current writer, the user unless an owner's own
    // path (the sweep, the sequence, a recall) runs them through a WriteAs.
    // A refused write changes nothing and says who holds the output.
    bool mayWrite();
    class WriteAs
    {
    public:
        WriteAs(TForm1_fgen *gen, Writer who)
            : m_gen(gen)
            , m_was(gen ? gen->m_writer : Owner::User)
        {
            if (m_gen)
                m_gen->m_writer = who;
        }
        ~WriteAs()
        {
            if (m_gen)
                m_gen->m_writer = m_was;
        }
        WriteAs(const WriteAs &) = delete;
        WriteAs &operator=(const WriteAs &) = delete;
        explicit operator bool() const { return m_gen != nullptr; }
        TForm1_fgen *operator->() const { return m_gen; }
        TForm1_fgen &operator*() const { return *m_gen; }

    private:
        TForm1_fgen *m_gen;
        Owner m_was;
    };

    // What a run that gives back what it found finds of the output
    // (range, function, frequency, amplitude, offset, symmetry, on/off and
    // its tables), and what puts it back as `who` writes.
    std::function<void(Writer run)> foundSettings();

    // ---- Port protocol and synthesis ----
    void timer77() { m_port.timer77(); }
    void timer99() { m_port.timer99(); }
    void Disable();
    // No function plays: the output off, the picture blank and the sine's
    // VRMS box hidden (a function button released).
    void outputOff();
    void laske_1();
    void Curve();
    // Pumps messages until GenBusy is false.
    void wait();

    // ---- Tables ----
    void sine_count();
    void skew_count();
    void sinxx_count();
    void noise_count();
    void sweep_count();
    void dcp_count();
    void dcn_count();

    // ---- Waveform files ----
    // Each is true only after a complete read replaced the table. A
    // library file chosen in a dialog; a sample sequence chosen in a
    // dialog; the wave sequence's SeqLibraryFile, looked up in "lib".
    bool file1_count();
    bool file2_count();
    bool file3_count();

    // ---- Apply ----
    void Timer8Timer();
    void set_fg(double frequency, double offset, double amplitude);
    // Applies every setting at once, the samples rebuilt, also after the
    // offset bar alone moved (a set-up recall sets them all, then applies).
    void applyWhole();
    void read_edit34();

    // ---- Ranges ----
    void rangeClick(int row); // row 0 "1M" .. 7 "0.1"
    void SpeedButton2Click() { rangeClick(0); }
    void SpeedButton3Click() { rangeClick(1); }
    void SpeedButton4Click() { rangeClick(2); }
    void SpeedButton9Click() { rangeClick(3); }
    void SpeedButton5Click() { rangeClick(4); }
    void SpeedButton6Click() { rangeClick(5); }
    void SpeedButton7Click() { rangeClick(6); }
    void SpeedButton8Click() { rangeClick(7); }

    // ---- Functions ----
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton1Click();
    void SpeedButton34Click();
    void SpeedButton31Click();
    void SpeedButton32Click();

    // ---- Trackbars ----
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void TrackBar4Change();

    // ---- Click-to-edit displays ----
    void Image5Click();
    void Image7Click();
    void Image8Click();
    void Image1Click();
    void Edit1Enter();
    void Edit5Enter();
    void Edit6Enter();
    void Edit8Enter();

    // ---- Menus ----
    void Exit1Click();
    void HideOscilloscope1Click();
    void Calibrate1Click();
    void HardwareSetup1Click();
    void FixedNegativePeak1Click();
    void GroundFixedNegativePeak1Click();
    void Wavedataeditor1Click();
    void BodePlot1Click();
    void WaveSequence1Click();
    void Contents1Click();
    void About1Click();
    // The recorder takes the hardware: "&Hide Oscilloscope" and "&Bode
    // Plotter" off, on again when it closes.
    void generatorRecorderMenus(bool enabled);
    // Every setting held while another owner than the user drives the
    // generator (common/ownership.h); the menus to other windows stay.
    void holdForOwner();

    // ---- Displays ----
    void drawFrequency();
    void drawOffset(double volts);
    void drawAmplitude();
    void drawVrms();
    // Writes a text on the frequency display (NOISE, SWEEP, +DC ...).
    void frequencyText(const QString &text);

    // ---- Controls (public: other windows and tests use them) ----
    SpeedButton *SpeedButton10 = nullptr, *SpeedButton11 = nullptr, *SpeedButton12 = nullptr,
                *SpeedButton1 = nullptr;
    std::vector<SpeedButton *> RangeButtons;      // "1M" .. "0.1": SpeedButton2, 3, 4, 9, 5, 6, 7, 8
    std::vector<SpeedButton *> NoiseRangeButtons; // by range row
    std::vector<SpeedButton *> SweepRangeButtons; // by range row; nullptr where none
    std::vector<SpeedButton *> ClockButtons;      // "32MHz" .. "320Hz": SpeedButton35 .. 40, by range row
    SpeedButton *SpeedButton16 = nullptr;         // "2Hz-16kHz"
    SpeedButton *SpeedButton19 = nullptr;         // "0.1k-5k"
    SpeedButton *SpeedButton31 = nullptr, *SpeedButton32 = nullptr; // sequence Run, Single
    SpeedButton *SpeedButton34 = nullptr;                           // "Filter On"
    QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr, *TrackBar3 = nullptr, *TrackBar4 = nullptr;
    GenPicture *Image5 = nullptr, *Image9 = nullptr, *Image7 = nullptr, *Image8 = nullptr, *Image1 = nullptr,
               *Image6 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit8 = nullptr;
    QLabel *Label3 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr, *Label21 = nullptr,
           *Label22 = nullptr, *Label23 = nullptr, *Label25 = nullptr, *Label24 = nullptr;
    QWidget *Panel5 = nullptr, *Panel6 = nullptr, *Panel7 = nullptr, *Panel8 = nullptr, *Panel9 = nullptr;
    QAction *HideOscilloscope1 = nullptr, *BodePlot1 = nullptr, *FixedNegativePeak1 = nullptr,
            *GroundFixedNegativePeak1 = nullptr, *Calibrate1 = nullptr;
    rt::Timer Timer8, Timer6;

    // Sets a trackbar's position as code does: no handler runs.
    static void setPosition(QSlider *bar, int position);
    QString caption() const { return windowTitle(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // What sends the state to the port, behind the door.
    void asetus() { m_port.asetus(); }
    void timer66() { m_port.timer66(); }
    void Timer6Timer() { m_port.Timer6Timer(); }
    void laske();
    bool loadLibrary(const QString &path, bool reportOpenError);
    // The close under a run that drives the generator: a recall keeps it
    // open (refused, before any question); a sweep or a sequence ends once
    // the close goes through, saying why (not at the program's end).
    bool ownerRefusesClose();
    void endOwnersRun(bool programEnds);
    void buildControls();
    QWidget *m_frequencyBox = nullptr, *m_outputBox = nullptr;
    QWidget *buildFrequencyBox();
    QWidget *buildOutputBox();
    void buildMenu();
    void processMessages();
    void functionPressed(SpeedButton *button, int function, int filterOn, bool rebuildSquare);
    void dutyControls(bool visible);
    void showPanel(QWidget *panel);
    void openEdit(QLineEdit *edit, GenPicture *over, const QString &text);
    // A typed number, ',' accepted; nullopt when not a finite number.
    static std::optional<double> typed(const QLineEdit *edit);
    double offsetVolts() const;
    void setFrequencyPosition();
    void setAmplitudePosition();
    void setOffsetPosition();
    void offsetMode(bool peak);

    InstrumentGlobals &m_g;
    GeneratorState &m_s;
    ScopeDialogs &m_dialogs;
    GenPort m_port;
    std::unique_ptr<FGenIni> m_ini;
    std::vector<std::unique_ptr<SpeedGroup>> m_groups;
    SpeedGroup *m_rangeGroup = nullptr;
    std::mt19937 m_random;
    bool m_created = false;
    bool m_closing = false;
    Owner m_writer = Owner::User; // WriteAs

    // What the close does once its questions are answered.
    void closeNow(bool programEnds);
};
