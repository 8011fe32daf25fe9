/*
 * Drives a serial port through QSerialPort: opens the device, applies the settings, queues
 * received bytes and turns port activity into handler calls. Bytes go from Qt's buffer through
 * drain into m_queue, where ReadStr takes them; drain also notes events in m_pending, which flush
 * hands to dispatchEvents. Line settings are stored at once and reach the device only while the
 * port is open, so they may be given before Open. m_generation changes at each open and close,
 * which lets a running dispatch or a queued call notice that its port is gone. m_dispatching and
 * m_reading hold flush back while handlers run or ReadStr waits.
 */
#include "comport.h"

#include "commform.h"

#include "controls/modal.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>
#include <QtGlobal>

#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace {

// Indexed by the value of TBaudRate, so the order must match the enum: br9600 is 6 and picks 9600.
constexpr int32_t kBaudRates[] = {110,   300,   600,   1200,  2400,  4800,  9600,
                                  14400, 19200, 38400, 56000, 57600, 115200};

// The modem lines polled for CTS, DSR, RLSD and ring, while a handler wants them.
constexpr int kPinoutPollMs = 20;

// Callers set errno to 0 before the system or Qt call; otherwise a value left by an earlier call
// would be reported. The fallback covers a failure that set no errno.
int lastError(int fallback = EIO)
{
    return errno != 0 ? errno : fallback;
}

} // namespace

// ---------------------------------------------------------------------------

uint32_t eventMask(TEvents events)
{
    // The position here is the TEvent number, not the EV_ bit. The set 0x21 holds evRxChar (0) and
    // evCTS (5) and becomes EV_RXCHAR | EV_CTS, 0x0009.
    static constexpr uint32_t bits[] = {EV_RXCHAR, EV_TXEMPTY, EV_RXFLAG, EV_RING, EV_BREAK,
                                        EV_CTS,    EV_DSR,     EV_ERR,    EV_RLSD, EV_RX80FULL};
    uint32_t mask = 0;
    for (int e = 0; e < 10; ++e)
        if (events & (1u << e))
            mask |= bits[e];
    return mask;
}

int32_t baudRateValue(TBaudRate rate)
{
    const auto index = static_cast<size_t>(rate);
    // A value past the table gives 0 instead of reading beyond its end.
    return index < std::size(kBaudRates) ? kBaudRates[index] : 0;
}

QString comDevicePath(int port)
{
    // The number counts from 0 while the names count from 1: port 0 looks up BENCHSCOPE_COM1 and
    // falls back to /dev/ttyS0.
    if (port < 0 || port > 7)
        return {};
    const QByteArray override = qgetenv(("BENCHSCOPE_COM" + QByteArray::number(port + 1)).constData());
    if (!override.isEmpty())
        return QString::fromLocal8Bit(override);
    return QStringLiteral("/dev/ttyS%1").arg(port);
}

EComPort::EComPort(const QString &message)
    : std::runtime_error(message.toStdString())
{}

namespace comtext {
QString cannotOpen()
{
    return QStringLiteral(
        "The selected COM port is either not supported or is being used by another device.\r"
        "Select another port.");
}
QString unableToSetState(int error)
{
    return QStringLiteral("Unable to set com state: %1").arg(error);
}
QString unableToReadStatus(int error)
{
    return QStringLiteral("Unable to read com status: %1").arg(error);
}
QString operationAborted(int error)
{
    return QStringLiteral("Operation aborted: %1").arg(error);
}
QString operationFailed(int error)
{
    return QStringLiteral("Operation failed: %1").arg(error);
}
QString cannotAbort(int error)
{
    return QStringLiteral("Cannot abort operation: %1").arg(error);
}
QString cannotSetSyncMethod()
{
    return QStringLiteral("Cannot set SyncMethod while connected");
}
} // namespace comtext

// ---------------------------------------------------------------------------
// Settings objects

