// The effect interpreter and the animation ticks on a fake window: fixture
// state, timers stepped by hand, shown pictures and moves recorded.

#include "preview/fixturepreview.h"
#include "preview/previewimages.h"

#include "model/showmodule.h"

#include "controls/imagelist.h"
#include "runtime/timer.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace {

// Lets the tests run a FixturePreview without a real window: it owns the fixture states and four
// timers, and records what the preview asks to have drawn or moved. The fixture class below
// prepares fixture 0, sends effect codes through PreviewEffect and steps the timers by hand, then
// reads the results back from the states and the recorded pictures. Frames normally arrive at
// once, because a stale notice is answered with present on the spot; clearing inView breaks that
// loop and leaves them waiting. The preview pointer has to be set before the first prepare, or
// that picture is not shown.
class FakeWindow : public PreviewHost
{
public:
    FakeWindow()
    {
        for (auto &t : timers) {
            t = std::make_unique<rt::Timer>();
            t->setInterval(1);
        }
    }

    PreviewStates &previewStates() override { return states; }
    // Timers exist for fixture 0 alone; any other index, negative ones included, gets null, so the
    // preview has to cope with a fixture that has no timer.
    rt::Timer *previewTimer(PreviewTimer kind, int f) override { return f == 0 ? timers[size_t(kind)].get() : nullptr; }
    // A window that paints at once.
    void previewStale(int f) override
    {
        // The null check covers the time before SetUp connects the preview, since the window is
        // constructed first and the preview needs it as an argument.
        if (preview && inView)
            preview->present(f);
    }
    void showPreview(int f, const QImage &picture) override
    {
        shown[f] = picture;
        // Counting the calls as well as keeping the picture lets a test tell "not shown again"
        // from "shown again with the same content".
        ++shows;
    }
    std::optional<PanTiltGeometry> panTiltGeometry(int) override { return geometry; }
    void movePreview(int, double left, double top) override
    {
        moved = true;
        movedLeft = left;
        movedTop = top;
    }

    rt::Timer &timer(PreviewTimer kind) { return *timers[size_t(kind)]; }

    PreviewStates states;
    std::array<std::unique_ptr<rt::Timer>, 4> timers;
    std::map<int, QImage> shown;
    int shows = 0;
    // The sizes leave room to move both ways: the label is 2400 wide against a picture of 1500, so
    // pan has 900 to travel, and the stage is 1815 high against 1500, so tilt has 315.
    std::optional<PanTiltGeometry> geometry = PanTiltGeometry{600, 2400, 900, 135, 1500, 1500, 1815};
    bool moved = false;
    double movedLeft = 0, movedTop = 0;
    FixturePreview *preview = nullptr;
    bool inView = true; // false: the pictures wait for the window
};

using PT = PreviewTimer;

class FixturePreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The channel sliders are global to the show module, so they are reset before and after
        // each test; otherwise presets from one test would feed the scrolls of the next.
        showdeck::resetShowModule();
        window.preview = &preview;
        previewimages::fill(list);
        // Fixture 0: colours, gobos, a shutter and a dimmer.
        FixturePreviewState s;
        s.HasGobo = true;
        s.HasShutter = true;
        s.HasDimmer = true;
        s.ColorChannel = 6;
        s.GoboChannel = 8;
        s.DimmerLevel = 255;
        s.LightOn = true;
        s.BeamVisible = true;
        window.states.prepare(0, s);
        // This draws the first, black picture, so window.shown[0] exists before a test reads a
        // pixel from it, and window.shows starts at 1.
        preview.fixturePrepared(0);
        // PreviewEffect takes no fixture argument; it works on the fixture named here, which is
        // why the tests for unknown fixtures change this field.
        window.states.EffectFixture = 0;
        // Taken after the list is filled and the first picture is drawn, so a later difference
        // comes from frames that were not released during the test itself.
        imagesAtStart = gdi::liveImages();
    }
    void TearDown() override { showdeck::resetShowModule(); }

    FixturePreviewState &state() { return *window.states.at(0); }
    QRgb centre() { return window.shown[0].pixel(50, 50); }
    void effect(int code, int level = 0) { preview.PreviewEffect(int16_t(code), int16_t(level)); }

    // Presets on DMX channel n: each entry is an effect code; colour and gobo
    // codes get their running numbers from `first` on.
    void presetsOn(int n, std::initializer_list<int> codes, int first = 1)
    {
        auto list = std::make_shared<showdeck::ChannelSlider>();
        int colour = first - 1, gobo = first - 1;
        for (int e : codes) {
            // Colours (1 to 23) and gobos (24 to 45) are counted separately, and other codes get 0
            // in both. The codes {7, 1, 53, 3} thus get colour counters 1, 2, 0 and 3. The scrolls
            // look presets up by these counters, not by their position on the fader.
            const int16_t cc = e >= 1 && e <= 23 ? int16_t(++colour) : 0;
            const int16_t gc = e >= 24 && e <= 45 ? int16_t(++gobo) : 0;
            list->Add(0, 0, QString::number(e), 0, cc, gc, 0, 0);
        }
        // The vector grows but does not shrink, so presets already placed on another channel stay;
        // the slot for n itself is replaced.
        if (showdeck::ChannelSliders.size() <= size_t(n))
            showdeck::ChannelSliders.resize(size_t(n) + 1);
        showdeck::ChannelSliders[size_t(n)] = list;
    }

    FakeWindow window;
    int imagesAtStart = 0;
    platform::ImageList list;
    // Declared after window and list because it is built from both; members are destroyed in
    // reverse order, so the preview also goes before them.
    FixturePreview preview{window, list};
};

