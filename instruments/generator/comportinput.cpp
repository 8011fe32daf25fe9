/*
 * Forwards calls for serial input to one TComPort and passes the port's receive and open events on
 * to whatever handlers this object holds at that moment. It keeps a reference and does not own the
 * port, so the port must outlive it.
 */
#include "comportinput.h"

#include "comport.h"

#include <algorithm>

ComPortInput::ComPortInput(TComPort &port)
    : m_port(port)
{
    m_port.OnRxChar = [this](TComPort *, int inQue) {
        if (OnRxChar)
            OnRxChar(inQue);
    };
    m_port.OnOpen = [this](TComPort *) {
        if (OnOpen)
            OnOpen();
    };
}

ComPortInput::~ComPortInput()
{
    // The port's handlers capture this object, so they are removed before it goes.
    m_port.OnRxChar = nullptr;
    m_port.OnOpen = nullptr;
}

bool ComPortInput::ShowSetupDialog()
{
    return m_port.ShowSetupDialog();
}

void ComPortInput::Open()
{
    m_port.Open();
}

void ComPortInput::Close()
{
    m_port.Close();
}

bool ComPortInput::Connected() const
{
    return m_port.Connected();
}

QString ComPortInput::settingsText() const
{
    // As the settings dialog lists them: "None" .. "Space" by their first letter.
    static const char kParity[] = "NOEMS";
    // Keeps the index inside the five letters.
    const int parity = std::clamp(int(m_port.Parity().Bits()), 0, 4);
    return QStringLiteral("COM%1,%2,%3,%4,%5")
        .arg(int(m_port.Port()) + 1)
        .arg(baudRateValue(m_port.BaudRate()))
        .arg(m_port.DataBits() == dbSeven ? 7 : 8)
        .arg(QLatin1Char(kParity[parity]))
        .arg(m_port.StopBits() == sbTwoStopBits ? 2 : 1);
}

QByteArray ComPortInput::ReadStr(int count)
{
    QByteArray text;
    // A negative count from the port leaves the text empty.
    const int n = m_port.ReadStr(text, count, true);
    text.truncate(std::max(n, 0));
    return text;
}