void TComTimeouts::set(int32_t &field, int32_t value)
{
    if (field == value)
        return;
    // Stored before it is applied, because ApplyTimeouts takes no argument and works from the
    // port's own settings.
    field = value;
    if (m_port)
        m_port->ApplyTimeouts();
}
void TComTimeouts::setReadInterval(int32_t value) { set(m_readInterval, value); }
void TComTimeouts::setReadTotalMultiplier(int32_t value) { set(m_readTotalMultiplier, value); }
void TComTimeouts::setReadTotalConstant(int32_t value) { set(m_readTotalConstant, value); }
void TComTimeouts::setWriteTotalMultiplier(int32_t value) { set(m_writeTotalMultiplier, value); }
void TComTimeouts::setWriteTotalConstant(int32_t value) { set(m_writeTotalConstant, value); }

template<typename T>
void TFlowControl::set(T &field, T value)
{
    if (field == value)
        return;
    // ApplyDCB rebuilds the whole control block from the stored settings, so the field must be set
    // first. If the device refuses the block, the exception passes through and the new value stays
    // stored.
    field = value;
    if (m_port)
        m_port->ApplyDCB();
}
void TFlowControl::setOutCtsFlow(bool value) { set(m_outCtsFlow, value); }
void TFlowControl::setOutDsrFlow(bool value) { set(m_outDsrFlow, value); }
void TFlowControl::setControlDtr(TDtrFlowControl value) { set(m_controlDtr, value); }
void TFlowControl::setControlRts(TRtsFlowControl value) { set(m_controlRts, value); }
void TFlowControl::setXonXoffOut(bool value) { set(m_xonXoffOut, value); }
void TFlowControl::setXonXoffIn(bool value) { set(m_xonXoffIn, value); }

template<typename T>
void TParity::set(T &field, T value)
{
    if (field == value)
        return;
    field = value;
    if (m_port)
        m_port->ApplyDCB();
}
void TParity::setBits(TParityBits value) { set(m_bits, value); }
void TParity::setCheck(bool value) { set(m_check, value); }
void TParity::setReplace(bool value) { set(m_replace, value); }
void TParity::setReplaceChar(uint8_t value) { set(m_replaceChar, value); }

// ---------------------------------------------------------------------------
// TComPort

TComPort::TComPort(QObject *owner)
    : QObject(owner)
    , m_serial(new QSerialPort(this))
    , m_pinoutTimer(new QTimer(this))
{
    // Only the interval is set here; Open decides whether the timer runs.
    m_pinoutTimer->setInterval(kPinoutPollMs);
    connect(m_serial, &QSerialPort::readyRead, this, &TComPort::onReadyRead);
    connect(m_serial, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onErrorOccurred(int(e)); });
    connect(m_serial, &QSerialPort::bytesWritten, this, [this] {
        // Qt reports each written portion; the event is due only when nothing is left in its write
        // buffer. It is masked here because flush dispatches m_pending as it stands.
        if (m_serial->bytesToWrite() == 0) {
            m_pending |= EV_TXEMPTY & m_openMask;
            flush();
        }
    });
    connect(m_pinoutTimer, &QTimer::timeout, this, &TComPort::pollPinout);
}

TComPort::~TComPort()
{
    // A handler run from here could reach a half-destroyed owner.
    OnClose = nullptr;
    Close();
}

QString TComPort::PortName() const
{
    if (m_port > COM8)
        return {};
    return QStringLiteral("COM%1").arg(int(m_port) + 1);
}

// --- Setters ----------------------------------------------------------------

void TComPort::setBaudRate(TBaudRate value)
{
    if (m_baudRate == value)
        return;
    m_baudRate = value;
    ApplyDCB();
}

void TComPort::setPort(TPortType value)
{
    if (m_port == value)
        return;
    // The new port is stored before the reopening, since Open reads m_port. On an open port
    // OnClose runs, then OnOpen; if Open throws, the port stays closed with the new number stored.
    m_port = value;
    if (m_connected) {
        Close();
        Open();
    }
}

