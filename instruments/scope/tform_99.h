#pragma once

// "Waveform Parameters": a grid of up to 21 measurements of each channel
// and the phase between them. The oscilloscope window fills it
// (TForm1::measure); every box here asks for a fresh fill at once.

#include "measurement.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;

class TForm_99 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_99(QWidget *parent = nullptr);

    // Fills the grid now (TForm1::measure).
    std::function<void()> onMeasure;
    // Opens a help page; openHelp unless a test replaces it.
    std::function<bool(const QString &chm, int command, int data, const QString &hlp, const QString &topic)> help;

    void FormCreate();
    // Every parameter box, CH1M and CH2M run the measurement.
    void CheckBoxClick(int row);
    void CH1MClick();
    void CH2MClick();
    void Button1Click();
    void Button2Click(); // "Close"
    void Button3Click(); // "Help"

    // The box of a grid row (1..22 but 14); nullptr for the others.
    QCheckBox *rowBox(int row) const;
    bool ticked(int row) const;
    std::array<bool, kParamRows> tickedRows() const;

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    QTableWidget *StringGrid1 = nullptr;
    QCheckBox *CH1M = nullptr;
    QCheckBox *CH2M = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

private:
    std::array<QCheckBox *, kParamRows> m_boxes{};
};
