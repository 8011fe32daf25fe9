#include "help.h"

#include "controls/helppage.h"
#include "runtime/filelookup.h"

#include <QFileInfo>

namespace {

QString &appFolder()
{
    static QString folder;
    return folder;
}

std::function<void(const QString &)> &notice()
{
    static std::function<void(const QString &)> n;
    return n;
}

QString infoIn(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QString info = rt::findFileNoCase(folder, QStringLiteral("Info"));
    return !info.isEmpty() && QFileInfo(info).isDir() ? info : QString();
}

// The file `name` in `folder`, found without regard to letter case; "" when
// it is not there.
QString fileIn(const QString &folder, const QString &name)
{
    return folder.isEmpty() || name.isEmpty() ? QString() : rt::findFileNoCase(folder, name);
}

QString baseName(const QString &file)
{
    return QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
}

} // namespace

void setHelpAppFolder(const QString &folder)
{
    appFolder() = folder;
}

void setHelpNotice(std::function<void(const QString &)> n)
{
    notice() = std::move(n);
}

QString helpFolder()
{
    QString info = infoIn(appFolder());
    if (info.isEmpty())
        info = infoIn(rt::programFolder());
    return info;
}

bool openHelp(const QString &chm, int command, int data, const QString &hlp, const QString &topic)
{
    const QString info = helpFolder();
    // The HTML help: a page of the file's folder, else the file itself;
    // then the older help file's topic, else that file.
    QString page;
    if (!chm.isEmpty())
        page = baseName(chm) + QLatin1Char('/') +
               (command == kHelpContext ? QString::number(data) + QStringLiteral(".htm") : QStringLiteral("index.htm"));
    const QString topicPage =
        hlp.isEmpty() || topic.isEmpty() ? QString() : baseName(hlp) + QLatin1Char('/') + topic + QStringLiteral(".htm");
    const QStringList files{fileIn(info, page), fileIn(info, chm), fileIn(info, topicPage), fileIn(info, hlp)};
    // Named when nothing is there: where the build puts the pages.
    const QString wantedIn = info.isEmpty() ? rt::programFolder() + QStringLiteral("/Info") : info;
    const QString wanted = page.isEmpty() ? topicPage : page;
    const platform::HelpOpening opening =
        platform::openHelpFiles(files, wanted.isEmpty() ? QString() : wantedIn + QLatin1Char('/') + wanted);
    if (opening.opened)
        return true;
    if (notice()) {
        // The page, with its full path, is all the user needs: the older
        // help files and topics are fallbacks nobody is expected to have.
        QStringList details;
        if (info.isEmpty())
            details << QStringLiteral("Help folder: no \"Info\" folder was found");
        notice()(platform::helpNotOpenedText(opening, details));
    }
    return false;
}