void TComPort::setStopBits(TStopBits value)
{
    if (m_stopBits == value)
        return;
    m_stopBits = value;
    ApplyDCB();
}

void TComPort::setDataBits(TDataBits value)
{
    if (m_dataBits == value)
        return;
    m_dataBits = value;
    ApplyDCB();
}

void TComPort::setDiscardNull(bool value)
{
    if (m_discardNull == value)
        return;
    m_discardNull = value;
    ApplyDCB();
}

void TComPort::setEventChar(uint8_t value)
{
    if (m_eventChar == value)
        return;
    m_eventChar = value;
    ApplyDCB();
}

void TComPort::setWriteBufSize(int32_t value)
{
    if (m_writeBufSize == value)
        return;
    m_writeBufSize = value;
    ApplyBuffer();
}

void TComPort::setReadBufSize(int32_t value)
{
    if (m_readBufSize == value)
        return;
    // Bytes already queued are kept even when the size shrinks: drain compares the queue with the
    // new limit and adds nothing until enough has been read.
    m_readBufSize = value;
    ApplyBuffer();
}

void TComPort::setSyncMethod(TSyncMethod value)
{
    // Setting the present value again is accepted on an open port; only a change throws.
    if (m_syncMethod == value)
        return;
    if (m_connected)
        throw EComPort(comtext::cannotSetSyncMethod());
    m_syncMethod = value;
}

// --- Open and close -----------------------------------------------------------

void TComPort::Open()
{
    Close();

    // PortName is empty for a value past COM8; -1 then makes comDevicePath return an empty path,
    // and the open fails before the serial object is touched.
    const QString device = comDevicePath(PortName().isEmpty() ? -1 : int(m_port));
    if (device.isEmpty())
        throw EComPort(comtext::cannotOpen());
    m_serial->setPortName(device);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        m_serial->clearError();
        throw EComPort(comtext::cannotOpen());
    }
    // Must be set before SetupComPort, whose Apply methods do nothing on a port that is not
    // connected.
    m_connected = true;
    m_lost = false;
    ++m_generation;
    try {
        SetupComPort();
    } catch (...) {
        // Undone by hand and not through Close, which would run OnClose for a port whose OnOpen
        // never ran.
        m_serial->close();
        m_serial->clearError();
        m_connected = false;
        throw;
    }

    m_queue.clear();
    m_pending = 0;
    // A copy taken at open time: a later setEvents changes m_events but not what this connection
    // reports.
    m_openMask = eventMask(m_events);
    // With -1 the first poll only records the lines, so their state at opening is not reported as
    // a change.
    m_pinout = -1;
    // The modem lines are watched only when someone listens to them.
    const bool pinoutWanted = (m_openMask & (EV_CTS | EV_DSR | EV_RLSD | EV_RING))
                              && (OnCTS || OnDSR || OnRLSD || OnRing);
    // The timer is started nowhere else, so handlers for the modem lines must be assigned before
    // Open.
    if (pinoutWanted)
        m_pinoutTimer->start();

    // Runs last, when the state is complete, so the handler may already read from the port or
    // close it.
    if (OnOpen)
        OnOpen(this);
}

void TComPort::Close()
{
    // Makes a repeated Close harmless and keeps OnClose to one call per successful open.
    if (!m_connected)
        return;
    AbortAllAsync();
    m_pinoutTimer->stop();
    m_serial->close();
    m_serial->clearError();
    m_connected = false;
    m_lost = false;
    // Ends a dispatch loop that is still running for this connection and disarms a close queued by
    // onErrorOccurred.
    ++m_generation;
    m_queue.clear();
    m_pending = 0;
    // Called after the state is reset, so the handler sees a closed port and a new Open from it is
    // not undone here.
    if (OnClose)
        OnClose(this);
}

