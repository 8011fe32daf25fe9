// The driver library as the show program sees it, with no olad to talk to.

#include "support.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace z5174dtest;

namespace {

#ifdef Z5174D_WITH_OLA
constexpr bool kWithOla = true;
#else
constexpr bool kWithOla = false;
#endif

// Every test points the driver at a port that refuses connections, so a
// daemon that happens to run on this machine never gets our frames.
class DriverTest : public ::testing::Test
{
protected:
    RefusingPort refusing;
    TempPath callLog{"z5174d-calls"};
    TempPath outputLog{"z5174d-output"};
    ScopedEnv callEnv{"Z5174D_LOG", callLog.path()};
    ScopedEnv outputEnv{"Z5174D_OLA_LOG", outputLog.path()};
    ScopedEnv portEnv{"Z5174D_OLA_PORT", std::to_string(refusing.port())};
};

TEST_F(DriverTest, CallLogKeepsItsFormat)
{
    ASSERT_NE(refusing.port(), 0);
    Driver driver;
    ASSERT_TRUE(driver.loaded()) << driver.error().toStdString();
    driver.startUp();
    EXPECT_EQ(driver.setData(3, 255), 1);
    EXPECT_EQ(driver.setData(4, 300), 1);
    EXPECT_EQ(driver.setData(5, -2), 1);
    EXPECT_EQ(driver.setData(0, 9), 0);
    EXPECT_EQ(driver.setData(513, 9), 0);
    EXPECT_EQ(driver.setChannelCount(9999), 1);
    driver.stopDevice();
    const std::vector<std::string> want = {"SetChannelCount 512",  "StartDevice",   "SetChannelCount 512",
                                           "SetData 3 255",        "SetData 4 255", "SetData 5 0",
                                           "SetChannelCount 9999", "StopDevice"};
    EXPECT_EQ(readLines(callLog.path()), want);
}

TEST_F(DriverTest, WithoutOladEveryCallReturnsAtOnceAndTheDriverSaysSoOnce)
{
    if (!kWithOla)
        GTEST_SKIP() << "built without OLA: the driver only keeps and logs";
    Driver driver;
    ASSERT_TRUE(driver.loaded()) << driver.error().toStdString();
    const auto begin = std::chrono::steady_clock::now();
    driver.startUp();
    for (int round = 0; round < 20; ++round)
        for (int ch = 1; ch <= 512; ++ch)
            driver.setData(ch, round);
    // Nothing waits for a connection: ten thousand calls are no slower than
    // writing the call log.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 20s);

    const std::string port = std::to_string(refusing.port());
    ASSERT_TRUE(eventually([&] { return readText(outputLog.path()).find("not reachable") != std::string::npos; }, 3s));
    // It keeps trying quietly: still one line after a few retries.
    std::this_thread::sleep_for(2500ms);
    const auto lines = readLines(outputLog.path());
    ASSERT_EQ(lines.size(), 1u) << readText(outputLog.path());
    EXPECT_EQ(lines[0], "z5174d: olad on 127.0.0.1:" + port + " (universe 1) not reachable; retrying once a second");
    driver.stopDevice();
}

TEST_F(DriverTest, UnloadingEndsTheSenderThread)
{
    if (!kWithOla)
        GTEST_SKIP() << "built without OLA: the driver only keeps and logs";
    const int before = settledThreadCount();
    for (int round = 0; round < 3; ++round) {
        Driver driver;
        ASSERT_TRUE(driver.loaded()) << driver.error().toStdString();
        driver.startUp();
        driver.setData(1, 255);
        EXPECT_EQ(threadCount(), before + 1);
        // No StopDevice: the program may end without it.
        driver.unload();
        // The kernel lists an ended thread for a moment after the join.
        EXPECT_TRUE(eventually([&] { return threadCount() == before; }, 1s)) << "round " << round;
    }
}

TEST_F(DriverTest, SettingsThatKeepItLogOnlyStartNoThread)
{
    struct Case
    {
        const char *variable;
        const char *value;
        std::string message;
    };
    const Case cases[] = {
        {"Z5174D_OLA_UNIVERSE", "stage left",
         "z5174d: Z5174D_OLA_UNIVERSE=\"stage left\" is not a universe number; no DMX output\n"},
        {"Z5174D_OLA_PORT", "70000", "z5174d: Z5174D_OLA_PORT=\"70000\" is not a port number; no DMX output\n"},
        {"Z5174D_OLA", "off", ""},
    };
    for (const Case &c : cases) {
        ScopedEnv setting(c.variable, c.value);
        ::unlink(callLog.path().c_str());
        ::unlink(outputLog.path().c_str());
        const int before = settledThreadCount();
        Driver driver;
        ASSERT_TRUE(driver.loaded()) << driver.error().toStdString();
        driver.startUp();
        driver.setData(7, 70);
        EXPECT_EQ(threadCount(), before) << c.variable;
        driver.stopDevice();
        driver.unload();
        EXPECT_EQ(readText(outputLog.path()), c.message);
        const std::vector<std::string> want = {"SetChannelCount 512", "StartDevice", "SetChannelCount 512",
                                               "SetData 7 70", "StopDevice"};
        EXPECT_EQ(readLines(callLog.path()), want) << c.variable;
    }
}

} // namespace