constexpr QRgb Black = 0xFF000000;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Green = 0xFF00BE00;

} // namespace

TEST_F(FixturePreviewTest, ColourCodeShowsTheColourThroughTheGobo)
{
    // Without a gobo the colour fills the whole picture, corners included. That makes the corner
    // pixel the test for whether a gobo mask was applied.
    state().HasGobo = false;
    effect(1);
    EXPECT_EQ(state().FixtureColor, 1);
    EXPECT_EQ(centre(), Blue);
    EXPECT_EQ(window.shown[0].pixel(0, 0), Blue);

    state().HasGobo = true;
    effect(24); // Gobo Open: dark corners
    EXPECT_EQ(state().FixtureGobo, 24);
    EXPECT_EQ(centre(), Blue);
    EXPECT_EQ(window.shown[0].pixel(0, 0), Black);
    effect(7);
    EXPECT_EQ(centre(), Red);
    EXPECT_EQ(window.shown[0].pixel(0, 0), Black);
    EXPECT_EQ(gdi::liveImages(), imagesAtStart); // every frame released its image
}

TEST_F(FixturePreviewTest, ColourBeforeAnyGoboKeepsThePreviousPicture)
{
    // The fixture has gobos but none is chosen yet. The colour is still stored, so the later gobo
    // code has something to compose with.
    effect(7); // gobo 0: nothing composed yet, so nothing shows
    EXPECT_EQ(state().FixtureColor, 7);
    EXPECT_EQ(centre(), Black);
    effect(24);
    effect(3);
    EXPECT_EQ(centre(), Green);
}

TEST_F(FixturePreviewTest, DimmerLevelIsTheOpacity)
{
    state().HasGobo = false;
    state().DimmerLevel = 128;
    effect(14); // white
    EXPECT_NEAR(qRed(centre()), 128, 2);
    state().DimmerLevel = 255;
    // The level argument is 0 and the picture still comes out fully white: code 56 takes the
    // opacity from DimmerLevel in the state, which must be set before the effect is sent.
    effect(56, 0);
    EXPECT_EQ(centre(), 0xFFFFFFFF);
}

TEST_F(FixturePreviewTest, ADimmerWithoutAPictureStaysBlackWithoutDrawingAgain)
{
    // Nothing composed: the dimmer's picture is black whatever its level.
    const int64_t draws = preview.drawCount();
    const int shows = window.shows;
    for (int level : {0, 128, 255, 3}) {
        state().DimmerLevel = int16_t(level);
        effect(56, level);
        EXPECT_EQ(centre(), Black);
    }
    EXPECT_EQ(preview.drawCount(), draws);
    EXPECT_EQ(window.shows, shows);
    // Once it has a picture, every level draws again.
    state().HasGobo = false;
    state().DimmerLevel = 255;
    effect(14);
    ASSERT_EQ(centre(), 0xFFFFFFFF);
    state().DimmerLevel = 128;
    effect(56, 128);
    EXPECT_NEAR(qRed(centre()), 128, 2);
}

