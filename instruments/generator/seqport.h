#pragma once

// What the wave sequence window uses of its serial port: the settings
// dialog, open and close, the settings as the caption lists them, and the
// received characters. The serial component stands behind it in the
// program, a pseudo-terminal or a fake in tests. A failing operation throws
// an exception whose what() is the port's message.

#include <QByteArray>
#include <QString>

#include <functional>

class SequencePort
{
public:
    virtual ~SequencePort() = default;

    // False when the dialog was closed without OK: nothing was changed.
    virtual bool ShowSetupDialog() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
    // "COM1,9600,8,N,1": port number, baud rate, data bits, parity's first
    // letter, stop bits, as the settings dialog lists them.
    virtual QString settingsText() const = 0;
    // At most count waiting characters; never waits for more.
    virtual QByteArray ReadStr(int count) = 0;

    // Characters arrived; inQue = characters waiting.
    std::function<void(int inQue)> OnRxChar;
    // After a successful open.
    std::function<void()> OnOpen;
};
