// The show file reader of DMX_Showdeck on any bytes.

#include "fuzzinput.h"

#include "model/showfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto result = showdeck::parseShowFile(fuzzinput::bytes(data, size));
    (void)result.message(QStringLiteral("fuzz.shw"));
    return 0;
}
