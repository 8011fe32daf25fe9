#pragma once

// The user's hand on the channel faders: a fader's own mouse handling (a
// drag, a click on its track), its Up and Down keys and its arrows. It is
// the one maker of the hand's key: what the fader does inside one of these
// events is the hand's write; the same change made from anywhere else is
// put back by the strip's fader event.

#include <QObject>
#include <QPointer>

class FaderStrip;
class OrnScroller;
namespace platform {
class PictureButton;
}

class FaderHand : public QObject
{
    Q_OBJECT

public:
    explicit FaderHand(FaderStrip &strip);

    // Fader m and its arrows answer the hand.
    void watchColumn(OrnScroller &fader, int m);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    int faderIndex(const QObject *watched) const;
    void nudge(int index, bool up);

    FaderStrip &m_strip;
    // The arrow the hand's click or key is being delivered to.
    QPointer<platform::PictureButton> m_onArrow;
};
