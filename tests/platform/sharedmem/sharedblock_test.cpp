#include "sharedmem/sharedblock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
