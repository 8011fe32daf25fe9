/*
 * Tests a serial port class against a pseudo-terminal pair, and its setup dialog by scripting the
 * modal run. Settings are first checked in the control block that a closed port builds, then in
 * the termios flags the peer reads back once the port is open. Received bytes travel from the peer
 * through the driver into the port's queue, where a handler or a direct ReadStr takes them.
 * Delivery needs a running event loop, so tests pump it until a condition holds. The device behind
 * a port number can be replaced through a BENCHSCOPE_COMn environment variable, which is shared by
 * the whole process.
 */
#include "generator/commform.h"
#include "generator/comport.h"

#include "controls/modal.h"
#include "instruments/support/ptypeer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Only EComPort is turned into text; any other exception type passes through and fails the running
// test.
std::string messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EComPort &e) {
        return e.message().toStdString();
    }
    // This text differs from every expected message, so an action that does not throw fails the
    // comparison readably.
    return "(no exception)";
}

// The carriage return between the sentences is part of the compared text.
const char *kCannotOpen = "The selected COM port is either not supported or is being used by another "
                          "device.\rSelect another port.";

// Lets the event loop deliver what the peer wrote.
bool waitFor(const std::function<bool()> &condition)
{
    // Qt processes events between checks of the condition, which is what lets the port's handlers
    // run; a plain sleep would block them. It returns as soon as the condition holds, and false
    // after 3000 ms.
    return QTest::qWaitFor(condition, 3000);
}

// A port open on COM1 = the slave of a fresh pseudo-terminal pair.
class ComPortTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its terminal
    // pair.
    void SetUp() override { ASSERT_TRUE(peer.valid()); }

    void open()
    {
        port.Open();
        ASSERT_TRUE(port.Connected());
    }

    // Members are destroyed in reverse order: the port goes first, while its pseudo-terminal still
    // exists.
    PtyPeer peer{1};
    TComPort port;
};

} // namespace

// --- Settings and the control block ----------------------------------------

TEST(ComPortSettings, DefaultsAndTheirControlBlock)
{
    TComPort port;
    EXPECT_EQ(port.BaudRate(), br9600);
    EXPECT_EQ(port.Port(), COM1);
    EXPECT_EQ(port.StopBits(), sbOneStopBit);
    EXPECT_EQ(port.DataBits(), dbEight);
    EXPECT_FALSE(port.DiscardNull());
    EXPECT_EQ(port.EventChar(), 0);
    EXPECT_EQ(port.Events(), kAllEvents);
    EXPECT_EQ(port.WriteBufSize(), 1024);
    EXPECT_EQ(port.ReadBufSize(), 1024);
    EXPECT_EQ(port.SyncMethod(), smSynchronize);
    EXPECT_EQ(port.Parity().Bits(), prNone);
    EXPECT_FALSE(port.Parity().Check());
    EXPECT_FALSE(port.Parity().Replace());
    EXPECT_EQ(port.Timeouts().ReadInterval(), -1);
    EXPECT_EQ(port.Timeouts().ReadTotalMultiplier(), 0);
    EXPECT_EQ(port.Timeouts().ReadTotalConstant(), 0);
    EXPECT_EQ(port.Timeouts().WriteTotalMultiplier(), 100);
    EXPECT_EQ(port.Timeouts().WriteTotalConstant(), 1000);
    EXPECT_EQ(port.FlowControl().ControlDtr(), dtrDisable);
    EXPECT_EQ(port.FlowControl().ControlRts(), rtsDisable);
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(port.PortName(), "COM1");

    // The block is computed from the settings alone, so no device has to be open.
    const DeviceControlBlock d = port.BuildDCB();
    EXPECT_EQ(d.DCBlength, 28u);
    EXPECT_EQ(d.BaudRate, 9600u);
    EXPECT_TRUE(d.fBinary);
    EXPECT_FALSE(d.fParity);
    // Both limits are a quarter of the read buffer: 1024 div 4 = 256.
    EXPECT_EQ(d.XonLim, 256);
    EXPECT_EQ(d.XoffLim, 256);
    EXPECT_EQ(d.ByteSize, 8);
    EXPECT_EQ(d.Parity, 0);
    EXPECT_EQ(d.StopBits, 0);
    EXPECT_EQ(d.XonChar, 17);
    EXPECT_EQ(d.XoffChar, 19);
    EXPECT_EQ(d.ErrorChar, 0);
    EXPECT_EQ(d.EvtChar, 0);
}

