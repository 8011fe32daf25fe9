#pragma once

// Pictures, design-time bags and an event log for the fader tests.

#include "ornscroller.h"
#include "propertybag.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace fadertest {

// A panel picture in the style of the show program's fader tracks: blue with
// a dark groove down the middle and tick marks on both sides.
inline QImage trackPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 102, 153));
    QPainter p(&image);
    p.fillRect(w / 2 - 1, 2, 2, h - 4, QColor(0, 40, 60));
    for (int y = 4; y < h - 4; y += 8) {
        p.fillRect(1, y, 3, 1, QColor(200, 220, 230));
        p.fillRect(w - 4, y, 3, 1, QColor(200, 220, 230));
    }
    return image;
}

// A grey-blue knob cap.
inline QImage capPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(120, 140, 160));
    QPainter p(&image);
    p.fillRect(0, h / 2, w, 1, QColor(240, 240, 240));
    return image;
}

// The saved state of the main window's Channel(0) (and the Library window's).
inline oscroller::MemoryPropertyBag channelFaderBag()
{
    oscroller::MemoryPropertyBag bag;
    bag.set("Picture", trackPicture(20, 92));
    bag.set("BackColor", 10248448);
    bag.set("Direction", 1);
    bag.set("KnobPicture", capPicture(12, 8));
    bag.set("CenterLine", false);
    bag.set("MaxValue", 255);
    bag.set("Value", 255);
    bag.set("FloodColor", 16240827);
    bag.set("FloodWidth", 4);
    bag.set("FloodUse", true);
    bag.set("FloodTransparency", 50);
    bag.set("KnobHeight", 9);
    return bag;
}

// The saved state of the main window's SpeedSlider.
inline oscroller::MemoryPropertyBag speedFaderBag()
{
    oscroller::MemoryPropertyBag bag;
    bag.set("Picture", trackPicture(12, 57));
    bag.set("Direction", 1);
    bag.set("KnobPicture", capPicture(8, 5));
    bag.set("CenterLine", false);
    bag.set("MinValue", QString("1"));
    bag.set("MaxValue", 20);
    bag.set("Value", 10);
    bag.set("KnobWidth", 9);
    bag.set("KnobHeight", 6);
    return bag;
}

// Records every event and notification of a fader, in order.
class EventLog
{
public:
    explicit EventLog(OrnScroller &fader)
    {
        QObject::connect(&fader, &OrnScroller::Scroll, [this](qint16 v) { events << QString("Scroll(%1)").arg(v); });
        QObject::connect(&fader, &OrnScroller::AfterScroll,
                         [this](qint16 v) { events << QString("AfterScroll(%1)").arg(v); });
        QObject::connect(&fader, &OrnScroller::MouseDown, [this](qint16 b, qint16 s, float x, float y) {
            events << QString("MouseDown(%1,%2,%3,%4)").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(&fader, &OrnScroller::MouseUp, [this](qint16 b, qint16 s, float x, float y) {
            events << QString("MouseUp(%1,%2,%3,%4)").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(&fader, &OrnScroller::propertyChanged, [this](const QString &name) { notified << name; });
    }
    // Event names only, without arguments.
    QStringList names() const
    {
        QStringList out;
        for (const QString &e : events)
            out << e.left(e.indexOf('('));
        return out;
    }
    int count(const QString &event) const { return int(events.count(event)); }
    void clear()
    {
        events.clear();
        notified.clear();
    }

    QStringList events;
    QStringList notified;
};

} // namespace fadertest
