#pragma once

// What patching one fixture puts into the show, worked out from its fixture
// record before anything is built: per channel its function, name, presets
// and first fader value, and the fixture's fresh preview state.

#include "patch/patchfixturefile.h"
#include "patch/previewstate.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A preset as the channel's preset list keeps it.
struct PatchedPreset
{
    int16_t StartLevel = 0;
    int16_t EndLevel = 0;
    QString Effect;
    int16_t Owner = 0;
    int16_t ColorCounter = 0;
    int16_t GoboCounter = 0;
    int16_t TotalColors = 0;
    int16_t TotalGobos = 0;

    bool operator==(const PatchedPreset &) const = default;
};

struct PatchedChannel
{
    int stripIndex = 0; // fader index; the DMX channel is stripIndex + 1
    int16_t function = 0;
    QString name; // the icon's tooltip
    std::vector<PatchedPreset> presets;
    int16_t initialValue = 255; // first fader value written
};

struct PatchedFixture
{
    int fixtureIndex = 0;
    QString name;
    std::vector<PatchedChannel> channels;
    FixturePreviewState preview;
};

// Fixture f with its first fader at strip index firstStrip.
PatchedFixture planFixture(const PatchFixtureRecord &record, int fixtureIndex, int firstStrip);

// ---------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------

constexpr int UniverseChannels = 512;

// A fixture group already in the show, as the overlap test sees it.
struct PatchedGroup
{
    int startChannel = 0;
    int channels = 0; // one fixture's channels
};

bool fitsUniverse(int usedChannels, int fixtureChannels);

// The first channel of start .. start + channels - 1 that lies inside one of
// the groups (each counted one fixture wide), or nothing.
std::optional<int> firstTakenChannel(int start, int channels, const std::vector<PatchedGroup> &groups);

QString overLimitMessage();
// Insert with every channel of the universe used.
QString noFreeChannelMessage();
QString channelTakenMessage(int channel);
QString unreadableFixtureMessage(const QString &fileName);
