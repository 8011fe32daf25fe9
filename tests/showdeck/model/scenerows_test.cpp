#include "model/scenerows.h"

#include <gtest/gtest.h>

using namespace showdeck;

namespace {

Scene sceneOf(int16_t loops, const std::vector<std::pair<QString, QString>> &times)
{
    Scene scene;
    scene.SceneName = "Intro";
    scene.Loops = loops;
    int n = 0;
    for (const auto &[fade, wait] : times)
        scene.Steps()->Add(QString::number(++n), fade, wait);
    return scene;
}

} // namespace

TEST(SceneRows, TotalTimeAddsCarriesAndMultipliesByLoops)
{
    struct Case
    {
        int16_t loops;
        std::vector<std::pair<QString, QString>> times;
        const char *total;
    };
    const std::vector<Case> cases = {
        {2, {{"00:45.5", "00:30.7"}, {"00:45.5", "00:30.7"}}, "05:04.8"},
        {2, {{"00:10.5", "00:50.0"}, {"00:10.5", "00:50.0"}}, "04:02.0"},
        {1, {{"00:59.9", "00:00.1"}}, "01:00.0"},
        {1, {{"00:75.0", "00:00.0"}}, "01:15.0"}, // fields beyond their range add up as numbers
        {1, {{"60:00.0", "40:00.0"}}, "100:00.0"},
        {1, {{"75:00.0", "00:00.0"}}, "75:00.0"}, // no hours
        {0, {{"01:00.0", "01:00.0"}}, "00:00.0"},
        {3, {}, "00:00.0"},
        {1, {{"", ""}, {"0", "1_:x5.9"}}, "01:00.9"}, // short or odd texts count what starts with a digit
    };
    for (const Case &c : cases)
        EXPECT_EQ(SceneTotalTime(sceneOf(c.loops, c.times)), c.total) << c.total;
}

TEST(SceneRows, TotalTimeNeverOverflows)
{
    // 200 steps of 99:99.9 fade and wait, 32767 loops: far beyond 16 bits.
    std::vector<std::pair<QString, QString>> times(200, {"99:99.9", "99:99.9"});
    const Scene scene = sceneOf(32767, times);
    // minutes 39600, seconds 39600, tenths 3600 per pass.
    const int64_t tenths = int64_t(3600) * 32767;
    const int64_t seconds = int64_t(39600) * 32767 + tenths / 10;
    const int64_t minutes = int64_t(39600) * 32767 + seconds / 60;
    const QString expected =
        QString("%1:%2.%3").arg(minutes).arg(seconds % 60, 2, 10, QLatin1Char('0')).arg(tenths % 10);
    EXPECT_EQ(SceneTotalTime(scene), expected);
}

TEST(SceneRows, RowTextHasFiveTabSeparatedFields)
{
    const Scene scene = sceneOf(2, {{"00:45.5", "00:30.7"}, {"00:45.5", "00:30.7"}});
    EXPECT_EQ(SceneRowText(3, scene), "3\tIntro\t2\t2\t05:04.8");
}

TEST(SceneRows, ButtonsFillTwoColumnsRowByRow)
{
    const QRect first(10, 20, 100, 30);
    const std::vector<QRect> rects = sceneButtonRects(5, first);
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0], first);
    EXPECT_EQ(rects[1], QRect(110, 20, 100, 30)); // right of 0, same height
    EXPECT_EQ(rects[2], QRect(10, 50, 100, 30));  // under 0
    EXPECT_EQ(rects[3], QRect(110, 50, 100, 30)); // under 1
    EXPECT_EQ(rects[4], QRect(10, 80, 100, 30));  // under 2
    EXPECT_TRUE(sceneButtonRects(0, first).empty());
    // Each button goes under the one two places before it, whatever its size.
    EXPECT_EQ(SceneButtonLayout(4, first, QRect(10, 50, 100, 45)), QPoint(10, 95));
}
