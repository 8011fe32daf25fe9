#include "library/fixturefiledialogs.h"

#include "controls/filechoice.h"

namespace {

platform::FileChoice fixtureChoice(const QString &startFolder, bool save)
{
    return {QStringLiteral("DMX Files (*.dmx)"), QStringLiteral("dmx"), startFolder, save, true};
}

} // namespace

QString QtFixtureFileDialogs::chooseOpenFile(QWidget *owner, const QString &startFolder)
{
    return platform::chooseFile(owner, fixtureChoice(startFolder, false), m_lastFile);
}

QString QtFixtureFileDialogs::chooseSaveFile(QWidget *owner, const QString &startFolder)
{
    return platform::chooseFile(owner, fixtureChoice(startFolder, true), m_lastFile);
}
