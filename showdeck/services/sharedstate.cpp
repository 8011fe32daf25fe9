/*
 * Builds the shared state on first use; a reset overwrites it in place, so references already held
 * stay valid.
 */
#include "sharedstate.h"

SharedModule &shared()
{
    static SharedModule module;
    return module;
}

void resetShared()
{
    shared() = SharedModule{};
}
