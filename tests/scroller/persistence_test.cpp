/*
 * Saves faders into a property bag, loads them back and checks what survives the trip. A typical
 * test hands a bag to ReadProperties and then looks at the getters, at the size of the widget and
 * its knob, and at the Scroll events an EventLog picked up. WriteProperties, reached through
 * saved(), gives a second view, since the bag it fills shows which properties are written at all.
 * Together the tests pin three rules: numbers outside a range are pulled into it, a value of the
 * wrong kind makes the whole load fail with the fader unchanged, and a picture decides the size
 * over whatever the host asks for.
 */
#include "faderfixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

using fadertest::EventLog;
using oscroller::MemoryPropertyBag;

namespace {

// The bag holds only the keys WriteProperties chose to write, so a missing key is itself a result
// that tests can check.
MemoryPropertyBag saved(const OrnScroller &fader)
{
    MemoryPropertyBag bag;
    fader.WriteProperties(bag);
    return bag;
}

// Keys and values, pictures compared by their pixels.
void expectSameBags(const MemoryPropertyBag &a, const MemoryPropertyBag &b)
{
    // The keys come first because looking up a key that only one bag has would say nothing useful.
    // A failing ASSERT_EQ leaves only this helper; the calling test runs on.
    ASSERT_EQ(a.keys(), b.keys());
    for (const QString &key : a.keys()) {
        const QVariant va = a.value(key), vb = b.value(key);
        if (va.metaType().id() == QMetaType::QImage)
            EXPECT_EQ(va.value<QImage>(), vb.value<QImage>()) << key.toStdString();
        else
            EXPECT_EQ(va, vb) << key.toStdString();
    }
}

void expectInvariants(OrnScroller &f)
{
    const double min = f.MinValue().toDouble();
    EXPECT_GE(min, 0);
    EXPECT_LE(min, f.MaxValue() - 1);
    EXPECT_LE(f.MaxValue(), 32766);
    EXPECT_GE(f.Value(), min);
    EXPECT_LE(f.Value(), f.MaxValue());
}

// The damage test and the random test both walk this list, so a new property is covered there only
// once its key is added here.
const char *const kAllKeys[] = {"Picture",           "BackColor",          "AutoRedraw",
                                "Direction",         "KnobPicture",        "CenterLine",
                                "MinValue",          "MaxValue",           "Value",
                                "MinMaxBorder",      "CenterLineColor",    "FloodColor",
                                "GradientColor1",    "GradientColor2",     "GradientAngle",
                                "GradientUse",       "KnobGradientColor1", "KnobGradientColor2",
                                "KnobGradientAngle", "KnobGradientUse",    "FloodWidth",
                                "Caption",           "MenuEnabled",        "FloodUse",
                                "FloodTransparency", "CornerRadius",       "KnobCornerRadius",
                                "KnobWidth",         "KnobHeight"};

} // namespace

TEST(FaderPersistence, DefaultsWriteOnlyWhatDiffers)
{
    OrnScroller created;
    // A new fader has AutoRedraw false, while loading a bag without that key gives true. The key
    // must therefore be written, or the fader would come back with the other setting; once set to
    // true it drops out of the bag.
    EXPECT_EQ(saved(created).keys(), (QStringList{"AutoRedraw", "CenterLine"}));
    EXPECT_EQ(saved(created).value("AutoRedraw"), QVariant(false));
    created.setAutoRedraw(true);
    EXPECT_EQ(saved(created).keys(), QStringList{"CenterLine"});
}