// --- Applying settings ----------------------------------------------------------

void TComPort::SetupComPort()
{
    ApplyBuffer();
    ApplyDCB();
    ApplyTimeouts();
}

void TComPort::ApplyBuffer()
{
    if (!m_connected || m_lost)
        return;
    // The queue we keep is bounded by ReadBufSize; Qt's own buffer as well,
    // so the rest waits in the driver instead of in memory.
    m_serial->setReadBufferSize(m_readBufSize > 0 ? m_readBufSize : 0);
}

void TComPort::ApplyTimeouts()
{
    // Nothing to hand to the device: ReadStr applies the read time-outs
    // itself, and the port never writes.
}

// Depends on the stored settings alone, so it can be called on a closed port. Values outside the
// known enums fall back: a data size other than dbSeven gives 8 bits, a stop setting other than
// sbTwoStopBits gives one stop bit.
DeviceControlBlock TComPort::BuildDCB() const
{
    DeviceControlBlock d;
    d.BaudRate = uint32_t(baudRateValue(m_baudRate));
    d.fBinary = true;
    d.fParity = m_parity.Check();
    d.fOutxCtsFlow = m_flowControl.OutCtsFlow();
    d.fOutxDsrFlow = m_flowControl.OutDsrFlow();
    d.fDtrControl = uint8_t(m_flowControl.ControlDtr());
    d.fDsrSensitivity = false;
    d.fTXContinueOnXoff = false;
    d.fOutX = m_flowControl.XonXoffOut();
    d.fInX = m_flowControl.XonXoffIn();
    d.fErrorChar = m_parity.Replace();
    // Zero while replacement is off, so blocks do not differ by a character that has no effect.
    d.ErrorChar = m_parity.Replace() ? m_parity.ReplaceChar() : 0;
    d.fNull = m_discardNull;
    d.fRtsControl = uint8_t(m_flowControl.ControlRts());
    d.fAbortOnError = false;
    // Both limits are a quarter of the read buffer: 1024 gives 256.
    d.XonLim = d.XoffLim = uint16_t(m_readBufSize / 4);
    d.ByteSize = m_dataBits == dbSeven ? 7 : 8;
    d.Parity = uint8_t(m_parity.Bits());
    d.StopBits = m_stopBits == sbTwoStopBits ? 2 : 0;
    d.XonChar = 17;
    d.XoffChar = 19;
    d.EofChar = 0;
    d.EvtChar = m_eventChar;
    return d;
}

void TComPort::ApplyDCB()
{
    // On a closed port the settings just wait for the next Open. After a loss there is no usable
    // device to configure.
    if (!m_connected || m_lost)
        return;
    applyLines(BuildDCB());
}

