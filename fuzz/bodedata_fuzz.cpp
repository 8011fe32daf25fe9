// Bode data files: the measurement lines and the note block.

#include "fuzzinput.h"

#include "bode/bodedatafile.h"
#include "runtime/cp1252.h"
#include "runtime/textfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeFile(data, size, QStringLiteral("bode.txt"));
    QString error;
    (void)bode::readBodeDataFile(path, &error);
    const auto read = bode::parseBodeData(rt::splitLines(rt::fromCp1252(fuzzinput::bytes(data, size))));
    if (read) {
        // What was read writes back to a file that reads the same.
        const auto again = bode::parseBodeData(bode::composeBodeData(read->memo, read->note));
        if (!again || again->memo != read->memo)
            std::abort();
    }
    return 0;
}
