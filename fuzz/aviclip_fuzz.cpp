// The splash clip reader (uncompressed and RLE8 AVI).

#include "fuzzinput.h"

#include "controls/aviclip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    (void)platform::AviClip::parse(fuzzinput::bytes(data, size), &error);
    return 0;
}
