/*
 * Resolves names case-insensitively by walking the path one part at a time, each match becoming
 * the folder for the next part. It also supplies the program folder, where a folder set by the
 * caller comes before the application's own, and the current directory serves when no application
 * object exists.
 */
#include "filelookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rt {

namespace {
QString g_programFolder;
}

QString findFileNoCase(const QString &folder, const QString &name)
{
    QString rel = name;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString current = folder.isEmpty() ? QStringLiteral(".") : folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        QDir dir(current);
        // Taken as they are, because the listing below leaves out both dot entries.
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            current = dir.filePath(part);
            continue;
        }
        // Tried first, so with both "Data" and "data" present the exact spelling wins and no
        // listing is needed.
        if (QFileInfo::exists(dir.filePath(part))) {
            current = dir.filePath(part);
            continue;
        }
        QString found;
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            return {};
        current = dir.filePath(found);
    }
    return QFileInfo(current).absoluteFilePath();
}

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

} // namespace rt