TEST_F(FixturePreviewTest, ShutterCloseAndOpen)
{
    state().HasGobo = false;
    state().DimmerLevel = 200;
    // Switched on beforehand so the test can see that closing the shutter also ends a running
    // strobe, which would otherwise keep bringing the beam back.
    window.timer(PT::Strobo).setEnabled(true);
    effect(46);
    EXPECT_FALSE(state().LightOn);
    EXPECT_FALSE(window.timer(PT::Strobo).isEnabled());
    EXPECT_EQ(centre(), Black);
    // A colour while closed is kept but not shown; the dimmer does nothing.
    effect(7);
    EXPECT_EQ(state().FixtureColor, 7);
    EXPECT_EQ(centre(), Black);
    effect(56);
    EXPECT_EQ(centre(), Black);
    // Opening shows it at the dimmer level.
    state().BeamVisible = false;
    effect(48);
    EXPECT_TRUE(state().LightOn);
    EXPECT_TRUE(state().BeamVisible);
    EXPECT_EQ(centre(), qRgb(200, 0, 0));
}

TEST_F(FixturePreviewTest, WithoutShutterEveryColourLightsAndTheDimmerAlwaysRedraws)
{
    state().HasGobo = false;
    state().HasShutter = false;
    // With no shutter there is no code that would open the light, so a colour has to switch it on
    // by itself.
    state().LightOn = false;
    effect(7);
    EXPECT_TRUE(state().LightOn);
    EXPECT_EQ(centre(), Red);
    // The same state with a shutter would make code 56 do nothing, as in the test above; here the
    // dimmer draws although LightOn is false.
    state().LightOn = false;
    state().DimmerLevel = 255;
    effect(56);
    EXPECT_EQ(centre(), Red);
}

TEST_F(FixturePreviewTest, DispatchTable)
{
    struct Case
    {
        int code, level;
        PT timer;
        bool enabled;
        int interval; // -1: not looked at
    };
    const Case cases[] = {
        {47, 40, PT::Strobo, true, 40},
        {49, 20, PT::Color, true, 120},
        {50, 0, PT::GoboRot, true, 100},
        {52, 30, PT::Gobo, true, 30},
        {54, 15, PT::Gobo, true, 15},
        {55, 200, PT::Gobo, true, 200},
        // A speed of 0 or below near the end of a range is the fastest.
        {54, 0, PT::Gobo, true, 1},
        {52, -55, PT::Gobo, true, 1},
        {49, -55, PT::Color, true, 45},
        // The strobe at DMX 255 is armed but never fires.
        {47, 0, PT::Strobo, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.level);
        // 7 is not an expected interval in any row, and the timer is off, so a passing row proves
        // that the effect itself set both values.
        window.timer(c.timer).setInterval(7);
        window.timer(c.timer).setEnabled(false);
        effect(c.code, c.level);
        EXPECT_EQ(window.timer(c.timer).isEnabled(), c.enabled);
        EXPECT_EQ(window.timer(c.timer).interval(), c.interval);
    }
    // Relies on the strobe row with level 0 being the last one to touch this timer: enabled with
    // interval 0, it counts as not armed.
    EXPECT_FALSE(window.timer(PT::Strobo).isArmed());
    // Starting a scroll sets its count to -1, so that the first tick advances it to 0 and shows
    // the first preset rather than the second.
    EXPECT_EQ(state().ColorScrollCount, -1);
    EXPECT_EQ(state().GoboScrollCount, -1);
}

TEST_F(FixturePreviewTest, EffectsSwitchTheirOwnTimersOnly)
{
    const auto allOn = [&] {
        for (auto &t : window.timers)
            t->setEnabled(true);
    };
    const auto enabled = [&] {
        // The order is colour, gobo scroll, gobo rotation, strobe; the expected arrays below are
        // read in this order.
        return std::array{window.timer(PT::Color).isEnabled(), window.timer(PT::GoboRot).isEnabled(),
                          window.timer(PT::Gobo).isEnabled(), window.timer(PT::Strobo).isEnabled()};
    };
    allOn();
    effect(3);
    EXPECT_EQ(enabled(), (std::array{false, true, true, true}));
    allOn();
    effect(30);
    EXPECT_EQ(enabled(), (std::array{true, false, true, true}));
    allOn();
    effect(53);
    // Code 53 stops both scrolls and the rotation but leaves the strobe running, so a strobing
    // fixture goes on strobing.
    EXPECT_EQ(enabled(), (std::array{false, false, false, true}));
    allOn();
    effect(48);
    EXPECT_EQ(enabled(), (std::array{true, true, true, false}));
}

