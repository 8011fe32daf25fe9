#include "helplayer.h"

#include "controls/urlopener.h"
#include "runtime/filelookup.h"

#include <QFileInfo>
#include <QUrl>

bool showHelpTopic(const QString &helpFile, const QString &topic)
{
    const QFileInfo file(QString(helpFile).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString pagesFolder = file.absolutePath();
    const QString page = rt::findFileNoCase(pagesFolder, file.completeBaseName() + QLatin1Char('/') + topic);
    if (!page.isEmpty() && platform::openUrl(QUrl::fromLocalFile(page)))
        return true;
    const QString help = rt::findFileNoCase(pagesFolder, file.fileName());
    return !help.isEmpty() && platform::openUrl(QUrl::fromLocalFile(help));
}
