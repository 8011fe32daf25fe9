#include "help.h"

#include "runtime/filelookup.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

bool openPage(const QString &book, const QString &page)
{
    const QString base = QFileInfo(book).completeBaseName();
    for (const QString &folder : {QDir::current().filePath(QStringLiteral("Info")),
                                  QDir(rt::programFolder()).filePath(QStringLiteral("Info"))}) {
        const QString path = rt::findFileNoCase(folder, base + QLatin1Char('/') + page);
        if (!path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return true;
    }
    return false;
}

} // namespace

bool openHelp(const QString &chm, int command, int data, const QString &hlp, const QString &topic)
{
    const QString page = command == 15 ? QString::number(data) + QStringLiteral(".htm") : QStringLiteral("index.htm");
    return openPage(chm, page) || openPage(hlp, topic + QStringLiteral(".htm"));
}
