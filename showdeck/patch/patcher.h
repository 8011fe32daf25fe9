#pragma once

// Patching a group of fixtures into the universe: reads the fixture file
// once and whole, refuses what does not fit, and otherwise drives the strip
// one fixture and one channel at a time through a PatchHost, which the main
// window implements (and tests fake).

#include "patch/patchplan.h"
#include "patch/previewstate.h"
#include "patch/stripgeometry.h"

#include <QString>

#include <cstdint>
#include <vector>

class PatchHost
{
public:
    virtual ~PatchHost() = default;

    // Hourglass pointer on or off.
    virtual void setBusy(bool busy) = 0;
    virtual void hideStripViewport() = 0;
    // Shows the stage picture and the strip viewport and refreshes its scrolling.
    virtual void showStageAndViewport() = 0;

    // Number of fixtures with controls in the strip (labels in use).
    virtual int fixtureCount() const = 0;
    // The name label, preview picture, work picture and timers of fixture f.
    virtual void addFixtureControls(int f, const QString &name) = 0;
    // Strip element m of every column array, offset from element 0, shown;
    // its channel number reads m + 1.
    virtual void addStripColumn(int m, double columnOffset) = 0;
    virtual void setChannelIcon(int function, int m) = 0;
    virtual void setChannelTooltip(int m, const QString &name) = 0;
    // The preset list of DMX channel `channel` (fader channel - 1), replaced.
    virtual void setChannelPresets(int channel, const std::vector<PatchedPreset> &presets) = 0;
    // Writes the fader's value, which raises its fader event.
    virtual void setFaderValue(int m, int value) = 0;
    virtual void placeFixture(int f, const strip::Box &label, const strip::Box &picture, double stageWidth) = 0;

    // The show's fixture groups; the group being patched is the last one.
    virtual std::vector<PatchedGroup> earlierGroups() const = 0;
    virtual void setLastGroupChannels(int channels) = 0;
    virtual void setLastGroupNumberOf(int count) = 0;
    virtual void removeLastGroup() = 0;

    // The modal "OK" message.
    virtual void showMessage(const QString &text) = 0;
};

// The patching state shared with the rest of the main window.
struct PatchState
{
    int16_t UsedChannels = 0;
    int16_t FixtureChannelCount = 0;
    bool InsertFailed = false;
};

class Patcher
{
public:
    Patcher(PatchHost &host, PatchState &state, PreviewStates &previews, const bool &loading)
        : m_host(host)
        , m_state(state)
        , m_previews(previews)
        , m_loading(loading)
    {}

    // Patches `count` fixtures of fileName (a bare name inside folder). The
    // caller has added the group. typedStart is the start address the insert
    // panel shows, used by the overlap test. A refusal shows one message
    // (none while loading: Open reports every group at its end), sets
    // InsertFailed and leaves the viewport hidden; fixtures of the group
    // already patched stay, with the group's count set to their number and
    // its Channels to the fixture file's (left 0 when the file is unreadable).
    void PatchFixture(const QString &folder, const QString &fileName, int count, int typedStart);

private:
    void patchOne(const PatchFixtureRecord &record);

    PatchHost &m_host;
    PatchState &m_state;
    PreviewStates &m_previews;
    const bool &m_loading;
};