TEST(FaderPersistence, EmptyBagGivesTheLoadedDefaults)
{
    OrnScroller fader;
    EventLog log(fader);
    ASSERT_TRUE(fader.ReadProperties(MemoryPropertyBag()));
    // These are not simply the values of a newly created fader: the load turns AutoRedraw on and
    // sizes the knob at 12 x 22, one more each way than the built-in 11 x 21 picture.
    EXPECT_EQ(fader.MinValue(), QVariant(0));
    EXPECT_EQ(fader.MaxValue(), 32766);
    EXPECT_EQ(fader.Value(), 0);
    EXPECT_TRUE(fader.AutoRedraw());
    EXPECT_TRUE(fader.CenterLine());
    EXPECT_EQ(fader.knobToolTip(), "");
    EXPECT_EQ(fader.KnobWidth(), 12);
    EXPECT_EQ(fader.KnobHeight(), 22);
    EXPECT_EQ(fader.BackColor(), 0x8000000Fu);
    EXPECT_EQ(fader.FloodTransparency(), 100);
    // The load ends with a Scroll for the value it arrived at, even when the bag held nothing.
    EXPECT_EQ(log.events.last(), "Scroll(0)");
}

TEST(FaderPersistence, DesignFadersOfTheShowProgram)
{
    QWidget window;
    OrnScroller channel(&window);
    // 315 / 15 and 1395 / 15 give 21 x 93, which is also the size the load settles on, so loading
    // must leave this size alone.
    channel.resize(315 / 15, 1395 / 15);
    EventLog log(channel);
    ASSERT_TRUE(channel.ReadProperties(fadertest::channelFaderBag()));
    EXPECT_EQ(channel.size(), QSize(21, 93));
    EXPECT_EQ(channel.knobGeometry().size(), QSizeF(13, 9));
    EXPECT_EQ(channel.Direction(), 1);
    EXPECT_EQ(channel.MaxValue(), 255);
    EXPECT_EQ(channel.Value(), 255);
    EXPECT_FALSE(channel.CenterLine());
    EXPECT_EQ(channel.FloodColor(), 16240827u);
    EXPECT_EQ(log.events.last(), "Scroll(255)");
    // Each event has to carry the final 255; a value from halfway through the load would reach the
    // host as a real change.
    for (const QString &e : log.events)
        EXPECT_EQ(e, "Scroll(255)");

    // This fader gets no size beforehand, so 13 x 58 comes from the load alone.
    OrnScroller speed(&window);
    ASSERT_TRUE(speed.ReadProperties(fadertest::speedFaderBag()));
    EXPECT_EQ(speed.size(), QSize(13, 58));
    EXPECT_EQ(speed.knobGeometry().size(), QSizeF(9, 6));
    EXPECT_EQ(speed.MinValue(), QVariant(QString("1")));
    EXPECT_EQ(speed.MaxValue(), 20);
    EXPECT_EQ(speed.Value(), 10);
    // The text minimum goes back as text.
    EXPECT_EQ(saved(speed).value("MinValue"), QVariant(QString("1")));

    // A host asking for another size gets the picture's size again.
    channel.show();
    channel.resize(60, 300);
    EXPECT_EQ(channel.size(), QSize(21, 93));
}

TEST(FaderPersistence, DesignFadersTakeTheirSizesWhateverTheHostAsks)
{
    const struct
    {
        const char *instance;
        MemoryPropertyBag bag;
        QSize hostSize; // what the host's window asks for
        QSize size, knob;
        qint16 value;
    } cases[] = {
        {"Main.Channel(0)", fadertest::channelFaderBag(), QSize(40, 120), QSize(21, 93), QSize(13, 9), 255},
        {"Library window Channel(0)", fadertest::channelFaderBag(), QSize(315 / 15, 1395 / 15), QSize(21, 93),
         QSize(13, 9), 255},
        {"Main.SpeedSlider", fadertest::speedFaderBag(), QSize(13, 40), QSize(13, 58), QSize(9, 6), 10},
    };
    for (const auto &c : cases) {
        // A host may size the control before or after it loads the properties, and both orders
        // must end the same. The speed fader is asked to be 13 x 40 and still comes out at 13 x
        // 58.
        for (bool sizedFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.instance) + (sizedFirst ? ", sized before loading" : ", sized after"));
            QWidget window;
            OrnScroller fader(&window);
            if (sizedFirst)
                fader.resize(c.hostSize);
            ASSERT_TRUE(fader.ReadProperties(c.bag));
            if (!sizedFirst)
                fader.resize(c.hostSize);
            // Qt holds back the resize event of a hidden widget until it is shown, so the sizes
            // are read only after this call.
            window.show();
            EXPECT_EQ(fader.size(), c.size);
            EXPECT_EQ(fader.knobGeometry().size(), QSizeF(c.knob));
            EXPECT_EQ(fader.Direction(), 1);
            EXPECT_EQ(fader.Value(), c.value);
        }
    }
}

