/*
 * Checks how PortDriver opens the port for the base address in the globals, reports a failure and
 * passes bytes on. The driver gets its port from an opener function, so the tests hand it a kernel
 * table in a temporary directory or a recording port in place of a real device. applyLptBase is
 * the usual entry: it opens or keeps a port and sets NoPortDriver, while the step to demo mode is
 * left to fallBackToDemo.
 */
#include "hardware/portdriver.h"
#include "scope/globals.h"
#include "scope/settingsfile.h"

#include "portio/ppdevport.h"
#include "portio/recordingport.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using portio::Register;

namespace {

// A fake kernel table with one port at 0x3BC and no device nodes.
struct FakeTable
{
    FakeTable()
    {
        // Only the table entry is made and no /dev directory, so a lookup of 956 (0x3BC) finds
        // parport1 and then fails at its node.
        QDir().mkpath(tmp.path() + QStringLiteral("/proc/parport1"));
        testutil::writeBytes(tmp.path() + QStringLiteral("/proc/parport1/base-addr"), "956\t1980\n");
    }
    portio::PortLookup lookup() const
    {
        return {(tmp.path() + QStringLiteral("/proc")).toStdString(),
                (tmp.path() + QStringLiteral("/dev")).toStdString()};
    }
    PortDriver::Opener opener() const
    {
        // The opener keeps a pointer to this table, so the table must outlive the driver. The
        // tests declare it first for that reason.
        return [this](uint16_t base, std::string &error) -> std::unique_ptr<portio::PortIo> {
            auto port = std::make_unique<portio::PpdevPort>();
            if (!port->open(base, lookup())) {
                // The text must be taken before returning, since the port that holds it is
                // destroyed here.
                error = port->lastError();
                return nullptr;
            }
            return port;
        };
    }
    QTemporaryDir tmp;
};

} // namespace

TEST(PortDriver, NoParallelPortMeansNoPortDriverAndDemoFallback)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testutil::writeBytes(dir.filePath(QStringLiteral("Oscivue.ini")), "[Hardware]\r\nDemoMode=0\r\n"));
    InstrumentGlobals g;
    ScopeWindowState w;
    OscivueIni ini(dir.filePath(QStringLiteral("Oscivue.ini")));
    ini.readAtCreate(g, w);
    ASSERT_FALSE(g.DemoMode);
    // applyLptBase works from LptBase, so the address read from the settings has to be copied over
    // first.
    g.LptBase = g.LptAddress;

    FakeTable table;
    PortDriver driver(table.opener());
    driver.applyLptBase(g);
    EXPECT_TRUE(g.NoPortDriver);
    EXPECT_FALSE(driver.ActiveHW());
    EXPECT_FALSE(g.DemoMode); // the start-up sequence decides
    EXPECT_FALSE(driver.port().isOpen());
    driver.port().writeData(0); // a closed port swallows everything
    EXPECT_EQ(driver.port().readStatus(), portio::kFloatingLines);

    EXPECT_TRUE(fallBackToDemo(g));
    EXPECT_TRUE(g.DemoMode);
    EXPECT_FALSE(fallBackToDemo(g)); // told once
}

TEST(PortDriver, TypedAddressSelectsItsDevice)
{
    FakeTable table;
    InstrumentGlobals g;
    g.LptBase = 0x3BC;
    PortDriver driver(table.opener());
    driver.applyLptBase(g);
    EXPECT_TRUE(g.NoPortDriver);
    // The table led to the device; only the missing node stopped it.
    EXPECT_NE(driver.LastError().find("/dev/parport1"), std::string::npos) << driver.LastError();
}

TEST(PortDriver, RealPpdevOpenerFailsCleanlyWithoutAPort)
{
    InstrumentGlobals g;
    g.LptBase = 0x0123; // no machine has a port there
    PortDriver driver;
    driver.applyLptBase(g);
    EXPECT_TRUE(g.NoPortDriver);
    EXPECT_FALSE(driver.LastError().empty());
}

TEST(PortDriver, ChangedBaseReopensAndRecomputes)
{
    std::vector<uint16_t> opened;
    // The driver owns the port, so this pointer holds good only until the driver lets the port go.
    // It is not used after the change of base below.
    portio::RecordingPort *last = nullptr;
    PortDriver driver([&](uint16_t base, std::string &error) -> std::unique_ptr<portio::PortIo> {
        // Noted before the busy check, so that failed attempts are counted too.
        opened.push_back(base);
        if (base == 0x278) {
            error = "busy";
            return nullptr;
        }
        auto port = std::make_unique<portio::RecordingPort>();
        last = port.get();
        return port;
    });
    InstrumentGlobals g;
    driver.applyLptBase(g);
    EXPECT_FALSE(g.NoPortDriver);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->writes(Register::Data), std::vector<uint8_t>{255}); // lines to idle
    driver.applyLptBase(g);                                             // same address: kept open
    EXPECT_EQ(opened, std::vector<uint16_t>{888});

    g.LptBase = 0x278;
    driver.applyLptBase(g);
    EXPECT_TRUE(g.NoPortDriver);
    EXPECT_EQ(driver.LastError(), "busy");
    // The 888 port was not kept through the failed change, so going back opens it anew and adds
    // the third entry to `opened`.
    g.LptBase = 888;
    driver.applyLptBase(g);
    EXPECT_FALSE(g.NoPortDriver);
    EXPECT_EQ(opened, (std::vector<uint16_t>{888, 0x278, 888}));
}

TEST(PortDriver, PortOutByteReachesOnlyThePortsOwnRegisters)
{
    portio::RecordingPort *port = nullptr;
    PortDriver driver([&](uint16_t, std::string &) {
        auto p = std::make_unique<portio::RecordingPort>();
        port = p.get();
        return p;
    });
    driver.LoadPortDriver(0x378);
    ASSERT_TRUE(driver.ActiveHW());
    driver.PortOutByte(0x378, 1);
    driver.PortOutByte(0x37A, 2);
    // 0x377 lies one below the port's registers and 0x37B one above them. Both bytes are dropped,
    // which leaves an access count of 2: the data byte and the control byte. The count also shows
    // that LoadPortDriver itself writes nothing.
    driver.PortOutByte(0x377, 3);
    driver.PortOutByte(0x37B, 4);
    EXPECT_EQ(port->accessCount(), 2u);
    EXPECT_EQ(port->writes(Register::Control), std::vector<uint8_t>{2});
    // From here on `port` must not be read, because the driver owned what it points to.
    driver.UnloadPortDriver();
    EXPECT_FALSE(driver.ActiveHW());
    driver.PortOutByte(0x378, 1); // nothing open: nothing happens
}
