// The picture reader behind every "Open Image": Qt's decoders, then the
// check that the bytes hold the whole picture.

#include "common/imagefile.h"

#include "fuzzinput.h"

#include <QImageReader>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool once = [] {
        fuzzinput::ensureApplication();
        // Small pictures keep each run short; the checks do not depend on size.
        QImageReader::setAllocationLimit(16);
        // The decoders warn about every damaged input.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)once;
    const auto img = readImageData(fuzzinput::bytes(data, size));
    if (img && img->isNull())
        std::abort();
    return 0;
}
