#pragma once

// What New, Open and Save do to the show in memory and on disk, without the
// windows: the main window's handlers ask their questions, show their
// dialogs and update their controls around these calls.
//
// Open in order: readShowFile (the current show is untouched until the file
// has been read; an unreadable file gets its message and changes nothing),
// then New, then applyShowFile, then the grid rows, scene buttons and the
// faders of scene 1, step 1 (firstStepValues), then one message for the
// damage, if any, and the fixture files that differ from the show.

#include "model/showfile.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace showdeck {

// The main window's shared values that New, Open and Save change; the
// window hands in where they live.
struct ShowFlags
{
    bool &Modified;        // unsaved changes of the show
    bool &Loading;         // set around each patch of Open
    int16_t &UsedChannels; // DMX channels taken by the patched fixtures
    const bool &Playing;   // a show is playing: New, Open and Save refuse
};

// New's part in the model: every fixture group and every scene removed, the
// last first; no channel in use; no unsaved changes. The presets, the
// playback state and the transport flags stay as they are.
void clearShowModel(const ShowFlags &flags);

// Patches count fixtures of the group added last to ShowFixtures (the main
// window's PatchFixture). It may refuse the group and remove it again.
using PatchFixtureFn = std::function<void(const QString &fileName, int16_t count)>;

// A group of a show file as it was saved and as patching took it now.
struct GroupOutcome
{
    QString fileName;
    int16_t savedChannels = 0; // one fixture's channels when the show was saved
    int16_t savedCount = 0;    // its fixtures then
    int16_t channels = 0;      // one fixture's channels now; 0: the file could not be read
    int16_t patched = 0;       // its fixtures patched now
};

// What Open made of a show file's groups.
struct OpenedShow
{
    std::vector<GroupOutcome> groups;
    // The most levels one step held beyond the channels of the saved groups.
    int64_t strayLevels = 0;
    // A fixture patched now starts on another channel than when saved.
    bool fixturesMoved = false;

    // One text for the user: the fixture files that differ from the show
    // (channels gained or lost, missing, no room) and what Save will write.
    // Empty when the show and its fixture files agree.
    QString message() const;
};

// Open's part in the model, on a show that New has just cleared: each group
// is added (Channels 0, StartChannel the first channel it is patched on) and
// patched with Loading set before the next one is added; then the scenes
// are taken over, each fixture's levels read by the channel count saved for
// its group and moved onto its channels now. Ends with no unsaved changes.
OpenedShow applyShowFile(ShowFile file, const PatchFixtureFn &patch, const ShowFlags &flags);

// The fader values of scene 1, step 1, fader 0 first; empty without them.
std::vector<int16_t> firstStepValues();

// Writes ShowFixtures and ShowScenes to path (a show without scenes too).
// Clears Modified once the file is complete; a failed write keeps the old
// file and Modified, and sets error.
bool saveShow(const QString &path, bool &Modified, QString *error = nullptr);

// The fixture file of a group: a bare file name looked up without regard to
// case in "DMXlibrary" beside the program. A name with a folder part is
// never looked up (it counts as a missing file): empty result.
QString fixtureFilePath(const QString &fileName);

// The same rule inside a given folder (patching reads through it): the file
// fileName names there, or an empty text when the name has a folder part
// (a slash or backslash, "." or "..") or names no file.
QString bareFileIn(const QString &folder, const QString &fileName);

} // namespace showdeck
