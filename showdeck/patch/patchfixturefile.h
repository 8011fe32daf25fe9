#pragma once

// The fixture file as patching reads it: the fixture's name, its channels
// with function, name and presets (level range and effect code). The whole
// record is read and checked before a fixture is built, so a damaged file is
// refused without leaving half a fixture in the strip.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct PatchPresetRecord
{
    int16_t StartLevel = 0;
    int16_t EndLevel = 0;
    QString Effect; // the effect code as written
};

struct PatchChannelRecord
{
    int16_t Function = 0; // whole part of the function line
    QString Name;
    std::vector<PatchPresetRecord> Presets; // empty for pan, tilt and speed
};

struct PatchFixtureRecord
{
    QString Name;
    std::vector<PatchChannelRecord> Channels; // 1..512 of them
    int16_t channelCount() const { return int16_t(Channels.size()); }
};

// Reads the first fixture record; what follows it is ignored. Nothing when
// the record is incomplete or unusable (problem then says why, for the log
// of tests; the user is told the file name).
std::optional<PatchFixtureRecord> readPatchFixtureLines(const QStringList &lines, QString *problem = nullptr);

// Looks fileName up (letter case ignored) in folder and reads it.
std::optional<PatchFixtureRecord> readPatchFixture(const QString &folder, const QString &fileName,
                                                   QString *problem = nullptr);

// Whether a channel of this function carries preset records that patching
// uses: pan, tilt and pan/tilt speed get their own single preset instead.
bool patchReadsPresets(int function);
