#include "model/showcommands.h"

#include "model/showmodule.h"

#include "runtime/filelookup.h"

#include <QFileInfo>
#include <QStringList>

namespace showdeck {

QString ShowCommands::showsFolder()
{
    const QString folder = rt::findFileNoCase(rt::programFolder(), QStringLiteral("Shows"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString ShowCommands::startFolder() const
{
    if (!m_lastShowFile.isEmpty()) {
        const QString last = QFileInfo(m_lastShowFile).absolutePath();
        if (QFileInfo(last).isDir())
            return last;
    }
    const QString shows = showsFolder();
    return shows.isEmpty() ? rt::programFolder() : shows;
}

CommandResult ShowCommands::save()
{
    if (m_flags.Playing)
        return CommandResult::Refused;
    // A show without scenes is saved too: patching alone is worth keeping.
    const QString path = m_host.chooseSaveFile(startFolder());
    if (path.isEmpty())
        return CommandResult::Cancelled;
    QString error;
    if (!saveShow(path, m_flags.Modified, &error)) {
        m_host.messageDialog(QStringLiteral("OK"), QStringLiteral("The show could not be saved.\n%1").arg(error));
        return CommandResult::Failed;
    }
    m_lastShowFile = path;
    return CommandResult::Done;
}

bool ShowCommands::savedFirst()
{
    if (m_flags.Modified && m_host.messageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?"))) {
        save();
        return true;
    }
    m_flags.Modified = false;
    return false;
}

void ShowCommands::clear()
{
    m_host.clearShowWindow();
    clearShowModel(m_flags);
}

CommandResult ShowCommands::newShow()
{
    if (m_flags.Playing)
        return CommandResult::Refused;
    if (savedFirst())
        return CommandResult::Abandoned;
    clear();
    return CommandResult::Done;
}

CommandResult ShowCommands::open()
{
    if (m_flags.Playing)
        return CommandResult::Refused;
    const bool wasModified = m_flags.Modified;
    if (savedFirst())
        return CommandResult::Abandoned;
    const QString path = m_host.chooseOpenFile(startFolder());
    if (path.isEmpty())
        return CommandResult::Cancelled;

    // Read everything before the current show is touched.
    m_host.setBusy(true);
    ShowFileReadResult read = readShowFile(path);
    if (!read.canApply()) {
        // The show stays, and so do its unsaved changes.
        m_flags.Modified = wasModified;
        m_host.setBusy(false);
        m_host.messageDialog(QStringLiteral("OK"), read.message(path));
        return CommandResult::Failed;
    }
    m_lastShowFile = path;
    clear();
    const OpenedShow opened = applyShowFile(
        std::move(read.show), [this](const QString &fileName, int16_t count) { m_host.patchFixture(fileName, count); },
        m_flags);
    m_host.showScenes();
    // Patching ran with Loading set, so no fader has sent its level or shown
    // it yet. Every patched fader's event now runs once, as after an insert,
    // with the level of scene 1, step 1 where that step has one: the lights,
    // counters, icons and previews then agree with the faders.
    const std::vector<int16_t> values = firstStepValues();
    for (int k = 0; k < m_flags.UsedChannels; ++k) {
        if (static_cast<size_t>(k) < values.size())
            m_host.setFaderValue(k, values[static_cast<size_t>(k)]);
        else
            m_host.raiseFaderEvent(k);
    }
    m_host.setBusy(false);
    // Damage and fixture files that differ from the show: one message.
    QStringList told;
    if (read.status == ShowFileReadResult::Status::Damaged)
        told << read.message(path);
    if (const QString differ = opened.message(); !differ.isEmpty())
        told << differ;
    if (!told.isEmpty())
        m_host.messageDialog(QStringLiteral("OK"), told.join(QStringLiteral("\n\n")));
    return CommandResult::Done;
}

} // namespace showdeck
