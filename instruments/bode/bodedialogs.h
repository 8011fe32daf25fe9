#pragma once

// The Bode plotter's small windows: the plot colours, the colours of the
// five traces, the automatic-scale notice, and the wait-time and
// frequency-step choosers. They work on BodeState; the colour dialogs are
// shown modally (platform::runModal), the others modeless and on top.

#include "scope/colourpicker.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class SpeedButton;
class SpeedGroup;
struct BodeState;

namespace rt {
class Timer;
}

// "Color": the plot's colours. A colour chosen is stored at once; OK and
// "Default Colors" report through BodeColorsOk and BodeColorsDefault.
class TBtnBottomDlg_2 : public QDialog
{
    Q_OBJECT

public:
    explicit TBtnBottomDlg_2(BodeState &s, QWidget *parent = nullptr);

    ColourPicker pickColour;

    // 0 Background, 1 Trace, 2 Volt. Markers, 3 Freq. Marker, 4 Text,
    // 5 Grid, 6 Grid Border.
    void colourButtonClick(int index);
    void OKBtnClick();
    void CancelBtnClick();
    void SpeedButton9Click(); // "Default Colors"
    void draw_1();
    const QImage &preview() const { return m_preview; }

private:
    BodeState &m_s;
    QImage m_preview;
    QLabel *m_picture = nullptr;
    std::vector<SpeedButton *> m_buttons;
    std::unique_ptr<SpeedGroup> m_group;
};

// "Color": the colours of traces 1 to 5, worked on in BodeTraceColorEdit.
class TBtnBottomDlg_21 : public QDialog
{
    Q_OBJECT

public:
    explicit TBtnBottomDlg_21(BodeState &s, QWidget *parent = nullptr);

    ColourPicker pickColour;

    void traceButtonClick(int n); // 1..5
    void OKBtnClick();
    void CancelBtnClick();
    void draw_1();
    const QImage &preview() const { return m_preview; }

private:
    BodeState &m_s;
    QImage m_preview;
    QLabel *m_picture = nullptr;
    std::vector<SpeedButton *> m_buttons;
    std::unique_ptr<SpeedGroup> m_group;
};

// The notice shown when the automatic voltage scale is switched on.
class TOKBottomDlg_1 : public QDialog
{
    Q_OBJECT

public:
    explicit TOKBottomDlg_1(QWidget *parent = nullptr);
    static QString noticeText();
};

// A pick-only list with its label and OK, modeless and on top: the base of
// the wait-time and frequency-step choosers. Choosing an item runs
// ListBox1Click.
class BodeChooser : public QDialog
{
    Q_OBJECT

public:
    BodeChooser(const QString &caption, const QString &label, const QStringList &items, QWidget *parent);
    virtual void ListBox1Click(int index) = 0;
    QComboBox *ListBox1 = nullptr;
};

// "Wait Time": the settling time per point.
class TOKRightDlg_1 : public BodeChooser
{
    Q_OBJECT

public:
    TOKRightDlg_1(BodeState &s, rt::Timer &waitTimer, QWidget *parent = nullptr);

    static constexpr std::array<int, 8> kSeconds{0, 1, 2, 5, 10, 20, 50, 100};
    // Choosing item i of the list.
    void ListBox1Click(int index) override;
    // Selects the entry of the current wait (no handler runs).
    void preselect();

private:
    BodeState &m_s;
    rt::Timer &m_timer;
};

// "Frequency Step": the step factor.
class TOKRightDlg_2 : public BodeChooser
{
    Q_OBJECT

public:
    explicit TOKRightDlg_2(BodeState &s, QWidget *parent = nullptr);

    static constexpr std::array<double, 9> kSteps{1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.001, 0.0001};
    void ListBox1Click(int index) override;
    // Selects the item of the current step; another value leaves the list.
    void preselect();

private:
    BodeState &m_s;
};