// Applies what a Linux serial device can express of the control block: rate,
// character size, parity, stop bits, parity checking, RTS/CTS and XON/XOFF
// flow and the DTR and RTS lines. Discarding NULs and the event character are
// done on the received bytes; the rest has no equivalent (see the notes in
// the developer documentation of the serial port).
void TComPort::applyLines(const DeviceControlBlock &dcb)
{
    // The error is cleared before throwing because QSerialPort keeps it, and pollPinout would take
    // a leftover error for its own failure.
    const auto fail = [this](int error) {
        m_serial->clearError();
        throw EComPort(comtext::unableToSetState(error));
    };
    const auto check = [&](bool ok) {
        if (!ok)
            fail(lastError());
    };

    // Cleared once for the four Qt calls below: the first one that fails throws, so no later call
    // can report its errno.
    errno = 0;
    check(m_serial->setBaudRate(qint32(dcb.BaudRate)));
    check(m_serial->setDataBits(dcb.ByteSize == 7 ? QSerialPort::Data7 : QSerialPort::Data8));
    // Indexed by the control block's parity number, which follows TParityBits; a number above 4 is
    // treated as no parity.
    static constexpr QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                       QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                       QSerialPort::SpaceParity};
    check(m_serial->setParity(parities[dcb.Parity < 5 ? dcb.Parity : 0]));
    check(m_serial->setStopBits(dcb.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop));

    // Flow control and parity checking straight on the terminal settings:
    // Qt knows only "XON/XOFF both ways" and "RTS/CTS".
    const int fd = int(m_serial->handle());
    termios tio{};
    errno = 0;
    // Reads the settings after the Qt calls, so the write below keeps the rate, size, parity and
    // stop bits they set and changes only flow control and parity checking.
    if (::tcgetattr(fd, &tio) != 0)
        fail(lastError());
    // All these flags are cleared first so that a setting switched off really goes away. With
    // INPCK on and both IGNPAR and PARMRK off, the terminal delivers a byte with a parity error as
    // NUL, which DiscardNull then removes.
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    if (dcb.fOutX)
        tio.c_iflag |= IXON;
    if (dcb.fInX)
        tio.c_iflag |= IXOFF;
    if (dcb.fParity)
        tio.c_iflag |= INPCK;
    tio.c_cc[VSTART] = cc_t(dcb.XonChar);
    tio.c_cc[VSTOP] = cc_t(dcb.XoffChar);
    // Linux couples the two directions of RTS/CTS flow.
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == 2)
        tio.c_cflag |= CRTSCTS;
    else
        tio.c_cflag &= ~tcflag_t(CRTSCTS);
    errno = 0;
    // TCSANOW applies the change at once, without waiting for pending output.
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        fail(lastError());

    // The DTR and RTS lines. A device without modem lines (a pseudo-terminal)
    // refuses them: nothing to set there.
    const auto setLine = [&](bool ok) {
        if (!ok) {
            const int error = lastError();
            if (error != ENOTTY && error != EINVAL)
                fail(error);
            m_serial->clearError();
        }
    };
    // 0 lowers the line and 1 raises it; with 2, handshake, it is left alone.
    if (dcb.fDtrControl != 2) {
        errno = 0;
        setLine(m_serial->setDataTerminalReady(dcb.fDtrControl == 1));
    }
    if (dcb.fRtsControl == 0 || dcb.fRtsControl == 1) {
        // With CRTSCTS on, the driver moves RTS itself. For example OutCtsFlow together with
        // rtsEnable turns CRTSCTS on, so the line is not set by hand.
        if (!(tio.c_cflag & CRTSCTS)) {
            errno = 0;
            setLine(m_serial->setRequestToSend(dcb.fRtsControl == 1));
        }
    }
    // Reached only when no step threw, so after a failure appliedDCB still gives the last block
    // that was applied in full.
    m_applied = dcb;
}

// --- Reading ----------------------------------------------------------------------

int TComPort::InputCount()
{
    if (!m_connected)
        throw EComPort(comtext::unableToReadStatus(EBADF));
    // Includes bytes Qt has received but not yet handed over. Events noted on the way stay in
    // m_pending until the next flush.
    drain();
    return int(m_queue.size());
}

