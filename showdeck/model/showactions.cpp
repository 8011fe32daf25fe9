/*
 * Carries out New, Open and Save on the global fixture and scene collections and on the flags lent
 * by the window. applyShowFile adds to whatever is there, so clearShowModel has to run before it.
 * It adds and patches the groups one by one, records how each fared, moves the saved levels to the
 * channels used now and then takes over the scenes. OpenedShow::message later turns the recorded
 * outcomes into text for the user. The last functions find fixture files on disk.
 */
#include "model/showactions.h"

#include "model/showmodule.h"
#include "model/steplevels.h"

#include "runtime/filelookup.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace showdeck {

void clearShowModel(const ShowFlags &flags)
{
    DMXname &fixtures = ShowFixtures();
    // The position removed is always the current last one, so it exists, nothing has to shift, and
    // the loop ends at an empty list.
    while (fixtures.Count() > 0)
        fixtures.Remove(fixtures.Count());
    Scenes &scenes = ShowScenes();
    while (scenes.Count() > 0)
        scenes.Remove(scenes.Count());
    flags.UsedChannels = 0;
    flags.Modified = false;
}

OpenedShow applyShowFile(ShowFile file, const PatchFixtureFn &patch, const ShowFlags &flags)
{
    OpenedShow opened;
    std::vector<FixturePlace> places;
    DMXname &fixtures = ShowFixtures();
    // savedStart runs through the channels as the file laid them out, while UsedChannels follows
    // what patching takes now. Both count from 0, and the gap between them is how far a fixture
    // has moved.
    int64_t savedStart = 0;
    for (const DMXfilenamePtr &read : file.fixtures) {
        // The file keeps no start channel: the groups go back to back.
        const int16_t usedBefore = flags.UsedChannels;
        // With 10 channels used the group starts at 11. The sum is made as int and capped, so it
        // fits int16_t even at the top of the range. The next group relies on patch having raised
        // UsedChannels.
        const auto start = static_cast<int16_t>(std::clamp<int>(usedBefore + 1, 1, 32767));
        // Channels is 0 until patching sets it. No sKey is passed, so Add cannot refuse the group
        // as a duplicate and group is never null.
        const DMXfilenamePtr group =
            fixtures.Add(QString::number(fixtures.Count()), read->FileName, 0, read->NumberOf, start);
        flags.Loading = true;
        if (patch)
            patch(read->FileName, read->NumberOf);
        flags.Loading = false;

        // Patching may have taken fewer fixtures (no room) or none at all
        // (no room, or no fixture file), and gives Channels from the file.
        GroupOutcome outcome;
        // Negative numbers from the file or from patching count as 0, so the sums and comparisons
        // below work on counts that are not negative.
        outcome.fileName = read->FileName;
        outcome.savedChannels = std::max<int16_t>(read->Channels, 0);
        outcome.savedCount = std::max<int16_t>(read->NumberOf, 0);
        outcome.channels = std::max<int16_t>(group->Channels, 0);
        // patch may have removed the group again. The shared pointer keeps the record readable, so
        // being the last item in the list, not the pointer itself, tells whether the group stayed.
        const bool kept = fixtures.Count() > 0 && fixtures.Item(fixtures.Count()) == group;
        outcome.patched = kept ? std::clamp<int16_t>(group->NumberOf, 0, outcome.savedCount) : int16_t(0);
        opened.groups.push_back(outcome);

        // Example: a first group of 2 fixtures was saved with 4 channels each and has 6 now. Its
        // fixtures go from 0 to 0 and from 4 to 6, so fixturesMoved is set. A second group then
        // goes from 8 to 12. A group without channels gets no places.
        for (int i = 0; i < outcome.patched && outcome.channels > 0; ++i) {
            FixturePlace p;
            p.savedStart = savedStart + int64_t(i) * outcome.savedChannels;
            p.savedChannels = outcome.savedChannels;
            p.newStart = usedBefore + i * outcome.channels;
            p.newChannels = outcome.channels;
            opened.fixturesMoved = opened.fixturesMoved || p.newStart != p.savedStart;
            places.push_back(p);
        }
        // Counts every saved fixture, patched or not, because the steps still hold levels for
        // those left out. Counting only the patched ones would give later groups the wrong levels.
        savedStart += int64_t(outcome.savedChannels) * outcome.savedCount;
    }
    // savedStart is now the channel total of the saved show. A step with 20 levels against 16
    // channels has 4 stray ones; a shorter step gives a negative number, which the maximum drops.
    // This is measured before the move, while the steps still have their saved layout.
    for (const ScenePtr &scene : file.scenes)
        for (const SceneStepPtr &step : *scene->Steps())
            opened.strayLevels = std::max<int64_t>(opened.strayLevels, step->SceneChannel()->Count() - savedStart);
    // Needs the places of all groups, so it cannot run inside the group loop.
    moveLevelsWithFixtures(file.scenes, places);

    Scenes &scenes = ShowScenes();
    scenes.reserve(static_cast<size_t>(scenes.Count() + file.scenes.Count()));
    for (const ScenePtr &read : file.scenes) {
        const ScenePtr scene = scenes.Add(QString::number(scenes.Count() + 1), read->SceneName);
        scene->Loops = read->Loops;
        // The step list is handed over, not copied, so the scene gets the levels just moved. Loops
        // has to be set here because Add takes only the key and the name.
        scene->setSteps(read->Steps());
    }
    // Cleared after the last patch call, so nothing patching did to the flag marks a freshly
    // opened show as changed.
    flags.Modified = false;
    return opened;
}

