// The profile (ini) file class: reads, and an update in place, of a damaged
// file. The first two lines name the section and key asked for; the rest is
// the file.

#include "fuzzinput.h"

#include "runtime/profile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray input = fuzzinput::bytes(data, size);
    QByteArray names[2];
    for (QByteArray &name : names) {
        const qsizetype end = input.indexOf('\n');
        name = end < 0 ? input : input.left(end);
        input = end < 0 ? QByteArray() : input.mid(end + 1);
    }
    const QString section = QString::fromLatin1(names[0]);
    const QString key = QString::fromLatin1(names[1]);
    const QString path = fuzzinput::writeFile(reinterpret_cast<const uint8_t *>(input.constData()),
                                              static_cast<size_t>(input.size()), QStringLiteral("fuzz.ini"));
    rt::ProfileFile file(path);
    (void)file.value(section, key);
    (void)file.readString(section, key, QStringLiteral("none"));
    (void)file.readInteger(section, key, -1);
    (void)file.readBool(section, key, false);
    (void)file.sectionExists(section);
    (void)file.writeString(section, key, QStringLiteral("fuzz"));
    (void)file.writeInteger(section, QStringLiteral("Number"), 42);
    (void)file.value(section, key);
    return 0;
}
