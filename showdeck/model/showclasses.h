#pragma once

// The show in memory: scenes with their steps and channel levels, the patched
// fixture groups and the presets of every channel. Plain records and 1-based
// collections; they store what they are given and check nothing, the code
// that fills them owns the rules.

#include "model/collection.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace showdeck {

class Scenes;
class Steps;
class SceneChannel;
class Sliders;
class SceneStep;

using ScenesPtr = std::shared_ptr<Scenes>;
using StepsPtr = std::shared_ptr<Steps>;
using SceneChannelPtr = std::shared_ptr<SceneChannel>;

// ---------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------

// One channel's level in one step.
class Sliders
{
public:
    QString Key;
    int16_t ChannelValue = 0; // fader value 0..255; DMX level is 255 - value
    bool Changed = false;     // the fader was moved when the step was recorded
    int16_t Dif = 0;          // distance to the previous step's value (fade distance)
    int16_t Prev = 0;         // the previous step's value (fade start)
};

// The levels of one step: item i belongs to fader i - 1 (DMX channel i).
class SceneChannel : public Collection<Sliders>
{
public:
    Ptr Add(const QString &Key, int16_t ChannelValue, bool Changed, int16_t Dif, int16_t Prev,
            const QString &sKey = QString());
};

// One recorded step.
class SceneStep
{
public:
    QString Key;
    QString FadeTime; // "mm:ss.t"; exactly "00:00.0" means no fade
    QString WaitTime; // same form; exactly "00:00.0" means no wait

    // Created empty on first read; the same object on every later read.
    SceneChannelPtr SceneChannel() const;
    void setSceneChannel(SceneChannelPtr levels) { m_sceneChannel = std::move(levels); }

private:
    mutable SceneChannelPtr m_sceneChannel;
};

// The steps of one scene, in playing order.
class Steps : public Collection<SceneStep>
{
public:
    Ptr Add(const QString &Key, const QString &FadeTime, const QString &WaitTime, const QString &sKey = QString());

    // Kept from the original classes; nothing uses it.
    SceneChannelPtr SceneChannel() const;
    void setSceneChannel(SceneChannelPtr levels) { m_sceneChannel = std::move(levels); }

private:
    mutable SceneChannelPtr m_sceneChannel;
};

// One scene.
class Scene
{
public:
    QString Key;
    QString SceneName;
    int16_t Loops = 0;

    // Created empty on first read; the same object on every later read.
    StepsPtr Steps() const;
    void setSteps(StepsPtr steps) { m_steps = std::move(steps); }

private:
    mutable StepsPtr m_steps;
};

// The show's scenes.
class Scenes : public Collection<Scene>
{
public:
    Ptr Add(const QString &Key, const QString &SceneName, const QString &sKey = QString());
};

// ---------------------------------------------------------------------------
// Fixture groups
// ---------------------------------------------------------------------------

// One patched fixture group: one fixture file inserted NumberOf times side by side.
class DMXfilename
{
public:
    QString Key;
    QString FileName;         // bare name of the fixture file in "DMXlibrary"
    int16_t Channels = 0;     // channels of one fixture, set by patching
    int16_t NumberOf = 0;     // fixtures in the group
    int16_t StartChannel = 0; // first DMX channel of the group
};

// The patched fixture groups in the order of insertion.
class DMXname : public Collection<DMXfilename>
{
public:
    Ptr Add(const QString &Key, const QString &FileName, int16_t Channels, int16_t NumberOf, int16_t StartChannel,
            const QString &sKey = QString());
};

// ---------------------------------------------------------------------------
// Channel presets
// ---------------------------------------------------------------------------

// One preset (level range) of a fixture channel.
class Presets
{
public:
    int16_t StartLevel = 0;
    int16_t EndLevel = 0;
    QString Effect;    // the effect code as decimal text
    int16_t Owner = 0; // index of the fixture the preset belongs to
    int16_t ColorCounter = 0;
    int16_t GoboCounter = 0;
    int16_t TotalColors = 0;
    int16_t TotalGobos = 0;
};

// The presets of one DMX channel, in the order of the fixture file.
class ChannelSlider : public Collection<Presets>
{
public:
    Ptr Add(int16_t StartLevel, int16_t EndLevel, const QString &Effect, int16_t Owner, int16_t ColorCounter,
            int16_t GoboCounter, int16_t TotalColors, int16_t TotalGobos, const QString &sKey = QString());

    // Kept from the original classes; nothing uses it.
    ScenesPtr Scenes() const;
    void setScenes(ScenesPtr scenes) { m_scenes = std::move(scenes); }

private:
    mutable ScenesPtr m_scenes;
};

using ScenePtr = std::shared_ptr<Scene>;
using SceneStepPtr = std::shared_ptr<SceneStep>;
using SlidersPtr = std::shared_ptr<Sliders>;
using DMXfilenamePtr = std::shared_ptr<DMXfilename>;
using ChannelSliderPtr = std::shared_ptr<ChannelSlider>;
using PresetsPtr = std::shared_ptr<Presets>;

} // namespace showdeck
