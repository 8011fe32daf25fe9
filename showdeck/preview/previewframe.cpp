#include "preview/previewframe.h"

#include "controls/imagelist.h"

#include <algorithm>

FixtureDrawing::FixtureDrawing()
    : shown(previewframe::PictureSize, previewframe::PictureSize, QImage::Format_RGB32)
{
    shown.fill(Qt::black);
}

namespace previewframe {

namespace {

bool setPicture(FixtureDrawing &d, const QImage &picture)
{
    if (picture.isNull())
        return false;
    // Setting the picture replaces the whole surface: earlier drawings go.
    d.composite = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    d.surface = d.composite;
    return true;
}

} // namespace

bool composeOverlay(FixtureDrawing &d, const platform::ImageList &list, int colour, int gobo)
{
    return setPicture(d, list.overlay(colour, gobo));
}

bool composePlain(FixtureDrawing &d, const platform::ImageList &list, int colour)
{
    return setPicture(d, list.picture(colour));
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
    d.shown.fill(Qt::black);
}

void blend(FixtureDrawing &d, int32_t alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || d.surface.isNull())
        return;
    // Constant opacity over what is shown: dst = src * a / 255 + dst * (255 - a) / 255,
    // the work picture stretched onto the whole shown picture.
    QImage src = d.surface.size() == d.shown.size()
                     ? d.surface.convertToFormat(QImage::Format_RGB32)
                     : d.surface.scaled(d.shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
    const uint32_t a = uint32_t(alpha);
    // Two channels per multiply (red and blue, then green), each x / 255
    // rounded without a division: exact for every x this can make.
    const auto mix = [a](uint32_t s, uint32_t t) {
        const uint32_t x = s * a + t * (255 - a) + 0x007F007Fu;
        return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    };
    const int width = d.shown.width();
    const int height = d.shown.height();
    for (int y = 0; y < height; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(d.shown.scanLine(y));
        const auto *from = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t rb = mix(from[x] & 0x00FF00FFu, dst[x] & 0x00FF00FFu);
            const uint32_t g = mix((from[x] >> 8) & 0xFFu, (dst[x] >> 8) & 0xFFu);
            dst[x] = 0xFF000000u | rb | (g << 8);
        }
    }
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
    if (p.cleared)
        clear(d);
    for (int32_t alpha : p.blends)
        blend(d, alpha);
}

} // namespace previewframe

