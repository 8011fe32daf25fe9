#include "sharedmem/sharedblock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <grp.h>
#include <pwd.h>

#include <functional>
#include <memory>

#include <string>
#include <vector>

using platform::SharedBlock;

namespace {

std::string uniqueName(const char *tag)
{
    static int counter = 0;
    return "/sbtest_" + std::string(tag) + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

bool nameExists(const std::string &name)
{
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A leftover of a killed run: a named object of the given bytes, no holder.
void makeLeftover(const std::string &name, const std::vector<unsigned char> &bytes)
{
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    if (!bytes.empty()) {
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    ::close(fd);
}

off_t sizeOf(const std::string &name)
{
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    struct stat st{};
    ::fstat(fd, &st);
    ::close(fd);
    return st.st_size;
}

mode_t modeOf(const std::string &name)
{
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    struct stat st{};
    ::fstat(fd, &st);
    ::close(fd);
    return st.st_mode & 07777;
}

// What another program does to the named object: cut it to bytes.
void truncateNamed(const std::string &name, off_t bytes)
{
    const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, bytes), 0);
    ::close(fd);
}

std::string userName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw ? pw->pw_name : std::to_string(uid);
}

class UmaskGuard
{
public:
    explicit UmaskGuard(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Runs body in a child process under the given uid and gid; its exit code.
// -1 when this process may not change its user (it is not root).
template<typename Body>
int asUser(uid_t uid, gid_t gid, Body body)
{
    if (::geteuid() != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

constexpr uid_t kNobody = 65534;

} // namespace

TEST(SharedBlock, ANewBlockIsZeroFilledAtItsSizeAndUnlinkedAtClose)
{
    const std::string name = uniqueName("new");
    {
        SharedBlock b(name, 400);
        ASSERT_TRUE(b.open());
        EXPECT_TRUE(b.created());
        EXPECT_TRUE(b.soleHolder());
        EXPECT_EQ(sizeOf(name), 400);
        for (std::size_t i = 0; i < 100; ++i)
            ASSERT_EQ(b.slot(i), 0) << i;
        b.setSlot(7, -12345);
        EXPECT_EQ(b.slot(7), -12345);
    }
    EXPECT_FALSE(nameExists(name));
}

TEST(SharedBlock, SlotsAreLittleEndian32BitAtFourTimesTheIndex)
{
    const std::string name = uniqueName("le");
    SharedBlock b(name, 400);
    ASSERT_TRUE(b.open());
    b.setSlot(3, 0x01020304);
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    unsigned char bytes[16];
    ASSERT_EQ(::pread(fd, bytes, 16, 0), 16);
    ::close(fd);
    EXPECT_EQ(bytes[12], 0x04);
    EXPECT_EQ(bytes[15], 0x01);
}

TEST(SharedBlock, LeftoversAreUsedWithTheirContentAndGrownNeverShrunk)
{
    struct Case { std::size_t leftover; std::size_t want; off_t expectedSize; };
    for (const Case c : {Case{0, 40000, 40000}, Case{100, 40000, 40000}, Case{80000, 40000, 80000},
                         Case{0, 400, 400}}) {
        SCOPED_TRACE(c.leftover);
        const std::string name = uniqueName("left");
        std::vector<unsigned char> bytes(c.leftover, 0);
        if (c.leftover >= 8)
            bytes[4] = 42; // slot 1
        makeLeftover(name, bytes);
        SharedBlock b(name, c.want);
        ASSERT_TRUE(b.open());
        EXPECT_FALSE(b.created());
        EXPECT_TRUE(b.soleHolder());
        EXPECT_EQ(sizeOf(name), c.expectedSize);
        EXPECT_EQ(b.slot(1), c.leftover >= 8 ? 42 : 0);
        EXPECT_EQ(b.slot(c.want / 4 - 1), 0);
    }
}

TEST(SharedBlock, NothingOutsideTheBlockIsReadOrWritten)
{
    const std::string name = uniqueName("edge");
    SharedBlock b(name, 400);
    ASSERT_TRUE(b.open());
    b.setSlot(100, 9);
    b.setSlot(static_cast<std::size_t>(-1), 9);
    EXPECT_EQ(b.slot(100), 0);
    const int32_t values[4] = {1, 2, 3, 4};
    b.setSlots(98, values, 4); // only 98, 99 fit
    EXPECT_EQ(b.slot(98), 1);
    EXPECT_EQ(b.slot(99), 2);
    b.fill(99, 50, 7);
    EXPECT_EQ(b.slot(99), 7);
    EXPECT_EQ(sizeOf(name), 400);
}

TEST(SharedBlock, AnUnopenableNameFails)
{
    for (const std::string &name : {std::string("/no/such/dir"), std::string("/")}) {
        SharedBlock b(name, 400);
        EXPECT_FALSE(b.open()) << name;
        EXPECT_FALSE(b.isOpen());
        EXPECT_EQ(b.slot(0), 0);
        b.setSlot(0, 1); // harmless
    }
}

TEST(SharedBlock, TheLastHolderUnlinksNotTheCreator)
{
    const std::string name = uniqueName("two");
    auto first = std::make_unique<SharedBlock>(name, 400);
    ASSERT_TRUE(first->open());
    SharedBlock second(name, 400);
    ASSERT_TRUE(second.open());
    EXPECT_FALSE(second.created());
    EXPECT_FALSE(second.soleHolder());
    second.setSlot(5, 77);
    first.reset();
    ASSERT_TRUE(nameExists(name));
    EXPECT_EQ(second.slot(5), 77);
    SharedBlock outsider(name, 400);
    ASSERT_TRUE(outsider.open());
    EXPECT_EQ(outsider.slot(5), 77);
    outsider.close();
    second.close();
    EXPECT_FALSE(nameExists(name));
}

TEST(SharedBlock, ANewBlockIsForItsOwnerOnlyWhateverTheUmask)
{
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0277), mode_t(0777)}) {
        SCOPED_TRACE(mask);
        const std::string name = uniqueName("mask");
        UmaskGuard guard(mask);
        SharedBlock b(name, 400);
        ASSERT_TRUE(b.open());
        EXPECT_TRUE(b.created());
        EXPECT_EQ(modeOf(name), mode_t(0600));
        b.setSlot(3, 5);
        EXPECT_EQ(b.slot(3), 5);
    }
}

TEST(SharedBlock, AnOwnBlockOfAWiderModeIsUsedAndNarrowedToTheOwner)
{
    for (const mode_t mode : {mode_t(0666), mode_t(0644), mode_t(0600), mode_t(0400)}) {
        SCOPED_TRACE(mode);
        const std::string name = uniqueName("wide");
        std::vector<unsigned char> bytes(100, 0);
        bytes[4] = 42;
        makeLeftover(name, bytes);
        const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
        ASSERT_EQ(::fchmod(fd, mode), 0);
        ::close(fd);
        SharedBlock b(name, 400);
        ASSERT_TRUE(b.open());
        EXPECT_FALSE(b.foreign());
        EXPECT_EQ(b.slot(1), 42);
        EXPECT_EQ(sizeOf(name), 400);
        EXPECT_EQ(modeOf(name), mode_t(0600));
    }
    // Where the owner's rights count (not root's): a mode that shuts out even
    // the owner is set right, not taken for a failure.
    if (::geteuid() == 0) {
        const std::string name = uniqueName("shut");
        EXPECT_EQ(asUser(kNobody, kNobody, [&] {
                      const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
                      if (fd < 0 || ::fchmod(fd, 0400) != 0)
                          return 1;
                      ::close(fd);
                      SharedBlock b(name, 400);
                      if (!b.open() || b.foreign())
                          return 2;
                      b.setSlot(1, 3);
                      return b.slot(1) == 3 && modeOf(name) == 0600 ? 0 : 3;
                  }),
                  0);
    }
}

// Another user's block, as the owner check sees it (the expected owner is
// set to someone else), and for real where this process can start a child
// under another uid: in both directions, so the name is opened once with
// the rights to open it and once without.
TEST(SharedBlock, AnotherUsersBlockIsLeftAloneAndItsOwnerNamed)
{
    const uid_t me = ::geteuid();
    {
        SCOPED_TRACE("owner check stood in for");
        const std::string name = uniqueName("foreign");
        std::vector<unsigned char> bytes(100, 7);
        makeLeftover(name, bytes);
        const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
        ASSERT_EQ(::fchmod(fd, 0666), 0);
        ::close(fd);
        {
            SharedBlock b(name, 400);
            b.setExpectedOwner(me + 1);
            EXPECT_FALSE(b.open());
            EXPECT_FALSE(b.isOpen());
            EXPECT_TRUE(b.foreign());
            EXPECT_EQ(b.owner(), me);
            EXPECT_EQ(b.ownerName(), userName(me));
            EXPECT_EQ(b.slot(0), 0);
            b.setSlot(0, 1); // harmless
            // Opened again by its owner, it is as it was.
            b.setExpectedOwner(me);
            ASSERT_TRUE(b.open());
            EXPECT_FALSE(b.foreign());
            b.close();
            ASSERT_TRUE(b.open()) << "the name is still there to open";
            b.close();
        }
        makeLeftover(name, bytes);
        {
            SharedBlock b(name, 400);
            b.setExpectedOwner(me + 1);
            ASSERT_FALSE(b.open());
        }
        // Untouched: not grown, not narrowed, not unlinked when let go.
        ASSERT_TRUE(nameExists(name));
        EXPECT_EQ(sizeOf(name), 100);
        ::shm_unlink(name.c_str());
    }
    if (me != 0)
        GTEST_SKIP() << "a block of another uid needs a process that can change its user";
    for (const mode_t mode : {mode_t(0644), mode_t(0600), mode_t(0666)}) {
        SCOPED_TRACE(mode);
        const std::string name = uniqueName("nobody");
        // Made by nobody; opened by us, who may open anything.
        ASSERT_EQ(asUser(kNobody, kNobody, [&] {
                      const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
                      return fd >= 0 && ::fchmod(fd, mode) == 0 && ::ftruncate(fd, 100) == 0 ? 0 : 1;
                  }),
                  0);
        {
            SharedBlock b(name, 400);
            EXPECT_FALSE(b.open());
            EXPECT_TRUE(b.foreign());
            EXPECT_EQ(b.owner(), kNobody);
            EXPECT_EQ(b.ownerName(), userName(kNobody));
        }
        EXPECT_EQ(sizeOf(name), 100);
        EXPECT_EQ(modeOf(name), mode);
        ::shm_unlink(name.c_str());

        // Made by us; opened by nobody, who may not open it at all.
        SharedBlock ours(name, 400);
        ASSERT_TRUE(ours.open());
        const int code = asUser(kNobody, kNobody, [&] {
            SharedBlock b(name, 400);
            if (b.open())
                return 1;
            if (!b.foreign() || b.owner() != 0)
                return 2;
            return b.ownerName() == userName(0) ? 0 : 3;
        });
        EXPECT_EQ(code, 0);
    }
}

TEST(SharedBlock, ABlockCutShortFromOutsideIsGrownBackBeforeAnyAccess)
{
    struct Access
    {
        const char *what;
        std::function<void(SharedBlock &)> run;
    };
    const int32_t values[3] = {4, 5, 6};
    const Access accesses[] = {
        {"read", [](SharedBlock &b) { EXPECT_EQ(b.slot(99), 0); }},
        {"write", [](SharedBlock &b) { b.setSlot(99, 9); }},
        {"run", [&values](SharedBlock &b) { b.setSlots(97, values, 3); }},
        {"fill", [](SharedBlock &b) { b.fill(0, 100, 3); }},
        // A batch checks once, when it begins, for all its writes.
        {"batch",
         [&values](SharedBlock &b) {
             const SharedBlock::Batch batch(b);
             b.setSlot(99, 9);
             b.setSlots(97, values, 3);
         }},
    };
    for (const off_t cut : {off_t(0), off_t(1), off_t(100), off_t(396)}) {
        for (const Access &a : accesses) {
            SCOPED_TRACE(std::string(a.what) + " after a cut to " + std::to_string(cut));
            const std::string name = uniqueName("cut");
            SharedBlock b(name, 400);
            ASSERT_TRUE(b.open());
            b.setSlot(0, 11);
            b.setSlot(99, 22);
            truncateNamed(name, cut);
            a.run(b); // no SIGBUS
            EXPECT_EQ(sizeOf(name), 400);
            // What the cut took reads as zeros, what it left is there (11
            // lies in slot 0's first byte).
            const bool filled = std::string(a.what) == "fill";
            EXPECT_EQ(b.slot(0), filled ? 3 : (cut >= 1 ? 11 : 0));
            b.setSlot(50, 77);
            EXPECT_EQ(b.slot(50), 77);
        }
    }
}

// One holder at a time serves a block: two blocks of one process contend as
// two processes do, closing hands the claim on, and a holder that dies
// (killed, no close) leaves the block free for the next.
TEST(SharedBlock, OneHolderAtATimeClaimsTheBlockAndTheClaimDiesWithIt)
{
    const std::string name = uniqueName("claim");
    {
        SharedBlock first(name, 400);
        SharedBlock second(name, 400);
        EXPECT_FALSE(first.claim()) << "not open";
        ASSERT_TRUE(first.open());
        ASSERT_TRUE(second.open());
        EXPECT_TRUE(first.claim());
        EXPECT_TRUE(first.claim()) << "held already";
        EXPECT_FALSE(second.claim());
        EXPECT_FALSE(second.claimed());
        // The claim leaves the holders' count alone: the name stays while
        // either holds it.
        first.close();
        EXPECT_FALSE(first.claimed());
        ASSERT_TRUE(nameExists(name));
        EXPECT_TRUE(second.claim());
    }
    EXPECT_FALSE(nameExists(name));

    // Another process holds the claim, then dies without closing anything.
    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SharedBlock b(name, 400);
        const char said = b.open() && b.claim() ? 'y' : 'n';
        if (::write(ready[1], &said, 1) != 1)
            ::_exit(1);
        char c;
        (void)::read(stop[0], &c, 1); // until killed
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ASSERT_EQ(said, 'y');
    SharedBlock mine(name, 400);
    ASSERT_TRUE(mine.open());
    EXPECT_FALSE(mine.claim()) << "the other process holds it";
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(mine.claim()) << "the claim died with its holder";
    for (int fd : {ready[0], ready[1], stop[0], stop[1]})
        ::close(fd);
    mine.close();
    ::shm_unlink(name.c_str());
}