// Each case starts from a fresh port, so a setting left by an earlier case cannot satisfy a later
// one.
TEST(ComPortSettings, EachSettingLandsInItsControlBlockField)
{
    struct Case
    {
        const char *what;
        std::function<void(TComPort &)> set;
        std::function<bool(const DeviceControlBlock &)> holds;
    };
    // The expected values are those of the control block, not of the port's enumerators: two stop
    // bits are written as 2 and one as 0. The buffer size 4099 is no multiple of four on purpose:
    // 4099 div 4 is 1024 with the remainder dropped.
    const Case cases[] = {
        {"two stop bits write 2", [](TComPort &p) { p.setStopBits(sbTwoStopBits); },
         [](auto &d) { return d.StopBits == 2; }},
        {"seven data bits", [](TComPort &p) { p.setDataBits(dbSeven); }, [](auto &d) { return d.ByteSize == 7; }},
        {"115200 baud", [](TComPort &p) { p.setBaudRate(br115200); }, [](auto &d) { return d.BaudRate == 115200; }},
        {"110 baud", [](TComPort &p) { p.setBaudRate(br110); }, [](auto &d) { return d.BaudRate == 110; }},
        {"space parity", [](TComPort &p) { p.Parity().setBits(prSpace); }, [](auto &d) { return d.Parity == 4; }},
        {"parity check", [](TComPort &p) { p.Parity().setCheck(true); }, [](auto &d) { return d.fParity; }},
        {"replace char only with Replace",
         [](TComPort &p) { p.Parity().setReplaceChar('?'); },
         [](auto &d) { return !d.fErrorChar && d.ErrorChar == 0; }},
        {"replace char",
         [](TComPort &p) {
             // Both calls are needed: as the case before shows, the character alone leaves
             // ErrorChar at 0 and the flag clear.
             p.Parity().setReplaceChar('?');
             p.Parity().setReplace(true);
         },
         [](auto &d) { return d.fErrorChar && d.ErrorChar == '?'; }},
        {"dtr handshake", [](TComPort &p) { p.FlowControl().setControlDtr(dtrHandshake); },
         [](auto &d) { return d.fDtrControl == 2; }},
        {"rts toggle", [](TComPort &p) { p.FlowControl().setControlRts(rtsToggle); },
         [](auto &d) { return d.fRtsControl == 3; }},
        {"cts and dsr output flow",
         [](TComPort &p) {
             p.FlowControl().setOutCtsFlow(true);
             p.FlowControl().setOutDsrFlow(true);
         },
         [](auto &d) { return d.fOutxCtsFlow && d.fOutxDsrFlow; }},
        {"xon/xoff both ways",
         [](TComPort &p) {
             p.FlowControl().setXonXoffOut(true);
             p.FlowControl().setXonXoffIn(true);
         },
         [](auto &d) { return d.fOutX && d.fInX; }},
        {"XonLim follows ReadBufSize div 4", [](TComPort &p) { p.setReadBufSize(4099); },
         [](auto &d) { return d.XonLim == 1024 && d.XoffLim == 1024; }},
        {"discard null", [](TComPort &p) { p.setDiscardNull(true); }, [](auto &d) { return d.fNull; }},
        {"event char", [](TComPort &p) { p.setEventChar('\n'); }, [](auto &d) { return d.EvtChar == '\n'; }},
    };
    for (const Case &c : cases) {
        TComPort port;
        c.set(port);
        const DeviceControlBlock d = port.BuildDCB();
        EXPECT_TRUE(c.holds(d)) << c.what;
        // The constant fields never move.
        EXPECT_TRUE(d.fBinary && !d.fDsrSensitivity && !d.fTXContinueOnXoff && !d.fAbortOnError
                    && d.XonChar == 17 && d.XoffChar == 19 && d.EofChar == 0)
            << c.what;
    }
}

TEST(ComPortSettings, SettingsObjectsCopyValuesAndApplyNothing)
{
    // The assignments below make b's parity object point to a. Since a is declared first, it is
    // destroyed last and outlives that pointer.
    TComPort a, b;
    a.Timeouts().setReadTotalConstant(250);
    a.Parity().setBits(prEven);
    a.FlowControl().setControlRts(rtsHandshake);
    // The accessors return references, so this assigns into b's own settings object instead of
    // replacing it.
    b.Timeouts() = a.Timeouts();
    b.Parity() = a.Parity();
    b.FlowControl() = a.FlowControl();
    EXPECT_EQ(b.Timeouts().ReadTotalConstant(), 250);
    EXPECT_EQ(b.Parity().Bits(), prEven);
    EXPECT_EQ(b.FlowControl().ControlRts(), rtsHandshake);
    // The port reference is copied too.
    EXPECT_EQ(b.Parity().port(), &a);
}

