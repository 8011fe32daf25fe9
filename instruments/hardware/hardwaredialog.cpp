/*
 * Lets the user set demo mode, port address and port speed in the shared globals through a modal
 * dialog, and converts the address to and from hexadecimal text. open() first brings the controls
 * in line with the globals; from then on each click or edit writes straight back, so nothing waits
 * for the OK button. Choosing hardware or demo mode also raises the stop flags of a running
 * acquisition. Updates made by code must not pass for user input, so the address box is filled
 * only through setAddressText() once the dialog is built.
 */
#include "hardwaredialog.h"

#include "scope/globals.h"
#include "scope/tform1.h"

#include "controls/modal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Eight digits are the most that fit in 32 bits, so a longer text is refused instead of wrapping.
// Either letter case works: 1F gives 1 * 16 + 15 = 31.
std::optional<uint32_t> HexToInt(const QString &text)
{
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    uint32_t v = 0;
    for (const QChar c : text) {
        const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (d < 0 || c.unicode() > 0x7F)
            return std::nullopt;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
}

// The last two digits form the low byte and the one or two before them the high byte: 3BC gives 3
// * 256 + 188 = 956. Four digits reach at most 65535, so the cast loses nothing.
std::optional<LptAddressEntry> parseLptAddress(const QString &text)
{
    const QString t = text.left(10);
    constexpr LptAddressEntry invalid{InstrumentGlobals::kDefaultLptAddress, false};
    if (t.size() < 3)
        return std::nullopt;
    if (t.size() > 4)
        return invalid;
    const int highDigits = t.size() - 2;
    const auto high = HexToInt(t.left(highDigits));
    const auto low = HexToInt(t.mid(highDigits));
    if (!high || !low)
        return invalid;
    return LptAddressEntry{static_cast<uint16_t>(*high * 256 + *low), true};
}

// Padding to three digits matches the shortest text parseLptAddress() accepts, so an address
// survives the round trip: 888 shows as 378 and 4096 as 1000.
QString lptAddressText(uint16_t address)
{
    return QStringLiteral("%1").arg(address, address < 4096 ? 3 : 4, 16, QLatin1Char('0')).toUpper();
}

TBtnBottomDlg::TBtnBottomDlg(InstrumentGlobals &g, TForm1 &scope, QWidget *parent)
    : QDialog(parent)
    , m_g(g)
    , m_scope(scope)
{
    setWindowTitle(QStringLiteral("Oscilloscope"));
    setObjectName(QStringLiteral("BtnBottomDlg"));
    auto *layout = new QVBoxLayout(this);
    Label2 = new QLabel(QStringLiteral("Please select the oscilloscope hardware"), this);
    layout->addWidget(Label2);
    // Radio buttons exclude each other among siblings, so each pair needs its own parent widget;
    // under a shared one, picking a speed would clear the hardware choice.
    auto *hardware = new QWidget(this);
    auto *hwLayout = new QVBoxLayout(hardware);
    RadioButton1 = new QRadioButton(QStringLiteral("VSA220"), hardware);
    RadioButton2 = new QRadioButton(QStringLiteral("None = Demo mode"), hardware);
    hwLayout->addWidget(RadioButton1);
    hwLayout->addWidget(RadioButton2);
    RadioButton1->setChecked(true);
    layout->addWidget(hardware);

    auto *port = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("LPT port address"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    // Filling the list also sets the edit text. This runs before editTextChanged is connected, so
    // the stored address is not overwritten.
    ComboBox1->addItems({QStringLiteral("378"), QStringLiteral("278"), QStringLiteral("3BC")});
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Label4 = new QLabel(this);
    Label4->setMinimumWidth(60);
    port->addWidget(Label1, 0, 0);
    port->addWidget(ComboBox1, 0, 1);
    port->addWidget(Label4, 0, 2);
    layout->addLayout(port);

    Label3 = new QLabel(QStringLiteral("Communication Speed:"), this);
    layout->addWidget(Label3);
    auto *speed = new QWidget(this);
    auto *speedLayout = new QHBoxLayout(speed);
    RadioButton3 = new QRadioButton(QStringLiteral("Normal"), speed);
    RadioButton4 = new QRadioButton(QStringLiteral("Slow"), speed);
    speedLayout->addWidget(RadioButton3);
    speedLayout->addWidget(RadioButton4);
    RadioButton3->setChecked(true);
    layout->addWidget(speed);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        OKBtnClick();
        accept();
    });
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A user's click runs the handler; a check from code runs it through check().
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton4Click(); });
    // Unlike clicked, this signal also fires when code sets the text, hence the flag.
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] {
        if (!m_settingText)
            ComboBox1Change();
    });
}

