#include "sharedmem/sharedblock.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "slots are stored little-endian");

namespace platform {

SharedBlock::SharedBlock(std::string name, std::size_t size) : m_name(std::move(name)), m_size(size) {}

SharedBlock::~SharedBlock()
{
    close();
}

bool SharedBlock::open()
{
    if (isOpen())
        return true;
    // A name unlinked by its last holder between our open and our lock is
    // dead: open again and get the live one (or make it).
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (openOnce())
            return true;
        if (m_fd == -2) {
            m_fd = -1;
            continue;
        }
        return false;
    }
    return false;
}

bool SharedBlock::openOnce()
{
    if (m_size == 0)
        return false;
    m_created = false;
    int fd = ::shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
        m_created = true;
    } else if (errno == EEXIST) {
        fd = ::shm_open(m_name.c_str(), O_RDWR, 0666);
    }
    if (fd < 0)
        return false;

    // Exclusive when nobody else holds it, then down to shared.
    m_soleHolder = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (::flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    if (st.st_nlink == 0) {
        ::close(fd);
        m_fd = -2;
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) < m_size && ::ftruncate(fd, static_cast<off_t>(m_size)) != 0) {
        ::close(fd);
        return false;
    }
    void *view = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_view = static_cast<unsigned char *>(view);
    return true;
}

void SharedBlock::close()
{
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

int32_t SharedBlock::slot(std::size_t index) const
{
    if (!m_view || index >= slotCount())
        return 0;
    auto *p = reinterpret_cast<int32_t *>(m_view) + index;
    return std::atomic_ref<int32_t>(*p).load(std::memory_order_acquire);
}

void SharedBlock::setSlot(std::size_t index, int32_t value)
{
    if (!m_view || index >= slotCount())
        return;
    auto *p = reinterpret_cast<int32_t *>(m_view) + index;
    std::atomic_ref<int32_t>(*p).store(value, std::memory_order_release);
}

// Stores slots [first, first + count) cut to the block, value(i) for each.
template<typename Value>
static void storeRun(unsigned char *view, std::size_t slots, std::size_t first, std::size_t count, Value value)
{
    if (!view || first >= slots)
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
    storeRun(m_view, slotCount(), first, count, [values](std::size_t i) { return values[i]; });
}

void SharedBlock::fill(std::size_t first, std::size_t count, int32_t value)
{
    storeRun(m_view, slotCount(), first, count, [value](std::size_t) { return value; });
}

} // namespace platform
