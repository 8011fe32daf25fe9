/*
 * Checks that trying to open an OLA link to a server that never answers fails within a bounded
 * time. A helper occupies a loopback port and clogs its own accept queue, and the test points the
 * link at that port. Without Z5174D_WITH_OLA none of the test is compiled.
 */
#include "olalink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#ifdef Z5174D_WITH_OLA

namespace {

using namespace std::chrono_literals;

// A daemon that hangs: it listens but never accepts, and its queue is full.
class HungListener
{
public:
    HungListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // Binding to port 0 lets the kernel pick a free port, which getsockname() reads back. On
        // failure port() stays 0, and the test stops on that.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_fd, 0) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        // Fill the accept queue; later connects get no answer at all.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, or connect() could hang this constructor once the queue is full. The
            // sockets stay open until destruction to keep their places.
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(c, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            m_clients.push_back(c);
        }
    }
    ~HungListener()
    {
        for (int c : m_clients)
            ::close(c);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
    std::vector<int> m_clients;
};

TEST(OlaLink, AHungDaemonNeverHoldsAConnectAttempt)
{
    HungListener hung;
    ASSERT_NE(hung.port(), 0);
    auto link = z5174d::makeOlaLink({1, hung.port()});
    ASSERT_TRUE(link);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(link->open());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
    EXPECT_FALSE(link->send(z5174d::Levels{}));
    EXPECT_EQ(link->describe(), "olad on 127.0.0.1:" + std::to_string(hung.port()) + " (universe 1)");
}

} // namespace

#endif
