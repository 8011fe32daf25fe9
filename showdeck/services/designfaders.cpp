/*
 * Describes faders as property bags and builds live ones from them: each bag function fills a
 * fresh bag, with its pictures painted by artwork, and createDesignFader() hands such a bag to a
 * new OrnScroller.
 */
#include "designfaders.h"

#include "services/artwork.h"

#include "ornscroller.h"

oscroller::MemoryPropertyBag channelFaderBag()
{
    oscroller::MemoryPropertyBag bag;
    bag.set(QStringLiteral("Picture"), artwork::faderTrack());
    bag.set(QStringLiteral("BackColor"), quint32(10248448));
    bag.set(QStringLiteral("Direction"), int(1));
    bag.set(QStringLiteral("KnobPicture"), artwork::faderCap());
    bag.set(QStringLiteral("CenterLine"), false);
    bag.set(QStringLiteral("MaxValue"), int(255));
    // Equal to MaxValue, so a fader loaded from this bag starts at its highest level.
    bag.set(QStringLiteral("Value"), int(255));
    bag.set(QStringLiteral("FloodColor"), quint32(16240827));
    bag.set(QStringLiteral("FloodWidth"), int(4));
    bag.set(QStringLiteral("FloodUse"), true);
    bag.set(QStringLiteral("FloodTransparency"), int(50));
    bag.set(QStringLiteral("KnobHeight"), int(9));
    return bag;
}

oscroller::MemoryPropertyBag speedFaderBag()
{
    oscroller::MemoryPropertyBag bag;
    bag.set(QStringLiteral("Picture"), artwork::speedTrack());
    bag.set(QStringLiteral("Direction"), int(1));
    bag.set(QStringLiteral("KnobPicture"), artwork::speedCap());
    bag.set(QStringLiteral("CenterLine"), false);
    bag.set(QStringLiteral("MinValue"), QStringLiteral("1"));
    bag.set(QStringLiteral("MaxValue"), int(20));
    bag.set(QStringLiteral("Value"), int(10));
    // The knob is 9 by 6 where speedCap() paints 8 by 5: one more each way.
    bag.set(QStringLiteral("KnobWidth"), int(9));
    bag.set(QStringLiteral("KnobHeight"), int(6));
    return bag;
}

OrnScroller *createDesignFader(QWidget *parent, const oscroller::PropertyBag &bag)
{
    auto *fader = new OrnScroller(parent);
    // The bag is taken as const, so one bag can load several faders.
    fader->ReadProperties(bag);
    return fader;
}
