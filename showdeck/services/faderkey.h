#pragma once

// Who writes a channel fader, as a key only that writer can make. The fader
// strip's write entry takes a key, not a name: a key's constructor is
// private and each names the one class that may make it, so a part of the
// program cannot write as another (a shortcut cannot pass for the hand). A
// writer added later makes a key of its own here, with its own FaderWriter,
// and the owner table (FaderOwner::mayWrite) has to name that writer.

#include <cstdint>

class FaderHand;
class FaderStrip;
class MainPlayback;
class ShowFiles;

namespace showdeck {

class SceneWizard;

enum class FaderWriter { Nobody, Show, Wizard, Grid, Hand, File, Patch };
// The writers above; Nobody counts the changes made without a key.
inline constexpr int FaderWriterCount = 7;

class FaderKey
{
public:
    FaderWriter writer() const { return m_writer; }

private:
    constexpr explicit FaderKey(FaderWriter writer)
        : m_writer(writer)
    {}
    friend class ShowKey;
    friend class WizardKey;
    friend class GridKey;
    friend class HandKey;
    friend class FileKey;
    friend class PatchKey;
    FaderWriter m_writer;
};

// The show: playback's host writes its levels.
class ShowKey final : public FaderKey
{
    ShowKey()
        : FaderKey(FaderWriter::Show)
    {}
    friend class ::MainPlayback;
};

// The scene wizard's run: a step put on the faders to be edited.
class WizardKey final : public FaderKey
{
    WizardKey()
        : FaderKey(FaderWriter::Wizard)
    {}
    friend class SceneWizard;
};

// The scene grid's chosen row (run by the wizard's grid handler).
class GridKey final : public FaderKey
{
    GridKey()
        : FaderKey(FaderWriter::Grid)
    {}
    friend class SceneWizard;
};

// The user's hand: the fader's mouse and keys and its arrows.
class HandKey final : public FaderKey
{
    HandKey()
        : FaderKey(FaderWriter::Hand)
    {}
    friend class ::FaderHand;
};

// New and Open: the new show's levels.
class FileKey final : public FaderKey
{
    FileKey()
        : FaderKey(FaderWriter::File)
    {}
    friend class ::ShowFiles;
};

// Patching: a new fader's first level.
class PatchKey final : public FaderKey
{
    PatchKey()
        : FaderKey(FaderWriter::Patch)
    {}
    friend class ::FaderStrip;
};

} // namespace showdeck