TEST(FaderPersistence, RoundTripAndArrayElements)
{
    QWidget window;
    OrnScroller element0(&window);
    ASSERT_TRUE(element0.ReadProperties(fadertest::channelFaderBag()));
    element0.setCaption("Pan");
    element0.setValue(17);
    // The copy is a child of window, which deletes it. element0 lives on the stack and goes before
    // window does, because it was declared later.
    OrnScroller *element1 = OrnScroller::copyOf(element0, &window);
    EXPECT_EQ(element1->parent(), &window);
    EXPECT_EQ(element1->size(), element0.size());
    EXPECT_EQ(element1->Value(), 17);
    EXPECT_EQ(element1->knobToolTip(), "Pan");
    EXPECT_EQ(element1->knobGeometry(), element0.knobGeometry());
    expectSameBags(saved(*element1), saved(element0));
    // The pictures and the look come across too.
    EXPECT_EQ(element1->grab().toImage(), element0.grab().toImage());

    // Every property away from its default survives a save and a load.
    OrnScroller all;
    all.setGradientColor1(1);
    all.setGradientColor2(2);
    all.setKnobGradientColor1(3);
    all.setKnobGradientColor2(4);
    all.setGradientUse(true);
    all.setGradientAngle(33);
    all.setKnobGradientAngle(-12);
    all.setKnobGradientUse(true);
    all.setKnobWidth(7);
    all.setKnobHeight(8);
    all.setFloodWidth(5);
    all.setFloodUse(true);
    // FloodTransparency is not held to its default of 100, so 300 must come back as 300.
    all.setFloodTransparency(300);
    all.setCornerRadius(6);
    all.setKnobCornerRadius(4);
    all.setMenuEnabled(false);
    all.setMinMaxBorder(3);
    all.setCenterLineColor(0x00FF00);
    all.setFloodColor(0x8000000D);
    all.setBackColor(0x00ABCDEF);
    all.setCenterLine(false);
    all.setMaxValue(999);
    all.setMinValue(4);
    all.setValue(500);
    all.setCaption("x");
    const MemoryPropertyBag bag = saved(all);
    // The 29 keys of kAllKeys less those three leave 26. Only 25 are set above; the last is
    // AutoRedraw, which a new fader holds as false and therefore writes without being touched.
    EXPECT_EQ(bag.keys().size(), 26); // all but Picture, Direction, KnobPicture
    OrnScroller back;
    ASSERT_TRUE(back.ReadProperties(bag));
    expectSameBags(saved(back), bag);
}

