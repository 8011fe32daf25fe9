#include "preview/previewframe.h"

#include "controls/imagelist.h"

#include <algorithm>
#include <array>
#include <unordered_map>

FixtureDrawing::FixtureDrawing()
    : shown(previewframe::PictureSize, previewframe::PictureSize, QImage::Format_RGB32)
{
    shown.fill(Qt::black);
}

namespace previewframe {

namespace {

// The surface as blended: opaque, the size of the shown picture.
QImage opaqueSource(const QImage &surface)
{
    return surface.size() == QSize(PictureSize, PictureSize)
               ? surface.convertToFormat(QImage::Format_RGB32)
               : surface.scaled(PictureSize, PictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
}

// The work pictures made lately, shared by every fixture: a show uses a
// handful of colour and gobo pairs, and a fade through colour presets
// composes the same ones again and again. Kept under the list's revision,
// so a changed list is never read through an old picture.
struct Composite
{
    QImage picture; // as the work picture holds it
    QImage opaque;  // as a blend reads it
};

struct CompositeKey
{
    uint64_t list;
    int colour, gobo;
    bool plain;
    bool operator==(const CompositeKey &) const = default;
};

struct CompositeHash
{
    size_t operator()(const CompositeKey &k) const
    {
        return std::hash<uint64_t>()(k.list) ^ (size_t(k.colour) << 1) ^ (size_t(k.gobo) << 9) ^ size_t(k.plain);
    }
};

constexpr size_t MaxComposites = 64; // about 2.5 MB of pictures at most

const Composite *composite(const platform::ImageList &list, int colour, int gobo, bool plain)
{
    static std::unordered_map<CompositeKey, Composite, CompositeHash> made;
    const CompositeKey key{list.revision(), colour, plain ? 0 : gobo, plain};
    if (const auto it = made.find(key); it != made.end())
        return &it->second;
    const QImage picture = plain ? list.picture(colour) : list.overlay(colour, gobo);
    if (picture.isNull())
        return nullptr;
    if (made.size() >= MaxComposites)
        made.clear();
    Composite c;
    c.picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    c.opaque = opaqueSource(c.picture);
    return &made.emplace(key, std::move(c)).first->second;
}

bool setPicture(FixtureDrawing &d, const Composite *c)
{
    if (!c)
        return false;
    // Setting the picture replaces the whole surface: earlier drawings go.
    d.composite = c->picture;
    d.surface = d.composite;
    d.blendSource = c->opaque;
    d.blendSourceKey = d.surface.cacheKey();
    return true;
}

} // namespace

bool composeOverlay(FixtureDrawing &d, const platform::ImageList &list, int colour, int gobo)
{
    return setPicture(d, composite(list, colour, gobo, false));
}

bool composePlain(FixtureDrawing &d, const platform::ImageList &list, int colour)
{
    return setPicture(d, composite(list, colour, 0, true));
}

void render(FixtureDrawing &d, bool turned, int16_t angle)
{
    d.FixtureGraphics.CreateFromHDC(&d.surface);
    d.FixtureBitmap.CreateFromHBitmap(d.composite);
    if (!turned)
        return;
    cGraphics &g = d.FixtureGraphics;
    g.RotateTransform(float(angle), gdi::MatrixOrderPrepend);
    g.TranslateTransform(50.0f, 50.0f, gdi::MatrixOrderAppend);
    g.DrawImageRectI(d.FixtureBitmap.Handle(), 50, 50, -100, -100);
    g.ResetTransform();
}

void clear(FixtureDrawing &d)
{
    // A dimmer without a picture of its own is cleared on every frame of a
    // fade and stays black: its picture is then left as it is, so that the
    // window sees the same picture again.
    if (d.shownBlack)
        return;
    if (!d.shown.isNull() && !d.shown.isDetached()) {
        // Still shared with a picture handed to the window: a picture of
        // its own, rather than a copy that the fill overwrites at once.
        QImage own(d.shown.size(), d.shown.format());
        own.setDevicePixelRatio(d.shown.devicePixelRatio());
        own.setDotsPerMeterX(d.shown.dotsPerMeterX());
        own.setDotsPerMeterY(d.shown.dotsPerMeterY());
        d.shown = std::move(own);
    }
    d.shown.fill(Qt::black);
    d.shownBlack = true;
}

namespace {

// The surface as the next blend reads it. Every drawing on the surface
// changes its cache key.
const QImage &blendSourceOf(FixtureDrawing &d)
{
    if (d.blendSourceKey != d.surface.cacheKey() || d.blendSource.isNull()) {
        d.blendSource = opaqueSource(d.surface);
        d.blendSourceKey = d.surface.cacheKey();
    }
    return d.blendSource;
}

// Each channel x / 255 rounded without a division, in 16 bits (exact for
// every x the blends make, and the loops run many channels at once).
inline uchar div255(uint16_t x)
{
    return uchar((x + 1 + (x >> 8)) >> 8);
}

// The surface over a black picture, as clear and blend make it, for the
// few last (surface, alpha) pairs: fixtures that show the same picture at
// the same level (a row of dimmers in one fade) share one result, and a
// frame draws it once for all of them. Each entry holds its surface, so
// its key cannot come back for other pixels while it is kept.
struct OverBlack
{
    QImage source;
    int32_t alpha = 0;
    QImage result;
};

constexpr size_t KeptOverBlack = 16;

QImage overBlack(const QImage &src, int32_t alpha, const QImage &like)
{
    static std::array<OverBlack, KeptOverBlack> kept;
    static size_t next = 0;
    for (const OverBlack &k : kept)
        if (k.alpha == alpha && !k.source.isNull() && k.source.cacheKey() == src.cacheKey() &&
            k.result.size() == like.size() && k.result.devicePixelRatio() == like.devicePixelRatio())
            return k.result;
    QImage out(like.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.setDevicePixelRatio(like.devicePixelRatio());
    out.setDotsPerMeterX(like.dotsPerMeterX());
    out.setDotsPerMeterY(like.dotsPerMeterY());
    // What blend makes over black, without reading the black: each colour
    // channel src * a / 255 (channel by channel, as blend runs); both
    // pictures are opaque, so the alpha byte mixes to 255.
    const auto a = uint16_t(alpha);
    const int width = out.width();
    const int bytes = width * 4;
    const int height = out.height();
    for (int y = 0; y < height; ++y) {
        uchar *dst = out.scanLine(y);
        const uchar *from = src.constScanLine(y);
        for (int i = 0; i < bytes; ++i)
            dst[i] = div255(uint16_t(from[i] * a + 127));
        auto *pixels = reinterpret_cast<uint32_t *>(dst);
        for (int i = 0; i < width; ++i)
            pixels[i] |= 0xff000000u;
    }
    kept[next] = OverBlack{src, alpha, out};
    next = (next + 1) % KeptOverBlack;
    return out;
}

} // namespace

void blend(FixtureDrawing &d, int32_t alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || d.surface.isNull())
        return;
    // Constant opacity over what is shown: dst = src * a / 255 + dst * (255 - a) / 255,
    // the work picture stretched onto the whole shown picture.
    const QImage &src = blendSourceOf(d);
    // Both pictures are opaque, so the alpha bytes mix to 255.
    d.shownBlack = false;
    const auto a = uint16_t(alpha);
    const auto b = uint16_t(255 - alpha);
    const int bytes = d.shown.width() * 4;
    const int height = d.shown.height();
    for (int y = 0; y < height; ++y) {
        uchar *dst = d.shown.scanLine(y);
        const uchar *from = src.constScanLine(y);
        for (int i = 0; i < bytes; ++i)
            dst[i] = div255(uint16_t(from[i] * a + dst[i] * b + 127));
    }
}

void clearAndBlend(FixtureDrawing &d, int32_t alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || d.surface.isNull()) {
        clear(d);
        return;
    }
    QImage out = overBlack(blendSourceOf(d), alpha, d.shown);
    if (out.isNull()) {
        clear(d);
        blend(d, alpha);
        return;
    }
    d.shown = std::move(out);
    d.shownBlack = false;
}

void close(FixtureDrawing &d)
{
    d.FixtureGraphics.Dispose();
    d.FixtureBitmap.Dispose();
}

// ---------------------------------------------------------------------------
// Recorded steps
// ---------------------------------------------------------------------------

namespace {

// A blend waiting for its drawing reads the work picture as it is now; a
// step that changes the work picture first draws what waits.
void settleBlends(FixtureDrawing &d, const platform::ImageList &list)
{
    if (!d.pending.blends.empty())
        draw(d, list);
}

// More blends than this without a clear between are drawn at once, so what
// waits stays small whatever the caller does.
constexpr size_t MaxBlends = 8;

} // namespace

bool recordCompose(FixtureDrawing &d, const platform::ImageList &list, int colour, int gobo, bool plain)
{
    if (list.picture(colour).isNull() || (!plain && list.picture(gobo).isNull()))
        return false;
    settleBlends(d, list);
    PendingFrame &p = d.pending;
    p.composed = true;
    p.composePlain = plain;
    p.composeColour = colour;
    p.composeGobo = gobo;
    p.turns.clear(); // the new picture replaces every earlier drawing
    p.stale = true;
    return true;
}

void recordTurn(FixtureDrawing &d, const platform::ImageList &list, int16_t angle)
{
    // Nothing to turn before a picture exists.
    if (d.surface.isNull() && !d.pending.composed)
        return;
    settleBlends(d, list);
    PendingFrame &p = d.pending;
    const auto same = std::find(p.turns.begin(), p.turns.end(), angle);
    if (same != p.turns.end())
        p.turns.erase(same);
    p.turns.push_back(angle);
    p.stale = true;
}

void recordClear(FixtureDrawing &d)
{
    PendingFrame &p = d.pending;
    p.cleared = true;
    p.blends.clear();
    p.stale = true;
}

void recordBlend(FixtureDrawing &d, const platform::ImageList &list, int32_t alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || (d.surface.isNull() && !d.pending.composed))
        return;
    if (d.pending.blends.size() >= MaxBlends)
        draw(d, list);
    PendingFrame &p = d.pending;
    p.blends.push_back(alpha);
    p.stale = true;
}

void draw(FixtureDrawing &d, const platform::ImageList &list)
{
    PendingFrame p = std::move(d.pending);
    d.pending = PendingFrame{};
    if (!p.stale)
        return;
    if (p.composed) {
        if (p.composePlain)
            composePlain(d, list, p.composeColour);
        else
            composeOverlay(d, list, p.composeColour, p.composeGobo);
    }
    for (int16_t angle : p.turns) {
        render(d, true, angle);
        close(d);
    }
    size_t blended = 0;
    if (p.cleared && !p.blends.empty()) {
        clearAndBlend(d, p.blends.front());
        blended = 1;
    } else if (p.cleared) {
        clear(d);
    }
    for (size_t i = blended; i < p.blends.size(); ++i)
        blend(d, p.blends[i]);
}

} // namespace previewframe