// Moves what Qt has received into the input queue, up to ReadBufSize;
// returns nothing, sets the events of the fresh bytes.
void TComPort::drain()
{
    if (!m_connected || m_lost || !m_serial->isOpen())
        return;
    // A ReadBufSize of 0 or less means no limit.
    const qint64 capacity = m_readBufSize > 0 ? m_readBufSize : std::numeric_limits<qint64>::max();
    // The size before this call, needed below to tell a crossing of the 80 % mark from a queue
    // that was already above it.
    const qint64 before = m_queue.size();
    while (m_queue.size() < capacity) {
        const qint64 room = capacity - m_queue.size();
        const qint64 available = m_serial->bytesAvailable();
        if (available <= 0)
            break;
        QByteArray fresh = m_serial->read(qMin(room, available));
        if (fresh.isEmpty())
            break;
        // NULs go before the queue and the event checks: they are not counted, raise no EV_RXCHAR
        // and cannot match an event character of 0.
        if (m_discardNull)
            fresh.replace(QByteArray(1, '\0'), QByteArray());
        // A portion made only of NULs adds nothing, but more may be waiting, so the loop goes on
        // instead of ending.
        if (fresh.isEmpty())
            continue;
        if (m_openMask & EV_RXFLAG && fresh.contains(char(m_eventChar)))
            m_pending |= EV_RXFLAG;
        m_queue += fresh;
        m_pending |= EV_RXCHAR;
    }
    if (m_readBufSize > 0) {
        // For 1024 the mark is 819. Growing from 800 to 900 raises the event, from 900 to 1000
        // does not; it can come again once reading has brought the queue below the mark. The
        // 64-bit product cannot overflow.
        const qint64 threshold = qint64(m_readBufSize) * 8 / 10;
        if (before < threshold && m_queue.size() >= threshold)
            m_pending |= EV_RX80FULL;
    }
    // Drops events not asked for at Open, so that a nonzero m_pending means there is something to
    // dispatch.
    m_pending &= m_openMask;
}

int TComPort::ReadStr(QByteArray &Str, int Count, bool Wait)
{
    if (!m_connected)
        throw EComPort(comtext::operationAborted(EBADF));
    Count = qMax(Count, 0);
    // Str has the full length from the start; bytes past the returned count stay NUL, so callers
    // must go by the count. A negative Count is treated as 0.
    Str = QByteArray(Count, '\0');
    if (Count == 0)
        return 0;

    drain();
    if (Wait && m_queue.size() < Count) {
        // The read time-outs, taken unsigned as the driver does. Without a
        // total time-out the driver would wait without bound: take what is
        // queued instead.
        const auto interval = uint32_t(m_timeouts.ReadInterval());
        const auto multiplier = uint32_t(m_timeouts.ReadTotalMultiplier());
        const auto constant = uint32_t(m_timeouts.ReadTotalConstant());
        constexpr uint32_t kNone = 0xFFFFFFFFu;
        // Stays 0 when no total time-out applies, and then nothing is waited for. The defaults,
        // interval -1 with multiplier and constant 0, end up here.
        qint64 total = 0;
        bool firstOnly = false;
        if (interval == kNone && multiplier == kNone && constant != 0 && constant != kNone) {
            firstOnly = true; // return as soon as anything is there
            total = constant;
        } else if (!(interval == kNone && multiplier == 0 && constant == 0)) {
            // A multiplier of 10 and a constant of 100 give 300 ms for 20 characters. Computed in
            // 64 bits because both factors may be large.
            total = qint64(multiplier) * Count + constant;
        }
        if (total > 0 && !(firstOnly && !m_queue.isEmpty())) {
            // The longest silence allowed between arrivals; 0 means that only the total counts.
            const qint64 gap = (interval == 0 || interval == kNone) ? 0 : interval;
            QElapsedTimer clock;
            clock.start();
            QElapsedTimer sinceLast;
            sinceLast.start();
            // Keeps flush from running handlers inside the wait, where they could take the bytes
            // being waited for. The former value is put back afterwards, so a nested read does not
            // end the outer one's hold.
            const bool wasReading = std::exchange(m_reading, true);
            while (m_connected && !m_lost && m_queue.size() < Count) {
                qint64 wait = total - clock.elapsed();
                // The gap counts only once something is queued. With a total of 300 of which 120
                // ms have passed, and a gap of 50 of which 20 have passed, the next wait is the
                // smaller of 180 and 30.
                if (gap > 0 && !m_queue.isEmpty())
                    wait = qMin(wait, gap - sinceLast.elapsed());
                if (wait <= 0)
                    break;
                // Taken before the wait, because a readyRead signal during it may already move
                // bytes into the queue through collect.
                const qint64 had = m_queue.size();
                waitForMore(int(qMin<qint64>(wait, std::numeric_limits<int>::max())));
                drain();
                if (m_queue.size() > had)
                    sinceLast.restart();
                if (firstOnly && !m_queue.isEmpty())
                    break;
            }
            m_reading = wasReading;
            // What arrived meanwhile is reported once the caller is back in
            // the event loop.
            if (m_pending)
                QMetaObject::invokeMethod(this, &TComPort::flush, Qt::QueuedConnection);
        }
    }
    // The port may have been closed during the wait, which also emptied the queue; this reports an
    // abort instead of a short read.
    if (!m_connected)
        throw EComPort(comtext::operationAborted(EBADF));

    const int n = int(qMin<qint64>(Count, m_queue.size()));
    std::copy_n(m_queue.constData(), n, Str.data());
    // Taking bytes out is what makes room for drain, and lets the 80 % event occur again.
    m_queue.remove(0, n);
    // Room again in the queue: take in what Qt held back.
    if (m_serial->isOpen() && m_serial->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &TComPort::collect, Qt::QueuedConnection);
    return n;
}