TEST(FaderPersistence, LoadedRangesAreBroughtIntoTheRules)
{
    // MaxValue is first cut to 32766 and lifted to at least MinValue + 1, then Value is pulled
    // between the two. With minimum 0, maximum -200 and value 5, the maximum becomes 1 and the
    // value 1. At the top there is no room to lift the maximum, so 32766 and 32766 become 32765
    // and 32766. A text minimum keeps its text: " 3 " with maximum 2 gives maximum 4 and value 3.
    const struct
    {
        QVariant min;
        int max, value;
        QVariant wantMin;
        int wantMax, wantValue;
    } cases[] = {
        {0, 255, 300, 0, 255, 255},
        {0, 0, 0, 0, 1, 0},
        {0, -200, 5, 0, 1, 1},
        {0, -32768, 0, 0, 1, 0},
        {32766, 32766, 9, 32765, 32766, 32765},
        {0, 32767, 1, 0, 32766, 1},
        {2.5, 10, 0, 2, 10, 2},
        {QString("1"), 20, 10, QString("1"), 20, 10},
        {-7, 10, -3, 0, 10, 0},
        {QString(" 3 "), 2, 0, QString(" 3 "), 4, 3},
    };
    for (const auto &c : cases) {
        MemoryPropertyBag bag;
        bag.set("MinValue", c.min);
        bag.set("MaxValue", c.max);
        bag.set("Value", c.value);
        OrnScroller fader;
        EventLog log(fader);
        ASSERT_TRUE(fader.ReadProperties(bag));
        SCOPED_TRACE(c.min.toString().toStdString() + " " + std::to_string(c.max) + " " + std::to_string(c.value));
        EXPECT_EQ(fader.MinValue(), c.wantMin);
        EXPECT_EQ(fader.MaxValue(), c.wantMax);
        EXPECT_EQ(fader.Value(), c.wantValue);
        // Clamping has to be finished before the host hears of the load: with 255 as the maximum
        // and 300 saved, a Scroll(300) would fail here.
        for (const QString &e : log.events)
            EXPECT_EQ(e, QString("Scroll(%1)").arg(c.wantValue));
        // The rules work on from there, without end loops.
        fader.setMaxValue(0);
        // 40000 is beyond qint16 but passes through the QVariant parameter, so the setter itself
        // has to deal with it. The first case ends with MaxValue 1 and both MinValue and Value 0.
        fader.setMinValue(40000);
        fader.setValue(-32768);
        expectInvariants(fader);
    }
    // A later save writes the clamped value.
    MemoryPropertyBag bag;
    bag.set("MaxValue", 255);
    bag.set("Value", 300);
    OrnScroller fader;
    ASSERT_TRUE(fader.ReadProperties(bag));
    EXPECT_EQ(saved(fader).value("Value"), QVariant(255));
}

TEST(FaderPersistence, KnobSizeFollowsTheKnobImage)
{
    MemoryPropertyBag bag;
    bag.set("KnobPicture", fadertest::capPicture(12, 8));
    bag.set("KnobWidth", 40);
    bag.set("KnobHeight", 40);
    OrnScroller custom;
    ASSERT_TRUE(custom.ReadProperties(bag));
    // The picture wins over the saved 40 x 40: its 12 x 8 pixels plus one each way give 13 x 9.
    EXPECT_EQ(custom.KnobWidth(), 13);
    EXPECT_EQ(custom.KnobHeight(), 9);

    // A knob gradient without an image keeps the saved size.
    bag.remove("KnobPicture");
    bag.set("KnobGradientUse", true);
    OrnScroller gradient;
    ASSERT_TRUE(gradient.ReadProperties(bag));
    EXPECT_EQ(gradient.KnobWidth(), 40);
    EXPECT_EQ(gradient.KnobHeight(), 40);
}

TEST(FaderPersistence, ResizeWithoutPictureKeepsTheHostSizeAndScrollsOnce)
{
    QWidget window;
    OrnScroller fader(&window);
    fader.resize(100, 20);
    window.show();
    // The log starts after show(), so events from showing the window are not counted. The next
    // size has to differ from 100 x 20, or Qt would send no resize event and no Scroll would
    // follow.
    EventLog log(fader);
    fader.resize(120, 30);
    EXPECT_EQ(fader.size(), QSize(120, 30));
    EXPECT_EQ(log.events, QStringList{"Scroll(0)"});
}

