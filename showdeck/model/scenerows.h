#pragma once

// The three rules that the show opener, the scene wizard's finish and the
// scene grid's row removal share: the text of a scene's grid row, its total
// running time, and where its scene button goes.

#include "model/showclasses.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace showdeck {

// The total running time of a scene as "mm:ss.t": the fields of every step's
// fade and wait times added up, times the scene's loops, seconds and tenths
// carried. Minutes are not carried into hours, so they may have more than
// two digits. The counters are wide, so no show overflows them.
QString SceneTotalTime(const Scene &scene);

// The grid row of scene number (1-based): number, name, loops, step count
// and total time, separated by tab characters.
QString SceneRowText(int64_t number, const Scene &scene);

// Top left of scene button element m (m >= 1), from element 0 and the
// element two places before m: two columns, filled row by row, edge to edge.
QPoint SceneButtonLayout(int64_t m, const QRect &element0, const QRect &elementTwoBefore);

// The places of the first count buttons, all of element 0's size.
std::vector<QRect> sceneButtonRects(int64_t count, const QRect &element0);

} // namespace showdeck
