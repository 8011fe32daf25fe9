#pragma once

// Shared by the driver tests: the private network namespace, the driver
// library as the show program loads it, and small file helpers.

#include "runtime/library.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace z5174dtest {

// Empty when main moved the process into a namespace with only loopback.
const std::string &isolationProblem();
void setIsolationProblem(std::string why);

// The driver library from the program's folder, bound the way the program
// binds it, with a small face for the four calls.
class Driver
{
public:
    Driver();
    ~Driver();
    bool loaded() const { return m_ok; }
    QString error() const { return m_lib.errorString(); }
    int32_t startDevice();
    int32_t setChannelCount(int32_t count);
    int32_t setData(int32_t channel, int32_t level);
    int32_t stopDevice();
    // -1 when the library has no such call.
    int32_t commitFrame();
    int32_t markFrame();
    // The program's start-up: Library window load, then the main window.
    void startUp();
    void unload();

private:
    rt::RuntimeLibrary m_lib;
    bool m_ok = false;
};

// A loopback port that refuses every connection for as long as it lives.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

std::vector<std::string> readLines(const std::string &path);
std::string readText(const std::string &path);
// Polls until the predicate holds or the limit passes.
bool eventually(const std::function<bool()> &done, std::chrono::milliseconds limit);
int threadCount();
// The thread count once ended threads have left the kernel's list.
int settledThreadCount();

// A temporary file path that is removed at the end of its scope.
class TempPath
{
public:
    explicit TempPath(const std::string &stem);
    ~TempPath();
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::string &value);
    ~ScopedEnv();

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace z5174dtest
