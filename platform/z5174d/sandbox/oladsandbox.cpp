/*
 * Runs a private olad for tests and talks to it over RPC on loopback. isolateNetwork must succeed
 * first, since Olad::start refuses to run without it; start then writes a temporary configuration,
 * forks the daemon, waits for its port and asks it which plugins are active. Each later question
 * to the daemon opens its own short Rpc connection and blocks until the answer or a time limit.
 * Listener instead holds one connection open and collects frames on a thread until it is stopped.
 */
#include "oladsandbox.h"

#include "olalink.h"

#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/client/ClientArgs.h>
#include <ola/client/ClientTypes.h>
#include <ola/client/OlaClient.h>
#include <ola/client/Result.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>
#include <ola/plugin_id.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace z5174d::sandbox {

namespace {

// Set only once the namespace has been made and checked; Olad::start relies on it.
bool g_isolated = false;

// Every plugin olad 0.10 ships; each gets a configuration that disables it.
const char *const kPlugins[] = {
    "artnet",           "e131",      "espnet",    "ftdidmx", "gpio",    "karate",  "kinet", "milinst",    "opendmx",
    "openpixelcontrol", "osc",       "pathport",  "renard",  "sandnet", "shownet", "spi",   "stageprofi", "uartdmx",
    "usbdmx",           "usbserial", "dmx4linux", "nanoleaf"};

// A short-lived RPC connection to olad, run to completion with a time limit.
class Rpc
{
public:
    bool connect(uint16_t port)
    {
        m_socket.reset(ola::network::TCPSocket::Connect(
            ola::network::IPV4SocketAddress(ola::network::IPV4Address::Loopback(), port)));
        if (!m_socket)
            return false;
        m_client = std::make_unique<ola::client::OlaClient>(m_socket.get());
        // The server and the client both keep a plain pointer to the socket, so the destructor
        // stops the client and removes the descriptor before the members go.
        m_ss.AddReadDescriptor(m_socket.get());
        return m_client->Setup();
    }

    ~Rpc()
    {
        if (m_client)
            m_client->Stop();
        if (m_socket)
            m_ss.RemoveReadDescriptor(m_socket.get());
    }

    ola::client::OlaClient *client() { return m_client.get(); }

    // Runs until a callback finished the call or the limit passed.
    bool run(unsigned limitMs)
    {
        // Both flags are cleared so that one connection can serve several calls in turn, as
        // patchDummy needs.
        m_done = false;
        m_fired = false;
        const auto id = m_ss.RegisterSingleTimeout(limitMs, ola::NewSingleCallback(this, &Rpc::timedOut));
        m_ss.Run();
        // A timeout left pending would cut a later run() short: after a first call answered in 10
        // ms, its 5000 ms timer would still be ticking during the second.
        if (!m_fired)
            m_ss.RemoveTimeout(id);
        // True means only that an answer came. Whether the call succeeded is in ok, so callers
        // test both.
        return m_done;
    }

    void onSet(const ola::client::Result &result)
    {
        m_error = result.Error();
        finish(result.Success());
    }
    void onPlugins(const ola::client::Result &result, const std::vector<ola::client::OlaPlugin> &plugins)
    {
        m_error = result.Error();
        m_plugins = plugins;
        finish(result.Success());
    }
    void onDevices(const ola::client::Result &result, const std::vector<ola::client::OlaDevice> &devices)
    {
        m_error = result.Error();
        m_devices = devices;
        finish(result.Success());
    }
    void onDmx(const ola::client::Result &result, const ola::client::DMXMetadata &, const ola::DmxBuffer &data)
    {
        m_error = result.Error();
        m_dmx.assign(data.GetRaw(), data.GetRaw() + data.Size());
        finish(result.Success());
    }

    // Result of the last finished call. run() does not reset it, so it counts only after run()
    // returned true.
    bool ok = false;
    std::string m_error;
    std::vector<ola::client::OlaPlugin> m_plugins;
    std::vector<ola::client::OlaDevice> m_devices;
    std::vector<uint8_t> m_dmx;

private:
    void finish(bool success)
    {
        ok = success;
        m_done = true;
        m_ss.Terminate();
    }
    void timedOut()
    {
        m_fired = true;
        m_ss.Terminate();
    }

