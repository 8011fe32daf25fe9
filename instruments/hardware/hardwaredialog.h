#pragma once

// The hardware set-up dialog "Oscilloscope" (TBtnBottomDlg): the instrument
// or demo mode, the parallel-port address and the communication speed.
// Choices take effect on click; the scope window (TForm1::Hardware1Click)
// applies the rest when the dialog closes, however it was closed.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QRadioButton;
struct InstrumentGlobals;
class TForm1;

// The value of a text of hexadecimal digits ("$" + text), or nullopt when
// it holds anything else or is empty.
std::optional<uint32_t> HexToInt(const QString &text);

// What an address text means: nothing for lengths 0..2 (the address stays),
// else the address and whether the text was valid (an invalid one gives the
// standard 888).
struct LptAddressEntry
{
    uint16_t address;
    bool valid;
};
std::optional<LptAddressEntry> parseLptAddress(const QString &text);

// The address as the box shows it: 3 hexadecimal digits below 4096, else 4.
QString lptAddressText(uint16_t address);

class TBtnBottomDlg : public QDialog
{
    Q_OBJECT

public:
    TBtnBottomDlg(InstrumentGlobals &g, TForm1 &scope, QWidget *parent = nullptr);

    // Refreshes the controls from the globals (checking a radio button that
    // was not checked runs its handler) and shows the dialog modally.
    void open();
    // The choice and the address box from the globals, without handlers.
    void preset();

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void ComboBox1Change();
    void OKBtnClick() {}

    QLabel *Label2 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "VSA220"
    QRadioButton *RadioButton2 = nullptr; // "None = Demo mode"
    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label4 = nullptr; // "Error!"
    QLabel *Label3 = nullptr;
    QRadioButton *RadioButton3 = nullptr; // "Normal"
    QRadioButton *RadioButton4 = nullptr; // "Slow"

private:
    void stopAcquisition();
    void check(QRadioButton *button, void (TBtnBottomDlg::*handler)());
    void setAddressText(const QString &text);

    InstrumentGlobals &m_g;
    TForm1 &m_scope;
    bool m_settingText = false;
};
