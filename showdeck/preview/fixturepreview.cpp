#include "preview/fixturepreview.h"

#include "model/showmodule.h"
#include "patch/faderevent.h"

#include "runtime/timer.h"

#include <algorithm>
#include <cmath>

namespace {

// The pictures of "White" and "Gobo Open".
constexpr int WhiteColour = 14;
constexpr int OpenGobo = 24;

// The speed effects time their timer by the fader's speed; near the end of
// a preset range the speed comes out at 0 or below, which means fastest.
int speedInterval(int speed)
{
    return speed <= 0 ? 1 : speed;
}

} // namespace

// One degree of the gobo rotation: right wraps 360 to 0, left 0 to 360,
// the shake turns at +-60.
void stepGoboAngle(FixturePreviewState &s)
{
    int16_t &angle = s.GoboAngle;
    switch (s.GoboRotationMode) {
    case 1:
        angle = int16_t(angle + 1 >= 360 ? 0 : angle + 1);
        break;
    case 2:
        angle = int16_t(angle - 1 <= 0 ? 360 : angle - 1);
        break;
    case 3:
        if (s.ShakeDirection == 1) {
            angle = int16_t(std::min(angle + 1, int(INT16_MAX)));
            if (angle >= 60)
                s.ShakeDirection = 0;
        } else {
            angle = int16_t(std::max(angle - 1, int(INT16_MIN)));
            if (angle <= -60)
                s.ShakeDirection = 1;
        }
        break;
    default:
        break;
    }
}

FixturePreview::FixturePreview(PreviewHost &host, const platform::ImageList &images)
    : m_host(host)
    , m_images(images)
{}

FixturePreview::~FixturePreview() = default;

FixtureDrawing *FixturePreview::drawingFor(int f)
{
    if (f < 0)
        return nullptr;
    if (size_t(f) >= m_drawings.size())
        m_drawings.resize(size_t(f) + 1);
    auto &d = m_drawings[size_t(f)];
    if (!d)
        d = std::make_unique<FixtureDrawing>();
    return d.get();
}

const FixtureDrawing *FixturePreview::drawing(int f)
{
    FixtureDrawing *d = f >= 0 && size_t(f) < m_drawings.size() ? m_drawings[size_t(f)].get() : nullptr;
    if (d)
        previewframe::draw(*d, m_images);
    return d;
}

const PendingFrame *FixturePreview::waiting(int f) const
{
    const FixtureDrawing *d = f >= 0 && size_t(f) < m_drawings.size() ? m_drawings[size_t(f)].get() : nullptr;
    return d ? &d->pending : nullptr;
}

bool FixturePreview::stale(int f) const
{
    const PendingFrame *p = waiting(f);
    return p && p->stale;
}

void FixturePreview::present(int f)
{
    FixtureDrawing *d = stale(f) ? m_drawings[size_t(f)].get() : nullptr;
    if (!d)
        return;
    previewframe::draw(*d, m_images);
    ++m_draws;
    m_host.showPreview(f, d->shown);
}

void FixturePreview::fixturePrepared(int f)
{
    if (f < 0)
        return;
    if (size_t(f) < m_drawings.size())
        m_drawings[size_t(f)].reset();
    FixtureDrawing *d = drawingFor(f);
    if (!d)
        return;
    // A fixture without colours or gobos of its own has a white beam through
    // an open gobo: its dimmer and shutter show it at their level.
    const FixturePreviewState *s = m_host.previewStates().at(f);
    if (s && s->ColorChannel == 0 && !s->HasGobo &&
        previewframe::recordCompose(*d, m_images, WhiteColour, OpenGobo, false) && s->LightOn)
        previewframe::recordBlend(*d, m_images, s->DimmerLevel);
    show(f, *d);
}

void FixturePreview::show(int f, FixtureDrawing &d)
{
    // Drawn when the window paints it (present), once however many events came.
    d.pending.stale = true;
    m_host.previewStale(f);
}

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------

rt::Timer *FixturePreview::timer(PreviewTimer kind, int f)
{
    return f < 0 ? nullptr : m_host.previewTimer(kind, f);
}

bool FixturePreview::timerEnabled(PreviewTimer kind, int f)
{
    const rt::Timer *t = timer(kind, f);
    return t && t->isEnabled();
}

void FixturePreview::switchOff(PreviewTimer kind, int f)
{
    if (rt::Timer *t = timer(kind, f))
        t->setEnabled(false);
}

void FixturePreview::switchOn(PreviewTimer kind, int f, int interval)
{
    rt::Timer *t = timer(kind, f);
    if (!t)
        return;
    // The tick is bound when the timer is started: the window may have made
    // the timer afresh since (New unloads them).
    t->onTimer = [this, kind, f] {
        switch (kind) {
        case PreviewTimer::Color:
            ColorTimer_Timer(f);
            break;
        case PreviewTimer::GoboRot:
            GoboRotTimer_Timer(f);
            break;
        case PreviewTimer::Gobo:
            GoboTimer_Timer(f);
            break;
        case PreviewTimer::Strobo:
            StroboTimer_Timer(f);
            break;
        }
    };
    // A refused interval keeps the previous one; the timer starts anyway.
    if (interval >= 0 && interval <= MaxInterval)
        t->setInterval(interval);
    t->setEnabled(true);
}

