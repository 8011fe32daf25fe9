#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A named block of shared memory (POSIX shm, name with a leading "/") seen
// as 32-bit little-endian slots. A block made here starts zero-filled and is
// readable and writable by its owner only, whatever the umask; one that
// exists already (an outside program's, another instance's, or a killed
// run's leftover) is used with its content, narrowed to the owner and grown
// to the wanted size when smaller, never shrunk, but only when it belongs to
// the running user: another user's block of the name is left alone (see
// foreign()). Each of our processes holds a shared lock on it, so the last
// one to let go unlinks the name; the creator alone would pull it from under
// a second instance.
//
// Every access checks the block's size first: a block some other program cut
// short is grown back before a slot is read or written, so no access ever
// lies past the end of the object (which would raise SIGBUS).
class SharedBlock
{
public:
    SharedBlock(std::string name, std::size_t size);
    ~SharedBlock();
    SharedBlock(const SharedBlock &) = delete;
    SharedBlock &operator=(const SharedBlock &) = delete;

    // False when the name cannot be opened, sized, locked or mapped, or when
    // it belongs to another user.
    bool open();
    bool isOpen() const { return m_view != nullptr; }
    // Unmaps, and unlinks the name when no other holder is left.
    void close();

    const std::string &name() const { return m_name; }
    // Where the name lies in the file system ("/dev/shm/<name>"): what a
    // user removes to free a block left over.
    std::string path() const;
    std::size_t size() const { return m_size; }
    std::size_t slotCount() const { return m_size / 4; }
    // True when the block was made by this open().
    bool created() const { return m_created; }
    // True when no other process held the block when it was opened.
    bool soleHolder() const { return m_soleHolder; }

    // One holder at a time serves the block (answers what outside programs
    // write into it). Takes that claim when nobody holds it; true when this
    // block holds it (now or already). The claim is a lock on the open
    // block, not a mark in it: it ends when the block is closed or its
    // process dies, however it dies, so a leftover of a crashed run carries
    // none. Two blocks of one process contend as two processes do.
    bool claim();
    bool claimed() const { return m_claimed; }

    // True when the last open() found the name owned by another user; the
    // block is then not used. owner() is that user, ownerName() their login
    // name (the number when the system knows no name for it).
    bool foreign() const { return m_foreign; }
    uid_t owner() const { return m_owner; }
    std::string ownerName() const;
    // The user the block must belong to: the running user (effective uid)
    // unless set before open(). Tests stand in for another user's block so.
    void setExpectedOwner(uid_t user) { m_expectedOwner = user; }

    // A slot outside the block (or of a block that cannot be grown back)
    // reads 0 and is never written.
    int32_t slot(std::size_t index) const;
    void setSlot(std::size_t index, int32_t value);
    // Writes slots [first, first + count) from values, in order.
    void setSlots(std::size_t first, const int32_t *values, std::size_t count);
    void fill(std::size_t first, std::size_t count, int32_t value);

    // Grows the object back to the block's size when something cut it
    // short; false when it is not open or cannot be grown. Every access
    // above runs it first.
    bool ensureSize() const;

    // Several writes under one check of the size (a record published a
    // thousand times a second): the block is checked, and grown back if
    // cut, when the batch begins, and not again until it ends.
    class Batch
    {
    public:
        explicit Batch(SharedBlock &block)
            : m_block(block)
        {
            if (m_block.m_batchDepth == 0)
                m_block.m_batchSize = m_block.ensureSize();
            ++m_block.m_batchDepth;
        }
        ~Batch() { --m_block.m_batchDepth; }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SharedBlock &m_block;
    };

private:
    enum class Attempt { Opened, Failed, Unlinked };
    Attempt openOnce();
    // The name's owner, for a name this user may not open (-1 if unknown).
    uid_t ownerByName() const;

    std::string m_name;
    std::size_t m_size;
    int m_fd = -1;
    unsigned char *m_view = nullptr;
    bool m_created = false;
    bool m_soleHolder = false;
    bool m_claimed = false;
    bool m_foreign = false;
    uid_t m_owner = static_cast<uid_t>(-1);
    uid_t m_expectedOwner;
    int m_batchDepth = 0;
    bool m_batchSize = false; // the size check of the batch under way
};

} // namespace platform
