/*
 * Supplies the version text as a string literal, so callers must not free it.
 */
#include "oscroller_global.h"

namespace oscroller {
const char *libraryVersion()
{
    return "2.00";
}
} // namespace oscroller
