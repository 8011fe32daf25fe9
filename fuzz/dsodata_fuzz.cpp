// The DSO data file parser on damaged input: a record or a named error,
// samples always within 0..255.

#include "fuzzinput.h"

#include "scope/dsodatafile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const scope::DsoParse p = scope::parseDsoData(fuzzinput::bytes(data, size));
    if (p.error == scope::DsoParse::Error::None)
        for (int v : p.data.samples)
            if (v < 0 || v > 255)
                std::abort();
    return 0;
}