TEST_F(FixturePreviewTest, CodesWithoutEffectChangeNothing)
{
    effect(24);
    effect(7);
    // The whole state is compared, not single fields, so a stray code that touched any counter,
    // angle or flag would be caught.
    const FixturePreviewState before = state();
    const QImage shown = window.shown[0];
    const int shows = window.shows;
    for (int code : {51, 3000, 0, 57, 999, -1}) {
        effect(code, 100);
        EXPECT_EQ(state(), before) << code;
    }
    EXPECT_EQ(window.shows, shows);
    EXPECT_EQ(window.shown[0], shown);
    EXPECT_FALSE(window.moved);
    for (auto &t : window.timers)
        EXPECT_FALSE(t->isEnabled());
}

TEST_F(FixturePreviewTest, ShakeAndRotationStarts)
{
    // 77 lies outside the swing of the shake, which stays between -60 and 60. The two rotations
    // carry on from the current angle, while the shake starts over at 0, counting up.
    state().GoboAngle = 77;
    state().ShakeDirection = 0;
    effect(54, 10);
    EXPECT_EQ(state().GoboRotationMode, 1);
    EXPECT_EQ(state().GoboAngle, 77);
    effect(55, 10);
    EXPECT_EQ(state().GoboRotationMode, 2);
    EXPECT_EQ(state().GoboAngle, 77);
    effect(52, 10);
    EXPECT_EQ(state().GoboRotationMode, 3);
    EXPECT_EQ(state().GoboAngle, 0);
    EXPECT_EQ(state().ShakeDirection, 1);
}

TEST_F(FixturePreviewTest, PanRunsAlongTheNameLabel)
{
    const PanTiltGeometry &g = *window.geometry;
    effect(1000, 0);
    ASSERT_TRUE(window.moved);
    EXPECT_DOUBLE_EQ(window.movedLeft, g.labelLeft);
    EXPECT_DOUBLE_EQ(window.movedTop, g.pictureTop);
    effect(1000, 255);
    EXPECT_NEAR(window.movedLeft + g.pictureWidth, g.labelLeft + g.labelWidth, 0.01);
    effect(1000, 51);
    // Pan is linear in the level: 51 of 255 is a fifth, so the picture moves 180 of the 900 free
    // units, to 780.
    EXPECT_NEAR(window.movedLeft, 600 + 900.0 * 51 / 255, 0.01);
    // A label without width moves nothing.
    window.moved = false;
    window.geometry->labelWidth = 0;
    effect(1000, 100);
    EXPECT_FALSE(window.moved);
}

TEST_F(FixturePreviewTest, TiltByItsFactor)
{
    // Tilt changes the top and leaves the left edge where it was, while pan above does the
    // reverse.
    effect(2000, 0);
    EXPECT_DOUBLE_EQ(window.movedTop, 0);
    EXPECT_DOUBLE_EQ(window.movedLeft, 900);
    effect(2000, 255);
    // The level times the factor gives about 1680 at 255, which is then scaled by the free share
    // of the stage, 315 / 1815, to a top of about 291.6.
    EXPECT_DOUBLE_EQ(window.movedTop, 255 * 6.5882352 * (1815.0 - 1500) / 1815);
    effect(2000, 100);
    EXPECT_DOUBLE_EQ(window.movedTop, 100 * 6.5882352 * 315.0 / 1815);
    window.moved = false;
    // The stage height is the divisor, so a stage without height has to be caught before the
    // division and moves nothing.
    window.geometry->stageHeight = 0;
    effect(2000, 100);
    EXPECT_FALSE(window.moved);
}

TEST_F(FixturePreviewTest, UnknownFixtureIsIgnored)
{
    window.states.EffectFixture = 5;
    effect(1);
    effect(47, 10);
    effect(1000, 10);
    EXPECT_FALSE(window.moved);
    // Effects and ticks for indexes without a state, both too high and negative, must return
    // before they reach a state, a timer or the window.
    EXPECT_EQ(window.shows, 1); // only the prepare
    window.states.EffectFixture = -1;
    effect(56);
    preview.ColorTimer_Timer(7);
    preview.GoboTimer_Timer(-3);
    preview.StroboTimer_Timer(99);
    EXPECT_EQ(window.shows, 1);
}

// ---------------------------------------------------------------------------
// Animation
// ---------------------------------------------------------------------------