// ---------------------------------------------------------------------------
// The effect interpreter
// ---------------------------------------------------------------------------

void FixturePreview::PreviewEffect(int16_t effect, int16_t level)
{
    PreviewStates &states = m_host.previewStates();
    const int f = states.EffectFixture;
    FixturePreviewState *s = states.at(f);
    if (!s)
        return;
    const int e = effect;
    if (e >= 1 && e <= 23) {
        colourCode(f, *s, e);
    } else if (e >= 24 && e <= 45) {
        goboCode(f, *s, e);
    } else if (e == 46) { // shutter close
        if (FixtureDrawing *d = drawingFor(f)) {
            previewframe::recordClear(*d);
            show(f, *d);
        }
        switchOff(PreviewTimer::Strobo, f);
        s->LightOn = false;
    } else if (e == 47) { // stroboscope: level 0 arms the timer but it never flashes
        switchOn(PreviewTimer::Strobo, f, level);
        s->LightOn = true;
    } else if (e == 48) { // shutter open
        if (FixtureDrawing *d = drawingFor(f)) {
            previewframe::recordClear(*d);
            previewframe::recordBlend(*d, m_images, s->DimmerLevel);
            show(f, *d);
        }
        switchOff(PreviewTimer::Strobo, f);
        s->LightOn = true;
        s->BeamVisible = true;
    } else if (e == 49) { // colour rotation wheel
        s->ColorScrollCount = -1;
        switchOn(PreviewTimer::Color, f, speedInterval(level + 100));
    } else if (e == 53) { // no effect
        switchOff(PreviewTimer::Gobo, f);
        switchOff(PreviewTimer::Color, f);
        switchOff(PreviewTimer::GoboRot, f);
    } else if (e == 50) { // gobo rotation wheel
        s->GoboScrollCount = -1;
        switchOn(PreviewTimer::GoboRot, f, speedInterval(level + 100));
    } else if (e == 52) { // gobo shake
        s->ShakeDirection = 1;
        s->GoboAngle = 0;
        s->GoboRotationMode = 3;
        switchOn(PreviewTimer::Gobo, f, speedInterval(level));
    } else if (e == 54 || e == 55) { // gobo rotation right / left, from the current angle
        s->GoboRotationMode = e == 54 ? 1 : 2;
        switchOn(PreviewTimer::Gobo, f, speedInterval(level));
    } else if (e == 2000) {
        tilt(f, level);
    } else if (e == 1000) {
        pan(f, level);
    } else if (e == 56) { // dimmer: a closed shutter keeps the picture dark
        if (!s->LightOn && s->HasShutter)
            return;
        if (FixtureDrawing *d = drawingFor(f)) {
            // Without a picture to blend (a plain dimmer) a dimmed picture
            // is black, as the one shown already is: every tick of a fade
            // would draw and show it again for nothing.
            if (d->surface.isNull() && !d->pending.stale && d->shownBlack)
                return;
            previewframe::recordClear(*d);
            previewframe::recordBlend(*d, m_images, s->DimmerLevel);
            show(f, *d);
        }
    }
    // 51, 3000 and every other code change nothing.
}

void FixturePreview::colourCode(int f, FixturePreviewState &s, int colour)
{
    FixtureDrawing *d = drawingFor(f);
    if (!d)
        return;
    // The clear only touches the shown picture and the compose only the
    // work picture, so clearing first draws the same and lets the compose
    // drop what waited.
    previewframe::recordClear(*d);
    previewframe::recordCompose(*d, m_images, colour, s.FixtureGobo, !s.HasGobo);
    // A turning gobo keeps its angle in the new colour.
    if (timerEnabled(PreviewTimer::Gobo, f))
        previewframe::recordTurn(*d, m_images, s.GoboAngle);
    s.FixtureColor = int16_t(colour);
    switchOff(PreviewTimer::Color, f);
    // A fixture that cannot close its light is lit by every colour.
    if (!s.HasShutter)
        s.LightOn = true;
    if (s.LightOn)
        previewframe::recordBlend(*d, m_images, s.DimmerLevel);
    show(f, *d);
}

void FixturePreview::goboCode(int f, FixturePreviewState &s, int gobo)
{
    FixtureDrawing *d = drawingFor(f);
    if (!d)
        return;
    previewframe::recordClear(*d);
    // Shown unturned until the next rotation tick.
    previewframe::recordCompose(*d, m_images, s.FixtureColor, gobo, false);
    s.FixtureGobo = int16_t(gobo);
    switchOff(PreviewTimer::GoboRot, f);
    if (s.LightOn)
        previewframe::recordBlend(*d, m_images, s.DimmerLevel);
    show(f, *d);
}

