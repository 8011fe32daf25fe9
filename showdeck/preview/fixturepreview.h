#pragma once

// The animated preview of every patched fixture: the effect interpreter
// that the fader event calls (PreviewEffect) and the ticks of the four
// per-fixture timers (colour scroll, gobo scroll, gobo rotation, strobe).
// It keeps each fixture's pictures and reads and writes the per-fixture
// preview state; the window behind PreviewHost holds the timers and the
// shown pictures. Nothing here sends DMX or touches the show.

#include "patch/previewstate.h"
#include "preview/previewframe.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class ImageList;
}
namespace rt {
class Timer;
}

enum class PreviewTimer { Color, GoboRot, Gobo, Strobo };

// Positions of a fixture's controls, in twips.
struct PanTiltGeometry
{
    double labelLeft = 0; // the fixture's name label
    double labelWidth = 0;
    double pictureLeft = 0; // the shown picture
    double pictureTop = 0;
    double pictureWidth = 0;
    double pictureHeight = 0;
    double stageHeight = 0; // the stage picture holding the previews
};

class PreviewHost
{
public:
    virtual ~PreviewHost() = default;
    virtual PreviewStates &previewStates() = 0;
    // The fixture's timer of that kind, or nullptr when it has none.
    virtual rt::Timer *previewTimer(PreviewTimer kind, int f) = 0;
    // The picture of fixture f waits to be drawn: the window calls
    // FixturePreview::present(f) when it next paints f (not while the event
    // that changed it runs).
    virtual void previewStale(int f) = 0;
    // The shown picture of fixture f, drawn by present().
    virtual void showPreview(int f, const QImage &picture) = 0;
    virtual std::optional<PanTiltGeometry> panTiltGeometry(int f) = 0;
    // Moves the shown picture of fixture f (twips).
    virtual void movePreview(int f, double left, double top) = 0;
};

// One frame's step of the gobo angle by the rotation mode: 1 right (360
// and up becomes 0), 2 left (0 and below becomes 360), 3 shake (turning at
// 60 and -60); any other mode keeps the angle.
void stepGoboAngle(FixturePreviewState &s);

class FixturePreview
{
public:
    FixturePreview(PreviewHost &host, const platform::ImageList &images);
    ~FixturePreview();

    // Applies one preset effect to fixture EffectFixture.
    void PreviewEffect(int16_t effect, int16_t level);

    void ColorTimer_Timer(int i);
    void GoboRotTimer_Timer(int i);
    void GoboTimer_Timer(int i);
    void StroboTimer_Timer(int i);

    // Fixture f has just been (re)patched: its pictures start empty.
    void fixturePrepared(int f);

    // The pictures of fixture f, drawn up to date, or nullptr when it has
    // drawn nothing yet.
    const FixtureDrawing *drawing(int f);
    // Fixture f has steps waiting to be drawn.
    bool stale(int f) const;
    // What waits for fixture f's next drawing, or nullptr.
    const PendingFrame *waiting(int f) const;
    // Draws what waits for fixture f and hands the picture to the window;
    // nothing when nothing waits.
    void present(int f);
    // How many pictures present() has drawn.
    int64_t drawCount() const { return m_draws; }

    // Timer intervals are whole milliseconds 0..65535; others are refused.
    static constexpr int MaxInterval = 65535;

private:
    struct Tick
    {
        FixturePreviewState *state;
        FixtureDrawing *drawing;
        int32_t alpha;
    };
    // The fixture's state, pictures and frame level at the start of a tick;
    // nothing for a fixture that does not exist.
    std::optional<Tick> startTick(int i);
    FixtureDrawing *drawingFor(int f);
    void show(int f, FixtureDrawing &d);
    rt::Timer *timer(PreviewTimer kind, int f);
    bool timerEnabled(PreviewTimer kind, int f);
    void switchOff(PreviewTimer kind, int f);
    void switchOn(PreviewTimer kind, int f, int interval);

    void colourCode(int f, FixturePreviewState &s, int colour);
    void goboCode(int f, FixturePreviewState &s, int gobo);
    void pan(int f, int level);
    void tilt(int f, int level);
    // The colour (gobo) scroll tick.
    void scrollTick(int i, bool gobos);

    PreviewHost &m_host;
    const platform::ImageList &m_images;
    std::vector<std::unique_ptr<FixtureDrawing>> m_drawings;
    int64_t m_draws = 0;
};
