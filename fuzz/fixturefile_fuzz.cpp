// The fixture library's reader of a ".dmx" fixture file.

#include "fuzzinput.h"

#include "library/fixturefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeFile(data, size, QStringLiteral("fuzz.dmx"));
    (void)readFixtureFile(path);
    return 0;
}
