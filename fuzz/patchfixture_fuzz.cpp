// Patching's reader of a ".dmx" fixture file, looked up in its folder.

#include "fuzzinput.h"

#include "patch/patchfixturefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::writeFile(data, size, QStringLiteral("fuzz.dmx"));
    QString problem;
    (void)readPatchFixture(fuzzinput::folder(), QStringLiteral("FUZZ.DMX"), &problem);
    return 0;
}