TEST(GoboAngle, OneStepPerMode)
{
    struct Case
    {
        int mode, angle, direction, angleAfter, directionAfter;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 0},  {1, 358, 0, 359, 0}, {1, 359, 0, 0, 0}, {1, 400, 0, 0, 0},   {1, -60, 0, -59, 0},
        {2, 2, 0, 1, 0},  {2, 1, 0, 360, 0},   {2, 0, 0, 360, 0}, {2, -30, 0, 360, 0}, {2, 360, 0, 359, 0},
        {3, 0, 1, 1, 1},  {3, 59, 1, 60, 0},   {3, 60, 0, 59, 0}, {3, -59, 0, -60, 1}, {3, -60, 1, -59, 1},
        {3, 10, 7, 9, 7}, {0, 123, 1, 123, 1}, {4, -5, 0, -5, 0},
    };
    for (const Case &c : cases) {
        FixturePreviewState s;
        s.GoboRotationMode = int16_t(c.mode);
        s.GoboAngle = int16_t(c.angle);
        s.ShakeDirection = int16_t(c.direction);
        stepGoboAngle(s);
        EXPECT_EQ(s.GoboAngle, c.angleAfter) << c.mode << " from " << c.angle;
        EXPECT_EQ(s.ShakeDirection, c.directionAfter) << c.mode << " from " << c.angle;
    }
}

TEST_F(FixturePreviewTest, RotationRightWrapsAt360)
{
    effect(54, 10);
    state().GoboAngle = 355;
    window.timer(PT::Gobo).fire();
    // A tick takes ten single steps, each wrapped on its own: 355 reaches 359 after four, 0 after
    // the fifth and 5 after the tenth.
    EXPECT_EQ(state().GoboAngle, 5);
    state().GoboAngle = 359;
    preview.GoboTimer_Timer(0);
    EXPECT_EQ(state().GoboAngle, 9);
}

TEST_F(FixturePreviewTest, RotationLeftWrapsTo360)
{
    effect(55, 10);
    state().GoboAngle = 1;
    preview.GoboTimer_Timer(0);
    // The first of the ten steps takes 1 to 360, the other nine lead down to 351. Starting from 0
    // gives the same result, since 0 also steps to 360.
    EXPECT_EQ(state().GoboAngle, 351);
    state().GoboAngle = 0;
    preview.GoboTimer_Timer(0);
    EXPECT_EQ(state().GoboAngle, 351);
    state().GoboAngle = 5;
    preview.GoboTimer_Timer(0);
    EXPECT_EQ(state().GoboAngle, 355);
}

TEST_F(FixturePreviewTest, ShakeTurnsAtSixty)
{
    effect(52, 10);
    int highest = 0, lowest = 0;
    std::vector<int> turns;
    int lastDirection = state().ShakeDirection;
    // Ten degrees a tick bring the first turn at tick 6, then one every 12 ticks, at 18 and 30.
    // Forty ticks therefore cover the three turns checked below, and each falls at the end of a
    // tick, where it can be seen.
    for (int tick = 0; tick < 40; ++tick) {
        window.timer(PT::Gobo).fire();
        highest = std::max<int>(highest, state().GoboAngle);
        lowest = std::min<int>(lowest, state().GoboAngle);
        if (state().ShakeDirection != lastDirection) {
            turns.push_back(state().GoboAngle);
            lastDirection = state().ShakeDirection;
        }
    }
    EXPECT_EQ(highest, 60);
    EXPECT_EQ(lowest, -60);
    ASSERT_GE(turns.size(), 3u);
    EXPECT_EQ(turns[0], 60);
    EXPECT_EQ(turns[1], -60);
    EXPECT_EQ(turns[2], 60);
}

TEST_F(FixturePreviewTest, RotationTickDrawsTheGoboTurned)
{
    state().HasGobo = false;
    effect(15); // half colour: left and right differ
    const QRgb left = window.shown[0].pixel(10, 50);
    const QRgb right = window.shown[0].pixel(90, 50);
    ASSERT_NE(left, right);
    effect(54, 10);
    state().GoboAngle = 350; // ten steps make 360, which is 0: a half turn
    preview.GoboTimer_Timer(0);
    EXPECT_EQ(state().GoboAngle, 0);
    // In a rotation mode angle 0 is drawn turned by half, so the pixels at 10 and 90 have changed
    // places; a test that expected the upright picture here would fail.
    EXPECT_EQ(window.shown[0].pixel(10, 50), right);
    EXPECT_EQ(window.shown[0].pixel(90, 50), left);
    // A colour while the gobo turns is drawn at the current angle.
    effect(18);
    const QImage turned = window.shown[0];
    EXPECT_EQ(turned.pixel(10, 50), list.picture(18).pixel(90, 50));
    EXPECT_EQ(gdi::liveImages(), imagesAtStart); // every frame released its image
}

