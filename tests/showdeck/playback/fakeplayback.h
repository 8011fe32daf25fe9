#pragma once

// Fakes for the playback engine: a fader strip that records every write, a
// scene button array that runs the engine's handler on a press from code,
// transport buttons, labels and a clock that tests set by hand.

#include "model/showmodule.h"
#include "playback/playback.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace playbacktest {

using showdeck::playback::Playback;
using showdeck::playback::TransportButton;

struct Write
{
    int index;
    int16_t value;
    int64_t at; // the fake clock's time of the write
};

class FakeHost : public showdeck::playback::PlaybackHost
{
public:
    explicit FakeHost(int faders = 12)
        : faders(static_cast<size_t>(faders), 0)
    {}

    int faderCount() const override { return static_cast<int>(faders.size()); }
    int16_t faderValue(int index) const override { return faders.at(static_cast<size_t>(index)); }
    void setFaderValue(int index, int16_t value) override
    {
        // The fader keeps its value within 0..255 and reports every write.
        const auto v = static_cast<int16_t>(std::clamp<int>(value, 0, 255));
        faders.at(static_cast<size_t>(index)) = v;
        writes.push_back({index, v, now});
    }
    void updateFader(int index) override { redraws.push_back(index); }
    int16_t speedValue() const override { return speed; }

    void setScenePressed(int index, bool pressed) override
    {
        if (index < 0)
            return;
        if (static_cast<size_t>(index) >= scenePressed.size())
            scenePressed.resize(static_cast<size_t>(index) + 1, false);
        scenePressed[static_cast<size_t>(index)] = pressed;
        if (pressed)
            scenePresses.push_back(index);
        if (engine)
            engine->btnScene_Click(static_cast<int16_t>(index), pressed ? 1 : 0);
    }

    void setButtonPressed(TransportButton b, bool pressed) override { buttons[b].pressed = pressed; }
    void setButtonEnabled(TransportButton b, bool enabled) override { buttons[b].enabled = enabled; }
    void restoreButtonPicture(TransportButton b) override { ++buttons[b].pictureRestores; }

    void setTimeText(const QString &text) override { timeText = text; }
    void setLoopText(const QString &text) override
    {
        loopText = text;
        loopTexts.push_back(text);
    }
    void setSpeedText(const QString &text) override { speedText = text; }
    void setBusy(bool b) override
    {
        busy = b;
        if (b)
            ++busyCount;
    }
    int64_t nowMs() const override { return now; }
    // Each commit: where it fell among the writes, and the faders then.
    void commitFrame() override
    {
        commitAt.push_back(writes.size());
        commits.push_back(faders);
    }
    double frameSpacingMs() const override { return frameSpacing; }
    bool faderHeld(int index) const override { return held.count(index) > 0 || wizardHolds; }
    int unfinishedScenes() const override { return unfinished; }
    bool mayTakeFaders() override
    {
        ++takeAsks;
        return !wizardHolds;
    }
    // Each mark: where it fell among the writes.
    void markFrame() override
    {
        markAt.push_back(writes.size());
        marks.push_back(faders);
    }

    // The value of one fader at a moment: its last write then, else 0.
    int16_t valueAt(int index, int64_t at) const
    {
        int16_t v = 0;
        for (const Write &w : writes)
            if (w.index == index && w.at <= at)
                v = w.value;
        return v;
    }
    // The values written to one fader, in order.
    std::vector<int16_t> writesTo(int index) const
    {
        std::vector<int16_t> out;
        for (const Write &w : writes)
            if (w.index == index)
                out.push_back(w.value);
        return out;
    }
    bool scenePressedAt(int index) const
    {
        return static_cast<size_t>(index) < scenePressed.size() && scenePressed[static_cast<size_t>(index)];
    }

    struct Button
    {
        bool pressed = false;
        bool enabled = true;
        int pictureRestores = 0;
    };