TEST(ComPortSettings, DevicesOfThePortsAndTheirOverrides)
{
    // A value inherited from the environment would hide the default path that is checked next.
    qunsetenv("BENCHSCOPE_COM3");
    EXPECT_EQ(comDevicePath(COM1 + 2), "/dev/ttyS2");
    qputenv("BENCHSCOPE_COM3", "/dev/ttyUSB0");
    EXPECT_EQ(comDevicePath(COM3), "/dev/ttyUSB0");
    qunsetenv("BENCHSCOPE_COM3");
    EXPECT_EQ(comDevicePath(COM8), "/dev/ttyS7");
    // Port numbers count from zero, so COM8 is 7 and 8 is the first one past the end. Numbers
    // outside 0 to 7 give an empty path instead of a made-up device name.
    EXPECT_EQ(comDevicePath(8), "");
    EXPECT_EQ(comDevicePath(-1), "");
}

TEST(ComPortSettings, ClosedPortRefusesStatusAndReads)
{
    TComPort port;
    QByteArray s;
    EXPECT_EQ(messageOf([&] { port.InputCount(); }), "Unable to read com status: 9");
    EXPECT_EQ(messageOf([&] { port.ReadStr(s, 4, true); }), "Operation aborted: 9");
    EXPECT_EQ(port.WaitForAsync(), -2);
    EXPECT_FALSE(port.AsyncPending());
    // Settings change freely while closed.
    port.setSyncMethod(smNone);
    EXPECT_EQ(port.SyncMethod(), smNone);
}

// --- Opening ---------------------------------------------------------------

TEST_F(ComPortTest, OpensOnTheDeviceAndAppliesTheLineSettings)
{
    int opened = 0;
    port.OnOpen = [&](TComPort *sender) {
        EXPECT_EQ(sender, &port);
        ++opened;
    };
    port.setStopBits(sbTwoStopBits);
    port.Parity().setCheck(true);
    port.setBaudRate(br19200);
    port.FlowControl().setXonXoffIn(true);
    open();
    EXPECT_EQ(opened, 1);
    // The applied block is what the device was last given, while BuildDCB computes one from the
    // present settings. Right after opening they must agree; they part when a setting is stored
    // without being applied.
    EXPECT_EQ(port.appliedDCB(), port.BuildDCB());

    const termios t = peer.settings();
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    // The character size is a field of several bits, so the whole masked field is compared.
    // Testing for a nonzero result with CS8 would also accept CS7, which shares a bit with it.
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_TRUE(t.c_iflag & INPCK);
    // The names cross over: XON/XOFF on input is termios IXOFF, while IXON controls output and has
    // to stay clear here.
    EXPECT_TRUE(t.c_iflag & IXOFF);
    EXPECT_FALSE(t.c_iflag & IXON);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
}

// A pseudo-terminal keeps eight data bits and no parity: a device refusing
// a setting.
TEST_F(ComPortTest, ASettingTheDeviceRefusesFailsTheOpenAndLeavesThePortClosed)
{
    int opened = 0;
    port.OnOpen = [&](TComPort *) { ++opened; };
    port.setDataBits(dbSeven);
    // The device itself opens and only then refuses the setting, so the port has to give it back
    // before the exception leaves Open.
    EXPECT_EQ(messageOf([&] { port.Open(); }), "Unable to set com state: 22");
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(opened, 0);

    // The device is free again: another port takes it.
    TComPort other;
    // This would be refused as already in use if the failed open still held the device.
    other.Open();
    EXPECT_TRUE(other.Connected());
    other.Close();

    // Refused while open: the port stays open with what it had.
    port.setDataBits(dbEight);
    open();
    // On an open port the setter goes to the device at once, so the setter itself throws. The
    // block last accepted stays in force with eight data bits.
    EXPECT_EQ(messageOf([&] { port.setDataBits(dbSeven); }), "Unable to set com state: 22");
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(port.appliedDCB().ByteSize, 8);
}

TEST_F(ComPortTest, SettingsChangedWhileOpenAreAppliedByGroupAndEqualValuesDoNothing)
{
    open();
    port.setStopBits(sbTwoStopBits);
    ASSERT_TRUE(peer.settings().c_cflag & CSTOPB);

    // Someone else clears the bit behind the port's back.
    termios t = peer.settings();
    // The cleared bit serves as a probe: it comes back only if the port writes its settings to the
    // device again.
    t.c_cflag &= ~tcflag_t(CSTOPB);
    ASSERT_TRUE(peer.setSettings(t));
    // The same value again changes nothing ...
    port.setStopBits(sbTwoStopBits);
    // False and prNone are the defaults, so these two calls change nothing either and must not
    // touch the device.
    port.FlowControl().setXonXoffOut(false);
    port.Parity().setBits(prNone);
    EXPECT_FALSE(peer.settings().c_cflag & CSTOPB);
    // ... a changed one in the same group re-applies the whole block.
    port.FlowControl().setXonXoffOut(true);
    // Only the XON/XOFF setting changed, yet the stop bit returns too, because the complete block
    // is written and not just the changed field.
    EXPECT_TRUE(peer.settings().c_cflag & CSTOPB);
    EXPECT_TRUE(peer.settings().c_iflag & IXON);
}