TEST_F(FixturePreviewTest, LightOffDuringRotationEndsEachTickAfterOneFrame)
{
    effect(24);
    effect(7);
    effect(54, 10);
    // Set directly rather than with code 46, so nothing but the flag changes and the rotation
    // stays in its mode.
    state().LightOn = false;
    state().GoboAngle = 0;
    preview.GoboTimer_Timer(0);
    // One step instead of ten: the tick stops after its first frame when the light is off, so the
    // gobo still creeps on in the dark, but at a tenth of the speed.
    EXPECT_EQ(state().GoboAngle, 1);
    EXPECT_EQ(centre(), Black);
}

TEST_F(FixturePreviewTest, ColourScrollGoesThroughTheColoursAndBack)
{
    presetsOn(6, {7, 1, 53, 3}); // a preset that is no colour is skipped
    effect(24);
    state().ColorScrollTotal = 3;
    effect(49, 50);
    std::vector<int> colours;
    std::vector<QRgb> centres;
    for (int tick = 0; tick < 7; ++tick) {
        window.timer(PT::Color).fire();
        colours.push_back(state().FixtureColor);
        centres.push_back(centre());
    }
    // Count 0 looks up colour counter 1, and so on. With a total of 3 the count runs 0, 1, 2 and
    // wraps to 0 on the fourth tick, which shows colour 7 again.
    EXPECT_EQ(colours, (std::vector<int>{7, 1, 3, 7, 1, 3, 7}));
    EXPECT_EQ(centres[0], Red);
    EXPECT_EQ(centres[1], Blue);
    EXPECT_EQ(centres[2], Green);
    // A colour code stops the scroll.
    effect(1);
    EXPECT_FALSE(window.timer(PT::Color).isEnabled());
}

TEST_F(FixturePreviewTest, ColourScrollWithoutGoboUsesTheOpenGobo)
{
    presetsOn(6, {7});
    state().ColorScrollTotal = 1;
    effect(49, 0);
    window.timer(PT::Color).fire();
    // The scroll stores the open gobo in the state when none was chosen, unlike a plain colour
    // code, which leaves the old picture in place.
    EXPECT_EQ(state().FixtureGobo, 24);
    EXPECT_EQ(centre(), Red);
    EXPECT_EQ(window.shown[0].pixel(0, 0), Black);
}

TEST_F(FixturePreviewTest, ColourScrollWithTotalZeroWrapsAfterThePatchedColours)
{
    presetsOn(6, {7, 1});
    effect(24);
    state().ColorScrollTotal = 0;
    effect(49, 0);
    std::vector<int> colours;
    for (int tick = 0; tick < 5; ++tick) {
        preview.ColorTimer_Timer(0);
        colours.push_back(state().FixtureColor);
    }
    // With a total of 0 the end is found from the presets themselves: after counter 2 there is no
    // further colour, so the scroll returns to the first.
    EXPECT_EQ(colours, (std::vector<int>{7, 1, 7, 1, 7}));
    // A count beyond the total (it was larger before) wraps at once.
    state().ColorScrollTotal = 2;
    state().ColorScrollCount = 30000;
    preview.ColorTimer_Timer(0);
    EXPECT_EQ(state().ColorScrollCount, 0);
    EXPECT_EQ(state().FixtureColor, 7);
}

TEST_F(FixturePreviewTest, ColourScrollPastTheLastCounterShowsBlack)
{
    presetsOn(6, {7, 1});
    effect(24);
    state().ColorScrollTotal = 4;
    effect(49, 0);
    std::vector<QRgb> centres;
    for (int tick = 0; tick < 5; ++tick) {
        preview.ColorTimer_Timer(0);
        centres.push_back(centre());
    }
    // Here the total of 4 exceeds the two presets. Counts 2 and 3 find no colour and show black,
    // and the wrap comes after the fourth tick.
    EXPECT_EQ(centres, (std::vector<QRgb>{Red, Blue, Black, Black, Red}));
}