    // Members are destroyed in reverse order: the client before the socket it uses, the socket
    // before the server.
    ola::io::SelectServer m_ss;
    std::unique_ptr<ola::network::TCPSocket> m_socket;
    std::unique_ptr<ola::client::OlaClient> m_client;
    bool m_done = false;
    bool m_fired = false;
};

} // namespace

std::string isolateNetwork()
{
    if (g_isolated)
        return {};
    // unshare moves only the calling thread, and threads made later inherit its namespace; that is
    // why this has to come before any other thread. It needs administrator rights.
    if (::unshare(CLONE_NEWNET) != 0)
        return std::string("cannot make a private network namespace (unshare: ") + std::strerror(errno) + ")";
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "no socket in the private network namespace";
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    if (up) {
        // The flags were read first so that the others are kept when these two are added.
        ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ::ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    }
    ::close(fd);
    if (!up)
        return "cannot bring up loopback in the private network namespace";
    // Nothing but loopback may be there.
    if (struct if_nameindex *names = ::if_nameindex()) {
        std::string others;
        for (struct if_nameindex *n = names; n->if_index != 0; ++n)
            if (std::string(n->if_name) != "lo")
                others += std::string(" ") + n->if_name;
        ::if_freenameindex(names);
        if (!others.empty())
            return "the private network namespace has other interfaces:" + others;
    }
    g_isolated = true;
    return {};
}

bool isolated()
{
    return g_isolated;
}

Olad::Olad(uint16_t port)
    : m_port(port)
{}

Olad::~Olad()
{
    stop();
}

