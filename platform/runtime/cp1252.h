#pragma once

#include <QByteArray>
#include <QString>

namespace rt {

// Windows-1252, the code page of every text file the programs read and
// write. The five bytes the code page leaves undefined map to the C1 control
// characters of the same value (as Windows does), so every byte survives a
// read and write. Characters with no byte become '?'.
QString fromCp1252(const QByteArray &bytes);
QByteArray toCp1252(const QString &text);

} // namespace rt
