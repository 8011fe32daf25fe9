#pragma once

// The Bode plotter window: the plot picture with its grid, axis texts,
// traces, markers and note; the measurement memo, which is the one store of
// the traces; the sweep's buttons, settings and radio buttons; the menus
// for pictures, data files, clipboard, options, markers and help. The
// sweep (bodesweep.h), the picture (bodepicture.h), the arithmetic and the
// data file are widget-free; this window is their view. Other windows (the
// oscilloscope's range handlers, its close, the generator's menu) call its
// handlers, so they keep the system's names.
//
// Split by concern: tbode_plot.cpp (controls, settings, sweep controls),
// tbode_plot_display.cpp (grid, texts, replot, markers, mouse, note) and
// tbode_plot_files.cpp (pictures, data files, clipboard, colours, help).

#include "bodedialogs.h"
#include "bodemarkers.h"
#include "bodepicture.h"
#include "bodesweep.h"

#include "common/quitplan.h"
#include "runtime/timer.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class ScopeDialogs;
class SpeedButton;
class SpeedGroup;
class TForm_9;
struct BodeState;
struct InstrumentGlobals;

// The plot picture: hands the mouse to the window's handlers.
class BodeImage : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    std::function<void(Qt::MouseButton, int, int)> onDown, onUp;
    std::function<void(int, int)> onMove;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TBode_plot : public QWidget, private BodeView
{
    Q_OBJECT

public:
    TBode_plot(BodeState &s, InstrumentGlobals &g, ScopeDialogs &dialogs, QWidget *parent = nullptr);
    ~TBode_plot() override;

    BodeState &state() { return m_s; }
    bode::BodePicture &plot() { return m_picture; }

    // The instruments the sweep drives; set by the program (adapters) or by
    // tests (fakes). Without them "Start" does nothing.
    BodeScope *scope = nullptr;
    BodeGenerator *generator = nullptr;
    // The "Add Text" window of this plot (Form_9bode); set by its owner.
    TForm_9 *noteWindow = nullptr;
    // The generator's copy of the colours and phase-plot switch (what its
    // settings file writes) follows every change made here.
    std::function<void()> settingsChanged;

    // ---- Creation ----
    void FormCreate();

    // ---- Sweep (tbode_plot.cpp) ----
    void SpeedButton1Click(); // "Start"
    void SpeedButton2Click(); // "Stop"
    void SpeedButton3Click(); // "Pause"
    void SpeedButton4Click(); // "Clear All"
    void Timer1Timer();
    void Timer2Timer();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void verticalScaleClick(int index); // RadioButton1Click .. RadioButton4Click
    void rangeClick(int index);         // RadioButton5Click .. RadioButton8Click
    void startClick(int index);         // RadioButton9Click .. RadioButton12Click
    // "V Range" RadioButton14MouseDown .. RadioButton21MouseDown, by caption.
    void vRangeMouseDown(const QString &caption);
    // The scope's CH1 range changed: the radio button of its caption, and a
    // replot unless the sweep's automatic scale switched it.
    void ch1RangeChanged(const QString &caption);
    // Checks the "V Range" radio button of the current AttCh1.
    void FormPaint();
    bool FormCloseQuery();
    void AutomaticVoltageScale1Click();
    void DontClearTraces1Click();
    void WaitTime1Click();
    void FrequencyStep1Click();
    void Exit1Click();

    // ---- Display (tbode_plot_display.cpp) ----
    void curve_0(bool fromDraw = false);
    void tekstit();
    void draw();
    void kursorit();
    void kursoridb();
    void MarkersfV1Click();
    void MarkersfdV1Click();
    void Markersfph1Click();
    void PhasePlot1Click();
    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(Qt::MouseButton button, int x, int y);
    void note();
    // Shows the picture as it stands.
    void refreshImage();

    // ---- Files, pictures, colours, help (tbode_plot_files.cpp) ----
    void OpenImage1Click();
    void OpenData1Click();
    void SaveImage1Click();
    void SaveData1Click();
    // An unsaved sweep when the program ends: "save it?" (Yes / No /
    // Cancel), a step of the quit's questions: Yes chooses the file, written
    // once every answer is in. False when the user kept it (Cancel, or no
    // file chosen), so the program stays open.
    bool sweepQuestion(QuitPlan::Answer &answer);
    void Edit1Click();
    void Copy1Click();
    void Paste1Click();
    void CopyData1Click();
    void Colors1Click();
    void ColorsofTraces1Click();
    void Help1Click();
    // Writes or reads a data file without asking; false on failure (told).
    bool saveDataTo(const QString &path);
    bool openDataFrom(const QString &path);

    // The memo's lines; an empty memo has none.
    QStringList memoLines() const;
    // The settings the picture needs.
    bode::PlotSettings plotSettings() const;

    // ---- Controls (public: other windows and tests use them) ----
    BodeImage *Image1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label7 = nullptr;
    SpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
    QWidget *SpeedButton4 = nullptr; // "Clear All"
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
    std::vector<QRadioButton *> VerticalScale; // RadioButton1 .. 4
    std::vector<QRadioButton *> FreqRange;     // RadioButton5 .. 8
    std::vector<QRadioButton *> FreqStart;     // RadioButton9 .. 12
    std::vector<QRadioButton *> VRange;        // RadioButton14 .. 21: "15V" .. "5mV"
    QGroupBox *GroupBox1 = nullptr, *RangeBox = nullptr, *StartBox = nullptr, *VRangeBox = nullptr;
    QMenu *File1 = nullptr, *Edit1 = nullptr, *Options1 = nullptr, *View1 = nullptr;
    QAction *OpenImage1 = nullptr, *OpenData1 = nullptr, *SaveImage1 = nullptr, *SaveData1 = nullptr,
            *Exit1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr, *CopyData1 = nullptr,
            *AutomaticVoltageScale1 = nullptr, *DontClearTraces1 = nullptr, *FrequencyStep1 = nullptr,
            *WaitTime1 = nullptr, *Colors1 = nullptr, *ColorsofTraces1 = nullptr, *MarkersfV1 = nullptr,
            *MarkersfdV1 = nullptr, *PhasePlot1 = nullptr, *Markersfph1 = nullptr, *Help1 = nullptr;
    rt::Timer Timer1, Timer2;

    // The small windows.
    TBtnBottomDlg_2 colours;
    TBtnBottomDlg_21 traceColours;
    TOKBottomDlg_1 notice;
    TOKRightDlg_1 waitChooser;
    TOKRightDlg_2 stepChooser;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // BodeView, for the sweep.
    void statusText(const QString &text) override;
    void messageText(const QString &text) override;
    void unitCaption(const QString &text) override;
    void clearMemo() override;
    void appendMemo(const QString &line) override;
    void gridAndTexts() override;
    void replot() override { draw(); }
    void sweepControls(bool running) override;
    void waitTimer(int64_t ms) override;
    void stopPressed() override;
    void pictureChanged() override { refreshImage(); }
    bode::BodePicture &picture() override { return m_picture; }

    void buildControls();
    void buildMenus(QWidget *bar);
    void startCaptions();
    void caption();
    // Marker lines and readouts removed (drawn again, readouts in the
    // background colour).
    void removeMarkers();
    void markerItem(QAction *own, bool phase, int marker2Y);
    // A solid marker line in the marker pen, NOT-XOR.
    void solidLine(bool vertical, int at);
    void dottedLine(bool vertical, int at);
    bode::MarkerArea area() const;
    void recomputePens();
    uint32_t vPen() const;
    uint32_t fPen() const;
    QString rangeCaption() const;
    QString startCaption() const;
    QPoint dialogAt() const;
    // Save Data's dialog and write; true when the file was written.
    bool saveData();
    // Its dialog alone; empty when cancelled.
    QString saveDataName();

    BodeState &m_s;
    InstrumentGlobals &m_g;
    ScopeDialogs &m_dialogs;
    bode::BodePicture m_picture;
    std::vector<std::unique_ptr<SpeedGroup>> m_groups;
    bool m_created = false;
    // The table holds what BodeFileName holds: read from it or saved to it,
    // and not changed since. Only then does the title name the file.
    bool m_tableIsFile = false;
};
