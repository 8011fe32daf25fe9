// The generator's library and sample sequence readers, and applying what
// they read to a table of the generator's size.

#include "generator/wavefiles.h"

#include "fuzzinput.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzzinput::bytes(data, size);
    std::vector<int16_t> table(32768, 0);
    const wavefiles::LibraryRead lib = wavefiles::readLibrary(text);
    if (lib.points > wavefiles::kMaxPoints || (lib.complete() && lib.period.size() != size_t(wavefiles::kPeriod)))
        std::abort();
    wavefiles::applyLibrary(lib, table);
    const wavefiles::SequenceRead seq = wavefiles::readSequence(text);
    if (seq.count < 1 || seq.count > wavefiles::kMaxSamples)
        std::abort();
    wavefiles::applySequence(seq, table);
    return 0;
}
