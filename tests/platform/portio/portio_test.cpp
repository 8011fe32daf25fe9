/*
 * Exercises the port classes without needing a parallel port: one with fixed answers, one that
 * plays a script, one that logs accesses and one that opens Linux parport devices. The logging
 * port can stand alone or wrap another, whose answers it then passes on and records. Device lookup
 * takes its folder roots as an argument, so the fixture can put a made-up table in a temporary
 * folder. A closed port is expected to ignore writes and to read as kFloatingLines.
 */
#include "portio/ppdevport.h"
#include "portio/recordingport.h"
#include "portio/scriptedport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace portio;

TEST(NullPort, ClosedPortDoesNothing)
{
    NullPort port;
    EXPECT_FALSE(port.isOpen());
    port.writeControl(0x02);
    EXPECT_EQ(port.readControl(), kFloatingLines);
    EXPECT_EQ(port.readStatus(), kFloatingLines);
}

TEST(NullPort, OpenPortAnswersAndKeepsControl)
{
    // The second argument is the fixed status answer; control reads return the last value written.
    NullPort port(true, 0x78);
    port.writeControl(0x0A);
    EXPECT_EQ(port.readControl(), 0x0A);
    EXPECT_EQ(port.readStatus(), 0x78);
}

TEST(RecordingPort, RunsOfEqualAccessesAreOneEntry)
{
    RecordingPort port(0x10);
    for (int i = 0; i < 10000; ++i)
        port.writeData(0xFB);
    port.writeData(0xFF);
    port.writeData(0xFF);
    port.readStatus();
    port.writeControl(0x02);
    ASSERT_EQ(port.log().size(), 4u);
    // An entry holds register, direction (true for a write), value and run length. The change from
    // FB to FF starts a new entry, so 10004 accesses need only four.
    EXPECT_EQ(port.log()[0], (Access{Register::Data, true, 0xFB, 10000}));
    EXPECT_EQ(port.accessCount(), 10004u);
    EXPECT_EQ(port.count(Register::Data, true), 10002u);
    EXPECT_EQ(port.writes(Register::Control), std::vector<uint8_t>{0x02});
    EXPECT_EQ(port.text(), "W data FB x10000\nW data FF x2\nR status 10\nW control 02\n");
}

TEST(RecordingPort, WrapsAnotherPortAndLogsWhatItAnswers)
{
    ScriptedPort inner;
    inner.answer(0x20, 2);
    inner.setFallback(0x00);
    RecordingPort port(inner);
    EXPECT_EQ(port.readStatus(), 0x20);
    EXPECT_EQ(port.readStatus(), 0x20);
    EXPECT_EQ(port.readStatus(), 0x00);
    EXPECT_EQ(port.text(), "R status 20 x2\nR status 00\n");
    // Once the inner port is closed, neither the write nor the read is logged: the count stays at
    // the three earlier reads.
    inner.setOpen(false);
    port.writeData(1);
    EXPECT_EQ(port.readStatus(), kFloatingLines);
    EXPECT_EQ(port.accessCount(), 3u);
}

TEST(ScriptedPort, ScriptThenFallbackAndReadBack)
{
    ScriptedPort port(0x55);
    port.answer(0x10, 3);
    port.answer(0x00, 0); // an empty step is no step
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(port.readStatus(), 0x10);
    // The three scripted answers are used up, so the fourth read gets the fallback. It still
    // counts in statusReads().
    EXPECT_EQ(port.readStatus(), 0x55);
    EXPECT_EQ(port.statusReads(), 4u);
    port.writeControl(0x06);
    port.writeData(0x7F);
    EXPECT_EQ(port.readControl(), 0x06);
    EXPECT_EQ(port.read(Register::Data), 0x7F);
}

// A fake /proc/sys/dev/parport table and /dev folder.
class PpdevTable : public ::testing::Test
{
protected:
    // Writes one port's table entry; the lookup goes by the first number, in decimal. A failed
    // ASSERT leaves only this helper, not the calling test.
    void addPort(int n, const QByteArray &baseAddr)
    {
        const QString dir = m_tmp.path() + QStringLiteral("/proc/parport%1").arg(n);
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile f(dir + QStringLiteral("/base-addr"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(baseAddr);
    }
    PortLookup lookup() const
    {
        return PortLookup{(m_tmp.path() + QStringLiteral("/proc")).toStdString(),
                          (m_tmp.path() + QStringLiteral("/dev")).toStdString()};
    }
    // Each test gets a new fixture and so an empty tree, which is deleted with it.
    QTemporaryDir m_tmp;
};

TEST_F(PpdevTable, BaseAddressSelectsItsDevice)
{
    addPort(0, "888\t1912\n");
    addPort(1, "632\t1656\n");
    addPort(3, "0x3BC\n"); // not a decimal number: ignored
    addPort(2, "956\n");
    // A folder whose suffix is no number, and which has no base-addr file, must not disturb the
    // search.
    QDir().mkpath(m_tmp.path() + QStringLiteral("/proc/parportX"));
    const std::string dev = lookup().devRoot;
    EXPECT_EQ(findParportDevice(888, lookup()), dev + "/parport0");
    EXPECT_EQ(findParportDevice(0x278, lookup()), dev + "/parport1");
    // 0x3BC is 956, so port 2 matches; port 3 names the same address, but in a form the lookup
    // does not accept.
    EXPECT_EQ(findParportDevice(0x3BC, lookup()), dev + "/parport2");
    EXPECT_EQ(findParportDevice(0x2F8, lookup()), std::nullopt);
    EXPECT_EQ(findParportDevice(888, PortLookup{"/nonexistent/proc", "/dev"}), std::nullopt);
}

TEST_F(PpdevTable, MissingOrUnusableDeviceFailsCleanly)
{
    addPort(0, "888\t1912\n");
    PpdevPort port;
    // 0x378 is 888, which the table maps to parport0, so the error names that device. 0x278 has no
    // entry, so the error below gives the address in hexadecimal instead.
    EXPECT_FALSE(port.open(0x378, lookup())); // no /dev/parport0
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.lastError().find("parport0"), std::string::npos);
    EXPECT_FALSE(port.open(0x278, lookup()));
    EXPECT_NE(port.lastError().find("278"), std::string::npos);

    // A device node that is no parallel port refuses the claim.
    ASSERT_TRUE(QDir().mkpath(m_tmp.path() + QStringLiteral("/dev")));
    QFile plain(m_tmp.path() + QStringLiteral("/dev/parport0"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(port.open(0x378, lookup()));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.lastError().empty());
    port.writeData(0); // closed: nothing happens
    EXPECT_EQ(port.readStatus(), kFloatingLines);
}

TEST(PpdevPort, NoParallelPortOnThisMachine)
{
    // Whatever the machine has, an address nobody uses never opens.
    PpdevPort port;
    // No lookup is passed here, so the default one is used instead of the fixture's folders.
    EXPECT_FALSE(port.open(0x0123));
    EXPECT_FALSE(port.isOpen());
}
