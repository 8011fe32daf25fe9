#include "help.h"

#include "controls/urlopener.h"
#include "runtime/filelookup.h"

#include <QFileInfo>
#include <QUrl>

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

bool openFile(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return false;
    const QString path = rt::findFileNoCase(folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile() && platform::openUrl(QUrl::fromLocalFile(path));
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
    // The HTML help: a page of the file's folder, else the file itself.
    if (!chm.isEmpty()) {
        const QString page = command == kHelpContext ? QString::number(data) + QStringLiteral(".htm")
                                                     : QStringLiteral("index.htm");
        if (openFile(info, baseName(chm) + QLatin1Char('/') + page) || openFile(info, chm))
            return true;
    }
    // The older help file's topic, else that file.
    if (!hlp.isEmpty()) {
        if ((!topic.isEmpty() && openFile(info, baseName(hlp) + QLatin1Char('/') + topic + QStringLiteral(".htm"))) ||
            openFile(info, hlp))
            return true;
    }
    if (notice()) {
        const QString where = info.isEmpty() ? QStringLiteral("no \"Info\" folder was found") : info;
        notice()(QStringLiteral("The help could not be opened.\r\"%1\" (topic \"%2\") was not found or could not be "
                                "shown.\rHelp folder: %3")
                     .arg(hlp.isEmpty() ? chm : hlp, topic, where));
    }
    return false;
}
