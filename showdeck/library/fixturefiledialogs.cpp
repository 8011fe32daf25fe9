/*
 * Lets the user pick a fixture file to open or save; both dialogs go through one helper and differ
 * only in the save flag, so filter, extension and start folder stay the same for both.
 */
#include "library/fixturefiledialogs.h"

#include "controls/filechoice.h"

namespace {

QString chooseFixtureFile(QWidget *owner, const QString &startFolder, QString proposed, bool save)
{
    return platform::chooseFile(
        owner, {QStringLiteral("DMX Files (*.dmx)"), QStringLiteral("dmx"), startFolder, save, true}, proposed);
}

} // namespace

QString QtFixtureFileDialogs::chooseOpenFile(QWidget *owner, const QString &startFolder, const QString &proposed)
{
    return chooseFixtureFile(owner, startFolder, proposed, false);
}

QString QtFixtureFileDialogs::chooseSaveFile(QWidget *owner, const QString &startFolder, const QString &proposed)
{
    return chooseFixtureFile(owner, startFolder, proposed, true);
}
