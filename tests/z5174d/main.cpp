// The driver tests' own main: before anything else, and before any thread
// exists, the process moves into a network namespace of its own with only
// loopback, so whatever the driver sends cannot leave this test.

#include "support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef Z5174D_WITH_OLA
#include "oladsandbox.h"
#endif

int main(int argc, char **argv)
{
#ifdef Z5174D_WITH_OLA
    z5174dtest::setIsolationProblem(z5174d::sandbox::isolateNetwork());
#else
    z5174dtest::setIsolationProblem("built without OLA");
#endif
    // The tests set what they need; nothing comes from the caller's shell.
    for (const char *name : {"Z5174D_LOG", "Z5174D_OLA", "Z5174D_OLA_LOG", "Z5174D_OLA_UNIVERSE", "Z5174D_OLA_PORT"})
        ::unsetenv(name);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