bool TComPort::waitForMore(int ms)
{
    // waitForReadyRead waits for new data, so bytes already in Qt's buffer must be noticed first
    // or the wait could last its full time. ReadStr ignores the result and looks at the queue
    // after draining.
    if (m_serial->bytesAvailable() > 0)
        return true;
    return m_serial->waitForReadyRead(ms);
}

// --- Events -----------------------------------------------------------------------

void TComPort::onReadyRead()
{
    collect();
}

void TComPort::collect()
{
    // Also reached by a queued call from ReadStr, which may arrive after the port was closed.
    if (!m_connected)
        return;
    drain();
    flush();
}

void TComPort::flush()
{
    // One dispatch at a time; a handler that pumps events finds the new
    // ones dispatched after it returns.
    if (m_dispatching || m_reading || !m_connected)
        return;
    while (m_pending && m_connected) {
        // Emptied before the handlers run, so events they cause gather for the next round and are
        // not lost.
        const uint32_t mask = std::exchange(m_pending, 0);
        dispatchEvents(mask);
        // A handler that read from a full queue has made room, so bytes held by Qt come in now and
        // start another round. If handlers read nothing, a limited queue fills up, drain adds
        // nothing and the loop ends.
        if (!m_dispatching)
            drain();
    }
}

void TComPort::onErrorOccurred(int error)
{
    const auto e = QSerialPort::SerialPortError(error);
    if (e != QSerialPort::ReadError && e != QSerialPort::ResourceError)
        return; // failures of our own calls are reported by those calls
    if (!m_connected || m_lost)
        return;
    // The device went away (unplugged, or the peer of a pseudo-terminal
    // closed): it would report the same failure without end. Stop listening;
    // the port stays "open" until closed, as after a failed event wait.
    // (errno is no guide here: Qt has made other calls since the read.)
    const int code = EIO;
    // Set before anything is reported, so a repeated error returns above and drain, polling and
    // the Apply methods stop touching the device. Bytes already queued can still be read.
    m_lost = true;
    m_pinoutTimer->stop();
    // Queued because this runs inside a signal of m_serial, which should not be closed under its
    // own feet.
    QMetaObject::invokeMethod(
        this,
        [this, gen = m_generation] {
            // If the port was closed or reopened before this call arrives, the generation differs
            // and the newer connection is left open.
            if (gen == m_generation && m_serial->isOpen())
                m_serial->close();
            m_serial->clearError();
        },
        Qt::QueuedConnection);
    report(comtext::operationFailed(code));
    // OnError follows the failure message. If ReadStr is waiting, flush returns at once and
    // ReadStr posts a later one.
    m_pending |= EV_ERR & m_openMask;
    flush();
}

