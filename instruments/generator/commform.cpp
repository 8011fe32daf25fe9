/*
 * Builds the dialog for the serial port settings and carries the values between its controls and a
 * TComPort. load fills the controls and store writes them back; OK and Cancel only end the dialog,
 * so the caller has to call store for a choice to take effect. Values travel as positions: list
 * indexes and radio button ids are cast straight to the port's enums, so the order of the texts
 * must match the order of those enums. The flow control group is hidden, yet load and store handle
 * its settings as well.
 */
#include "commform.h"

#include "comport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Made without a parent: the form layout gives the box to its group when the row is added.
QComboBox *pickList(const QStringList &items)
{
    auto *box = new QComboBox;
    box->addItems(items);
    box->setEditable(false);
    return box;
}

QButtonGroup *radioGroup(QGroupBox *frame, const QStringList &items)
{
    auto *group = new QButtonGroup(frame);
    auto *layout = new QVBoxLayout(frame);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], frame);
        // The id is the item's position, which load looks up and store casts back to an enum.
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // Needs at least one item, since button(0) is used unchecked.
    group->button(0)->setChecked(true);
    return group;
}

} // namespace

TCommFrm::TCommFrm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Communication Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto *portGroup = new QGroupBox(QStringLiteral("Port Settings"), this);
    connectorBox = pickList({"COM 1", "COM 2", "COM 3", "COM 4"});
    // The port gets the position, not the number: "9600" is index 6. Inserting or moving a rate
    // here shifts the meaning of the ones after it.
    baudRateBox = pickList({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                            "38400", "56000", "57600", "115200"});
    stopBitsBox = pickList({"1", "2"});
    dataBitsBox = pickList({"7", "8"});
    parityBox = pickList({"None", "Odd", "Even", "Mark", "Space"});
    auto *form = new QFormLayout(portGroup);
    form->addRow(QStringLiteral("Connector"), connectorBox);
    form->addRow(QStringLiteral("Baud Rate"), baudRateBox);
    form->addRow(QStringLiteral("Stop Bits"), stopBitsBox);
    form->addRow(QStringLiteral("Data Bits"), dataBitsBox);
    form->addRow(QStringLiteral("Parity"), parityBox);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Though the button is hidden, Escape or closing the window still rejects the dialog.
    cancelButton->hide();
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    flowControlGroup = new QGroupBox(QStringLiteral("Flow Control"), this);
    ctsFlowBox = new QCheckBox(QStringLiteral("Cts output flow control"), flowControlGroup);
    dsrFlowBox = new QCheckBox(QStringLiteral("Dsr output flow control"), flowControlGroup);
    xonXoffOutBox = new QCheckBox(QStringLiteral("Xon/Xoff output flow control"), flowControlGroup);
    xonXoffInBox = new QCheckBox(QStringLiteral("Xon/Xoff input flow control"), flowControlGroup);
    auto *rtsFrame = new QGroupBox(QStringLiteral("Rts input flow control"), flowControlGroup);
    rtsGroup = radioGroup(rtsFrame, {"Disable", "Enable", "Handshake", "Toggle"});
    auto *dtrFrame = new QGroupBox(QStringLiteral("Dtr input flow control"), flowControlGroup);
    // One choice fewer than for Rts: there is no "Toggle" here.
    dtrGroup = radioGroup(dtrFrame, {"Disable", "Enable", "Handshake"});
    hardwareRtsCtsButton = new QPushButton(QStringLiteral("Hardware (Rts/Cts)"), flowControlGroup);
    hardwareDtrDsrButton = new QPushButton(QStringLiteral("Hardware (Dtr/Dsr)"), flowControlGroup);
    softwareButton = new QPushButton(QStringLiteral("Software (Xon/Xoff)"), flowControlGroup);
    clearAllButton = new QPushButton(QStringLiteral("Clear all"), flowControlGroup);
    connect(hardwareRtsCtsButton, &QPushButton::clicked, this, &TCommFrm::HardwareRtsCtsClick);
    connect(hardwareDtrDsrButton, &QPushButton::clicked, this, &TCommFrm::HardwareDtrDsrClick);
    connect(softwareButton, &QPushButton::clicked, this, &TCommFrm::SoftwareClick);
    connect(clearAllButton, &QPushButton::clicked, this, &TCommFrm::ClearAllClick);
    auto *flow = new QGridLayout(flowControlGroup);
    flow->addWidget(ctsFlowBox, 0, 0);
    flow->addWidget(dsrFlowBox, 1, 0);
    flow->addWidget(xonXoffOutBox, 2, 0);
    flow->addWidget(xonXoffInBox, 3, 0);
    // Both frames span the four rows of check boxes, which leaves rows 4 and 5 for the preset
    // buttons.
    flow->addWidget(rtsFrame, 0, 1, 4, 1);
    flow->addWidget(dtrFrame, 0, 2, 4, 1);
    flow->addWidget(hardwareRtsCtsButton, 4, 0);
    flow->addWidget(hardwareDtrDsrButton, 4, 1);
    flow->addWidget(softwareButton, 5, 0);
    flow->addWidget(clearAllButton, 5, 1);
    // A hidden widget takes no room in its layout, so the dialog shows just the port group and the
    // buttons.
    flowControlGroup->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(portGroup);
    layout->addLayout(buttons);
    layout->addWidget(flowControlGroup);
    // Ties the window to the layout's size hint: it cannot be resized by hand, but would grow if
    // the hidden group were shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The presets only add settings. What another preset has switched on stays on, so hardware and