TEST_F(ComPortTest, MissingDeviceGivesTheMessageAndALaterOpenWorks)
{
    // The port object already exists at this point, so the override works only because the path is
    // looked up when the port opens.
    qputenv("BENCHSCOPE_COM1", "/nonexistent/ttyX");
    int opened = 0;
    port.OnOpen = [&](TComPort *) { ++opened; };
    EXPECT_EQ(messageOf([&] { port.Open(); }), kCannotOpen);
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(opened, 0);

    qputenv("BENCHSCOPE_COM1", peer.slavePath().toLocal8Bit());
    open();
    EXPECT_EQ(opened, 1);
}

TEST_F(ComPortTest, PortOpenedTwiceGivesTheMessageAndTheSecondStaysClosed)
{
    open();
    TComPort second;
    // The refusal must hold within one process too, and it gives the same message as a missing
    // device.
    EXPECT_EQ(messageOf([&] { second.Open(); }), kCannotOpen);
    EXPECT_FALSE(second.Connected());

    // The first one still receives.
    int seen = 0;
    // Receiving all three characters shows that the refused second open neither took the first
    // port's data nor disturbed its settings.
    port.OnRxChar = [&](TComPort *, int inQue) { seen += inQue; };
    peer.write("abc");
    EXPECT_TRUE(waitFor([&] { return seen == 3; }));

    // Once the first has closed, the second may open.
    port.Close();
    second.Open();
    EXPECT_TRUE(second.Connected());
}

TEST_F(ComPortTest, NotATerminalCannotBeOpened)
{
    // This path can be opened as a file, so the refusal has to come from a check that the device
    // is a terminal.
    qputenv("BENCHSCOPE_COM1", "/dev/null");
    EXPECT_EQ(messageOf([&] { port.Open(); }), kCannotOpen);
    EXPECT_FALSE(port.Connected());
}

TEST_F(ComPortTest, PortChangeWhileOpenClosesAndReopensOnTheNewDevice)
{
    PtyPeer other(2);
    ASSERT_TRUE(other.valid());
    std::vector<QString> log;
    port.OnOpen = [&](TComPort *p) { log.push_back("open " + p->PortName()); };
    port.OnClose = [&](TComPort *p) { log.push_back("close " + p->PortName()); };
    open();
    port.setPort(COM1); // unchanged: nothing
    port.setPort(COM2);
    // The close is logged as COM2 because the new number is stored before the old device is
    // closed. An OnClose handler that reads the port's name therefore sees the new one. Setting
    // COM1 again left no entry.
    EXPECT_EQ(log, (std::vector<QString>{"open COM1", "close COM2", "open COM2"}));
    EXPECT_TRUE(port.Connected());

    QByteArray got;
    port.OnRxChar = [&](TComPort *p, int n) {
        QByteArray s;
        // ReadStr gives s the full length asked for and returns how many characters it really
        // read, so the rest has to be cut off. The argument is evaluated before left runs, so left
        // sees the filled string.
        got += s.left(p->ReadStr(s, n, true));
    };
    other.write("on two");
    EXPECT_TRUE(waitFor([&] { return got == "on two"; }));
}

TEST_F(ComPortTest, SyncMethodCannotChangeWhileOpen)
{
    open();
    port.setSyncMethod(smSynchronize); // its value: nothing happens
    // Other settings are passed on to an open device; this one is refused, and both the old method
    // and the connection stay.
    EXPECT_EQ(messageOf([&] { port.setSyncMethod(smWindow); }), "Cannot set SyncMethod while connected");
    EXPECT_EQ(port.SyncMethod(), smSynchronize);
    EXPECT_TRUE(port.Connected());
}

// --- Reception -----------------------------------------------------------------

TEST_F(ComPortTest, ReceivedCharactersRaiseRxCharWithTheQueueLength)
{
    std::vector<int> counts;
    QByteArray got;
    port.OnRxChar = [&](TComPort *sender, int inQue) {
        EXPECT_EQ(sender, &port);
        counts.push_back(inQue);
        QByteArray s;
        const int n = sender->ReadStr(s, inQue, true);
        EXPECT_EQ(s.size(), inQue); // given the asked length
        got += s.left(n);
    };
    open();
    ASSERT_TRUE(peer.write("1\t100\t0\t5\t3\r\n"));
    EXPECT_TRUE(waitFor([&] { return got.size() == 13; }));
    EXPECT_EQ(got, "1\t100\t0\t5\t3\r\n");
    ASSERT_FALSE(counts.empty());
    // The 13 characters of the line, its CR and LF included, are announced by one event and not
    // one by one.
    EXPECT_EQ(counts.front(), 13);
    EXPECT_EQ(port.InputCount(), 0);
}

