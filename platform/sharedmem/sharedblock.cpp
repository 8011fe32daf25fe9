#include "sharedmem/sharedblock.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

static_assert(std::endian::native == std::endian::little, "slots are stored little-endian");

namespace platform {

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// Where the C library keeps the named objects.
constexpr const char *kShmFolder = "/dev/shm";

} // namespace

SharedBlock::SharedBlock(std::string name, std::size_t size)
    : m_name(std::move(name)), m_size(size), m_expectedOwner(::geteuid())
{
}

SharedBlock::~SharedBlock()
{
    close();
}

bool SharedBlock::open()
{
    if (isOpen())
        return true;
    m_foreign = false;
    m_owner = static_cast<uid_t>(-1);
    // A name unlinked by its last holder between our open and our lock is
    // dead: open again and get the live one (or make it).
    for (int attempt = 0; attempt < 5; ++attempt) {
        switch (openOnce()) {
        case Attempt::Opened: return true;
        case Attempt::Failed: return false;
        case Attempt::Unlinked: continue;
        }
    }
    return false;
}

std::string SharedBlock::path() const
{
    return kShmFolder + m_name;
}

uid_t SharedBlock::ownerByName() const
{
    struct stat st{};
    if (::lstat(path().c_str(), &st) != 0)
        return static_cast<uid_t>(-1);
    return st.st_uid;
}

SharedBlock::Attempt SharedBlock::openOnce()
{
    if (m_size == 0)
        return Attempt::Failed;
    m_created = false;
    int fd = ::shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL, kOwnerOnly);
    if (fd >= 0) {
        m_created = true;
    } else if (errno == EEXIST) {
        fd = ::shm_open(m_name.c_str(), O_RDWR, 0);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            // Not open to us: someone else's, or ours with a mode that
            // shuts out even its owner (which we may set right).
            const uid_t owner = ownerByName();
            if (owner == static_cast<uid_t>(-1))
                return Attempt::Failed;
            if (owner != m_expectedOwner) {
                m_foreign = true;
                m_owner = owner;
                return Attempt::Failed;
            }
            if (::chmod(path().c_str(), kOwnerOnly) != 0)
                return Attempt::Failed;
            fd = ::shm_open(m_name.c_str(), O_RDWR, 0);
        }
    }
    if (fd < 0)
        return Attempt::Failed;

    const auto fail = [fd] {
        ::close(fd);
        return Attempt::Failed;
    };
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return fail();
    m_owner = st.st_uid;
    // Another user's block is not used, however open its mode: its data is
    // theirs, and our commands would be theirs to write.
    if (!m_created && st.st_uid != m_expectedOwner) {
        m_foreign = true;
        return fail();
    }
    // Owner only, whatever the umask made of a new one or another program
    // of ours gave an old one.
    if ((st.st_mode & 07777) != kOwnerOnly && ::fchmod(fd, kOwnerOnly) != 0)
        return fail();

    // Exclusive when nobody else holds it, then down to shared.
    m_soleHolder = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (::flock(fd, LOCK_SH) != 0)
        return fail();
    if (::fstat(fd, &st) != 0)
        return fail();
    if (st.st_nlink == 0) {
        ::close(fd);
        return Attempt::Unlinked;
    }
    if (static_cast<std::size_t>(st.st_size) < m_size && ::ftruncate(fd, static_cast<off_t>(m_size)) != 0)
        return fail();
    void *view = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED)
        return fail();
    m_fd = fd;
    m_view = static_cast<unsigned char *>(view);
    return Attempt::Opened;
}

bool SharedBlock::claim()
{
    if (m_claimed || m_fd < 0)
        return m_claimed;
    // A write lock of the open file description over the whole object: it
    // goes with the descriptor (never with another block of this process),
    // and flock()'s holder count is a lock of another kind, untouched.
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    m_claimed = ::fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
    return m_claimed;
}

void SharedBlock::close()
{
    m_claimed = false;
    if (m_view) {
        ::munmap(m_view, m_size);
        m_view = nullptr;
    }
    if (m_fd >= 0) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            ::shm_unlink(m_name.c_str());
        ::close(m_fd);
        m_fd = -1;
    }
}

std::string SharedBlock::ownerName() const
{
    if (m_owner == static_cast<uid_t>(-1))
        return {};
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    struct passwd entry{};
    struct passwd *found = nullptr;
    if (::getpwuid_r(m_owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(m_owner);
}

bool SharedBlock::ensureSize() const
{
    if (!m_view)
        return false;
    if (m_batchDepth > 0)
        return m_batchSize;
    struct stat st{};
    if (::fstat(m_fd, &st) != 0)
        return false;
    if (static_cast<std::size_t>(st.st_size) >= m_size)
        return true;
    // Cut short from outside: what was cut is lost (it reads as zeros), the
    // mapping is whole again.
    return ::ftruncate(m_fd, static_cast<off_t>(m_size)) == 0;
}

int32_t SharedBlock::slot(std::size_t index) const
{
    if (index >= slotCount() || !ensureSize())
        return 0;
    auto *p = reinterpret_cast<int32_t *>(m_view) + index;
    return std::atomic_ref<int32_t>(*p).load(std::memory_order_acquire);
}

void SharedBlock::setSlot(std::size_t index, int32_t value)
{
    if (index >= slotCount() || !ensureSize())
        return;
    auto *p = reinterpret_cast<int32_t *>(m_view) + index;
    std::atomic_ref<int32_t>(*p).store(value, std::memory_order_release);
}

// Stores slots [first, first + count) cut to the block, value(i) for each.
template<typename Value>
static void storeRun(const SharedBlock &block, unsigned char *view, std::size_t first, std::size_t count,
                     Value value)
{
    const std::size_t slots = block.slotCount();
    if (first >= slots || !block.ensureSize())
        return;
    if (count > slots - first)
        count = slots - first;
    auto *p = reinterpret_cast<int32_t *>(view) + first;
    for (std::size_t i = 0; i < count; ++i)
        std::atomic_ref<int32_t>(p[i]).store(value(i), std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void SharedBlock::setSlots(std::size_t first, const int32_t *values, std::size_t count)
{
    storeRun(*this, m_view, first, count, [values](std::size_t i) { return values[i]; });
}

void SharedBlock::fill(std::size_t first, std::size_t count, int32_t value)
{
    storeRun(*this, m_view, first, count, [value](std::size_t) { return value; });
}

} // namespace platform