std::string Olad::log() const
{
    if (m_dir.empty())
        return {};
    std::ifstream in(m_dir + "/olad.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Olad::start(std::string *why)
{
    // Every failure goes through here, so stop() removes whatever was already made. The reason is
    // built before the call, which lets it include log() before the folder is deleted.
    auto fail = [&](const std::string &reason) {
        if (why)
            *why = reason;
        stop();
        return false;
    };
    stop();
    if (!g_isolated)
        return fail("not inside a private network namespace");
    if (::geteuid() != 0)
        return fail("needs root to run olad as the olad user");
    const passwd *user = ::getpwnam("olad");
    if (!user)
        return fail("there is no olad user (is the ola package installed?)");
    // getpwnam returns static storage that a later lookup may overwrite, so the ids are copied out
    // now.
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    if (::access("/usr/bin/olad", X_OK) != 0)
        return fail("/usr/bin/olad is not installed");
    // The wait loop below knows olad only by its port answering; another daemon already there
    // would be taken for ours.
    if (loopbackAnswers(m_port, 200))
        return fail("something already listens on port " + std::to_string(m_port));

    // mkdtemp replaces the X's in place, so this must be a writable array.
    char dirTemplate[] = "/tmp/z5174d-olad-XXXXXX";
    if (!::mkdtemp(dirTemplate))
        return fail("cannot make a configuration folder");
    m_dir = dirTemplate;
    auto writeConf = [&](const std::string &name, const std::string &text) {
        std::ofstream out(m_dir + "/ola-" + name + ".conf");
        out << text;
        return static_cast<bool>(out);
    };
    bool written = writeConf("dummy", "enabled = true\n");
    // writeConf stands before the && so that each file is still attempted after an earlier one
    // failed.
    for (const char *plugin : kPlugins)
        written = writeConf(plugin, "enabled = false\n") && written;
    written = writeConf("server", "instance-name = z5174d test\n") && written;
    if (!written)
        return fail("cannot write the olad configuration");
    // mkdtemp gives the folder to root with mode 0700, so the olad user could not even enter it
    // without the new owner.
    for (const auto &entry : std::filesystem::directory_iterator(m_dir))
        if (::chown(entry.path().c_str(), uid, gid) != 0)
            return fail("cannot hand the configuration to the olad user");
    if (::chown(m_dir.c_str(), uid, gid) != 0)
        return fail("cannot hand the configuration folder to the olad user");

    // Everything the child needs is made before the fork.
    const std::string logPath = m_dir + "/olad.log";
    const std::string portText = std::to_string(m_port);
    std::vector<std::string> args = {
        "/usr/bin/olad", "--config-dir", m_dir,         "--no-http", "--no-register-with-dns-sd",
        "--rpc-port",    portText,       "--log-level", "3"};
    // argv points into the strings of args, which must not change or move before the exec. The
    // null ends the list for execve.
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // These two variables are the child's whole environment; nothing else of ours is passed on.
    std::string homeVar = "HOME=" + m_dir;
    std::string pathVar = "PATH=/usr/bin:/bin";
    std::vector<char *> envp = {homeVar.data(), pathVar.data(), nullptr};
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0)
        return fail("cannot fork");
    if (pid == 0) {
        const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // Descriptors made by dup2 do not inherit close-on-exec, so 0, 1 and 2 survive the exec
        // while logFd and nullFd close.
        if (logFd < 0 || nullFd < 0 || ::dup2(nullFd, 0) < 0 || ::dup2(logFd, 1) < 0 || ::dup2(logFd, 2) < 0)
            ::_exit(126);
        // The order matters: the log's owner, the groups and the group id can be changed only
        // while still root, so setuid comes last.
        if (::fchown(logFd, uid, gid) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
        // Dies with us, whatever way we end.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal is requested after setuid because a change of credentials clears it. It
        // does not cover a parent that died before the request; the parent id then differs and the
        // child quits.
        if (::getppid() != parent)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    m_pid = pid;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!loopbackAnswers(m_port, 200)) {
        int status = 0;
        // Checked on each round so that an olad that exits early is reported at once with its
        // output, not after the full 15 s.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // waitpid has already reaped the child, and its id may be reused. Clearing it keeps
            // the stop() inside fail() from signalling another process.
            m_pid = -1;
            return fail("olad ended at start:\n" + log());
        }
        if (std::chrono::steady_clock::now() > deadline)
            return fail("olad did not answer within 15 s:\n" + log());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string reason;
    // The configuration names a fixed list of plugins, so the running daemon itself is asked what
    // it really loaded.
    if (!onlyDummyActive(&reason))
        return fail(reason);
    return true;
}

void Olad::stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        pid_t done = 0;
        // waitpid gives 0 while the child still runs, so only that value after the deadline leads
        // to SIGKILL. The blocking wait that follows leaves no zombie.
        while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    if (!m_dir.empty()) {
        // The error_code form does not throw on a failed removal, which matters because the
        // destructor comes through here.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
        m_dir.clear();
    }
}

bool Olad::onlyDummyActive(std::string *why)
{
    Rpc rpc;
    if (!rpc.connect(m_port)) {
        *why = "cannot talk to olad";
        return false;
    }
    // The call only sends the request; the answer is handled inside run(), which fills m_plugins
    // through onPlugins.
    rpc.client()->FetchPluginList(ola::NewSingleCallback(&rpc, &Rpc::onPlugins));
    if (!rpc.run(5000) || !rpc.ok) {
        *why = "olad did not list its plugins: " + rpc.m_error;
        return false;
    }
    std::string others;
    for (const auto &plugin : rpc.m_plugins)
        if (plugin.IsActive() && plugin.Id() != ola::OLA_PLUGIN_DUMMY)
            others += " " + plugin.Name();
    if (!others.empty()) {
        *why = "olad runs plugins other than the dummy one:" + others;
        return false;
    }
    return true;
}

bool Olad::patchDummy(unsigned universe, std::string *why)
{
    Rpc rpc;
    if (!rpc.connect(m_port)) {
        *why = "cannot talk to olad";
        return false;
    }
    rpc.client()->FetchDeviceInfo(ola::OLA_PLUGIN_DUMMY, ola::NewSingleCallback(&rpc, &Rpc::onDevices));
    // An empty list is a successful answer too, so it is tested before front() is used below.
    if (!rpc.run(5000) || !rpc.ok || rpc.m_devices.empty()) {
        *why = "olad has no dummy device: " + rpc.m_error;
        return false;
    }
    // Uses the first device reported and its output port 0, over the same connection as the query
    // above.
    rpc.client()->Patch(rpc.m_devices.front().Alias(), 0, ola::client::OUTPUT_PORT, ola::client::PATCH, universe,
                        ola::NewSingleCallback(&rpc, &Rpc::onSet));
    if (!rpc.run(5000) || !rpc.ok) {
        *why = "patching the dummy port failed: " + rpc.m_error;
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> Olad::fetch(unsigned universe)
{
    Rpc rpc;
    if (!rpc.connect(m_port))
        return std::nullopt;
    rpc.client()->FetchDMX(universe, ola::NewSingleCallback(&rpc, &Rpc::onDmx));
    if (!rpc.run(3000) || !rpc.ok)
        return std::nullopt;
    return rpc.m_dmx;
}

bool Olad::waitForLevels(unsigned universe, const std::vector<uint8_t> &want, std::chrono::milliseconds limit,
                         std::vector<uint8_t> *last)
{
    // The deadline is tested only after a fetch, so even a zero limit gets one try, and a slow
    // last fetch can overrun the limit by its own 3 s.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (auto levels = fetch(universe)) {
            // Only the leading channels are compared: want {10, 20} matches {10, 20, 0, 0} but not
            // {10}. The size test comes first so that std::equal never reads past the end.
            const bool match = levels->size() >= want.size() && std::equal(want.begin(), want.end(), levels->begin());
            // Updated on each successful fetch, so after a timeout the caller can show what olad
            // last held.
            if (last)
                *last = *levels;
            if (match)
                return true;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// ---------------------------------------------------------------------------
// Listener
// ---------------------------------------------------------------------------

struct Listener::Impl
{
    void onFrame(const ola::client::DMXMetadata &, const ola::DmxBuffer &data)
    {
        // Taken before the lock, so waiting for a reader in frames() does not shift the arrival
        // time.
        const auto when = Clock::now();
        std::lock_guard<std::mutex> guard(lock);
        frames.push_back({when, std::vector<uint8_t>(data.GetRaw(), data.GetRaw() + data.Size())});
    }

    uint16_t port = 9010;
    ola::io::SelectServer ss;
    std::unique_ptr<ola::network::TCPSocket> socket;
    std::unique_ptr<ola::client::OlaClient> client;
    std::thread thread;
    // Guards frames, which the listener thread fills while callers copy it.
    std::mutex lock;
    std::vector<Frame> frames;
};

Listener::Listener(uint16_t port)
    : m(std::make_unique<Impl>())
{
    m->port = port;
}

Listener::~Listener()
{
    stop();
}

bool Listener::start(unsigned universe)
{
    m->socket.reset(ola::network::TCPSocket::Connect(
        ola::network::IPV4SocketAddress(ola::network::IPV4Address::Loopback(), m->port)));
    if (!m->socket)
        return false;
    m->client = std::make_unique<ola::client::OlaClient>(m->socket.get());
    m->ss.AddReadDescriptor(m->socket.get());
    if (!m->client->Setup())
        return false;
    // NewCallback makes a callback that can run many times, once for each frame; the
    // NewSingleCallback used for the Rpc calls is spent after one.
    m->client->SetDMXCallback(ola::NewCallback(m.get(), &Impl::onFrame));
    // No callback is given, so the outcome of the registration is not reported and true from
    // start() does not prove it was accepted.
    m->client->RegisterUniverse(universe, ola::client::REGISTER, nullptr);
    // Started last: from here the server and client are driven by this thread, and stop() touches
    // the client again only after the join.
    m->thread = std::thread([this] { m->ss.Run(); });
    return true;
}

void Listener::stop()
{
    // Each part is tested by itself because a failed start() can leave a socket and client without
    // a thread.
    if (m->thread.joinable()) {
        m->ss.Terminate();
        m->thread.join();
    }
    if (m->client) {
        m->client->Stop();
        m->client.reset();
    }
    if (m->socket) {
        m->ss.RemoveReadDescriptor(m->socket.get());
        m->socket.reset();
    }
}

std::vector<Listener::Frame> Listener::frames()
{
    // Returns a copy made under the lock, so the caller can read it while more frames arrive.
    // Frames are kept after stop().
    std::lock_guard<std::mutex> guard(m->lock);
    return m->frames;
}

} // namespace z5174d::sandbox