TEST_F(ComPortTest, ReadStrTakesAtMostCountAndLeavesTheRest)
{
    open();
    peer.write("abcdefgh");
    ASSERT_TRUE(waitFor([&] { return port.InputCount() == 8; }));
    QByteArray s;
    EXPECT_EQ(port.ReadStr(s, 3, false), 3);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(port.InputCount(), 5);
    // A count of zero or below reads nothing and leaves the queue alone: the read of 10 below
    // still finds all five characters.
    EXPECT_EQ(port.ReadStr(s, 0, true), 0);
    EXPECT_EQ(port.ReadStr(s, -4, true), 0);
    EXPECT_EQ(port.ReadStr(s, 10, false), 5);
    EXPECT_EQ(s.left(5), "defgh");
    // The string has the ten characters asked for although only five were read; what follows the
    // first five is not received data.
    EXPECT_EQ(s.size(), 10);
}

TEST_F(ComPortTest, ReadsWithoutATotalTimeOutNeverWait)
{
    // All-zero read time-outs would wait for the full count without end on
    // the driver; here the read returns what is queued.
    struct Case
    {
        int32_t interval, multiplier, constant;
    };
    // Both total time-outs are zero in each case and only the interval differs, so the interval
    // alone must not hold the read back.
    for (const Case c : {Case{0, 0, 0}, Case{-1, 0, 0}, Case{50, 0, 0}}) {
        port.Timeouts().setReadInterval(c.interval);
        port.Timeouts().setReadTotalMultiplier(c.multiplier);
        port.Timeouts().setReadTotalConstant(c.constant);
        // Opening and closing in every round starts each case with an empty queue, so the count of
        // 3 belongs to that case.
        open();
        peer.write("xyz");
        ASSERT_TRUE(waitFor([&] { return port.InputCount() == 3; }));
        QByteArray s;
        EXPECT_EQ(port.ReadStr(s, 100, true), 3) << c.interval;
        port.Close();
    }
}

TEST_F(ComPortTest, ReadWithATotalTimeOutWaitsForTheMissingCharacters)
{
    port.Timeouts().setReadTotalConstant(3000);
    open();
    peer.write("12345");
    ASSERT_TRUE(waitFor([&] { return port.InputCount() == 5; }));
    // The missing characters must come from another thread, since this one is held inside ReadStr.
    // The delay of 50 ms lies far below the 3000 ms time-out.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        peer.write("67890");
    });
    QByteArray s;
    const int n = port.ReadStr(s, 10, true);
    // The thread uses the peer by reference, so it has to end before this thread writes to the
    // peer again. Destroying a std::thread that is still joinable would also terminate the
    // program.
    late.join();
    EXPECT_EQ(n, 10);
    EXPECT_EQ(s, "1234567890");

    // Nothing more comes: the read ends at its time-out with what it has.
    port.Timeouts().setReadTotalConstant(30);
    peer.write("ab");
    ASSERT_TRUE(waitFor([&] { return port.InputCount() == 2; }));
    // Running out of time is no error: the read returns the two characters it has. The shorter
    // time-out applied without reopening the port.
    EXPECT_EQ(port.ReadStr(s, 10, true), 2);
}

TEST_F(ComPortTest, DiscardNullDropsNulBytes)
{
    port.setDiscardNull(true);
    open();
    // The length is given because the text contains NUL bytes; without it QByteArray would stop
    // after the "a".
    peer.write(QByteArray("a\0b\0\0c", 6));
    // The queue length counts only what is kept: six bytes were sent, three of them NUL, so it
    // reaches 3.
    ASSERT_TRUE(waitFor([&] { return port.InputCount() == 3; }));
    QByteArray s;
    EXPECT_EQ(port.ReadStr(s, 3, true), 3);
    EXPECT_EQ(s, "abc");
}

TEST_F(ComPortTest, OneArrivalDispatchesItsEventsInTheDriversOrder)
{
    std::vector<std::string> order;
    port.OnRxChar = [&](TComPort *p, int n) {
        order.push_back("RxChar");
        QByteArray s;
        p->ReadStr(s, n, true);
    };
    port.OnRxFlag = [&](TComPort *) { order.push_back("RxFlag"); };
    port.OnRx80Full = [&](TComPort *) { order.push_back("Rx80Full"); };
    port.setEventChar('\r');
    port.setReadBufSize(10); // 80 % = 8 characters
    open();
    // Nine characters pass the mark of eight and the last one is the event character, so one
    // arrival causes all three events. The RxChar handler empties the queue first, yet the other
    // two still follow: they are settled before any handler runs.
    peer.write("12345678\r");
    ASSERT_TRUE(waitFor([&] { return order.size() >= 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"RxChar", "RxFlag", "Rx80Full"}));
}