void TComPort::pollPinout()
{
    if (!m_connected || m_lost || !(OnCTS || OnDSR || OnRLSD || OnRing)) {
        m_pinoutTimer->stop();
        return;
    }
    errno = 0;
    const QSerialPort::PinoutSignals now = m_serial->pinoutSignals();
    // pinoutSignals has no failure value of its own, so the error state tells. This relies on
    // earlier failures having been cleared.
    if (m_serial->error() != QSerialPort::NoError) {
        // No modem lines on this device.
        m_serial->clearError();
        m_pinoutTimer->stop();
        return;
    }
    const int lines = int(now);
    if (m_pinout >= 0) {
        // A set bit marks a line that differs from the last poll. CTS, DSR and RLSD are reported
        // on both edges; a change shorter than the poll interval can go unseen.
        const int changed = lines ^ m_pinout;
        if (changed & QSerialPort::ClearToSendSignal)
            m_pending |= EV_CTS;
        if (changed & QSerialPort::DataSetReadySignal)
            m_pending |= EV_DSR;
        if (changed & QSerialPort::DataCarrierDetectSignal)
            m_pending |= EV_RLSD;
        // Ring counts only when the line has gone on: the changed bit must also be set in the new
        // state.
        if ((changed & lines) & QSerialPort::RingIndicatorSignal)
            m_pending |= EV_RING;
        m_pending &= m_openMask;
    }
    m_pinout = lines;
    flush();
}

void TComPort::report(const QString &message)
{
    // Without a handler the message goes to the log, passed as an argument so that a percent sign
    // in it is not read as a format.
    if (onFailure)
        onFailure(message);
    else
        qWarning("%s", qPrintable(message));
}

void TComPort::dispatchEvents(uint32_t mask)
{
    struct Step
    {
        // Exactly one EV_ bit. The handler is a pointer to a member, so the function assigned at
        // the moment of the step is the one called.
        uint32_t bit;
        TComNotifyEvent TComPort::*handler; // null: OnRxChar
    };
    static constexpr Step order[] = {
        {EV_RXCHAR, nullptr},           {EV_TXEMPTY, &TComPort::OnTxEmpty},
        {EV_BREAK, &TComPort::OnBreak}, {EV_RING, &TComPort::OnRing},
        {EV_CTS, &TComPort::OnCTS},     {EV_DSR, &TComPort::OnDSR},
        {EV_RXFLAG, &TComPort::OnRxFlag}, {EV_RLSD, &TComPort::OnRLSD},
        {EV_ERR, &TComPort::OnError},   {EV_RX80FULL, &TComPort::OnRx80Full},
    };

    const unsigned generation = m_generation;
    // A counter and not a flag, because a handler may call dispatchEvents itself; flush stays held
    // back until the outermost call ends.
    ++m_dispatching;
    for (const Step &step : order) {
        if (!(mask & step.bit))
            continue;
        // A handler closed or reopened the port: the rest belonged to the old one.
        if (generation != m_generation)
            break;
        try {
            if (!step.handler) {
                if (OnRxChar)
                    OnRxChar(this, m_connected ? InputCount() : 0);
            } else if (const TComNotifyEvent &handler = this->*step.handler) {
                handler(this);
            }
        } catch (const std::exception &e) {
            // Caught for each step, so one failing handler neither stops the remaining events nor
            // skips the decrement below, without which flush would never dispatch again.
            report(QString::fromUtf8(e.what()));
        } catch (...) {
            report(comtext::operationFailed(EIO));
        }
    }
    --m_dispatching;
}

// --- Setup dialog -------------------------------------------------------------------

bool TComPort::ShowSetupDialog()
{
    TCommFrm dialog;
    dialog.load(*this);
    platform::runModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return false;
    // On an open port each changed setting takes effect as it is stored. An exception leaves the
    // earlier changes in place and passes to the caller.
    dialog.store(*this);
    return true;
}
