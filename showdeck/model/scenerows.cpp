/*
 * Turns a scene into the text of its grid row and computes where the scene buttons go.
 * SceneRowText takes its last column from SceneTotalTime, which reads the step times by character
 * position. sceneButtonRects feeds its own earlier results back into SceneButtonLayout. No state
 * is kept here between calls.
 */
#include "model/scenerows.h"

namespace showdeck {

namespace {

// The digits at the start of characters from..from+len-1 (1-based) of a
// step time; a field that does not start with a digit counts 0.
int64_t timeField(const QString &time, qsizetype from, qsizetype len)
{
    int64_t v = 0;
    // from is 1-based, the index is not: "01:30.5" with from 4 and len 2 reads indexes 3 and 4,
    // giving 30. A text that ends early just ends the loop.
    for (qsizetype i = from - 1; i < from - 1 + len && i < time.size(); ++i) {
        const QChar c = time[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

QString padded(int64_t v, int width)
{
    // The sign is put on after padding, so -5 at width 2 becomes "-05" and not "0-5".
    const QString digits = QString::number(v < 0 ? -v : v).rightJustified(width, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString SceneTotalTime(const Scene &scene)
{
    // Each field is at most 99, steps and loops at most 32767 each: far
    // below the range of these counters.
    int64_t minutes = 0;
    int64_t seconds = 0;
    int64_t tenths = 0;
    const StepsPtr steps = scene.Steps();
    for (const SceneStepPtr &step : *steps) {
        minutes += timeField(step->FadeTime, 1, 2);
        seconds += timeField(step->FadeTime, 4, 2);
        tenths += timeField(step->FadeTime, 7, 1);
    }
    for (const SceneStepPtr &step : *steps) {
        minutes += timeField(step->WaitTime, 1, 2);
        seconds += timeField(step->WaitTime, 4, 2);
        tenths += timeField(step->WaitTime, 7, 1);
    }
    // The loops are applied before anything is carried. One step of "00:01.5" with 3 loops gives 3
    // seconds and 15 tenths, which carry to "00:04.5".
    seconds *= scene.Loops;
    minutes *= scene.Loops;
    tenths *= scene.Loops;
    const int64_t allSeconds = seconds + tenths / 10;
    minutes += allSeconds / 60;
    seconds = allSeconds % 60;
    tenths = tenths % 10;
    return padded(minutes, 2) + QLatin1Char(':') + padded(seconds, 2) + QLatin1Char('.') + padded(tenths, 1);
}

QString SceneRowText(int64_t number, const Scene &scene)
{
    const QChar tab = QLatin1Char('\t');
    return QString::number(number) + tab + scene.SceneName + tab + QString::number(scene.Loops) + tab +
           QString::number(scene.Steps()->Count()) + tab + SceneTotalTime(scene);
}

QPoint SceneButtonLayout(int64_t m, const QRect &element0, const QRect &elementTwoBefore)
{
    // Even elements go left, odd ones right. With element 0 at (10,20) sized 100 by 30, element 1
    // is at (110,20), 2 at (10,50) and 3 at (110,50).
    const int left = m % 2 == 0 ? element0.left() : element0.left() + element0.width();
    const int top = m == 1 ? element0.top() : elementTwoBefore.top() + elementTwoBefore.height();
    return QPoint(left, top);
}

std::vector<QRect> sceneButtonRects(int64_t count, const QRect &element0)
{
    std::vector<QRect> rects;
    if (count <= 0)
        return rects;
    rects.reserve(static_cast<size_t>(count));
    rects.push_back(element0);
    for (int64_t m = 1; m < count; ++m) {
        // Element 1 has none two places before it; element 0 fills the parameter, which the layout
        // ignores for m = 1.
        const QRect &twoBefore = m >= 2 ? rects[static_cast<size_t>(m - 2)] : element0;
        rects.emplace_back(SceneButtonLayout(m, element0, twoBefore), element0.size());
    }
    return rects;
}

} // namespace showdeck
