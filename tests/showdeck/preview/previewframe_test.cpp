// The preview's pictures and the steps of one frame, on pixels.

#include "preview/previewframe.h"
#include "preview/previewimages.h"

#include "controls/imagelist.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new object for each test, so a test starts with a freshly filled list and a
// drawing on which nothing is composed.
class PreviewFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { previewimages::fill(list); }

    platform::ImageList list;
    FixtureDrawing d;
};

// The largest difference in any one colour channel; alpha is left out. Grey 128 against (127, 128,
// 130) gives 2.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A pixel that is black in gobo picture n, away from the edges of its openings.
QPoint blackPixelOf(int n)
{
    const QImage gobo = previewimages::picture(n);
    // The margin of 2 keeps the 5 x 5 block around (x, y) inside the 100 x 100 picture: x + dx
    // runs from 0 to 99.
    for (int y = 2; y < 98; ++y)
        for (int x = 2; x < 98; ++x) {
            bool allBlack = true;
            for (int dy = -2; dy <= 2 && allBlack; ++dy)
                for (int dx = -2; dx <= 2 && allBlack; ++dx)
                    allBlack = (gobo.pixel(x + dx, y + dy) & 0xFFFFFF) == 0;
            // Only points less than 40 from the centre count, because the black outside the gobo's
            // circle would say nothing about the black areas within it.
            if (allBlack && (x - 50) * (x - 50) + (y - 50) * (y - 50) < 40 * 40)
                return {x, y};
        }
    // No such point: callers must test for the negative x before they use the result as a pixel
    // position.
    return {-1, -1};
}

} // namespace

