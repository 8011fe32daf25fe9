#pragma once

// TCommFrm: the modal "Communication Settings" dialog of a serial port
// (TComPort::ShowSetupDialog). Its lists' item indices are the settings'
// stored values. The flow-control group exists but stays hidden.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class TComPort;

class TCommFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TCommFrm(QWidget *parent = nullptr);

    // "Port Settings"
    QComboBox *connectorBox = nullptr; // "COM 1".."COM 4"
    QComboBox *baudRateBox = nullptr;
    QComboBox *stopBitsBox = nullptr;
    QComboBox *dataBitsBox = nullptr;
    QComboBox *parityBox = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr; // hidden

    // "Flow Control" (hidden)
    QGroupBox *flowControlGroup = nullptr;
    QCheckBox *ctsFlowBox = nullptr;
    QCheckBox *dsrFlowBox = nullptr;
    QCheckBox *xonXoffOutBox = nullptr;
    QCheckBox *xonXoffInBox = nullptr;
    QButtonGroup *rtsGroup = nullptr; // ids: TRtsFlowControl
    QButtonGroup *dtrGroup = nullptr; // ids: TDtrFlowControl
    QPushButton *hardwareRtsCtsButton = nullptr;
    QPushButton *hardwareDtrDsrButton = nullptr;
    QPushButton *softwareButton = nullptr;
    QPushButton *clearAllButton = nullptr;

    void HardwareRtsCtsClick();
    void HardwareDtrDsrClick();
    void SoftwareClick();
    void ClearAllClick();

    // The port's settings into the controls. A port beyond the list (COM5..)
    // selects no connector.
    void load(const TComPort &port);
    // The controls back into the port through its setters, in the order
    // Port, BaudRate, StopBits, DataBits, Parity (stored only), the four flow
    // boxes, Rts, Dtr. No connector selected keeps the port. May throw EComPort.
    void store(TComPort &port) const;
};
