/*
 * Tries help files one after another with openUrl and words the message for when none opened; the
 * second function reads the HelpOpening that the first returns.
 */
#include "helppage.h"

#include "urlopener.h"

#include <QFileInfo>
#include <QUrl>

namespace platform {

HelpOpening openHelpFiles(const QStringList &files, const QString &wanted)
{
    HelpOpening result;
    for (const QString &file : files) {
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue;
        if (openUrl(QUrl::fromLocalFile(file))) {
            result.opened = true;
            result.page = file;
            result.pageThere = true;
            return result;
        }
        // Only the first existing file is kept as the page to name: if two exist and neither
        // opens, the page stays the first one.
        if (!result.pageThere) {
            result.page = file;
            result.pageThere = true;
        }
    }
    if (!result.pageThere)
        result.page = wanted;
    return result;
}

QString helpNotOpenedText(const HelpOpening &opening, const QStringList &details)
{
    QStringList lines{QStringLiteral("The help could not be opened.")};
    lines << details;
    // With no page to name, the text ends after the caller's lines.
    if (!opening.page.isEmpty()) {
        // The desktop's opener (xdg-open) missing or failing is what makes
        // a page that is there go unshown.
        lines << (opening.pageThere ? QStringLiteral("No program to show web pages was found. "
                                                     "Open this page in a web browser:")
                                    : QStringLiteral("The help page is missing:"))
              << QFileInfo(opening.page).absoluteFilePath();
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace platform
