#pragma once

// TComPort: one serial port, "COM1".."COM8", that receives text and reports
// port events to handlers; TCommFrm (commform.h) edits its settings.
//
// Built over QSerialPort, which notifies in the user-interface thread's event
// loop: there is no worker thread, every handler runs on the user-interface
// thread whatever SyncMethod says, and Close never waits for anyone.
// Handlers are not re-entered: events that arrive while one runs (a handler
// may pump events) are dispatched after it returns.
//
// "COMn" is /dev/ttyS(n-1) unless BENCHSCOPE_COMn in the environment names
// another device (a USB adapter, or a pseudo-terminal in the tests).

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class QSerialPort;
class QTimer;
class TComPort;

// The stored value of each setting is its position in the list.
enum TBaudRate : uint8_t {
    br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400, br56000,
    br57600, br115200
};
enum TPortType : uint8_t { COM1, COM2, COM3, COM4, COM5, COM6, COM7, COM8 };
enum TStopBits : uint8_t { sbOneStopBit, sbTwoStopBits };
enum TDataBits : uint8_t { dbSeven, dbEight };
enum TParityBits : uint8_t { prNone, prOdd, prEven, prMark, prSpace };
enum TDtrFlowControl : uint8_t { dtrDisable, dtrEnable, dtrHandshake };
enum TRtsFlowControl : uint8_t { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TSyncMethod : uint8_t { smSynchronize, smWindow, smNone };
enum TEvent : uint8_t {
    evRxChar, evTxEmpty, evRxFlag, evRing, evBreak, evCTS, evDSR, evError, evRLSD, evRx80Full
};

// A set of TEvent: bit n is TEvent n.
using TEvents = uint16_t;
constexpr TEvents eventSet(TEvent e) { return TEvents(1u << e); }
constexpr TEvents kAllEvents = 0x3FF;

// The port's event mask bits, as the serial driver reports them.
constexpr uint32_t EV_RXCHAR = 0x0001;
constexpr uint32_t EV_RXFLAG = 0x0002;
constexpr uint32_t EV_TXEMPTY = 0x0004;
constexpr uint32_t EV_CTS = 0x0008;
constexpr uint32_t EV_DSR = 0x0010;
constexpr uint32_t EV_RLSD = 0x0020;
constexpr uint32_t EV_BREAK = 0x0040;
constexpr uint32_t EV_ERR = 0x0080;
constexpr uint32_t EV_RING = 0x0100;
constexpr uint32_t EV_RX80FULL = 0x0400;

// The mask bits of a set of events.
uint32_t eventMask(TEvents events);
// 110 .. 115200.
int32_t baudRateValue(TBaudRate rate);
// The device behind "COMn": BENCHSCOPE_COMn when set and not empty, else
// /dev/ttyS(n-1). Empty for a value outside COM1..COM8.
QString comDevicePath(int port);

// Every failure of the port. The text is the message shown to the user.
class EComPort : public std::runtime_error
{
public:
    explicit EComPort(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The port's message texts. `error` is the system's error number (errno).
namespace comtext {
QString cannotOpen(); // "The selected COM port ... another device." CR "Select another port."
QString unableToSetState(int error);
QString unableToReadStatus(int error);
QString operationAborted(int error);
QString operationFailed(int error);
QString cannotAbort(int error);
QString cannotSetSyncMethod();
} // namespace comtext

// The driver's control block as ApplyDCB builds it from the settings; the
// parts a Linux serial device can express are then applied (comport.cpp).
struct DeviceControlBlock
{
    uint32_t DCBlength = 28;
    uint32_t BaudRate = 0;
    bool fBinary = true;
    bool fParity = false;
    bool fOutxCtsFlow = false;
    bool fOutxDsrFlow = false;
    uint8_t fDtrControl = 0; // 0 disable, 1 enable, 2 handshake
    bool fDsrSensitivity = false;
    bool fTXContinueOnXoff = false;
    bool fOutX = false;
    bool fInX = false;
    bool fErrorChar = false;
    bool fNull = false;
    uint8_t fRtsControl = 0; // 0 disable, 1 enable, 2 handshake, 3 toggle
    bool fAbortOnError = false;
    uint16_t XonLim = 0;
    uint16_t XoffLim = 0;
    uint8_t ByteSize = 8;
    uint8_t Parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t StopBits = 0; // 0 one, 2 two
    uint8_t XonChar = 17;
    uint8_t XoffChar = 19;
    uint8_t ErrorChar = 0;
    uint8_t EofChar = 0;
    uint8_t EvtChar = 0;

    bool operator==(const DeviceControlBlock &) const = default;
};

// ---------------------------------------------------------------------------
// Settings objects owned by the port. Each setter stores a changed value and
// re-applies its group to an open port (which may throw EComPort); an equal
// value does nothing. Copying (operator=) copies the values and the port
// reference and applies nothing.

class TComTimeouts
{
public:
    explicit TComTimeouts(TComPort *port) : m_port(port) {}
    TComTimeouts(const TComTimeouts &) = default;
    TComTimeouts &operator=(const TComTimeouts &) = default;

    int32_t ReadInterval() const { return m_readInterval; }
    int32_t ReadTotalMultiplier() const { return m_readTotalMultiplier; }
    int32_t ReadTotalConstant() const { return m_readTotalConstant; }
    int32_t WriteTotalMultiplier() const { return m_writeTotalMultiplier; }
    int32_t WriteTotalConstant() const { return m_writeTotalConstant; }
    void setReadInterval(int32_t value);
    void setReadTotalMultiplier(int32_t value);
    void setReadTotalConstant(int32_t value);
    void setWriteTotalMultiplier(int32_t value);
    void setWriteTotalConstant(int32_t value);
    TComPort *port() const { return m_port; }

private:
    void set(int32_t &field, int32_t value);

    TComPort *m_port;
    int32_t m_readInterval = -1; // milliseconds, taken unsigned: -1 is "none"
    int32_t m_readTotalMultiplier = 0;
    int32_t m_readTotalConstant = 0;
    int32_t m_writeTotalMultiplier = 100;
    int32_t m_writeTotalConstant = 1000;
};

class TFlowControl
{
public:
    explicit TFlowControl(TComPort *port) : m_port(port) {}
    TFlowControl(const TFlowControl &) = default;
    TFlowControl &operator=(const TFlowControl &) = default;

    bool OutCtsFlow() const { return m_outCtsFlow; }
    bool OutDsrFlow() const { return m_outDsrFlow; }
    TDtrFlowControl ControlDtr() const { return m_controlDtr; }
    TRtsFlowControl ControlRts() const { return m_controlRts; }
    bool XonXoffOut() const { return m_xonXoffOut; }
    bool XonXoffIn() const { return m_xonXoffIn; }
    void setOutCtsFlow(bool value);
    void setOutDsrFlow(bool value);
    void setControlDtr(TDtrFlowControl value);
    void setControlRts(TRtsFlowControl value);
    void setXonXoffOut(bool value);
    void setXonXoffIn(bool value);
    TComPort *port() const { return m_port; }

private:
    template<typename T> void set(T &field, T value);

    TComPort *m_port;
    bool m_outCtsFlow = false;
    bool m_outDsrFlow = false;
    TDtrFlowControl m_controlDtr = dtrDisable;
    TRtsFlowControl m_controlRts = rtsDisable;
    bool m_xonXoffOut = false;
    bool m_xonXoffIn = false;
};

class TParity
{
public:
    explicit TParity(TComPort *port) : m_port(port) {}
    TParity(const TParity &) = default;
    TParity &operator=(const TParity &) = default;

    TParityBits Bits() const { return m_bits; }
    bool Check() const { return m_check; }
    bool Replace() const { return m_replace; }
    uint8_t ReplaceChar() const { return m_replaceChar; }
    void setBits(TParityBits value);
    void setCheck(bool value);
    void setReplace(bool value);
    void setReplaceChar(uint8_t value);
    // Stores without applying: the next open or control block takes it.
    void storeBits(TParityBits value) { m_bits = value; }
    TComPort *port() const { return m_port; }

private:
    template<typename T> void set(T &field, T value);

    TComPort *m_port;
    TParityBits m_bits = prNone;
    bool m_check = false;
    bool m_replace = false;
    uint8_t m_replaceChar = 0;
};

// ---------------------------------------------------------------------------

using TRxCharEvent = std::function<void(TComPort *Sender, int InQue)>;
using TComNotifyEvent = std::function<void(TComPort *Sender)>;

class TComPort : public QObject
{
    Q_OBJECT

public:
    explicit TComPort(QObject *owner = nullptr);
    ~TComPort() override; // closes the port

    // --- Settings ----------------------------------------------------------
    TBaudRate BaudRate() const { return m_baudRate; }
    TPortType Port() const { return m_port; }
    TStopBits StopBits() const { return m_stopBits; }
    TDataBits DataBits() const { return m_dataBits; }
    bool DiscardNull() const { return m_discardNull; }
    uint8_t EventChar() const { return m_eventChar; }
    TEvents Events() const { return m_events; }
    int32_t WriteBufSize() const { return m_writeBufSize; }
    int32_t ReadBufSize() const { return m_readBufSize; }
    TSyncMethod SyncMethod() const { return m_syncMethod; }
    TParity &Parity() { return m_parity; }
    TComTimeouts &Timeouts() { return m_timeouts; }
    TFlowControl &FlowControl() { return m_flowControl; }
    const TParity &Parity() const { return m_parity; }
    const TComTimeouts &Timeouts() const { return m_timeouts; }
    const TFlowControl &FlowControl() const { return m_flowControl; }

    // Each setter: an equal value does nothing; a changed one is stored and
    // its group applied to an open port. Throw EComPort.
    void setBaudRate(TBaudRate value);
    void setPort(TPortType value); // open: Close, then Open on the new port
    void setStopBits(TStopBits value);
    void setDataBits(TDataBits value);
    void setDiscardNull(bool value);
    void setEventChar(uint8_t value);
    void setEvents(TEvents value) { m_events = value & kAllEvents; } // at the next Open
    void setWriteBufSize(int32_t value);
    void setReadBufSize(int32_t value);
    void setSyncMethod(TSyncMethod value); // open: throws "Cannot set SyncMethod ..."

    // --- Operations --------------------------------------------------------
    bool Connected() const { return m_connected; }
    // "COM1".."COM8"; empty for another value (the open then fails).
    QString PortName() const;
    // Closes first; a failure leaves the port closed and throws EComPort.
    void Open();
    void Close();
    void SetupComPort(); // ApplyBuffer, ApplyDCB, ApplyTimeouts
    void ApplyBuffer();
    void ApplyDCB();
    void ApplyTimeouts();
    // The control block of the current settings.
    DeviceControlBlock BuildDCB() const;
    // Characters waiting in the input queue.
    int InputCount();
    // Reads up to Count characters into Str, which is given length Count;
    // returns how many were read. Never waits without bound: only a read
    // with Wait and a total time-out (Timeouts) waits for missing
    // characters, at most that long; otherwise it takes what is queued.
    int ReadStr(QByteArray &Str, int Count, bool Wait);
    // Reads complete at once here: nothing is ever pending.
    int WaitForAsync() { return -2; }
    bool AsyncPending() const { return false; }
    void AbortAllAsync() {}
    // The "Communication Settings" dialog; OK writes the settings back
    // through the setters (may throw EComPort, e.g. a new port failing) and
    // returns true. Closed any other way (Escape, its close box), it
    // changes nothing and returns false.
    bool ShowSetupDialog();

    // Runs the handlers of one event mask (EV_* bits) in the driver's order:
    // RXCHAR, TXEMPTY, BREAK, RING, CTS, DSR, RXFLAG, RLSD, ERR, RX80FULL.
    void dispatchEvents(uint32_t mask);

    // --- Events ------------------------------------------------------------
    TRxCharEvent OnRxChar;
    TComNotifyEvent OnTxEmpty, OnBreak, OnRing, OnCTS, OnDSR, OnRLSD, OnError, OnRxFlag,
        OnOpen, OnClose, OnRx80Full;

    // Failures no caller can catch: a handler that threw (its message) and a
    // device lost while open ("Operation failed: " + errno). Unset: logged.
    std::function<void(const QString &message)> onFailure;

    // The line-setting part of ApplyDCB that reached the device (tests).
    DeviceControlBlock appliedDCB() const { return m_applied; }

private:
    void onReadyRead();
    void onErrorOccurred(int error);
    void pollPinout();
    void collect();
    void flush();
    void drain();
    void report(const QString &message);
    void applyLines(const DeviceControlBlock &dcb);
    bool waitForMore(int ms);

    // Settings.
    TBaudRate m_baudRate = br9600;
    TPortType m_port = COM1;
    TStopBits m_stopBits = sbOneStopBit;
    TDataBits m_dataBits = dbEight;
    bool m_discardNull = false;
    uint8_t m_eventChar = 0;
    TEvents m_events = kAllEvents;
    int32_t m_writeBufSize = 1024;
    int32_t m_readBufSize = 1024;
    TParity m_parity{this};
    TComTimeouts m_timeouts{this};
    TFlowControl m_flowControl{this};
    TSyncMethod m_syncMethod = smSynchronize;

    // State while open.
    bool m_connected = false;
    bool m_lost = false;          // the device went away: no more input
    uint32_t m_openMask = 0;      // EV_* bits of Events at Open
    uint32_t m_pending = 0;       // events not yet dispatched
    int m_dispatching = 0;        // a handler runs (it may pump events)
    bool m_reading = false;       // ReadStr waits: dispatch later
    unsigned m_generation = 0;    // counts opens and closes
    QByteArray m_queue;           // the input queue
    int m_pinout = -1;            // last modem lines seen, -1 unknown
    DeviceControlBlock m_applied;
    QSerialPort *m_serial = nullptr;
    QTimer *m_pinoutTimer = nullptr;
};