void FixturePreview::pan(int f, int level)
{
    const auto g = m_host.panTiltGeometry(f);
    if (!g || g->labelWidth == 0)
        return;
    // Single precision, as the position always was: W cancels, so the
    // picture slides from the label's left edge to its right edge.
    const float L = float(g->labelLeft);
    const float W = float(g->labelWidth);
    const float W1 = float(g->pictureWidth);
    const float left = L + W / 255.0f * float(level) * (W - W1) / W;
    if (!std::isfinite(left))
        return;
    m_host.movePreview(f, double(left), g->pictureTop);
}

void FixturePreview::tilt(int f, int level)
{
    const auto g = m_host.panTiltGeometry(f);
    if (!g || g->stageHeight == 0)
        return;
    const double top = double(level) * 6.5882352 * (g->stageHeight - g->pictureHeight) / g->stageHeight;
    if (!std::isfinite(top))
        return;
    m_host.movePreview(f, g->pictureLeft, top);
}

// ---------------------------------------------------------------------------
// The animation ticks
// ---------------------------------------------------------------------------

std::optional<FixturePreview::Tick> FixturePreview::startTick(int i)
{
    FixturePreviewState *s = m_host.previewStates().at(i);
    FixtureDrawing *d = s ? drawingFor(i) : nullptr;
    if (!d)
        return std::nullopt;
    // The level of the tick's frames: the beam flag as the tick found it.
    return Tick{s, d, s->BeamVisible ? s->DimmerLevel : 0};
}

void FixturePreview::ColorTimer_Timer(int i)
{
    scrollTick(i, false);
}

void FixturePreview::GoboRotTimer_Timer(int i)
{
    scrollTick(i, true);
}

void FixturePreview::scrollTick(int i, bool gobos)
{
    const auto tick = startTick(i);
    if (!tick)
        return;
    auto [s, d, alpha] = *tick;
    previewframe::recordClear(*d);

    int16_t &count = gobos ? s->GoboScrollCount : s->ColorScrollCount;
    const auto presets = showdeck::channelSliderAt(gobos ? s->GoboChannel : s->ColorChannel);
    const auto counterOf = [gobos](const showdeck::Presets &p) { return gobos ? p.GoboCounter : p.ColorCounter; };
    const auto qualifies = [gobos](int e) { return gobos ? (e >= 24 && e < 46) : (e > 0 && e < 24); };

    // A total still 0 (the wheel preset came before the fixture's colours)
    // counts the colours patched on the fader: the scroll wraps after them.
    int total = gobos ? s->GoboScrollTotal : s->ColorScrollTotal;
    if (total <= 0 && presets) {
        for (const auto &p : *presets)
            if (p && qualifies(faderevent::effectValue(p->Effect)))
                total = std::max(total, int(counterOf(*p)));
    }
    int next = int(count) + 1;
    if (total > 0 && next >= total)
        next = 0;
    if (next <= INT16_MAX)
        count = int16_t(next);

    int found = 0;
    if (presets) {
        for (const auto &p : *presets) {
            if (!p)
                continue;
            const int e = faderevent::effectValue(p->Effect);
            if (qualifies(e) && counterOf(*p) > count) {
                found = e;
                break;
            }
        }
    }
    if (found == 0) {
        show(i, *d);
        return;
    }
    if (gobos) {
        previewframe::recordCompose(*d, m_images, s->FixtureColor, found, false);
    } else {
        // Without a gobo chosen the colour shows through the open gobo.
        if (s->FixtureGobo == 0)
            s->FixtureGobo = 24;
        previewframe::recordCompose(*d, m_images, found, s->FixtureGobo, false);
    }
    if (timerEnabled(PreviewTimer::Gobo, i))
        previewframe::recordTurn(*d, m_images, s->GoboAngle);
    if (gobos)
        s->FixtureGobo = int16_t(found);
    if (s->LightOn) {
        if (!gobos)
            s->FixtureColor = int16_t(found);
        previewframe::recordBlend(*d, m_images, alpha);
    }
    show(i, *d);
}

void FixturePreview::GoboTimer_Timer(int i)
{
    const auto tick = startTick(i);
    if (!tick)
        return;
    auto [s, d, alpha] = *tick;
    // Ten one-degree frames per tick, each drawn over the last.
    for (int frame = 0; frame < 10; ++frame) {
        previewframe::recordClear(*d);
        stepGoboAngle(*s);
        previewframe::recordTurn(*d, m_images, s->GoboAngle);
        if (!s->LightOn)
            break;
        previewframe::recordBlend(*d, m_images, alpha);
    }
    show(i, *d);
}

void FixturePreview::StroboTimer_Timer(int i)
{
    const auto tick = startTick(i);
    if (!tick)
        return;
    auto [s, d, alpha] = *tick;
    s->BeamVisible = !s->BeamVisible;
    previewframe::recordClear(*d);
    previewframe::recordBlend(*d, m_images, alpha);
    show(i, *d);
}
