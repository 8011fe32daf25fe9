#pragma once

// What the harnesses share: the input as a file for readers that take a
// path, and the application object for readers that need one.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

// A folder of this process's own, made on first use and kept for the run.
QString folder();
// Writes the input to `name` in folder() and gives its path.
QString writeFile(const uint8_t *data, size_t size, const QString &name);
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}
// A headless QApplication, made once.
void ensureApplication();

} // namespace fuzzinput
