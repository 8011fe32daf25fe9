#include "olalink.h"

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