TEST_F(PreviewFrameTest, TheListHoldsFortyFivePicturesOfOneHundredPixels)
{
    ASSERT_EQ(list.count(), 45);
    EXPECT_EQ(list.maskColor(), QColor(255, 255, 255));
    for (int n = 1; n <= 45; ++n) {
        SCOPED_TRACE(n);
        const QImage img = list.picture(n);
        EXPECT_EQ(img.size(), QSize(100, 100));
    }
    EXPECT_TRUE(previewimages::picture(0).isNull());
    EXPECT_TRUE(previewimages::picture(46).isNull());
    // Colours fill the picture; half colours split it.
    EXPECT_EQ(list.picture(1).pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(list.picture(7).pixel(0, 99), qRgb(255, 0, 0));
    EXPECT_NE(list.picture(15).pixel(10, 50), list.picture(15).pixel(90, 50));
    // Gobos are pure black and white: a grey edge would show as a fringe.
    for (int n = 24; n <= 45; ++n) {
        const QImage gobo = list.picture(n);
        int others = 0, white = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // The alpha byte is masked off, so just the colour decides; each comparison adds 1
                // when it holds.
                const QRgb c = gobo.pixel(x, y) & 0xFFFFFF;
                white += c == 0xFFFFFF;
                others += c != 0xFFFFFF && c != 0;
            }
        EXPECT_EQ(others, 0) << n;
        EXPECT_GT(white, 0) << n;
    }
    // Gobo Open: white in the middle, black in the corners.
    EXPECT_EQ(list.picture(24).pixel(50, 50) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(list.picture(24).pixel(1, 1) & 0xFFFFFF, 0u);
}

TEST_F(PreviewFrameTest, ColourAtFullLevelShowsTheColour)
{
    ASSERT_TRUE(previewframe::composePlain(d, list, 1));
    // One whole frame in its order. Composing alone already leaves the picture on the surface, so
    // the tests that turn nothing go straight from there to clear and blend.
    previewframe::render(d, false, 0);
    previewframe::clear(d);
    previewframe::blend(d, 255);
    previewframe::close(d);
    EXPECT_EQ(d.shown.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(d.shown.pixel(0, 0), qRgb(0, 0, 255));
}

TEST_F(PreviewFrameTest, HalfLevelIsAboutHalfTheColourOverBlack)
{
    ASSERT_TRUE(previewframe::composePlain(d, list, 14)); // white
    previewframe::clear(d);
    previewframe::blend(d, 128);
    const QRgb c = d.shown.pixel(50, 50);
    // White at 128 of 255 over black comes to 128 in each channel; the 2 allows for rounding.
    EXPECT_LE(channelDistance(c, qRgb(128, 128, 128)), 2) << qRed(c);
}

TEST_F(PreviewFrameTest, LevelZeroAndClearLeaveBlack)
{
    ASSERT_TRUE(previewframe::composePlain(d, list, 7));
    previewframe::blend(d, 255);
    previewframe::clear(d);
    EXPECT_EQ(d.shown.pixel(50, 50), qRgb(0, 0, 0));
    previewframe::blend(d, 0);
    EXPECT_EQ(d.shown.pixel(50, 50), qRgb(0, 0, 0));
    // Levels out of range are taken as the nearest end.
    previewframe::blend(d, -5);
    EXPECT_EQ(d.shown.pixel(50, 50), qRgb(0, 0, 0));
    previewframe::blend(d, 1000);
    EXPECT_EQ(d.shown.pixel(50, 50), qRgb(255, 0, 0));

    // A picture handed out before the clear keeps what it showed.
    const QImage handedOut = d.shown;
    // handedOut shares its pixels with d.shown, as QImage copies do, so the clear has to give
    // d.shown other pixels and not blacken these in place. Size, format and pixel ratio must stay
    // the same.
    previewframe::clear(d);
    EXPECT_EQ(handedOut.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(d.shown.pixel(50, 50), qRgb(0, 0, 0));
    EXPECT_EQ(d.shown.size(), handedOut.size());
    EXPECT_EQ(d.shown.format(), handedOut.format());
    EXPECT_EQ(d.shown.devicePixelRatio(), handedOut.devicePixelRatio());
}

TEST_F(PreviewFrameTest, GoboOverColourKeepsItsBlackAreasBlack)
{
    const QPoint black = blackPixelOf(25);
    ASSERT_GE(black.x(), 0) << "gobo 25 has no black area inside its circle";
    ASSERT_TRUE(previewframe::composeOverlay(d, list, 7, 25));
    previewframe::clear(d);
    previewframe::blend(d, 255);
    EXPECT_EQ(d.shown.pixel(black), qRgb(0, 0, 0));
    // Somewhere inside, the colour comes through an opening.
    bool red = false;
    for (int y = 0; y < 100 && !red; ++y)
        for (int x = 0; x < 100 && !red; ++x)
            red = d.shown.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(PreviewFrameTest, MissingPictureKeepsThePreviousOne)
{
    ASSERT_TRUE(previewframe::composeOverlay(d, list, 3, 24));
    const QImage before = d.surface;
    // One missing number, gobo or colour, refuses the whole overlay, and a refused compose must
    // leave the surface as it was.
    EXPECT_FALSE(previewframe::composeOverlay(d, list, 3, 0));
    EXPECT_FALSE(previewframe::composeOverlay(d, list, 0, 24));
    EXPECT_FALSE(previewframe::composePlain(d, list, 46));
    EXPECT_EQ(d.surface, before);
}

TEST_F(PreviewFrameTest, TurnedRenderCoversTheSurfaceButNotThePicture)
{
    // Half colour 15: left and right differ, so the half turn shows.
    ASSERT_TRUE(previewframe::composePlain(d, list, 15));
    const QRgb left = d.composite.pixel(10, 50);
    const QRgb right = d.composite.pixel(90, 50);
    previewframe::render(d, true, 0);
    previewframe::close(d);
    // The half turn brings picture pixel (89, 49) to (10, 50), so each side shows the other's
    // colour.
    EXPECT_EQ(d.surface.pixel(10, 50), right);
    EXPECT_EQ(d.surface.pixel(90, 50), left);
    // The picture itself stays unturned: the next turned frame starts from it.
    EXPECT_EQ(d.composite.pixel(10, 50), left);
    previewframe::render(d, true, 0);
    previewframe::close(d);
    // Had the second render started from the turned surface, two half turns would have brought the
    // left colour back here.
    EXPECT_EQ(d.surface.pixel(10, 50), right);
}

// A turned picture doesn't cover the corners of the surface, where earlier turns stay visible. The
// result therefore depends on the whole series of angles, and a frame that draws the waiting turns
// in one go must not reduce them to the last one.
TEST_F(PreviewFrameTest, TurnsWaitingForAFrameDrawWhatEachDrawnInTurnWould)
{
    // Small steps, a pass through 360, a change of direction with repeated angles, and wide jumps
    // leave different remains in the corners.
    const std::vector<int16_t> fast{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const std::vector<int16_t> wrap{355, 356, 357, 358, 359, 0, 1, 2, 3, 4};
    const std::vector<int16_t> shake{58, 59, 60, 61, 62, 61, 60, 59, 58, 57};
    const std::vector<int16_t> apart{0, 45, 90, 135, 180, 225, 270, 315, 30, 200, 333, 17};
    const struct
    {
        int colour, gobo;
        bool plain;
    } pictures[] = {{1, 24, false}, {15, 0, true}, {7, 31, false}};
    for (const auto &pic : pictures) {
        for (const auto *turns : {&fast, &wrap, &shake, &apart}) {
            SCOPED_TRACE(testing::Message() << "colour " << pic.colour << " gobo " << pic.gobo << " from "
                                            << turns->front());
            FixtureDrawing waited, eachAtOnce;
            ASSERT_TRUE(previewframe::recordCompose(waited, list, pic.colour, pic.gobo, pic.plain));
            for (int16_t angle : *turns)
                previewframe::recordTurn(waited, list, angle);
            previewframe::draw(waited, list);

            ASSERT_TRUE(pic.plain ? previewframe::composePlain(eachAtOnce, list, pic.colour)
                                  : previewframe::composeOverlay(eachAtOnce, list, pic.colour, pic.gobo));
            for (int16_t angle : *turns) {
                previewframe::render(eachAtOnce, true, angle);
                previewframe::close(eachAtOnce);
            }
            EXPECT_EQ(waited.surface, eachAtOnce.surface);
        }
    }
}

TEST_F(PreviewFrameTest, RenderWithoutAPictureFailsQuietlyAndBlendsNothing)
{
    // Either object may report the failure, so both count into the same number and the test asks
    // only for at least one.
    int errors = 0;
    d.FixtureGraphics.Error = [&](int32_t, const QString &) { ++errors; };
    d.FixtureBitmap.Error = [&](int32_t, const QString &) { ++errors; };
    previewframe::render(d, true, 30);
    previewframe::close(d);
    EXPECT_GT(errors, 0);
    previewframe::blend(d, 255);
    EXPECT_EQ(d.shown.pixel(50, 50), qRgb(0, 0, 0));
}

TEST(PreviewFrame, BlendIsTheRoundedMixOfEveryChannelValueAndFollowsTheSurface)
{
    // Two pictures whose channels run through every value.
    QImage under(100, 100, QImage::Format_RGB32), over(100, 100, QImage::Format_RGB32);
    for (int i = 0; i < 100 * 100; ++i) {
        under.setPixel(i % 100, i / 100, qRgb(i % 256, (i * 7) % 256, (i / 256) * 6 % 256));
        over.setPixel(i % 100, i / 100, qRgb((i * 13) % 256, 255 - i % 256, (i * 3) % 256));
    }
    platform::ImageList list;
    list.add(under);
    list.add(over);
    // Mixes s over t at a of 255, rounded to the nearest whole number: with n = s * a + t * (255 -
    // a), (2 * n + 255) / 510 is n / 255 plus a half, cut off. For s = 200, t = 100, a = 128, n is
    // 38300 and 76855 / 510 gives 150.
    const auto mixed = [](int s, int t, int a) { return (2 * (s * a + t * (255 - a)) + 255) / 510; };
    for (int a : {1, 77, 128, 200, 254}) {
        SCOPED_TRACE(a);
        FixtureDrawing d;
        ASSERT_TRUE(previewframe::composePlain(d, list, 1));
        // At full level this makes under the shown picture, which the blend of over below then
        // mixes with.
        previewframe::blend(d, 255);
        ASSERT_TRUE(previewframe::composePlain(d, list, 2));
        previewframe::blend(d, a);
        int wrong = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const QRgb s = over.pixel(x, y), t = under.pixel(x, y);
                wrong += d.shown.pixel(x, y) != qRgb(mixed(qRed(s), qRed(t), a), mixed(qGreen(s), qGreen(t), a),
                                                     mixed(qBlue(s), qBlue(t), a));
            }
        EXPECT_EQ(wrong, 0);
    }

    // A turned drawing on the surface is what the next blend reads.
    FixtureDrawing d;
    ASSERT_TRUE(previewframe::composePlain(d, list, 1));
    previewframe::blend(d, 255);
    previewframe::render(d, true, 0);
    previewframe::close(d);
    previewframe::clear(d);
    previewframe::blend(d, 255);
    // under is (0, 0, 0) at (0, 0) and (15, 105, 234) at (99, 99), so a blend that still used the
    // unturned surface it read before would fail here.
    EXPECT_EQ(d.shown.pixel(0, 0), under.pixel(99, 99));
    EXPECT_EQ(d.shown.pixel(99, 0), under.pixel(0, 99));

    // A list changed since is never read through what was made of it before.
    list.clear();
    list.add(over);
    ASSERT_TRUE(previewframe::composePlain(d, list, 1));
    previewframe::clear(d);
    previewframe::blend(d, 255);
    // Number 1 meant under until the list was cleared. At (5, 7) under is (193, 71, 12) and over
    // is (205, 62, 67), so a kept copy would show.
    EXPECT_EQ(d.shown.pixel(5, 7), over.pixel(5, 7));
}

TEST_F(PreviewFrameTest, AFrameOfClearAndBlendShowsWhatTheTwoStepsShowAndSharesItsPicture)
{
    // A frame that clears and then blends makes its picture without the
    // black one between; fixtures at the same picture and level share it.
    const struct
    {
        int colour, gobo;
        bool plain;
        int16_t turn; // 0: unturned
    } pictures[] = {{14, 24, false, 0}, {15, 0, true, 0}, {7, 31, false, 0}, {1, 24, false, 40}};
    for (const auto &pic : pictures) {
        // -5 counts as 0 and 300 as 255, on both paths alike.
        for (int alpha : {1, 77, 128, 254, 255, 0, -5, 300}) {
            SCOPED_TRACE(testing::Message() << "colour " << pic.colour << " gobo " << pic.gobo << " alpha " << alpha);
            FixtureDrawing framed, other, stepped;
            // Both go through the same recorded steps; stepped below gets the same picture one
            // step at a time and is the reference.
            for (FixtureDrawing *f : {&framed, &other}) {
                ASSERT_TRUE(previewframe::recordCompose(*f, list, pic.colour, pic.gobo, pic.plain));
                if (pic.turn)
                    previewframe::recordTurn(*f, list, pic.turn);
                previewframe::recordClear(*f);
                previewframe::recordBlend(*f, list, alpha);
                previewframe::draw(*f, list);
            }
            ASSERT_TRUE(pic.plain ? previewframe::composePlain(stepped, list, pic.colour)
                                  : previewframe::composeOverlay(stepped, list, pic.colour, pic.gobo));
            if (pic.turn) {
                previewframe::render(stepped, true, pic.turn);
                previewframe::close(stepped);
            }
            previewframe::blend(stepped, 255); // something shown, for the clear to clear
            previewframe::clear(stepped);
            previewframe::blend(stepped, alpha);
            EXPECT_EQ(framed.shown, stepped.shown);
            EXPECT_EQ(framed.shown.format(), QImage::Format_RGB32);
            EXPECT_EQ(framed.shownBlack, stepped.shownBlack);
            // Equal cache keys mean that the two images share their pixels and aren't merely
            // alike. This is asked only of unturned pictures at a level above 0.
            if (!pic.turn && alpha > 0) {
                EXPECT_EQ(framed.shown.cacheKey(), other.shown.cacheKey());
            }

            // A later blend onto one of them leaves the other's picture alone.
            const QImage before = other.shown.copy();
            previewframe::recordBlend(framed, list, 128);
            previewframe::draw(framed, list);
            EXPECT_EQ(other.shown, before);
        }
    }
}