TEST_F(FixturePreviewTest, ColourScrollOnTheLaterOfTwoFadersStartsAtItsFirstColour)
{
    presetsOn(6, {3, 1}, 3); // counters 3 and 4: colours 1 and 2 lie on another fader
    effect(24);
    state().ColorScrollTotal = 4;
    effect(49, 0);
    std::vector<int> colours;
    for (int tick = 0; tick < 4; ++tick) {
        preview.ColorTimer_Timer(0);
        colours.push_back(state().FixtureColor);
    }
    // Counts 0 and 1 ask for counters 1 and 2, which lie below this fader's first, so its first
    // colour is used; count 2 matches counter 3, and count 3 gives counter 4, colour 1.
    EXPECT_EQ(colours, (std::vector<int>{3, 3, 3, 1}));
}

TEST_F(FixturePreviewTest, ScrollTicksFollowTheBeamFlag)
{
    presetsOn(6, {7});
    effect(24);
    state().ColorScrollTotal = 1;
    // The two flags do different work: BeamVisible decides whether the tick shows a picture,
    // LightOn whether it stores the colour it has reached.
    state().BeamVisible = false;
    preview.ColorTimer_Timer(0);
    EXPECT_EQ(centre(), Black);
    EXPECT_EQ(state().FixtureColor, 7); // the light is on: the colour is taken
    state().LightOn = false;
    state().BeamVisible = true;
    state().FixtureColor = 0;
    preview.ColorTimer_Timer(0);
    EXPECT_EQ(centre(), Black);
    EXPECT_EQ(state().FixtureColor, 0); // light off: the colour is not taken
}

TEST_F(FixturePreviewTest, FixtureWithoutColourFaderOnlyClears)
{
    // Channel 0 means there is no fader to look presets up on, so a tick has nothing to show and
    // leaves the picture black.
    state().ColorChannel = 0;
    state().GoboChannel = 0;
    effect(24);
    effect(7);
    ASSERT_EQ(centre(), Red);
    preview.ColorTimer_Timer(0);
    EXPECT_EQ(centre(), Black);
    effect(7);
    preview.GoboRotTimer_Timer(0);
    EXPECT_EQ(centre(), Black);
}

TEST_F(FixturePreviewTest, GoboScrollStoresTheGoboEvenWithTheLightOff)
{
    presetsOn(8, {24, 25, 26});
    state().FixtureColor = 7;
    state().GoboScrollTotal = 3;
    effect(50, 0);
    std::vector<int> gobos;
    for (int tick = 0; tick < 4; ++tick) {
        window.timer(PT::GoboRot).fire();
        gobos.push_back(state().FixtureGobo);
    }
    EXPECT_EQ(gobos, (std::vector<int>{24, 25, 26, 24}));
    EXPECT_EQ(centre(), Red); // the open gobo
    state().LightOn = false;
    preview.GoboRotTimer_Timer(0);
    // This differs from the colour scroll, which keeps its old colour while the light is off: the
    // gobo moves on in the dark, so opening the light shows the gobo reached by then.
    EXPECT_EQ(state().FixtureGobo, 25);
    EXPECT_EQ(centre(), Black);
    // A gobo code stops the scroll.
    effect(26);
    EXPECT_FALSE(window.timer(PT::GoboRot).isEnabled());
}

TEST_F(FixturePreviewTest, GoboScrollBeforeAnyColourKeepsThePreviousPicture)
{
    presetsOn(8, {24, 25});
    state().FixtureColor = 0;
    state().GoboScrollTotal = 2;
    effect(50, 0);
    preview.GoboRotTimer_Timer(0);
    EXPECT_EQ(state().FixtureGobo, 24);
    EXPECT_EQ(centre(), Black);
}

TEST_F(FixturePreviewTest, StrobeAlternates)
{
    state().HasGobo = false;
    effect(7);
    ASSERT_EQ(centre(), Red);
    effect(47, 30);
    std::vector<QRgb> centres;
    for (int tick = 0; tick < 4; ++tick) {
        window.timer(PT::Strobo).fire();
        centres.push_back(centre());
    }
    // Each tick draws by the BeamVisible flag it finds and then inverts it. The flag is set at the
    // start, so the first tick shows the colour.
    EXPECT_EQ(centres, (std::vector<QRgb>{Red, Black, Red, Black}));
    // Starting with the beam flag clear, the first tick is dark.
    state().BeamVisible = false;
    preview.StroboTimer_Timer(0);
    EXPECT_EQ(centre(), Black);
    preview.StroboTimer_Timer(0);
    EXPECT_EQ(centre(), Red);
}

