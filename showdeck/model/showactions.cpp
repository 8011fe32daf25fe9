#include "model/showactions.h"

#include "model/showmodule.h"

#include "runtime/filelookup.h"

#include <QFileInfo>

#include <algorithm>

namespace showdeck {

void clearShowModel(const ShowFlags &flags)
{
    DMXname &fixtures = ShowFixtures();
    while (fixtures.Count() > 0)
        fixtures.Remove(fixtures.Count());
    Scenes &scenes = ShowScenes();
    while (scenes.Count() > 0)
        scenes.Remove(scenes.Count());
    flags.UsedChannels = 0;
    flags.Modified = false;
}

void applyShowFile(ShowFile file, const PatchFixtureFn &patch, const ShowFlags &flags)
{
    DMXname &fixtures = ShowFixtures();
    for (const DMXfilenamePtr &group : file.fixtures) {
        // The file keeps no start channel: the groups go back to back.
        const auto start = static_cast<int16_t>(std::clamp<int>(flags.UsedChannels + 1, 1, 32767));
        fixtures.Add(QString::number(fixtures.Count()), group->FileName, 0, group->NumberOf, start);
        flags.Loading = true;
        if (patch)
            patch(group->FileName, group->NumberOf);
        flags.Loading = false;
    }
    Scenes &scenes = ShowScenes();
    scenes.reserve(static_cast<size_t>(scenes.Count() + file.scenes.Count()));
    for (const ScenePtr &read : file.scenes) {
        const ScenePtr scene = scenes.Add(QString::number(scenes.Count() + 1), read->SceneName);
        scene->Loops = read->Loops;
        scene->setSteps(read->Steps());
    }
    flags.Modified = false;
}

std::vector<int16_t> firstStepValues()
{
    std::vector<int16_t> values;
    const ScenePtr scene = ShowScenes().Item(1);
    if (!scene)
        return values;
    const SceneStepPtr step = scene->Steps()->Item(1);
    if (!step)
        return values;
    const SceneChannelPtr levels = step->SceneChannel();
    values.reserve(static_cast<size_t>(levels->Count()));
    for (const SlidersPtr &level : *levels)
        values.push_back(level->ChannelValue);
    return values;
}

bool saveShow(const QString &path, bool &Modified, QString *error)
{
    if (!writeShowFile(path, ShowFixtures(), ShowScenes(), error))
        return false;
    Modified = false;
    return true;
}

QString fixtureFilePath(const QString &fileName)
{
    const QString folder = rt::findFileNoCase(rt::programFolder(), QStringLiteral("DMXlibrary"));
    return folder.isEmpty() ? QString() : bareFileIn(folder, fileName);
}

QString bareFileIn(const QString &folder, const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        return {};
    const QString path = rt::findFileNoCase(folder, fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return path;
}

} // namespace showdeck
