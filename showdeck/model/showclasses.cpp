/*
 * Builds the records of the show and files them in their collections, and creates nested
 * collections when they are first asked for. Each Add fills a new record and passes it to append,
 * so the caller gets the stored object itself, or nullptr when a non-empty sKey is already taken.
 * The accessors are const but fill mutable members.
 */
#include "model/showclasses.h"

namespace showdeck {

SceneChannel::Ptr SceneChannel::Add(const QString &Key, int16_t ChannelValue, bool Changed, int16_t Dif, int16_t Prev,
                                    const QString &sKey)
{
    auto item = std::make_shared<Sliders>();
    item->Key = Key;
    item->ChannelValue = ChannelValue;
    item->Changed = Changed;
    item->Dif = Dif;
    item->Prev = Prev;
    // Only sKey is checked for duplicates. The Key field is plain data, and several items may
    // carry the same one.
    return append(std::move(item), sKey);
}

SceneChannelPtr SceneStep::SceneChannel() const
{
    if (!m_sceneChannel)
        m_sceneChannel = std::make_shared<showdeck::SceneChannel>();
    return m_sceneChannel;
}

Steps::Ptr Steps::Add(const QString &Key, const QString &FadeTime, const QString &WaitTime, const QString &sKey)
{
    auto item = std::make_shared<SceneStep>();
    item->Key = Key;
    item->FadeTime = FadeTime;
    item->WaitTime = WaitTime;
    return append(std::move(item), sKey);
}

SceneChannelPtr Steps::SceneChannel() const
{
    if (!m_sceneChannel)
        m_sceneChannel = std::make_shared<showdeck::SceneChannel>();
    return m_sceneChannel;
}

StepsPtr Scene::Steps() const
{
    // This also covers a null list given to setSteps, so callers can use the result without a null
    // test.
    if (!m_steps)
        m_steps = std::make_shared<showdeck::Steps>();
    return m_steps;
}

Scenes::Ptr Scenes::Add(const QString &Key, const QString &SceneName, const QString &sKey)
{
    auto item = std::make_shared<Scene>();
    item->Key = Key;
    item->SceneName = SceneName;
    return append(std::move(item), sKey);
}

DMXname::Ptr DMXname::Add(const QString &Key, const QString &FileName, int16_t Channels, int16_t NumberOf,
                          int16_t StartChannel, const QString &sKey)
{
    auto item = std::make_shared<DMXfilename>();
    item->Key = Key;
    item->FileName = FileName;
    item->Channels = Channels;
    item->NumberOf = NumberOf;
    item->StartChannel = StartChannel;
    // The returned pointer shares the stored record, so Channels filled in later shows up in the
    // list as well.
    return append(std::move(item), sKey);
}

ChannelSlider::Ptr ChannelSlider::Add(int16_t StartLevel, int16_t EndLevel, const QString &Effect, int16_t Owner,
                                      int16_t ColorCounter, int16_t GoboCounter, int16_t TotalColors,
                                      int16_t TotalGobos, const QString &sKey)
{
    auto item = std::make_shared<Presets>();
    item->StartLevel = StartLevel;
    item->EndLevel = EndLevel;
    item->Effect = Effect;
    item->Owner = Owner;
    item->ColorCounter = ColorCounter;
    item->GoboCounter = GoboCounter;
    item->TotalColors = TotalColors;
    item->TotalGobos = TotalGobos;
    return append(std::move(item), sKey);
}

ScenesPtr ChannelSlider::Scenes() const
{
    if (!m_scenes)
        m_scenes = std::make_shared<showdeck::Scenes>();
    return m_scenes;
}

} // namespace showdeck