// Releases the buttons as well as setting the flags, so the window does not show a run that has
// been told to stop.
void TBtnBottomDlg::stopAcquisition()
{
    m_scope.SpeedButtonRun->setDown(false);
    m_scope.SpeedButtonSingle->setDown(false);
    m_g.StopRun = true;
    m_g.StopSingle = true;
}

void TBtnBottomDlg::RadioButton1Click()
{
    m_g.DemoMode = false;
    stopAcquisition();
    RadioButton3->setEnabled(true);
    RadioButton4->setEnabled(true);
}

void TBtnBottomDlg::RadioButton2Click()
{
    m_g.DemoMode = true;
    stopAcquisition();
    RadioButton3->setEnabled(false);
    RadioButton4->setEnabled(false);
}

void TBtnBottomDlg::RadioButton3Click()
{
    m_g.LptSlow = false;
}

void TBtnBottomDlg::RadioButton4Click()
{
    m_g.LptSlow = true;
}

void TBtnBottomDlg::ComboBox1Change()
{
    m_g.LptPortSelect = 4;
    // With fewer than three characters typed, the address and the label keep their previous state.
    const auto entry = parseLptAddress(ComboBox1->currentText());
    if (!entry)
        return;
    // An invalid text stores the default address rather than keeping the old one. The open port is
    // not touched here, since PortDriver follows LptBase.
    m_g.LptAddress = entry->address;
    QPalette pal = Label4->palette();
    pal.setColor(QPalette::WindowText, entry->valid ? Qt::blue : Qt::red);
    Label4->setPalette(pal);
    Label4->setText(entry->valid ? QString() : QStringLiteral("Error!"));
}

// setChecked() does not emit clicked, so the handler is called by hand. A button already checked
// returns early, which keeps merely opening the dialog from stopping a run.
void TBtnBottomDlg::check(QRadioButton *button, void (TBtnBottomDlg::*handler)())
{
    if (button->isChecked())
        return;
    button->setChecked(true);
    (this->*handler)();
}

void TBtnBottomDlg::setAddressText(const QString &text)
{
    m_settingText = true;
    ComboBox1->setEditText(text);
    m_settingText = false;
}

// Neither setter reaches a handler, so a running acquisition goes on.
void TBtnBottomDlg::preset()
{
    (m_g.DemoMode ? RadioButton2 : RadioButton1)->setChecked(true);
    setAddressText(lptAddressText(m_g.LptAddress));
}

void TBtnBottomDlg::open()
{
    if (m_g.LptSlow)
        check(RadioButton4, &TBtnBottomDlg::RadioButton4Click);
    else
        check(RadioButton3, &TBtnBottomDlg::RadioButton3Click);
    if (m_g.DemoMode)
        check(RadioButton2, &TBtnBottomDlg::RadioButton2Click);
    else
        check(RadioButton1, &TBtnBottomDlg::RadioButton1Click);
    setAddressText(lptAddressText(m_g.LptAddress));
    // Repeated here because check() skips the click handler, and with it the enabling, when the
    // mode button was already checked.
    RadioButton3->setEnabled(!m_g.DemoMode);
    RadioButton4->setEnabled(!m_g.DemoMode);
    platform::runModal(*this);
}
