#pragma once

// The wave sequence window's serial input on the serial component: its
// port ComPort1 seen through SequencePort.

#include "seqport.h"

class TComPort;

class ComPortInput : public SequencePort
{
public:
    // Takes over the port's OnRxChar and OnOpen.
    explicit ComPortInput(TComPort &port);
    ~ComPortInput() override;

    bool ShowSetupDialog() override;
    void Open() override;
    void Close() override;
    bool Connected() const override;
    QString settingsText() const override;
    QByteArray ReadStr(int count) override;

private:
    TComPort &m_port;
};
