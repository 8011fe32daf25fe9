#include "helplayer.h"

#include "runtime/filelookup.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
UrlOpener g_opener;

bool open(const QUrl &url)
{
    if (g_opener)
        return g_opener(url);
    return QDesktopServices::openUrl(url);
}
} // namespace

void setUrlOpener(UrlOpener opener)
{
    g_opener = std::move(opener);
}

bool showHelpTopic(const QString &helpFile, const QString &topic)
{
    const QFileInfo file(QString(helpFile).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString pagesFolder = file.absolutePath();
    const QString page = rt::findFileNoCase(pagesFolder, file.completeBaseName() + QLatin1Char('/') + topic);
    if (!page.isEmpty() && open(QUrl::fromLocalFile(page)))
        return true;
    const QString help = rt::findFileNoCase(pagesFolder, file.fileName());
    return !help.isEmpty() && open(QUrl::fromLocalFile(help));
}
