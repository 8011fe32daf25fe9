#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
struct InstrumentGlobals;

// The notice the 1GS/s time bases show when they are chosen. Its two boxes
// switch it off for this run or for good ("NoNote" in "Oscivue.ini"); they
// keep their ticks while the program runs.
class TBtnBottomDlg3 : public QDialog
{
public:
    explicit TBtnBottomDlg3(InstrumentGlobals &g, QWidget *parent = nullptr);

    void CheckBox1Click(); // "During this session"
    void CheckBox2Click(); // "Never"
    // Shown modally (platform::runModal), centred on the screen.
    void run();

    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QPushButton *OKBtn = nullptr;

private:
    InstrumentGlobals &m_g;
};
