#include "help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString infoFolder()
{
    const QString here = QDir::current().filePath(QStringLiteral("Info"));
    if (QFileInfo(here).isDir())
        return here;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Info"));
}

bool openPage(const QString &path)
{
    return QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

bool openHelp(const QString &chm, int command, int data, const QString &hlp, const QString &topic)
{
    const QDir info(infoFolder());
    const QString page = command == 15 ? QString::number(data) : QStringLiteral("index");
    if (openPage(info.filePath(QFileInfo(chm).completeBaseName() + QLatin1Char('/') + page + QStringLiteral(".htm"))))
        return true;
    return !topic.isEmpty() &&
           openPage(info.filePath(QFileInfo(hlp).completeBaseName() + QLatin1Char('/') + topic + QStringLiteral(".htm")));
}
