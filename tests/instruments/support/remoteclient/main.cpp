// An outside program of the kind that drives benchscope through its shared
// memory: it opens the two blocks by name as any client would (no lock of
// ours), writes commands the way such a client does (argument, then
// command) and reads what the scope publishes.
//
//   remoteclient DSO_NAME REMOTE_NAME STEP...
//
// Steps run in order; the first that fails ends the run with exit code 1
// (2 for a bad command line or a block that cannot be opened):
//   make dso|remote BYTES [FILL]  leave a block of that size behind, every
//                                 byte FILL (default 0), as a killed run would
//   send COMMAND ARGUMENT         slot 1 := ARGUMENT, then slot 0 := COMMAND
//   arg ARGUMENT                  slot 1 := ARGUMENT alone
//   cleared MS                    wait up to MS ms for slot 0 to read 0
//   data MS                       wait up to MS ms for DSO slot 8198 = 1
//   zero-data                     DSO slot 8198 := 0 (to see the next one)
//   read dso|remote SLOT...       print each slot's value, one line each
//   size dso|remote               print the block's size in bytes
//   mode dso|remote               print the block's permission bits (octal)
//   chmod dso|remote MODE         set them (MODE in octal, e.g. 0666)
//   truncate dso|remote BYTES     cut (or grow) the block to BYTES, as
//                                 `truncate -s` would; maps nothing
//   bytes dso|remote FROM TO FILL succeed when bytes FROM..TO all read FILL
//   sleep MS

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPresentSlot = 8198;

struct Block
{
    std::string name;
    unsigned char *view = nullptr;
    std::size_t size = 0;

    bool open()
    {
        if (view)
            return true;
        const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
        if (fd < 0)
            return false;
        struct stat st{};
        if (::fstat(fd, &st) != 0 || st.st_size < 4) {
            ::close(fd);
            return false;
        }
        size = static_cast<std::size_t>(st.st_size);
        void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (p == MAP_FAILED)
            return false;
        view = static_cast<unsigned char *>(p);
        return true;
    }
    bool hasSlot(std::size_t i) const { return (i + 1) * 4 <= size; }
    int32_t slot(std::size_t i) const
    {
        return std::atomic_ref<int32_t>(*reinterpret_cast<int32_t *>(view + 4 * i)).load();
    }
    void setSlot(std::size_t i, int32_t v)
    {
        std::atomic_ref<int32_t>(*reinterpret_cast<int32_t *>(view + 4 * i)).store(v);
    }
};

bool number(const char *text, long long &out)
{
    char *end = nullptr;
    out = std::strtoll(text, &end, 0);
    return end && end != text && *end == '\0';
}

bool waitFor(long long ms, const auto &done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The named object itself, for the steps that work on it rather than on
// its content; -1 when it cannot be opened.
int openNamed(const std::string &name)
{
    return ::shm_open(name.c_str(), O_RDWR, 0);
}

bool make(const std::string &name, long long bytes, long long fill)
{
    ::shm_unlink(name.c_str());
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, bytes) == 0;
    if (ok && bytes > 0) {
        std::vector<unsigned char> content(static_cast<std::size_t>(bytes), static_cast<unsigned char>(fill));
        ok = ::pwrite(fd, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size());
    }
    ::close(fd);
    return ok;
}

