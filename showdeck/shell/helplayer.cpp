/*
 * Finds the topic page and the help file regardless of letter case and offers both for opening,
 * the page first.
 */
#include "helplayer.h"

#include "runtime/filelookup.h"

#include <QFileInfo>

platform::HelpOpening showHelpTopic(const QString &helpFile, const QString &topic)
{
    const QFileInfo file(QString(helpFile).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString pagesFolder = file.absolutePath();
    const QString relative = file.completeBaseName() + QLatin1Char('/') + topic;
    const QString page = rt::findFileNoCase(pagesFolder, relative);
    const QString help = rt::findFileNoCase(pagesFolder, file.fileName());
    // With no page found, the path where it was expected is passed instead, so a failure message
    // can still name it.
    return platform::openHelpFiles({page, help}, page.isEmpty() ? pagesFolder + QLatin1Char('/') + relative : page);
}
