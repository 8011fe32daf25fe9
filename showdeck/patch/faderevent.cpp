/*
 * Supplies the conversions from fader position to level, text, effect code and speed that
 * outcome() and applyPreset() build on; these change no shared state. applyToPreview() is the
 * separate last step that writes a finished outcome into the preview states.
 */
#include "patch/faderevent.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <array>

namespace faderevent {

int levelOf(int faderValue)
{
    return 255 - std::clamp(faderValue, 0, 255);
}

const QString &levelText(int level)
{
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = QString::number(i);
        return t;
    }();
    return texts[size_t(std::clamp(level, 0, 255))];
}

int effectValue(const QString &effect)
{
    // Presets keep their effect as plain digits; a fade reads it on every
    // tick of every channel, so those are read here at once.
    if (effect.size() > 0 && effect.size() <= 9) {
        // Nine digits reach 999999999 at most, which fits an int.
        int n = 0;
        bool digits = true;
        for (const QChar c : effect) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return n;
    }
    const auto v = rt::parseNumber(effect.toLatin1().toStdString());
    if (!v)
        return 0;
    return rt::roundTo<int>(*v).value_or(0);
}

int speedOf(int level, int start, int end)
{
    const int width = end - start;
    // For a range of 10 to 19, 200 / 9 rounds to k = 22, so level 12 gives 200 - 2 * 22 = 156.
    const int k = width == 0 ? 0 : int(rt::roundHalfEven(200.0 / width));
    return int(rt::roundHalfEven(200.0 - double(level - start) * k));
}

bool isSpeedEffect(int e)
{
    switch (e) {
    case 49:
    case 50:
    case 52:
    case 54:
    case 55:
    case 1000:
    case 2000:
    case 3000:
        return true;
    default:
        return false;
    }
}

void applyToPreview(const FaderEventOutcome &o, PreviewStates &states)
{
    if (!o.presetHit)
        return;
    states.EffectFixture = o.owner;
    FixturePreviewState *s = states.at(o.owner);
    // Stored before the check of s, so the scroll channel is set even when the owner has no
    // preview state.
    if (o.colorScrollTotal || o.goboScrollTotal)
        states.EffectChannel = int16_t(o.channel);
    if (!s)
        return;
    if (o.colorScrollTotal)
        s->ColorScrollTotal = *o.colorScrollTotal;
    if (o.goboScrollTotal)
        s->GoboScrollTotal = *o.goboScrollTotal;
    if (o.dimmerLevel)
        s->DimmerLevel = *o.dimmerLevel;
}

} // namespace faderevent