TEST(FaderPersistence, DamagedValuesLeaveTheFaderAsItWas)
{
    QWidget window;
    OrnScroller fader(&window);
    ASSERT_TRUE(fader.ReadProperties(fadertest::channelFaderBag()));
    const MemoryPropertyBag before = saved(fader);
    const QImage look = fader.grab().toImage();
    for (const char *key : kAllKeys) {
        const QString k = QLatin1String(key);
        // Something of the wrong kind for every key: a picture where a number
        // or text belongs, a text that is no number where a picture belongs.
        const QVariant bad = (k == "Picture" || k == "KnobPicture") ? QVariant(QString("abc"))
                             : k == "Caption"                       ? QVariant(QImage(2, 2, QImage::Format_RGB32))
                                                                    : QVariant(QString("abc"));
        // One key is damaged and the others stay loadable, so a refusal can only come from the key
        // under test, which the error text must name.
        MemoryPropertyBag damaged = fadertest::channelFaderBag();
        damaged.set(k, bad);
        QString error;
        EventLog log(fader);
        EXPECT_FALSE(fader.ReadProperties(damaged, &error)) << key;
        EXPECT_TRUE(error.contains(k)) << error.toStdString();
        EXPECT_TRUE(log.events.isEmpty());
        expectSameBags(saved(fader), before);
    }
    // Numbers beyond their type are damage too.
    for (const char *key : {"MaxValue", "Value", "KnobWidth", "FloodTransparency"}) {
        MemoryPropertyBag damaged = fadertest::channelFaderBag();
        // 70000 does not fit a 16-bit number and is refused, whereas 32767 for MaxValue does fit
        // and is merely clamped to 32766.
        damaged.set(key, 70000);
        EXPECT_FALSE(fader.ReadProperties(damaged)) << key;
    }
    // 2^63 is one past the largest 64-bit whole number.
    for (double colour : {1e12, 9223372036854775808.0}) {
        MemoryPropertyBag damaged = fadertest::channelFaderBag();
        // 1e12 fits a 64-bit integer but not a 32-bit colour. Casting 2^63 to a signed 64-bit
        // integer is undefined in C++, so the range must be checked while the number is still a
        // double.
        damaged.set("BackColor", colour);
        EXPECT_FALSE(fader.ReadProperties(damaged)) << colour;
    }
    expectSameBags(saved(fader), before);
    EXPECT_EQ(fader.grab().toImage(), look);
}

TEST(FaderPersistence, CutAndScrambledBagsNeverBreakTheFader)
{
    const MemoryPropertyBag full = fadertest::speedFaderBag();
    const QStringList keys = full.keys();
    // Cut after every key.
    for (int n = 0; n <= keys.size(); ++n) {
        // n = 0 gives an empty bag and n = keys.size() the full one. Missing keys are no damage,
        // so each cut has to load.
        MemoryPropertyBag cut;
        for (int i = 0; i < n; ++i)
            cut.set(keys[i], full.value(keys[i]));
        OrnScroller fader;
        ASSERT_TRUE(fader.ReadProperties(cut));
        expectInvariants(fader);
    }
    // Random values of random kinds under every key.
    QRandomGenerator rng(1234);
    // The mix reaches the awkward conversions: an invalid variant, the ends of the 16-bit range,
    // fractions, text, a picture, and NaN, which slips past a check written as x < min || x > max
    // because both comparisons are false.
    const QVariant kinds[] = {QVariant(),
                              QVariant(true),
                              QVariant(-1),
                              QVariant(0),
                              QVariant(32767),
                              QVariant(-32768),
                              QVariant(1e9),
                              QVariant(-0.5),
                              QVariant(2.5),
                              QVariant(QString("7")),
                              QVariant(QString("")),
                              QVariant(QString("x")),
                              QVariant(fadertest::capPicture(3, 3)),
                              QVariant(std::nan("")),
                              QVariant(quint32(0x8000000F))};
    // The fixed seed draws the same rounds on every run, so a failing one can be repeated.
    for (int round = 0; round < 300; ++round) {
        MemoryPropertyBag bag;
        for (const char *key : kAllKeys)
            if (rng.bounded(2))
                bag.set(key, kinds[rng.bounded(int(std::size(kinds)))]);
        QWidget window;
        OrnScroller fader(&window);
        // bounded(60) yields 0 to 59, so faders without width or height are drawn as well.
        fader.resize(int(rng.bounded(60)), int(rng.bounded(60)));
        // Either outcome is fine for a random bag; the range rules must hold after a refused load
        // just as after a good one.
        const bool loaded = fader.ReadProperties(bag);
        window.show();
        // 65536 values shifted down by 32768 cover the whole qint16 range, -32768 to 32767.
        fader.setValue(qint16(rng.bounded(65536) - 32768));
        expectInvariants(fader);
        (void)loaded;
        (void)fader.grab();
    }
}

