#pragma once

// The fixture library window's decisions, kept apart from its controls:
// what a change of the channel count does to the rows, the preset wizard's
// level proposal and level rules, the level boxes' key filter, the names the
// wizard proposes, how the rows read back into a fixture definition, and how
// Open replays a definition through the window's own operations.

#include "library/fixturedefinition.h"
#include "controls/listitem.h"

#include <QString>

#include <optional>
#include <vector>

namespace librarylogic {

// ---------------------------------------------------------------------------
// Channel count
// ---------------------------------------------------------------------------

// What the count spinner's change does with `rows` rows in use and the
// spinner now at `count`. New and Open set the count without touching rows.
struct CountChangePlan
{
    bool ask = false;       // "The last channel will be deleted. Do you agree?"
    int rowsAfter = 0;      // rows in use once done (after Yes when asked)
    int firstCreated = 0;   // rows firstCreated .. rowsAfter - 1 are new
    bool row0Goes = false;  // row 0 leaves (count 0): hidden, it keeps its channel
    bool changesRows = false;
};
CountChangePlan planCountChange(int rows, int count, bool setByNewOrOpen);

// ---------------------------------------------------------------------------
// Preset wizard levels
// ---------------------------------------------------------------------------

struct LevelTexts
{
    QString first;
    QString last;
    QString deflt;
    bool operator==(const LevelTexts &) const = default;
};

// Step 2's proposal for the three level boxes. A row without presets starts
// at 0, 0, 0; otherwise the proposal goes on after the preset finished last
// (in any row) with the same width. `currentFirst` is the first box as it
// stands, kept when the next level would pass the 16-bit range.
LevelTexts proposeLevels(bool rowHasPresets, int lastPresetFirst, int lastPresetLast, const QString &currentFirst);

// The first box's rule after the user changed it: "0" while the row has no
// preset (a channel's first preset starts at 0), otherwise nothing.
std::optional<QString> firstLevelRule(bool rowHasPresets);
// The default box after the user changed the last box: half of it, rounded
// down; nothing when the last box holds no usable number.
std::optional<QString> defaultForLast(const QString &lastText);

// The level boxes take Backspace (8), the full stop and the digits only.
bool levelKeyPasses(int characterCode);
// A level as the preset keeps and shows it: a number without its leading
// zeros ("0255" is 255, "00.5" is 0.5); any other text stays as typed.
QString levelText(const QString &typed);
// A name box keeps a text up to its first line break: a break would split
// its line in the fixture file.
QString firstLineOf(const QString &text);

// The whole number a level box holds for the wizard's memory of the last
// preset (halves to even, 16 bits), or nothing.
std::optional<int> levelNumber(const QString &text);

// ---------------------------------------------------------------------------
// Preset list items
// ---------------------------------------------------------------------------

// The list item the wizard's Finish writes for a preset, shown as `number`.
platform::ListItem presetItem(const ChannelPreset &preset, const QString &number);
// The preset a list item carries (item tag, sub-item tags 1..5, column 1).
ChannelPreset presetOfItem(const platform::ListItem &item);

// The name step 2 proposes: the picture's tag, except that an edited preset
// keeps its own name while effect kind and picture are its own.
QString proposedPresetName(int effectKind, int picture, const ChannelPreset *edited);

// ---------------------------------------------------------------------------
// Rows into a definition, and a definition back into the window
// ---------------------------------------------------------------------------

struct RowContent
{
    QString functionTag; // "0".."9"
    QString name;
    std::vector<platform::ListItem> items;
};

struct HeaderContent
{
    QString name;
    int type = 1;
    int tilt = 0;
    int pan = 0;
    int beam = 0;
    int count = 0; // the count spinner
};

// The definition that the checks and the writer take: the header, then the
// first `count` rows (rows beyond those the window holds stay out).
FixtureDefinition fixtureFromRows(const HeaderContent &header, const std::vector<RowContent> &rows);

// The window's own operations that Open drives, in the order a user would.
class LibraryOperations
{
public:
    virtual ~LibraryOperations() = default;
    virtual void setFixtureName(const QString &name) = 0;
    virtual void chooseType(int type) = 0;
    virtual void setAngles(int tilt, int pan, int beam) = 0;
    // Count without the shrink question, then the rebuild of the rows.
    virtual void setChannelCount(int count) = 0;
    // LibraryLoading and the wizard's add mode.
    virtual void setReplaying(bool on) = 0;
    virtual void chooseFunction(int row, int function) = 0;
    virtual void setChannelName(int row, const QString &name) = 0;
    // The wizard, panels kept hidden: effect and step 1's Next, picture,
    // name and levels as stored, Finish.
    virtual void selectEffect(int row, int effectKind) = 0;
    virtual void step1Next() = 0;
    virtual void selectPicture(int picture) = 0;
    virtual void setPresetBoxes(const QString &name, const QString &first, const QString &last,
                                const QString &deflt) = 0;
    virtual void finish() = 0;
};

void replayFixture(const FixtureDefinition &definition, LibraryOperations &window);

} // namespace librarylogic
