/*
 * Drives the fader through its public setters and checks three results of each put: the stored
 * value, the Scroll events and change notifications in their order, and whether the fader was
 * redrawn. A Fixture supplies a fader with a known range and an emptied EventLog, so a test sees
 * only what its own puts caused. Further tests cover hosts that react from inside a Scroll,
 * including one that deletes the fader, then the sizes that pictures impose, and the creation of a
 * control by its class name through the library's C function.
 */
#include "faderfixtures.h"
#include "knobimage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>

using fadertest::EventLog;

namespace {

// A fader in range min..max at the given value, with the log cleared.
struct Fixture
{
    OrnScroller fader;
    // Declared after fader because members are built in this order and the log needs a finished
    // fader; it is also destroyed first.
    EventLog log{fader};

    Fixture(qint16 value, qint16 max = 255, const QVariant &min = 0)
    {
        fader.resize(100, 20);
        // Each setter clamps against what the fader holds at that moment, so the range is set
        // before the value.
        fader.setMaxValue(max);
        fader.setMinValue(min);
        fader.setValue(value);
        // The puts above raise events and notifications of their own, which must not count towards
        // the test.
        log.clear();
    }
};

} // namespace

TEST(FaderProperties, RangeAndValuePutsRaiseTheirEvents)
{
    // A put that has to be corrected notifies twice, once for the put and once for the correction.
    // Setting Value to 300 gives two notifications and two Scroll(255), since the events already
    // carry the clamped number. MinValue raises a Scroll for each notification: 300 against a
    // maximum of 255 becomes 254, and with Value following that makes three. MaxValue raises one
    // only if Value has to move, as when 200 is cut to 100.
    const struct
    {
        const char *what;
        qint16 startValue;
        std::function<void(OrnScroller &)> put;
        QStringList events;
        QStringList notified;
        int value, max;
        QVariant min;
        // Cases that need no other starting minimum can leave this last member out; only the one
        // that puts MaxValue at MinValue starts from 10.
        QVariant startMin = 0;
    } cases[] = {
        {"Value above the maximum",
         100,
         [](OrnScroller &f) { f.setValue(300); },
         {"Scroll(255)", "Scroll(255)"},
         {"Value", "Value"},
         255,
         255,
         0},
        {"Value below the minimum",
         100,
         [](OrnScroller &f) { f.setValue(-5); },
         {"Scroll(0)", "Scroll(0)"},
         {"Value", "Value"},
         0,
         255,
         0},
        {"unchanged Value", 255, [](OrnScroller &f) { f.setValue(255); }, {"Scroll(255)"}, {"Value"}, 255, 255, 0},
        {"MaxValue 32767",
         100,
         [](OrnScroller &f) { f.setMaxValue(32767); },
         {},
         {"MaxValue", "MaxValue"},
         100,
         32766,
         0},
        {"MaxValue below Value",
         200,
         [](OrnScroller &f) { f.setMaxValue(100); },
         {"Scroll(100)"},
         {"MaxValue", "Value"},
         100,
         100,
         0},
        {"MaxValue raised", 200, [](OrnScroller &f) { f.setMaxValue(300); }, {}, {"MaxValue"}, 200, 300, 0},
        {"MaxValue at MinValue",
         10,
         [](OrnScroller &f) { f.setMaxValue(10); },
         {},
         {"MaxValue", "MaxValue"},
         10,
         11,
         10,
         10},
        {"MaxValue -32768", 0, [](OrnScroller &f) { f.setMaxValue(-32768); }, {}, {"MaxValue", "MaxValue"}, 0, 1, 0},
        {"MinValue -3",
         100,
         [](OrnScroller &f) { f.setMinValue(-3); },
         {"Scroll(100)", "Scroll(100)"},
         {"MinValue", "MinValue"},
         100,
         255,
         0},
        {"MinValue above Value",
         10,
         [](OrnScroller &f) { f.setMinValue(50); },
         {"Scroll(50)", "Scroll(50)"},
         {"MinValue", "Value"},
         50,
         255,
         50},
        {"MinValue beyond MaxValue - 1",
         10,
         [](OrnScroller &f) { f.setMinValue(300); },
         {"Scroll(254)", "Scroll(254)", "Scroll(254)"},
         {"MinValue", "MinValue", "Value"},
         254,
         255,
         254},
        {"MinValue as text",
         0,
         [](OrnScroller &f) { f.setMinValue(QString("1")); },
         {"Scroll(1)", "Scroll(1)"},
         {"MinValue", "Value"},
         1,
         255,
         QString("1")},
        {"fractional MinValue",
         0,
         [](OrnScroller &f) { f.setMinValue(2.5); },
         {"Scroll(2)", "Scroll(2)"},
         {"MinValue", "Value"},
         2,
         255,
         2},
        {"MinValue not a number",
         7,
         [](OrnScroller &f) { EXPECT_FALSE(f.setMinValue(QString("abc"))); },
         {},
         {},
         7,
         255,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture fx(c.startValue, 255, c.startMin);
        const QRectF knobBefore = fx.fader.knobGeometry();
        c.put(fx.fader);
        EXPECT_EQ(fx.log.events, c.events);
        EXPECT_EQ(fx.log.notified, c.notified);
        EXPECT_EQ(fx.fader.Value(), c.value);
        EXPECT_EQ(fx.fader.MaxValue(), c.max);
        EXPECT_EQ(fx.fader.MinValue(), c.min);
        // QVariant compares numbers of different types by value, so 2.0 would equal 2. The type
        // check shows that 2.5 is stored as a whole number and that the text "1" stays text.
        EXPECT_EQ(fx.fader.MinValue().metaType(), c.min.metaType());
        // A put that raises no Scroll has not redrawn: the knob stays put,
        // even where the scale has changed.
        if (c.events.isEmpty()) {
            EXPECT_EQ(fx.fader.knobGeometry(), knobBefore);
        }
    }
}

TEST(FaderProperties, MaxValueMeetsMinValue)
{
    Fixture fx(50);
    fx.fader.setMinValue(10);
    fx.fader.setMaxValue(10);
    // A maximum equal to the minimum is lifted by one, from 10 to 11.
    EXPECT_EQ(fx.fader.MaxValue(), 11);
    // The largest minimum goes with the largest maximum.
    fx.fader.setMaxValue(32767);
    // The maximum had to be raised first; against 11 the minimum would have stopped at 10. Here
    // 32766 is cut to 32765, one below the maximum, and Value is pulled up from 50 to the same
    // number.
    fx.fader.setMinValue(32766);
    EXPECT_EQ(fx.fader.MaxValue(), 32766);
    EXPECT_EQ(fx.fader.MinValue().toInt(), 32765);
    EXPECT_EQ(fx.fader.Value(), 32765);
}

TEST(FaderProperties, TextMinValueComparesAsItsNumber)
{
    Fixture fx(0, 20);
    fx.fader.setMinValue(QString("1"));
    EXPECT_EQ(fx.fader.MinValue().toString(), "1");
    // Setting the minimum has already raised Scroll(1) twice, and the check below expects the same
    // two events from setValue alone.
    fx.log.clear();
    fx.fader.setValue(0);
    EXPECT_EQ(fx.fader.Value(), 1);
    EXPECT_EQ(fx.log.events, (QStringList{"Scroll(1)", "Scroll(1)"}));
    // The text counts as the number 1, so the lowest maximum allowed is 1 + 1 = 2.
    fx.fader.setMaxValue(1);
    EXPECT_EQ(fx.fader.MaxValue(), 2);
}

TEST(FaderProperties, ScrollArgumentIsACopy)
{
    Fixture fx(10);
    // The signal passes its argument by value, so a slot that overwrites it cannot change what the
    // fader stores.
    QObject::connect(&fx.fader, &OrnScroller::Scroll, [](qint16 v) {
        v = 99;
        (void)v;
    });
    fx.fader.setValue(20);
    EXPECT_EQ(fx.fader.Value(), 20);
}

TEST(FaderProperties, ThePlainScrollHandlerIsCalledBeforeTheSignal)
{
    Fixture fx(10);
    fx.fader.setScrollHandler([&](qint16 v) { fx.log.events << QString("handler(%1)").arg(v); });
    fx.fader.setValue(300); // clamped: raised twice
    EXPECT_EQ(fx.log.events, (QStringList{"handler(255)", "Scroll(255)", "handler(255)", "Scroll(255)"}));

    // A copy of the fader has no handler; without a connection nothing but
    // the handler is called.
    std::unique_ptr<OrnScroller> copy(OrnScroller::copyOf(fx.fader));
    copy->setValue(40);
    int calls = 0;
    copy->setScrollHandler([&](qint16) { ++calls; });
    copy->setValue(41);
    EXPECT_EQ(calls, 1);
    // An empty function takes the handler away again, and the next put must not try to call it.
    copy->setScrollHandler({});
    copy->setValue(42);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(copy->Value(), 42);

    // A handler that deletes the fader (a host unloading it) ends the write.
    auto *doomed = OrnScroller::copyOf(fx.fader);
    // Nothing here owns this copy: its own handler deletes it in the middle of setValue. After the
    // handler returns, setValue may not touch the fader or emit the signal, and the test may not
    // use the pointer again.
    bool signalled = false;
    QObject::connect(doomed, &OrnScroller::Scroll, [&] { signalled = true; });
    doomed->setScrollHandler([doomed](qint16) { delete doomed; });
    doomed->setValue(50);
    EXPECT_FALSE(signalled);
}

TEST(FaderProperties, HostReenteringFromScrollIsServed)
{
    // A host that corrects the value from its handler gets the nested put.
    Fixture fx(10);
    // The put of 30 raises Scroll again from inside the first one. The flag limits the correction
    // to one, and the outer setValue(20) must not write its own number over the 30 when it
    // resumes.
    bool once = false;
    QObject::connect(&fx.fader, &OrnScroller::Scroll, &fx.fader, [&](qint16 v) {
        if (v == 20 && !once) {
            once = true;
            fx.fader.setValue(30);
        }
    });
    fx.fader.setValue(20);
    EXPECT_EQ(fx.fader.Value(), 30);
}

TEST(FaderProperties, SimplePutsStoreAsGivenNotifyAndRepaint)
{
    Fixture fx(10);
    auto repainted = [&](const std::function<void()> &put) {
        // QImage gives a new cacheKey when its contents are changed, so a different key after the
        // put means the surface was drawn again.
        const qint64 before = fx.fader.surfaceImage().cacheKey();
        put();
        return fx.fader.surfaceImage().cacheKey() != before;
    };
    EXPECT_TRUE(repainted([&] { fx.fader.setFloodTransparency(500); }));
    EXPECT_EQ(fx.fader.FloodTransparency(), 500);
    EXPECT_TRUE(repainted([&] { fx.fader.setCornerRadius(-4); }));
    EXPECT_EQ(fx.fader.CornerRadius(), -4);
    EXPECT_TRUE(repainted([&] { fx.fader.setGradientAngle(-720); }));
    EXPECT_EQ(fx.fader.GradientAngle(), -720);
    EXPECT_TRUE(repainted([&] { fx.fader.setBackColor(0x123456); }));
    EXPECT_EQ(fx.fader.BackColor(), 0x123456u);
    // These three do not alter the drawn surface, so they notify without a repaint.
    EXPECT_FALSE(repainted([&] { fx.fader.setMenuEnabled(false); }));
    EXPECT_FALSE(repainted([&] { fx.fader.setAutoRedraw(true); }));
    EXPECT_FALSE(repainted([&] { fx.fader.setCaption("Dimmer"); }));
    EXPECT_EQ(fx.fader.knobToolTip(), "Dimmer");
    EXPECT_EQ(fx.log.notified, (QStringList{"FloodTransparency", "CornerRadius", "GradientAngle", "BackColor",
                                            "MenuEnabled", "AutoRedraw", "Caption"}));
    EXPECT_TRUE(fx.log.events.isEmpty());
}

TEST(FaderProperties, ReadingKnobSizeSizesTheKnob)
{
    OrnScroller fader;
    // The redraw at creation ran before the defaults were set.
    EXPECT_EQ(fader.knobGeometry().width(), 0);
    // This getter has a side effect: it gives the knob its width, which was 0 a line earlier.
    // Reading KnobWidth() sooner would spoil the check above.
    EXPECT_EQ(fader.KnobWidth(), 13);
    EXPECT_EQ(fader.knobGeometry().width(), 13);
    EXPECT_EQ(fader.KnobHeight(), 23);
    EXPECT_EQ(fader.knobGeometry().height(), 23);
    EXPECT_EQ(fader.knobToolTip(), "HEJ");
}

TEST(FaderProperties, KnobPicturePuts)
{
    OrnScroller fader;
    EventLog log(fader);
    fader.setKnobPicture(fadertest::capPicture(12, 8));
    EXPECT_EQ(fader.KnobWidth(), 13);
    EXPECT_EQ(fader.KnobHeight(), 9);
    EXPECT_EQ(fader.KnobPicture().size(), QSize(12, 8));
    // One put of a picture changes three properties, and the size notifications follow the
    // picture's. The size is the picture's plus one each way, 12 x 8 giving 13 x 9.
    EXPECT_EQ(log.notified, (QStringList{"KnobPicture", "KnobWidth", "KnobHeight"}));
    // Cleared on a horizontal fader: the built-in 11 x 21 knob.
    fader.setKnobPicture(QImage());
    EXPECT_EQ(fader.KnobWidth(), 12);
    EXPECT_EQ(fader.KnobHeight(), 22);
    EXPECT_EQ(fader.KnobPicture(), oscroller::builtInKnob(false));

    // On a vertical fader the 21 x 11 one.
    OrnScroller vertical;
    oscroller::MemoryPropertyBag bag;
    bag.set("Direction", 1);
    ASSERT_TRUE(vertical.ReadProperties(bag));
    // A picture goes in first so that clearing it has something to replace; the built-in knob then
    // follows the loaded direction.
    vertical.setKnobPicture(fadertest::capPicture(5, 5));
    vertical.setKnobPicture(QImage());
    EXPECT_EQ(vertical.KnobWidth(), 22);
    EXPECT_EQ(vertical.KnobHeight(), 12);
    EXPECT_EQ(vertical.KnobPicture(), oscroller::builtInKnob(true));
}

TEST(FaderProperties, BackgroundPictureSizesTheControl)
{
    OrnScroller fader;
    fader.resize(50, 50);
    fader.setPicture(fadertest::trackPicture(20, 92));
    EXPECT_EQ(fader.size(), QSize(21, 93));
    fader.setPicture(QImage());
    // Taking the picture away keeps the size it imposed; the 50 x 50 from before does not return.
    EXPECT_EQ(fader.size(), QSize(21, 93));
    EXPECT_TRUE(fader.Picture().isNull());
    // With the picture back, a host's size does not stick.
    fader.setPicture(fadertest::trackPicture(20, 92));
    fader.show();
    fader.resize(40, 200);
    EXPECT_EQ(fader.size(), QSize(21, 93));
}

TEST(FaderProperties, EnabledSwitchesTheWindow)
{
    OrnScroller fader;
    fader.Enabled(false);
    EXPECT_FALSE(fader.isEnabled());
    fader.Enabled(true);
    EXPECT_TRUE(fader.isEnabled());
}

TEST(FaderProperties, CreationByClassName)
{
    QWidget parent;
    QWidget *made = oscroller_createControl("OScroller.OrnScroller", &parent);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(qobject_cast<OrnScroller *>(made), nullptr);
    EXPECT_EQ(made->parent(), &parent);
    // The class name is matched without regard to case, while an unknown or null name gives no
    // control.
    EXPECT_NE(oscroller_createControl("oscroller.ornscroller", &parent), nullptr);
    EXPECT_EQ(oscroller_createControl("OScroller.Other", &parent), nullptr);
    EXPECT_EQ(oscroller_createControl(nullptr, &parent), nullptr);

    // A host that only knows the library finds the function by its C name.
    Dl_info info{};
    // dladdr finds the library file that holds the function and returns 0 on failure.
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&oscroller_createControl), &info), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(info.dli_fname).contains("OScroller")) << info.dli_fname;
    // RTLD_NOLOAD only hands out a library that is already loaded, so the lookup below runs on the
    // one under test and not on a second copy.
    void *library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    using Create = QWidget *(*)(const char *, QWidget *);
    const auto create = reinterpret_cast<Create>(dlsym(library, "oscroller_createControl"));
    // This gives back only the reference taken by dlopen. The test itself uses the library, so it
    // stays loaded and create remains valid.
    dlclose(library);
    ASSERT_NE(create, nullptr);
    EXPECT_NE(qobject_cast<OrnScroller *>(create(OrnScroller::ClassName, &parent)), nullptr);
}

