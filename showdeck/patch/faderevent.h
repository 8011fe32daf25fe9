#pragma once

// What one channel fader event does, worked out without a window: the DMX
// level and its readout text, the preset the level falls into, and what to
// show on the channel icon and hand to the fixture preview. The main
// window's fader event applies the outcome to its controls and the driver.

#include "patch/previewstate.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct FaderEventOutcome
{
    int channel = 0; // DMX channel 1..512 (fader index + 1)
    int level = 0;   // DMX level sent, 0..255
    QString counterText;

    bool presetHit = false;
    int effect = 0;                          // the preset's effect code as a number
    int16_t owner = 0;                       // fixture of the preset
    int iconPicture = 0;                     // preset picture shown on the icon, 0 = icon unchanged
    int previewArg = 0;                      // second argument of the preview call
    int speed = 200;                         // speed of the speed effects
    std::optional<int16_t> colorScrollTotal; // colour rotation wheel
    std::optional<int16_t> goboScrollTotal;  // gobo rotation wheel
    std::optional<int32_t> dimmerLevel;      // dimmer preset
};

namespace faderevent {

// The DMX level of a fader position: 255 at the top, 0 at the bottom;
// positions outside 0..255 are taken as the nearest end.
int levelOf(int faderValue);

// The decimal text of a level 0..255, made once (a fade shows thousands a second).
const QString &levelText(int level);

// The numeric value of an effect text; text that is not a number counts 0.
int effectValue(const QString &effect);
// An effect already read as a number.
inline int effectValue(int effect)
{
    return effect;
}

// The speed handed to the preview for level inside start..end: 200 at the
// first level, falling by k = 200 / (end - start) (halves to even, 0 for a
// one-level range) per level, not clamped.
int speedOf(int level, int start, int end);

bool isSpeedEffect(int effect);

// The outcome for a preset hit (the preset is the first whose range holds
// the level). A preset is anything with StartLevel, EndLevel, Effect, Owner,
// TotalColors and TotalGobos.
template <typename P> void applyPreset(FaderEventOutcome &o, const P &p, int newValue, int currentValue);

// The whole event for fader `index` at newValue. currentValue is the fader's
// value as read back (the same inside a Scroll event); presets is the
// channel's preset list (a range of presets or of pointers to them).
template <typename List> FaderEventOutcome outcome(int index, int newValue, int currentValue, const List *presets);

// Stores what the outcome sets in the preview state (fixture, totals, the
// scroll channel, the dimmer level).
void applyToPreview(const FaderEventOutcome &o, PreviewStates &states);

} // namespace faderevent

// ---------------------------------------------------------------------------

namespace faderevent {

namespace detail {
template <typename T> const T &deref(const T &p)
{
    return p;
}
template <typename T> const T &deref(const std::shared_ptr<T> &p)
{
    return *p;
}
template <typename T> const T &deref(const T *p)
{
    return *p;
}
template <typename T> bool present(const T &)
{
    return true;
}
template <typename T> bool present(const std::shared_ptr<T> &p)
{
    return bool(p);
}
template <typename T> bool present(const T *p)
{
    return p != nullptr;
}
} // namespace detail

template <typename P> void applyPreset(FaderEventOutcome &o, const P &p, int newValue, int currentValue)
{
    o.presetHit = true;
    o.effect = effectValue(p.Effect);
    o.owner = p.Owner;
    const int e = o.effect;
    if (isSpeedEffect(e)) {
        o.speed = speedOf(o.level, p.StartLevel, p.EndLevel);
        if (e == 49)
            o.colorScrollTotal = p.TotalColors;
        if (e == 50)
            o.goboScrollTotal = p.TotalGobos;
        if (e >= 1000) {
            // Pan, tilt and speed move the preview by the raw position; the
            // icon keeps its function picture.
            o.previewArg = currentValue;
            return;
        }
        o.iconPicture = e;
        o.previewArg = o.speed;
        return;
    }
    if (e == 56)
        o.dimmerLevel = o.level;
    o.iconPicture = e;
    o.previewArg = newValue;
}

template <typename List> FaderEventOutcome outcome(int index, int newValue, int currentValue, const List *presets)
{
    FaderEventOutcome o;
    o.channel = index + 1;
    o.level = levelOf(newValue);
    o.counterText = levelText(o.level);
    if (!presets)
        return o;
    const int lookup = levelOf(currentValue);
    for (const auto &item : *presets) {
        if (!detail::present(item))
            continue;
        const auto &p = detail::deref(item);
        if (p.StartLevel <= lookup && lookup <= p.EndLevel) {
            applyPreset(o, p, newValue, currentValue);
            break;
        }
    }
    return o;
}

} // namespace faderevent
