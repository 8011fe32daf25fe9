#pragma once

// The "Color" dialog of the oscilloscope: eight colour buttons, a sample
// picture that draws every colour as the screen would, OK, Cancel and
// "Default Colors". A colour button changes its colour at once (before the
// dialog closes), so the caller decides what Cancel undoes.

#include "colourpicker.h"
#include "tform1.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

class QLabel;

class TBtnBottomDlg2 : public QDialog
{
    Q_OBJECT

public:
    explicit TBtnBottomDlg2(QWidget *parent = nullptr);

    ColourPicker pickColour;

    // Shows the dialog modally on these colours and gives the outcome. Made
    // without an owner, it belongs to the window that asks (the scope, or
    // the recorder, whose colours are the scope's).
    ColorDialogResult run(const std::array<uint32_t, 8> &colours);

    // ---- The dialog's handlers ----
    void colourButtonClick(int index); // SpeedButton1Click .. SpeedButton8Click
    void OKBtnClick();
    void CancelBtnClick();
    void SpeedButton9Click(); // "Default Colors"
    void draw_1();

    const QImage &samples() const { return m_samples; }
    const std::array<uint32_t, 8> &colours() const { return m_result.colours; }
    const ColorDialogResult &result() const { return m_result; }
    void setColours(const std::array<uint32_t, 8> &c) { m_result.colours = c; }

private:
    ColorDialogResult m_result;
    QImage m_samples;
    QLabel *m_picture = nullptr;
    std::vector<SpeedButton *> m_buttons;
    SpeedGroup m_group;
};