TEST(FaderProperties, KnobSizePutsStayWithinTheirBound)
{
    const struct
    {
        qint16 put, stored;
    } cases[] = {{9, 9}, {0, 0}, {-5, 0}, {-32768, 0}, {2048, 2048}, {2049, 2048}, {32767, 2048}};
    for (const auto &c : cases) {
        Fixture fx(10);
        // With the gradient on and no knob picture, the put sizes decide the knob; a picture would
        // impose its own.
        fx.fader.setKnobGradientUse(true);
        fx.log.clear();
        fx.fader.setKnobWidth(c.put);
        fx.fader.setKnobHeight(c.put);
        EXPECT_EQ(fx.fader.KnobWidth(), c.stored) << c.put;
        EXPECT_EQ(fx.fader.KnobHeight(), c.stored) << c.put;
        EXPECT_EQ(fx.fader.knobGeometry().size(), QSizeF(c.stored, c.stored)) << c.put;
        // A clamped size still notifies once, unlike a clamped Value, which notifies twice.
        EXPECT_EQ(fx.log.notified, (QStringList{"KnobWidth", "KnobHeight"})) << c.put;
    }
    // A knob picture beyond the bound gives the largest knob, not its size.
    OrnScroller fader;
    fader.setKnobPicture(fadertest::capPicture(3000, 4));
    // 3000 + 1 exceeds the bound and is cut to 2048, while the height stays 4 + 1 = 5: each side
    // is held on its own.
    EXPECT_EQ(fader.KnobWidth(), OrnScroller::MaxKnobSize);
    EXPECT_EQ(fader.KnobHeight(), 5);
}