namespace {

// "channel 4", "channels 4 and 5", "channels 4 to 6".
QString channelRange(int first, int last)
{
    if (first == last)
        return QStringLiteral("channel %1").arg(first);
    const QString text = first + 1 == last ? QStringLiteral("channels %1 and %2") : QStringLiteral("channels %1 to %2");
    return text.arg(first).arg(last);
}

QString fixturesText(int n)
{
    return n == 1 ? QStringLiteral("its fixture") : QStringLiteral("its %1 fixtures").arg(n);
}

// The order of the cases matters: a missing file also has fewer fixtures patched than saved, so it
// is tested before the lack of room. An empty result means there is nothing to tell.
QString groupLine(const GroupOutcome &g)
{
    const QString &name = g.fileName;
    if (g.savedCount > 0 && g.patched == 0 && g.channels == 0)
        return QStringLiteral("%1 is missing or damaged: %2 %3 not patched and %4 levels are left out. Save will "
                              "write the show without %5.")
            .arg(name, fixturesText(g.savedCount), QLatin1String(g.savedCount == 1 ? "is" : "are"),
                 QLatin1String(g.savedCount == 1 ? "its" : "their"), QLatin1String(g.savedCount == 1 ? "it" : "them"));
    if (g.patched < g.savedCount) {
        // With 4 fixtures saved and 1 patched, left is 3: the text speaks of 3 of its 4 fixtures
        // and of a group saved with 1 fixture.
        const int left = g.savedCount - g.patched;
        return QStringLiteral("%1: %2 of %3 find no room in the 512 channels, so %4 not patched and %5 levels are "
                              "left out. Save will write %6.")
            .arg(name)
            .arg(left)
            .arg(fixturesText(g.savedCount), QLatin1String(left == 1 ? "it is" : "they are"),
                 QLatin1String(left == 1 ? "its" : "their"),
                 g.patched == 0 ? QStringLiteral("the show without them")
                                : QStringLiteral("the group with %1 fixture%2")
                                      .arg(g.patched)
                                      .arg(g.patched == 1 ? QString() : QStringLiteral("s")));
    }
    // At this point no fixture was turned away, so patched is 0 only for a group saved with no
    // fixtures.
    if (g.patched == 0 || g.channels == g.savedChannels)
        return {};
    const QString now = QStringLiteral("%1 has %2 channel%3 now, %4 when the show was saved: ")
                            .arg(name)
                            .arg(g.channels)
                            .arg(g.channels == 1 ? QString() : QStringLiteral("s"))
                            .arg(g.savedChannels);
    const QString save = QStringLiteral(" Save will write it with %1 channel%2.")
                             .arg(g.channels)
                             .arg(g.channels == 1 ? QString() : QStringLiteral("s"));
    // From 4 channels to 6, channels 5 and 6 are reported as starting at level 0; from 6 to 4, the
    // levels of channels 5 and 6 as left out.
    if (g.channels > g.savedChannels)
        return now +
               QStringLiteral("%1 of %2 %3 at level 0.")
                   .arg(channelRange(g.savedChannels + 1, g.channels),
                        g.patched == 1 ? QStringLiteral("the fixture") : QStringLiteral("each fixture"),
                        QLatin1String(g.channels - g.savedChannels == 1 ? "starts" : "start")) +
               save;
    return now + QStringLiteral("the levels of %1 are left out.").arg(channelRange(g.channels + 1, g.savedChannels)) +
           save;
}

// Groups of one fixture file that met the same fate are told as one: two
// groups of 2 dimmers whose file is missing are its 4 fixtures.
std::vector<GroupOutcome> byFile(const std::vector<GroupOutcome> &groups)
{
    std::vector<GroupOutcome> told;
    const auto fate = [](const GroupOutcome &g) {
        if (g.savedCount > 0 && g.patched == 0 && g.channels == 0)
            return 0; // missing
        return g.patched < g.savedCount ? 1 : 2; // no room; channels differ or nothing
    };
    for (const GroupOutcome &g : groups) {
        // Groups short of room (fate 1) are never merged, as their text gives the numbers of a
        // single group. The others must also agree in both channel counts, which the text names.
        const auto same = std::find_if(told.begin(), told.end(), [&](const GroupOutcome &t) {
            return fate(g) != 1 && t.fileName == g.fileName && fate(t) == fate(g) && t.channels == g.channels &&
                   t.savedChannels == g.savedChannels;
        });
        if (same == told.end()) {
            told.push_back(g);
            continue;
        }
        same->savedCount = int16_t(same->savedCount + g.savedCount);
        same->patched = int16_t(same->patched + g.patched);
    }
    return told;
}

} // namespace

