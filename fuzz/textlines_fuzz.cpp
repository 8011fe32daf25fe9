// Windows-1252 text files read as lines (CR LF or LF).

#include "fuzzinput.h"

#include "runtime/cp1252.h"
#include "runtime/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeFile(data, size, QStringLiteral("fuzz.txt"));
    QString error;
    (void)rt::readLines(path, &error);
    (void)rt::splitLines(rt::fromCp1252(fuzzinput::bytes(data, size)));
    return 0;
}