TEST(ComPortDispatch, AllBitsRunInTheTableOrder)
{
    TComPort port;
    std::vector<std::string> order;
    port.OnRxChar = [&](TComPort *, int) { order.push_back("RxChar"); };
    // These nine events share one handler type, so pointers to members let a single loop install
    // them. OnRxChar also takes a count and is therefore set apart.
    const std::pair<TComNotifyEvent TComPort::*, const char *> handlers[] = {
        {&TComPort::OnTxEmpty, "TxEmpty"}, {&TComPort::OnBreak, "Break"},   {&TComPort::OnRing, "Ring"},
        {&TComPort::OnCTS, "CTS"},         {&TComPort::OnDSR, "DSR"},       {&TComPort::OnRxFlag, "RxFlag"},
        {&TComPort::OnRLSD, "RLSD"},       {&TComPort::OnError, "Error"},   {&TComPort::OnRx80Full, "Rx80Full"},
    };
    for (const auto &[member, name] : handlers)
        port.*member = [&order, name = std::string(name)](TComPort *) { order.push_back(name); };
    // The mask has more bits set than there are events; the extra ones must run nothing.
    // Dispatching works here on a port that was never opened.
    port.dispatchEvents(0xFFFF);
    EXPECT_EQ(order, (std::vector<std::string>{"RxChar", "TxEmpty", "Break", "Ring", "CTS", "DSR", "RxFlag",
                                               "RLSD", "Error", "Rx80Full"}));
    // 0x05FF is bits 0 to 8 and bit 10, ten bits for the ten events; bit 9 belongs to none of
    // them.
    EXPECT_EQ(eventMask(kAllEvents), 0x05FFu);
    EXPECT_EQ(eventMask(eventSet(evRxChar) | eventSet(evRx80Full)), EV_RXCHAR | EV_RX80FULL);
}

TEST_F(ComPortTest, WithoutEventsNoHandlerRuns)
{
    int calls = 0;
    port.OnRxChar = [&](TComPort *, int) { ++calls; };
    port.OnRxFlag = [&](TComPort *) { ++calls; };
    port.setEvents(0);
    open();
    peer.write("data\r\n");
    // Switching the events off silences the handlers only; the characters are still queued and can
    // be read.
    ASSERT_TRUE(waitFor([&] { return port.InputCount() == 6; }));
    // Without more time in the event loop, a handler that runs late would go unnoticed.
    QTest::qWait(50);
    EXPECT_EQ(calls, 0);
}

