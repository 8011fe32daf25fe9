// The recorder's data files: the first page of what a user opens, then a
// page forward and back from where the first one says the next begins.

#include "fuzzinput.h"

#include "recorder/recorderfile.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeFile(data, size, QStringLiteral("record.txt"));
    const recfile::Page first = recfile::readFirstPage(path);
    const recfile::Page next = recfile::readNextPage(path, std::max(1, first.nextLine));
    (void)recfile::readPreviousPage(path, next.nextLine);
    return 0;
}
