/*
 * Turns vertical sliders over so that their minimum is at the top, and works out where any
 * slider's thumb lies by asking its style.
 */
#include "trackbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace platform {

TrackBar::TrackBar(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
    const bool vertical = orientation == Qt::Vertical;
    // Both go together: with only the drawing turned, Up would still raise the value and so move
    // the thumb down.
    setInvertedAppearance(vertical);
    setInvertedControls(vertical);
}

QRect thumbRect(const QSlider &bar)
{
    // As the slider builds it for its own drawing.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    if (bar.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.tickPosition = bar.tickPosition();
    option.tickInterval = bar.tickInterval();
    // Needs the direction that initFrom filled in. True means the minimum lies at the far end,
    // bottom or right: a plain vertical slider gives true, a vertical TrackBar false, and a
    // horizontal one turns over when the layout runs right to left.
    option.upsideDown = bar.orientation() == Qt::Horizontal
                            ? bar.invertedAppearance() != (option.direction == Qt::RightToLeft)
                            : !bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &bar);
}

} // namespace platform