int usage()
{
    std::fprintf(stderr, "usage: remoteclient DSO_NAME REMOTE_NAME STEP...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    Block dso{argv[1]};
    Block remote{argv[2]};
    std::vector<std::string> args(argv + 3, argv + argc);
    std::size_t at = 0;
    const auto next = [&](long long &value) { return at < args.size() && number(args[at++].c_str(), value); };
    const auto which = [&]() -> Block * {
        if (at >= args.size())
            return nullptr;
        const std::string &w = args[at++];
        return w == "dso" ? &dso : (w == "remote" ? &remote : nullptr);
    };
    const auto opened = [](Block &b) {
        if (b.open())
            return true;
        std::fprintf(stderr, "cannot open %s\n", b.name.c_str());
        return false;
    };

    while (at < args.size()) {
        const std::string step = args[at++];
        long long a = 0, b = 0, c = 0;
        if (step == "make") {
            Block *blk = which();
            if (!blk || !next(a) || a < 0)
                return usage();
            long long fill = 0;
            if (at < args.size() && number(args[at].c_str(), fill))
                ++at;
            if (!make(blk->name, a, fill))
                return 2;
        } else if (step == "send") {
            if (!next(a) || !next(b))
                return usage();
            if (!opened(remote))
                return 2;
            remote.setSlot(1, static_cast<int32_t>(b));
            remote.setSlot(0, static_cast<int32_t>(a));
        } else if (step == "arg") {
            if (!next(a))
                return usage();
            if (!opened(remote))
                return 2;
            remote.setSlot(1, static_cast<int32_t>(a));
        } else if (step == "cleared") {
            if (!next(a))
                return usage();
            if (!opened(remote))
                return 2;
            if (!waitFor(a, [&] { return remote.slot(0) == 0; })) {
                std::fprintf(stderr, "slot 0 still %d\n", remote.slot(0));
                return 1;
            }
        } else if (step == "data") {
            if (!next(a))
                return usage();
            if (!opened(dso) || !dso.hasSlot(kPresentSlot))
                return 2;
            if (!waitFor(a, [&] { return dso.slot(kPresentSlot) == 1; })) {
                std::fprintf(stderr, "no data\n");
                return 1;
            }
        } else if (step == "zero-data") {
            if (!opened(dso) || !dso.hasSlot(kPresentSlot))
                return 2;
            dso.setSlot(kPresentSlot, 0);
        } else if (step == "read") {
            Block *blk = which();
            if (!blk)
                return usage();
            if (!opened(*blk))
                return 2;
            while (at < args.size() && number(args[at].c_str(), a)) {
                ++at;
                if (a < 0 || !blk->hasSlot(static_cast<std::size_t>(a))) {
                    std::fprintf(stderr, "slot %lld outside the block\n", a);
                    return 1;
                }
                std::printf("%d\n", blk->slot(static_cast<std::size_t>(a)));
            }
        } else if (step == "size") {
            Block *blk = which();
            if (!blk)
                return usage();
            if (!opened(*blk))
                return 2;
            std::printf("%zu\n", blk->size);
        } else if (step == "mode" || step == "chmod" || step == "truncate") {
            Block *blk = which();
            if (!blk || (step != "mode" && !next(a)) || a < 0)
                return usage();
            const int fd = openNamed(blk->name);
            if (fd < 0)
                return 2;
            struct stat st{};
            bool ok = true;
            if (step == "mode") {
                ok = ::fstat(fd, &st) == 0;
                if (ok)
                    std::printf("%o\n", static_cast<unsigned>(st.st_mode & 07777));
            } else if (step == "chmod") {
                ok = ::fchmod(fd, static_cast<mode_t>(a)) == 0;
            } else {
                ok = ::ftruncate(fd, static_cast<off_t>(a)) == 0;
            }
            ::close(fd);
            if (!ok)
                return 1;
        } else if (step == "bytes") {
            Block *blk = which();
            if (!blk || !next(a) || !next(b) || !next(c) || a < 0 || b < a)
                return usage();
            if (!opened(*blk))
                return 2;
            if (static_cast<std::size_t>(b) >= blk->size)
                return 1;
            for (long long i = a; i <= b; ++i)
                if (blk->view[i] != static_cast<unsigned char>(c)) {
                    std::fprintf(stderr, "byte %lld is %d\n", i, blk->view[i]);
                    return 1;
                }
        } else if (step == "sleep") {
            if (!next(a))
                return usage();
            std::this_thread::sleep_for(std::chrono::milliseconds(a));
        } else {
            return usage();
        }
        std::fflush(stdout);
    }
    return 0;
}
