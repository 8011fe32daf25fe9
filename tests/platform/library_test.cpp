/*
 * Checks that a shared library is found by name in a given folder, and that a missing library or
 * symbol comes back as a null pointer with error text.
 */
#include "runtime/library.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using rt::RuntimeLibrary;

TEST(RuntimeLibrary, LoadsByNameAndBindsOnFirstCall)
{
    // The ".dll" name of the original, in another letter case.
    RuntimeLibrary lib("samplelib.dll", SAMPLE_LIB_DIR);
    auto add = lib.function<int(int, int)>("SampleAdd");
    ASSERT_NE(add, nullptr) << lib.errorString().toStdString();
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_TRUE(lib.isLoaded());
    // A failed lookup leaves its reason in errorString() and keeps the earlier binding: SampleAdd
    // resolves to the same pointer afterwards.
    EXPECT_EQ(lib.function<int(int, int)>("Missing"), nullptr);
    EXPECT_FALSE(lib.errorString().isEmpty());
    EXPECT_EQ(lib.function<int(int, int)>("SampleAdd"), add);
}

TEST(RuntimeLibrary, AMissingLibraryIsReportedNotThrown)
{
    QTemporaryDir empty;
    RuntimeLibrary lib("z5174d", empty.path());
    EXPECT_FALSE(lib.load());
    EXPECT_EQ(lib.resolve("StartDevice"), nullptr);
    EXPECT_TRUE(lib.errorString().contains("z5174d"));
}
