// Leading-number, whole-number, number and flag parsing of the runtime, and
// the profile's integer parsing.

#include "runtime/numbers.h"
#include "runtime/profile.h"

#include <QString>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    (void)rt::val(text);
    (void)rt::wholeNumber(text);
    (void)rt::wholeNumber32(text);
    (void)rt::parseNumber(text);
    (void)rt::flag(text);
    (void)rt::ProfileFile::parseInteger(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    return 0;
}
