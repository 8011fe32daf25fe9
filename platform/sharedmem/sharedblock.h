#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A named block of shared memory (POSIX shm, name with a leading "/") seen
// as 32-bit little-endian slots. A block made here starts zero-filled; one
// that exists already (an outside program's, another instance's, or a killed
// run's leftover) is used with its content and grown to the wanted size when
// smaller, never shrunk. Each of our processes holds a shared lock on it, so
// the last one to let go unlinks the name; the creator alone would pull it
// from under a second instance.
class SharedBlock
{
public:
    SharedBlock(std::string name, std::size_t size);
    ~SharedBlock();
    SharedBlock(const SharedBlock &) = delete;
    SharedBlock &operator=(const SharedBlock &) = delete;

    // False when the name cannot be opened, sized, locked or mapped.
    bool open();
    bool isOpen() const { return m_view != nullptr; }
    // Unmaps, and unlinks the name when no other holder is left.
    void close();

    const std::string &name() const { return m_name; }
    std::size_t size() const { return m_size; }
    std::size_t slotCount() const { return m_size / 4; }
    // True when the block was made by this open().
    bool created() const { return m_created; }
    // True when no other process held the block when it was opened.
    bool soleHolder() const { return m_soleHolder; }

    // A slot outside the block reads 0 and is never written.
    int32_t slot(std::size_t index) const;
    void setSlot(std::size_t index, int32_t value);
    // Writes slots [first, first + count) from values, in order.
    void setSlots(std::size_t first, const int32_t *values, std::size_t count);
    void fill(std::size_t first, std::size_t count, int32_t value);

private:
    bool openOnce();

    std::string m_name;
    std::size_t m_size;
    int m_fd = -1;
    unsigned char *m_view = nullptr;
    bool m_created = false;
    bool m_soleHolder = false;
};

} // namespace platform
