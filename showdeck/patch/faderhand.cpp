/*
 * Turns mouse and key events on the strip's faders and arrows into level changes that count as the
 * hand's. watchColumn puts one event filter on a fader and its two arrows. The filter delivers a
 * fader's mouse events inside the strip's byHand pass, while Up and Down keys and arrow clicks end
 * in nudge, which writes one step through writeFader. During an arrow's event m_onArrow names that
 * arrow, and its Click handler relies on this.
 */
#include "patch/faderhand.h"

#include "patch/faderstrip.h"
#include "patch/insertrules.h"

#include "controls/picturebutton.h"
#include "ornscroller.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

FaderHand::FaderHand(FaderStrip &strip)
    : QObject(&strip)
    , m_strip(strip)
{}

void FaderHand::watchColumn(OrnScroller &fader, int m)
{
    fader.installEventFilter(this);
    // The casts turn a negative m into a huge number, so one comparison covers both ends. The
    // fader is already watched here and answers mouse and keys even without arrows.
    if (size_t(m) >= m_strip.Up.size() || size_t(m) >= m_strip.Down.size())
        return;
    for (const bool up : {true, false}) {
        platform::PictureButton *arrow = (up ? m_strip.Up : m_strip.Down)[size_t(m)];
        arrow->installEventFilter(this);
        connect(arrow, &platform::PictureButton::Click, this, [this, arrow, m, up](bool pressed) {
            if (!pressed)
                return;
            arrow->setValue(false);
            // Only the hand's own click or key on the arrow nudges: an arrow
            // pressed from code springs back and writes nothing.
            if (m_onArrow != arrow)
                return;
            m_strip.takeKeysFromSceneList(m);
            nudge(m, up);
        });
    }
}

// Searched anew for each event, since the strip adds and deletes columns; -1 means the object is
// no fader of the strip.
int FaderHand::faderIndex(const QObject *watched) const
{
    const auto &faders = m_strip.Channel;
    const auto at = std::find(faders.begin(), faders.end(), watched);
    return at == faders.end() ? -1 : int(at - faders.begin());
}

// Writes nothing when the index has no fader or nudgedValue gives no value; the strip may still
// refuse the write.
void FaderHand::nudge(int index, bool up)
{
    const OrnScroller *fader = m_strip.Channel.find(index);
    if (!fader)
        return;
    if (const auto v = insertrules::nudgedValue(fader->Value(), up))
        m_strip.writeFader(showdeck::HandKey(), index, int16_t(*v));
}

bool FaderHand::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *arrow = qobject_cast<platform::PictureButton *>(watched)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress: {
            // The arrow's own handling of the hand's click or key.
            const QPointer<platform::PictureButton> before = m_onArrow;
            m_onArrow = arrow;
            // QWidget makes event() protected, so the call goes through QObject. Called directly,
            // it passes no event filters and cannot come back here.
            static_cast<QObject *>(arrow)->event(event);
            m_onArrow = before;
            return true; // delivered
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const int index = faderIndex(watched);
        if (index < 0)
            break;
        if (event->type() == QEvent::MouseButtonPress)
            m_strip.takeKeysFromSceneList(index);
        // The fader's own handling of the hand's mouse: what it writes
        // there is the hand's.
        m_strip.byHand(showdeck::HandKey(), index, [&] { watched->event(event); });
        return true; // delivered
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int index = faderIndex(watched);
        // A nudge replaces the fader's own handling of these two keys; other keys go on to it as
        // usual.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && index >= 0) {
            nudge(index, key == Qt::Key_Up);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
