#include "model/showcommands.h"

#include "model/showmodule.h"

#include "runtime/filelookup.h"

#include <QFileInfo>

namespace showdeck {

QString ShowCommands::showsFolder()
{
    const QString folder = rt::findFileNoCase(rt::programFolder(), QStringLiteral("Shows"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

CommandResult ShowCommands::save()
{
    if (m_flags.Playing)
        return CommandResult::Refused;
    // A show without scenes is saved too: patching alone is worth keeping.
    const QString path = m_host.chooseSaveFile(showsFolder());
    if (path.isEmpty())
        return CommandResult::Cancelled;
    QString error;
    if (!saveShow(path, m_flags.Modified, &error)) {
        m_host.messageDialog(QStringLiteral("OK"), QStringLiteral("The show could not be saved.\n%1").arg(error));
        return CommandResult::Failed;
    }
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
    const QString path = m_host.chooseOpenFile(showsFolder());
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
    clear();
    applyShowFile(
        std::move(read.show), [this](const QString &fileName, int16_t count) { m_host.patchFixture(fileName, count); },
        m_flags);
    m_host.showScenes();
    const std::vector<int16_t> values = firstStepValues();
    for (size_t k = 0; k < values.size(); ++k)
        m_host.setFaderValue(static_cast<int>(k), values[k]);
    m_host.setBusy(false);
    if (read.status == ShowFileReadResult::Status::Damaged)
        m_host.messageDialog(QStringLiteral("OK"), read.message(path));
    return CommandResult::Done;
}

} // namespace showdeck
