#pragma once

#include <QSlider>

namespace platform {

// The track bar of the original platform. A vertical one has its minimum at
// the top (Qt's slider has it at the bottom): the thumb, the arrow and page
// keys (Up moves the thumb up) and the wheel all move the same way on the
// screen as what the bar sets. Its value keeps its meaning; only the drawing
// and the controls turn.
class TrackBar : public QSlider
{
    Q_OBJECT

public:
    explicit TrackBar(Qt::Orientation orientation, QWidget *parent = nullptr);
};

// The thumb's place on a slider, in the slider's own coordinates.
QRect thumbRect(const QSlider &bar);

} // namespace platform