TEST(FaderPersistence, KnobSizesLoadWithinTheirBound)
{
    // A knob gradient without an image keeps the saved size: the only way a
    // saved size reaches the knob's face, so it is where the bound matters.
    const struct
    {
        // Saved sizes are held to 0..2048 rather than refused: -1 becomes 0 and 2049 becomes 2048.
        int saved, loaded;
    } cases[] = {{40, 40}, {0, 0}, {-1, 0}, {-32768, 0}, {2048, 2048}, {2049, 2048}, {32767, 2048}};
    for (const auto &c : cases) {
        MemoryPropertyBag bag;
        bag.set("KnobGradientUse", true);
        bag.set("KnobWidth", c.saved);
        bag.set("KnobHeight", c.saved);
        QWidget window;
        OrnScroller fader(&window);
        fader.resize(21, 93);
        ASSERT_TRUE(fader.ReadProperties(bag)) << c.saved;
        EXPECT_EQ(fader.KnobWidth(), c.loaded) << c.saved;
        EXPECT_EQ(fader.KnobHeight(), c.loaded) << c.saved;
        EXPECT_EQ(fader.knobGeometry().size(), QSizeF(c.loaded, c.loaded)) << c.saved;
        // No case loads 13, so the fallback passed here cannot be mistaken for a saved size.
        EXPECT_EQ(saved(fader).readProperty(QStringLiteral("KnobWidth"), QVariant(13)), QVariant(c.loaded)) << c.saved;
        (void)fader.renderImage();
    }
}

TEST(FaderPersistence, DirectionLoadsAsZeroOrOne)
{
    auto bagWith = [](int direction) {
        MemoryPropertyBag bag = fadertest::channelFaderBag();
        bag.set("Direction", direction);
        bag.set("MinMaxBorder", 3);
        return bag;
    };
    // What a fader does under a drag of its knob, seen from outside.
    auto drive = [](OrnScroller &fader) {
        EventLog log(fader);
        const QRectF k = fader.knobGeometry();
        // The press has to land on the knob: 4 right and 3 down from its corner lies inside the 13
        // x 9 knob of the channel fader.
        const QPoint grip(qRound(k.left()) + 4, qRound(k.top()) + 3);
        QTest::mousePress(&fader, Qt::LeftButton, {}, grip);
        QTest::mouseMove(&fader, grip + QPoint(0, 30));
        QTest::mouseRelease(&fader, Qt::LeftButton, {}, grip + QPoint(0, 30));
        return log.events;
    };
    const struct
    {
        // Zero stays zero and anything else becomes 1. 65536 is the telling case: its lower 16
        // bits are zero, so cutting it to 16 bits before the test would give 0.
        int saved, loaded;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}, {65536, 1}, {2147483647, 1}, {-2147483647 - 1, 1}};
    for (const auto &c : cases) {
        QWidget window, reference;
        // The second fader is loaded with the value the first should end up with, so any
        // difference in picture, drag or position shows the odd number getting past the load.
        OrnScroller fader(&window), same(&reference);
        ASSERT_TRUE(fader.ReadProperties(bagWith(c.saved))) << c.saved;
        ASSERT_TRUE(same.ReadProperties(bagWith(c.loaded)));
        EXPECT_EQ(fader.Direction(), c.loaded) << c.saved;
        // A fader at the default 0 leaves the key out, which is why the fallback is 0.
        EXPECT_EQ(saved(fader).readProperty(QStringLiteral("Direction"), QVariant(0)), QVariant(c.loaded)) << c.saved;
        window.show();
        reference.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));
        // The pictures are compared before the drag, which can change the value and move the knob.
        EXPECT_EQ(fader.grab().toImage(), same.grab().toImage()) << c.saved;
        EXPECT_EQ(drive(fader), drive(same)) << c.saved;
        EXPECT_EQ(fader.Value(), same.Value()) << c.saved;
        EXPECT_EQ(fader.knobGeometry(), same.knobGeometry()) << c.saved;
    }
}