// An exception must not travel out through Qt's event loop, so the port catches it and passes its
// message to onFailure. The handler throws only after reading, so "first" is already stored, and
// the next arrival must reach it as usual.
TEST_F(ComPortTest, HandlerFailureIsReportedAndReceptionGoesOn)
{
    QStringList reported;
    port.onFailure = [&](const QString &m) { reported << m; };
    int calls = 0;
    QByteArray got;
    port.OnRxChar = [&](TComPort *p, int n) {
        QByteArray s;
        got += s.left(p->ReadStr(s, n, true));
        if (++calls == 1)
            throw EComPort(QStringLiteral("Operation aborted: 5"));
    };
    open();
    peer.write("first");
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_EQ(reported, QStringList{"Operation aborted: 5"});
    peer.write("second");
    EXPECT_TRUE(waitFor([&] { return got == "firstsecond"; }));
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(ComPortTest, AHandlerThatPumpsEventsIsNotReentered)
{
    int depth = 0, maxDepth = 0, calls = 0;
    QByteArray got;
    port.OnRxChar = [&](TComPort *p, int n) {
        ++calls;
        maxDepth = std::max(maxDepth, ++depth);
        QByteArray s;
        got += s.left(p->ReadStr(s, n, true));
        if (calls == 1) {
            // The new characters arrive while the handler is still running and pumping events,
            // which is when a nested call could happen.
            peer.write("late");
            QTest::qWait(100); // a step applied while events are pumped
        }
        --depth;
    };
    open();
    peer.write("early");
    // The peer writes nothing further, so the port itself has to raise the event for "late" once
    // the first call has returned.
    EXPECT_TRUE(waitFor([&] { return got == "earlylate"; }));
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(calls, 2);
}

TEST_F(ComPortTest, AHandlerThatClosesThePortEndsTheDispatch)
{
    int flags = 0, closed = 0;
    // The message ends with the event character, so RxFlag is due right after this handler in the
    // same dispatch. Closing the port must drop it.
    port.OnRxChar = [&](TComPort *p, int) { p->Close(); };
    port.OnRxFlag = [&](TComPort *) { ++flags; };
    port.OnClose = [&](TComPort *) { ++closed; };
    port.setEventChar('!');
    open();
    peer.write("bye!");
    ASSERT_TRUE(waitFor([&] { return closed == 1; }));
    QTest::qWait(20);
    EXPECT_EQ(flags, 0);
    EXPECT_FALSE(port.Connected());
}

TEST_F(ComPortTest, ADeviceWithoutModemLinesIsNoError)
{
    // Listening to CTS makes the port watch the modem lines; a
    // pseudo-terminal has none, which is neither an error event nor a failure.
    QStringList reported;
    int errors = 0, lineEvents = 0, received = 0;
    port.onFailure = [&](const QString &m) { reported << m; };
    port.OnError = [&](TComPort *) { ++errors; };
    port.OnCTS = [&](TComPort *) { ++lineEvents; };
    port.OnRing = [&](TComPort *) { ++lineEvents; };
    port.OnRxChar = [&](TComPort *, int n) { received += n; };
    open();
    // Gives the watching of the modem lines time to report something before reception is tested.
    QTest::qWait(100);
    peer.write("still here");
    EXPECT_TRUE(waitFor([&] { return received == 10; }));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(lineEvents, 0);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(ComPortTest, APeerThatHangsUpGivesOneErrorAndThePortCanClose)
{
    QStringList reported;
    int errors = 0;
    port.onFailure = [&](const QString &m) { reported << m; };
    port.OnError = [&](TComPort *) { ++errors; };
    open();
    // With the master end gone, the slave end the port holds can no longer be read.
    peer.closeMaster();
    ASSERT_TRUE(waitFor([&] { return errors == 1; }));
    QTest::qWait(100); // no storm of further reports
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(reported, QStringList{"Operation failed: 5"});
    // A lost device does not close the port: it stays connected until its owner calls Close, which
    // must still work and raise OnClose once.
    EXPECT_TRUE(port.Connected());
    int closed = 0;
    port.OnClose = [&](TComPort *) { ++closed; };
    port.Close();
    EXPECT_EQ(closed, 1);
}

TEST_F(ComPortTest, ALongBurstIsReceivedWhole)
{
    // More than Qt's and our queue hold at once: the rest waits in the
    // driver and comes as the handler reads.
    QByteArray sent;
    // 300 lines of ten characters make 3000, almost three times the default read buffer of 1024.
    // Each line carries its own number, so a lost, repeated or reordered piece shows in the
    // comparison.
    for (int i = 0; i < 300; ++i)
        sent += QByteArray::number(i).rightJustified(9, '0') + '\n';
    QByteArray got;
    port.OnRxChar = [&](TComPort *p, int n) {
        QByteArray s;
        got += s.left(p->ReadStr(s, n, true));
    };
    open();
    peer.write(sent);
    EXPECT_TRUE(waitFor([&] { return got.size() == sent.size(); }));
    EXPECT_EQ(got, sent);
}

// --- Setup dialog ---------------------------------------------------------------

TEST(CommFrm, PresetsChangeOnlyWhatTheyName)
{
    TCommFrm f;
    EXPECT_EQ(f.windowTitle(), "Communication Settings");
    EXPECT_TRUE(f.cancelButton->isHidden());
    EXPECT_TRUE(f.flowControlGroup->isHidden());

    f.xonXoffInBox->setChecked(true);
    f.HardwareDtrDsrClick();
    // The two hardware presets differ: this one only enables DTR, while the RTS/CTS one selects
    // the handshake mode for RTS.
    EXPECT_EQ(f.dtrGroup->checkedId(), int(dtrEnable));
    EXPECT_TRUE(f.dsrFlowBox->isChecked());
    EXPECT_EQ(f.rtsGroup->checkedId(), int(rtsDisable));
    EXPECT_TRUE(f.xonXoffInBox->isChecked());

    f.HardwareRtsCtsClick();
    EXPECT_EQ(f.rtsGroup->checkedId(), int(rtsHandshake));
    EXPECT_TRUE(f.ctsFlowBox->isChecked());
    // The DTR choice of the earlier preset stays, so presets add up until ClearAll resets them.
    EXPECT_EQ(f.dtrGroup->checkedId(), int(dtrEnable));

    f.SoftwareClick();
    EXPECT_TRUE(f.xonXoffOutBox->isChecked() && f.xonXoffInBox->isChecked());

    f.ClearAllClick();
    EXPECT_FALSE(f.ctsFlowBox->isChecked() || f.dsrFlowBox->isChecked() || f.xonXoffOutBox->isChecked()
                 || f.xonXoffInBox->isChecked());
    EXPECT_EQ(f.rtsGroup->checkedId(), 0);
    EXPECT_EQ(f.dtrGroup->checkedId(), 0);
}

TEST(CommFrm, OkWritesBackAndCloseBoxKeepsEverything)
{
    TComPort port;
    port.setBaudRate(br2400);
    port.FlowControl().setControlRts(rtsToggle);
    // Both runs make the same edits, so only the way the dialog is left can explain the different
    // outcome.
    const auto edit = [](TCommFrm &f) {
        f.connectorBox->setCurrentIndex(2);
        f.baudRateBox->setCurrentText("57600");
        f.stopBitsBox->setCurrentText("2");
        f.dataBitsBox->setCurrentText("7");
        f.parityBox->setCurrentText("Mark");
        f.HardwareRtsCtsClick();
    };
    {
        // The script has to be in place before ShowSetupDialog, which does not return until the
        // dialog has ended. The block ends this script before the next one is set up.
        platform::ScopedModalScript script([&](QDialog &d) {
            auto &f = static_cast<TCommFrm &>(d);
            // The dialog is filled from the port's settings before the script sees it.
            EXPECT_EQ(f.baudRateBox->currentText(), "2400");
            EXPECT_EQ(f.rtsGroup->checkedId(), int(rtsToggle));
            edit(f);
            f.reject(); // the close box
        });
        port.ShowSetupDialog();
    }
    EXPECT_EQ(port.Port(), COM1);
    EXPECT_EQ(port.BaudRate(), br2400);
    EXPECT_EQ(port.FlowControl().ControlRts(), rtsToggle);
    {
        platform::ScopedModalScript script([&](QDialog &d) {
            auto &f = static_cast<TCommFrm &>(d);
            edit(f);
            f.okButton->click();
        });
        port.ShowSetupDialog();
    }
    // The connector list counts from zero, so index 2 is COM3.
    EXPECT_EQ(port.Port(), COM3);
    EXPECT_EQ(port.BaudRate(), br57600);
    EXPECT_EQ(port.StopBits(), sbTwoStopBits);
    EXPECT_EQ(port.DataBits(), dbSeven);
    EXPECT_EQ(port.Parity().Bits(), prMark);
    EXPECT_EQ(port.FlowControl().ControlRts(), rtsHandshake);
    EXPECT_TRUE(port.FlowControl().OutCtsFlow());
}

TEST(CommFrm, APortBeyondTheListSelectsNoConnectorAndOkKeepsIt)
{
    TComPort port;
    port.setPort(COM6);
    platform::ScopedModalScript script([](QDialog &d) {
        auto &f = static_cast<TCommFrm &>(d);
        // The list does not reach COM6, so nothing is selected. OK has to take -1 as "leave the
        // port as it is" while still storing the other edits.
        EXPECT_EQ(f.connectorBox->currentIndex(), -1);
        f.baudRateBox->setCurrentText("4800");
        f.okButton->click();
    });
    port.ShowSetupDialog();
    EXPECT_EQ(port.Port(), COM6);
    EXPECT_EQ(port.BaudRate(), br4800);
}

TEST_F(ComPortTest, DialogParityWaitsForTheNextControlBlock)
{
    open();
    platform::ScopedModalScript script([](QDialog &d) {
        static_cast<TCommFrm &>(d).parityBox->setCurrentText("Odd");
        d.accept();
    });
    port.ShowSetupDialog();
    EXPECT_EQ(port.Parity().Bits(), prOdd);
    // The dialog stores the parity without applying it, so the block in force keeps 0 while a
    // newly built one has 1. Applying it here would fail, as a pseudo-terminal accepts no parity.
    EXPECT_EQ(port.appliedDCB().Parity, 0);
    EXPECT_EQ(port.BuildDCB().Parity, 1);
}

TEST_F(ComPortTest, DialogPortChangeToAMissingDeviceThrowsAndLeavesThePortClosed)
{
    open();
    qputenv("BENCHSCOPE_COM2", "/nonexistent/ttyY");
    platform::ScopedModalScript script([](QDialog &d) {
        static_cast<TCommFrm &>(d).connectorBox->setCurrentIndex(1);
        d.accept();
    });
    // Accepting the dialog makes the open port move to COM2, and the failure to open that device
    // comes out of ShowSetupDialog to the caller.
    EXPECT_EQ(messageOf([&] { port.ShowSetupDialog(); }), kCannotOpen);
    EXPECT_FALSE(port.Connected());
    // There is no return to COM1: the port keeps the new number and stays closed.
    EXPECT_EQ(port.Port(), COM2);
    // The environment outlives this test, so a leftover override would point COM2 at the missing
    // device for later tests too.
    qunsetenv("BENCHSCOPE_COM2");
}