QString OpenedShow::message() const
{
    QStringList lines;
    for (const GroupOutcome &g : byFile(groups)) {
        const QString line = groupLine(g);
        if (!line.isEmpty() && !lines.contains(QStringLiteral("- ") + line))
            lines << QStringLiteral("- ") + line;
    }
    if (strayLevels > 0)
        lines << QStringLiteral("- The steps hold levels for %1 channel%2 after the last fixture of the show: they are "
                                "left out. Save will not write them.")
                     .arg(strayLevels)
                     .arg(strayLevels == 1 ? QString() : QStringLiteral("s"));
    // Tested before the heading and the closing line go in, since with them the list would never
    // be empty.
    if (lines.isEmpty())
        return {};
    lines.prepend(QStringLiteral("The show and its fixture files differ:"));
    lines << (fixturesMoved ? QStringLiteral("Every fixture keeps its own levels; the fixtures after a changed one now "
                                             "start on other DMX channels.")
                            : QStringLiteral("Every fixture keeps its own levels."));
    return lines.join(QLatin1Char('\n'));
}

std::vector<int16_t> firstStepValues()
{
    std::vector<int16_t> values;
    // Item yields nullptr for a missing position, so a show without scenes, or a first scene
    // without steps, ends in an empty list.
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
    // Without the library folder the search stops here, so bareFileIn is not called with an empty
    // folder.
    return folder.isEmpty() ? QString() : bareFileIn(folder, fileName);
}

QString bareFileIn(const QString &folder, const QString &fileName)
{
    // The name is judged as text before any lookup, so "..", "sub/a" and "sub\a" are turned down
    // whether or not such a file exists.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        return {};
    const QString path = rt::findFileNoCase(folder, fileName);
    // The lookup can also match a folder of that name, which does not count as a fixture file.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return path;
}

} // namespace showdeck
