#include "olalink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace z5174d {

// OLA's client connects blocking; an olad that hangs with a full backlog would
// hold the sender thread (and so the library's unload) for minutes. A quick
// connect of our own first keeps every attempt short.
bool loopbackAnswers(uint16_t port, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        ok = ::poll(&p, 1, timeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace z5174d

#ifdef Z5174D_WITH_OLA

#include <ola/DmxBuffer.h>
#include <ola/client/StreamingClient.h>

namespace z5174d {

namespace {

class OlaLink : public Link
{
public:
    explicit OlaLink(const OlaSettings &settings)
        : m_settings(settings)
    {}
    ~OlaLink() override { close(); }

    bool open() override
    {
        close();
        if (!loopbackAnswers(m_settings.port, 200))
            return false;
        ola::client::StreamingClient::Options options;
        // Never start a daemon of our own: olad is the user's to set up.
        options.auto_start = false;
        options.server_port = m_settings.port;
        auto client = std::make_unique<ola::client::StreamingClient>(options);
        if (!client->Setup())
            return false;
        m_client = std::move(client);
        return true;
    }

    bool send(const Levels &levels) override
    {
        if (!m_client)
            return false;
        m_buffer.Set(levels.data(), static_cast<unsigned>(levels.size()));
        return m_client->SendDmx(m_settings.universe, m_buffer);
    }

    void close() override
    {
        if (m_client) {
            m_client->Stop();
            m_client.reset();
        }
    }

    std::string describe() const override
    {
        return "olad on 127.0.0.1:" + std::to_string(m_settings.port) + " (universe " +
               std::to_string(m_settings.universe) + ")";
    }

private:
    OlaSettings m_settings;
    std::unique_ptr<ola::client::StreamingClient> m_client;
    ola::DmxBuffer m_buffer;
};

} // namespace

std::unique_ptr<Link> makeOlaLink(const OlaSettings &settings)
{
    return std::make_unique<OlaLink>(settings);
}

} // namespace z5174d

#else

namespace z5174d {

std::unique_ptr<Link> makeOlaLink(const OlaSettings &)
{
    return nullptr;
}

} // namespace z5174d

#endif