TEST_F(FixturePreviewTest, ARepatchedFixtureStartsWithEmptyPictures)
{
    state().HasGobo = false;
    effect(7);
    ASSERT_EQ(centre(), Red);
    FixturePreviewState colours;
    // The colour channel matters: a fixture with neither colours nor gobos would get a white beam,
    // as the next test shows, and not an empty picture.
    colours.ColorChannel = 6;
    window.states.prepare(0, colours);
    preview.fixturePrepared(0);
    EXPECT_EQ(centre(), Black);
    state().DimmerLevel = 255;
    state().LightOn = true;
    // With level and light both on, a red picture kept from the old patch would show up here;
    // black proves that it was dropped.
    effect(56);
    EXPECT_EQ(centre(), Black);
}

// Without colours or gobos of its own a fixture's beam is white through an
// open gobo, shown at its dimmer's level once its light is on.
TEST_F(FixturePreviewTest, AFixtureWithoutColoursOrGobosShowsWhiteAtItsLevel)
{
    const QRgb White = 0xFFFFFFFF, Grey = 0xFF808080;
    const struct
    {
        const char *name;
        bool hasDimmer, hasShutter;
        QRgb patched, atHalf;
    } cases[] = {
        {"a plain dimmer", true, false, Black, Grey},
        {"no dimmer, no shutter", false, false, White, Grey},
        {"a shutter still closed", true, true, Black, Black},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FixturePreviewState s;
        s.HasDimmer = c.hasDimmer;
        s.HasShutter = c.hasShutter;
        // A fixture without a dimmer starts at full level, since it has nothing to raise it with;
        // that is why its patched picture is white and not black.
        s.DimmerLevel = c.hasDimmer ? 0 : 255;
        s.LightOn = s.BeamVisible = !c.hasShutter;
        window.states.prepare(0, s);
        preview.fixturePrepared(0);
        EXPECT_EQ(centre(), c.patched);
        state().DimmerLevel = 128;
        effect(56);
        EXPECT_EQ(centre(), c.atHalf);
        EXPECT_EQ(window.shown[0].pixel(1, 1), Black); // outside the open gobo
    }
}

TEST_F(FixturePreviewTest, ARotationOutOfViewWaitsBoundedAndShowsTheSamePicture)
{
    // The same fixture in view, drawn at every tick, beside ours out of view.
    state().HasGobo = false; // the colour alone, so the picture turns
    // Declared before its preview so that it outlives it. It must also know the preview before
    // fixturePrepared, or its first picture would not be shown.
    FakeWindow shownWindow;
    FixturePreview reference{shownWindow, list};
    shownWindow.preview = &reference;
    // Copies the state after HasGobo was cleared, so both previews start from the same values and
    // may be compared pixel by pixel.
    shownWindow.states.prepare(0, state());
    reference.fixturePrepared(0);
    shownWindow.states.EffectFixture = 0;

    window.inView = false;
    for (auto [p, w] : {std::pair{&preview, &window}, std::pair{&reference, &shownWindow}}) {
        p->PreviewEffect(15, 0); // half colour: every angle shows
        p->PreviewEffect(54, 10); // turning right
        // 10000 ticks of ten steps are 100000 steps, or 277 full turns and 280 degrees, far more
        // than could be kept one by one.
        for (int tick = 0; tick < 10000; ++tick)
            p->GoboTimer_Timer(0);
    }
    EXPECT_EQ(window.shows, 1) << "only the prepare was drawn";
    // What waits: one turn per angle at most, and one blend.
    ASSERT_TRUE(preview.stale(0));
    const PendingFrame *waiting = preview.waiting(0);
    ASSERT_TRUE(waiting);
    // Mode 1 visits 360 different angles, so a list with one entry per angle stops growing after
    // the first full turn, however long the window stays out of view.
    EXPECT_LE(waiting->turns.size(), 360u);
    EXPECT_GE(waiting->turns.size(), 300u) << "the turns were recorded";
    EXPECT_LE(waiting->blends.size(), 1u);
    window.inView = true;
    preview.present(0);
    // Everything that waited is delivered as a single picture; the frames in between are not shown
    // one after another.
    EXPECT_EQ(window.shows, 2);
    EXPECT_EQ(window.shown[0], shownWindow.shown[0]);
    EXPECT_EQ(gdi::liveImages(), imagesAtStart);
}