// software flow control can be combined until ClearAllClick.
void TCommFrm::HardwareRtsCtsClick()
{
    rtsGroup->button(rtsHandshake)->setChecked(true);
    ctsFlowBox->setChecked(true);
}

void TCommFrm::HardwareDtrDsrClick()
{
    // "Enable", not "Handshake": the DTR line stays on.
    dtrGroup->button(dtrEnable)->setChecked(true);
    dsrFlowBox->setChecked(true);
}

void TCommFrm::SoftwareClick()
{
    xonXoffOutBox->setChecked(true);
    xonXoffInBox->setChecked(true);
}

void TCommFrm::ClearAllClick()
{
    ctsFlowBox->setChecked(false);
    dsrFlowBox->setChecked(false);
    xonXoffOutBox->setChecked(false);
    xonXoffInBox->setChecked(false);
    // A radio button in an exclusive group cannot simply be unchecked; choosing id 0, "Disable",
    // takes the others off.
    rtsGroup->button(0)->setChecked(true);
    dtrGroup->button(0)->setChecked(true);
}

void TCommFrm::load(const TComPort &port)
{
    // The list has indexes 0 to 3. A Port() of 4 or more selects nothing (-1), which store takes
    // as a sign to leave the port alone.
    connectorBox->setCurrentIndex(port.Port() < connectorBox->count() ? int(port.Port()) : -1);
    baudRateBox->setCurrentIndex(int(port.BaudRate()));
    stopBitsBox->setCurrentIndex(int(port.StopBits()));
    dataBitsBox->setCurrentIndex(int(port.DataBits()));
    parityBox->setCurrentIndex(int(port.Parity().Bits()));
    const TFlowControl &flow = port.FlowControl();
    ctsFlowBox->setChecked(flow.OutCtsFlow());
    dsrFlowBox->setChecked(flow.OutDsrFlow());
    xonXoffOutBox->setChecked(flow.XonXoffOut());
    xonXoffInBox->setChecked(flow.XonXoffIn());
    // button() returns null for a value without a radio button; the earlier choice then stays
    // checked.
    if (QAbstractButton *b = rtsGroup->button(int(flow.ControlRts())))
        b->setChecked(true);
    if (QAbstractButton *b = dtrGroup->button(int(flow.ControlDtr())))
        b->setChecked(true);
}

// Writes each control's value to the port. A list or radio group without a selection reports -1,
// which is no valid enum value, so that setting keeps what the port has.
void TCommFrm::store(TComPort &port) const
{
    // No connector selected (the port lies beyond the list): keep it.
    if (connectorBox->currentIndex() >= 0)
        port.setPort(TPortType(connectorBox->currentIndex()));
    if (baudRateBox->currentIndex() >= 0)
        port.setBaudRate(TBaudRate(baudRateBox->currentIndex()));
    if (stopBitsBox->currentIndex() >= 0)
        port.setStopBits(TStopBits(stopBitsBox->currentIndex()));
    if (dataBitsBox->currentIndex() >= 0)
        port.setDataBits(TDataBits(dataBitsBox->currentIndex()));
    if (parityBox->currentIndex() >= 0)
        port.Parity().storeBits(TParityBits(parityBox->currentIndex()));
    // Taken by reference, as the setters below must change the port's own settings and not a copy.
    TFlowControl &flow = port.FlowControl();
    flow.setOutCtsFlow(ctsFlowBox->isChecked());
    flow.setOutDsrFlow(dsrFlowBox->isChecked());
    flow.setXonXoffOut(xonXoffOutBox->isChecked());
    flow.setXonXoffIn(xonXoffInBox->isChecked());
    if (rtsGroup->checkedId() >= 0)
        flow.setControlRts(TRtsFlowControl(rtsGroup->checkedId()));
    if (dtrGroup->checkedId() >= 0)
        flow.setControlDtr(TDtrFlowControl(dtrGroup->checkedId()));
}
