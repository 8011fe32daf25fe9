/*
 * Implements the helpers that the driver tests share. Driver loads the library and looks up each
 * entry point by name at the time of the call, giving -1 when it is absent. The other helpers
 * provide a refusing port, scoped files and environment variables, and polling for things that
 * finish in the background. Cleanup sits in destructors, so it also happens when a test returns
 * early.
 */
#include "support.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <QFileInfo>

namespace z5174dtest {

namespace {
// Starts non-empty, so forgetting the setup reads as a problem; only storing an empty string
// clears it.
std::string g_isolationProblem = "not set up";
}

const std::string &isolationProblem()
{
    return g_isolationProblem;
}

void setIsolationProblem(std::string why)
{
    g_isolationProblem = std::move(why);
}

Driver::Driver()
    : m_lib("z5174d", QFileInfo(QStringLiteral(Z5174D_LIB)).absolutePath())
{
    // CommitFrame and MarkFrame are not required here, so a library without them still counts as
    // loaded.
    m_ok = m_lib.load() && m_lib.resolve("StartDevice") && m_lib.resolve("SetChannelCount") &&
           m_lib.resolve("SetData") && m_lib.resolve("StopDevice");
}

Driver::~Driver()
{
    unload();
}

int32_t Driver::startDevice()
{
    auto *fn = m_lib.function<int32_t()>("StartDevice");
    return fn ? fn() : -1;
}

int32_t Driver::setChannelCount(int32_t count)
{
    auto *fn = m_lib.function<int32_t(int32_t)>("SetChannelCount");
    return fn ? fn(count) : -1;
}

int32_t Driver::setData(int32_t channel, int32_t level)
{
    auto *fn = m_lib.function<int32_t(int32_t, int32_t)>("SetData");
    return fn ? fn(channel, level) : -1;
}

int32_t Driver::stopDevice()
{
    auto *fn = m_lib.function<int32_t()>("StopDevice");
    return fn ? fn() : -1;
}

int32_t Driver::commitFrame()
{
    auto *fn = m_lib.function<int32_t()>("CommitFrame");
    return fn ? fn() : -1;
}

int32_t Driver::markFrame()
{
    auto *fn = m_lib.function<int32_t()>("MarkFrame");
    return fn ? fn() : -1;
}

void Driver::startUp()
{
    setChannelCount(512);
    startDevice();
    setChannelCount(512);
}

void Driver::unload()
{
    // The destructor calls this again after an explicit unload().
    m_lib.unload();
    m_ok = false;
}

RefusingPort::RefusingPort()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Bound but never listening: connections to it are refused, and nothing
    // else can take the port meanwhile.
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        m_port = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<std::string> readLines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string readText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool eventually(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The predicate is tested before the clock, so it runs at least once, even with a zero limit,
    // and once more after the last sleep. A slow predicate can overrun the limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int threadCount()
{
    int count = 0;
    if (DIR *dir = ::opendir("/proc/self/task")) {
        // Each entry is one thread, the caller included; the test on the first character drops "."
        // and "..". The result is 0 if the directory can't be opened.
        while (dirent *entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        ::closedir(dir);
    }
    return count;
}

TempPath::TempPath(const std::string &stem)
{
    std::string pattern = "/tmp/" + stem + "-XXXXXX";
    // mkstemp() writes the chosen name over the X's in pattern. The file is then removed, so a
    // test starts with a path where nothing exists yet.
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0)
        ::close(fd);
    ::unlink(pattern.c_str());
    m_path = pattern;
}

TempPath::~TempPath()
{
    ::unlink(m_path.c_str());
}

ScopedEnv::ScopedEnv(const char *name, const std::string &value)
    : m_name(name)
{
    if (const char *old = std::getenv(name)) {
        m_had = true;
        // Copied before setenv(), which may invalidate the pointer from getenv().
        m_old = old;
    }
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    // m_had tells a variable that was set but empty from one that was unset, which an empty m_old
    // alone could not.
    if (m_had)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

int settledThreadCount()
{
    int count = threadCount();
    int same = 0;
    // Stops after three readings in a row equal the one before. Starting from 5, readings of 4, 4,
    // 4, 4 reset the run once and then end it, after about 40 ms. If the count keeps changing, the
    // last reading is returned after 100 rounds, roughly a second.
    for (int i = 0; i < 100 && same < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = threadCount();
        same = now == count ? same + 1 : 0;
        count = now;
    }
    return count;
}

} // namespace z5174dtest
