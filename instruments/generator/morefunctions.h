#pragma once

// The generator's small windows, created hidden at program start: "More
// Functions" (sin(x)/x, noise, sweep, library waveforms, the two DC levels
// and the hidden sample-sequence button), the generator's about box, the
// "Fine Tune" calibration window and the port speed dialog. They reach the
// generator window through InstrumentGlobals (Form1_fgen while GenCreated);
// without it their buttons change nothing.

#include "scope/speedbutton.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QLabel;
class QRadioButton;
class QSlider;
struct GeneratorState;
struct InstrumentGlobals;
class TForm1_fgen;

class TBtnBottomDlg1_fgen : public QDialog
{
    Q_OBJECT

public:
    explicit TBtnBottomDlg1_fgen(InstrumentGlobals &g, QWidget *parent = nullptr);

    // Group buttons 1 to 6: "Sine(x)/x", "Noise", "Sweep", "LIB", +DC, -DC.
    SpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
    SpeedButton *SpeedButton7 = nullptr; // "SEQ", hidden, not in the group

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void CloseClick();

    // The generator's function buttons release the group.
    void releaseAll();
    // One of the first five buttons is down.
    bool functionDown() const;
    // The DC buttons, off while an offset mode is on.
    void enableDc(bool enabled);
    ~TBtnBottomDlg1_fgen() override;

protected:
    // Made before the generator window, it belongs to it from its showing on.
    void showEvent(QShowEvent *event) override;

private:
    TForm1_fgen *generator() const;
    // A group button released: output off. Returns true when it is down.
    bool pressed(SpeedButton *button, TForm1_fgen &gen);
    void common(TForm1_fgen &gen);
    void dc(SpeedButton *button, bool positive);
    // The functions held while another owner drives the generator
    // (common/ownership.h); the DC buttons keep their offset-mode state.
    void holdForOwner();

    InstrumentGlobals &m_g;
    SpeedGroup m_group{true};
    QWidget *m_functions = nullptr;
};

class TAboutBox_fgen : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox_fgen(QWidget *parent = nullptr);
};

// "Fine Tune": the output calibration of the generator.
class TForm8 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm8(InstrumentGlobals &g, QWidget *parent = nullptr);

    QSlider *TrackBar1 = nullptr; // gain, 0..40
    QSlider *TrackBar2 = nullptr; // offset, 0..6
    void Button1Click();          // gain "Apply"
    void Button2Click();          // offset "Apply"
    void Button3Click();          // "Close"
    // The positions from the calibration values.
    void showCalibration();
    ~TForm8() override;

private:
    bool mayApply();
    void apply();
    // The generator's state to write the calibration in, through its door.
    GeneratorState *calibrated();
    InstrumentGlobals &m_g;
    // The "Apply" buttons, held while another owner drives the generator.
    QWidget *m_apply[2] = {};
};

// The port speed dialog of "Hardware Setup...".
class TBtnBottomDlg_fgen : public QDialog
{
    Q_OBJECT

public:
    explicit TBtnBottomDlg_fgen(InstrumentGlobals &g, QWidget *parent = nullptr);

    QRadioButton *RadioButton6 = nullptr; // "Normal"
    QRadioButton *RadioButton7 = nullptr; // "Slow"
    void RadioButton6Click();
    void RadioButton7Click();
    // Checks the button of the current speed and shows the dialog modally.
    void run();
    // The generator's settings, where the port speed is kept (set by the
    // windows that own them): not the output.
    GeneratorState *settings = nullptr;

private:
    InstrumentGlobals &m_g;
};
