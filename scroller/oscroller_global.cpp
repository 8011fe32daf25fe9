#include "oscroller_global.h"

namespace oscroller {
const char *libraryVersion()
{
    return "1.0";
}
} // namespace oscroller
