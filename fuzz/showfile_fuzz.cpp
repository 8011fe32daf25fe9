// The show file reader of DMX_Showdeck on any bytes, and what Open makes of
// what it read: each group patched with a channel count of its own (as if
// its fixture file had changed since), the levels moved with the fixtures.

#include "fuzzinput.h"

#include "model/showactions.h"
#include "model/showmodule.h"

#include <QHash>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto result = showdeck::parseShowFile(fuzzinput::bytes(data, size));
    (void)result.message(QStringLiteral("fuzz.shw"));
    if (!result.canApply())
        return 0;

    bool modified = false;
    bool loading = false;
    int16_t used = 0;
    const bool playing = false;
    const showdeck::ShowFlags flags{modified, loading, used, playing};
    showdeck::clearShowModel(flags);
    // Patching as the window does it: the file's own channel count (1..16),
    // a name ending in "x" missing, never past 512 channels.
    const auto patch = [&used](const QString &fileName, int16_t count) {
        auto &groups = showdeck::ShowFixtures();
        const auto group = groups.Item(groups.Count());
        if (fileName.endsWith(QLatin1Char('x'))) {
            groups.Remove(groups.Count());
            return;
        }
        const auto channels = static_cast<int16_t>(1 + qHash(fileName) % 16);
        group->Channels = channels;
        const auto patched = static_cast<int16_t>(std::clamp<int>((512 - used) / channels, 0, std::max<int>(count, 0)));
        used = static_cast<int16_t>(used + patched * channels);
        if (patched == 0)
            groups.Remove(groups.Count());
        else
            group->NumberOf = patched;
    };
    const showdeck::OpenedShow opened = showdeck::applyShowFile(std::move(result.show), patch, flags);
    (void)opened.message();
    showdeck::clearShowModel(flags);
    return 0;
}