    std::vector<int16_t> faders;
    std::vector<Write> writes;
    std::vector<int> redraws;
    int16_t speed = 10;
    std::vector<bool> scenePressed;
    std::vector<int> scenePresses;
    std::map<TransportButton, Button> buttons;
    QString timeText = QStringLiteral("00:00.0");
    QString loopText = QStringLiteral("1");
    std::vector<QString> loopTexts;
    QString speedText = QStringLiteral("100 %");
    bool busy = false;
    int busyCount = 0;
    int64_t now = 1'000'000;
    std::vector<size_t> commitAt;
    std::vector<size_t> markAt;
    std::vector<std::vector<int16_t>> commits;
    std::vector<std::vector<int16_t>> marks; // the faders at each mark
    double frameSpacing = 0; // no frames: every tick applies
    std::set<int> held;  // faders the mouse holds
    int unfinished = 0;  // scenes at the end still being recorded
    bool wizardHolds = false; // a scene wizard run holds the faders
    int takeAsks = 0;
    Playback *engine = nullptr;
};

// One channel entry of a step, as the show file holds it.
struct Level
{
    int16_t value;
    bool changed;
    int16_t dif;
    int16_t prev;
};

inline showdeck::ScenePtr addScene(const QString &name, int16_t loops)
{
    auto &scenes = showdeck::ShowScenes();
    auto scene = scenes.Add(QString::number(scenes.Count() + 1), name);
    scene->Loops = loops;
    return scene;
}

inline showdeck::SceneStepPtr addStep(const showdeck::ScenePtr &scene, const QString &fade, const QString &wait,
                                      const std::vector<Level> &levels)
{
    auto steps = scene->Steps();
    auto step = steps->Add(QString::number(steps->Count() + 1), fade, wait);
    auto channel = step->SceneChannel();
    for (const Level &l : levels)
        channel->Add(QString::number(channel->Count() + 1), l.value, l.changed, l.dif, l.prev);
    return step;
}

// A step recorded the way the scene wizard records it: the previous step's
// values give Prev and Dif, moved faders are marked; a first step starts at
// its own values.
inline showdeck::SceneStepPtr recordStep(const showdeck::ScenePtr &scene, const QString &fade, const QString &wait,
                                         const std::vector<int16_t> &values, const std::vector<bool> &moved = {})
{
    std::vector<Level> levels;
    const auto before = scene->Steps()->Item(scene->Steps()->Count());
    for (size_t i = 0; i < values.size(); ++i) {
        int16_t prev = values[i];
        if (before)
            if (auto s = before->SceneChannel()->Item(static_cast<int64_t>(i) + 1))
                prev = s->ChannelValue;
        const bool changed = i < moved.size() ? moved[i] : prev != values[i];
        levels.push_back({values[i], changed, static_cast<int16_t>(std::abs(values[i] - prev)), prev});
    }
    return addStep(scene, fade, wait, levels);
}

// The engine over the fakes, on a fresh shared module.
class Rig
{
public:
    explicit Rig(int faders = 12)
        : host(faders)
    {
        showdeck::resetShowModule();
        engine = std::make_unique<Playback>(host, PlayTimer, WaitTimer, TimeTimer, Playing);
        host.engine = engine.get();
    }
    ~Rig()
    {
        host.engine = nullptr;
        engine.reset();
        showdeck::resetShowModule();
    }

    // Fires whichever of PlayTimer and WaitTimer is due (the wait first),
    // advancing the fake clock by its interval and `late` more, as a timer
    // does whose event comes late: it counts its next interval from the
    // event. False when neither runs.
    bool step(int64_t late = 0)
    {
        rt::Timer *t = WaitTimer.isEnabled() ? &WaitTimer : (PlayTimer.isEnabled() ? &PlayTimer : nullptr);
        if (!t)
            return false;
        host.now += t->interval() + late;
        elapsed += t->interval() + late;
        t->fire();
        return true;
    }
    // Steps until playback stops or limit timer ticks have passed; the number of ticks.
    int run(int limit = 100000)
    {
        int n = 0;
        while (n < limit && step())
            ++n;
        return n;
    }

    FakeHost host;
    rt::Timer PlayTimer;
    rt::Timer WaitTimer;
    rt::Timer TimeTimer;
    bool Playing = false;
    int64_t elapsed = 0;
    std::unique_ptr<Playback> engine;
};

} // namespace playbacktest
