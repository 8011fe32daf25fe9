/*
 * Drives TransparencyFade tick by tick against a fake window that records what it is asked to do,
 * then checks FormTransparancy on real Qt widgets. A tick applies the current level and moves it
 * by the direction; at direction 0 the fade stands still. A fade-out that arrives at 0 closes the
 * window, while a fade-in that arrives at 255 just ends.
 */
#include "shell/transparency.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FakeWindow : public LayeredWindow
{
public:
    bool makeLayered() override
    {
        layered = true;
        // A refused call is still recorded, so a test can see attempts as well as successes.
        return !refuse;
    }
    bool setAlpha(uint8_t a) override
    {
        applied.push_back(a);
        return !refuse;
    }
    void hideWindow() override { hidden = true; }
    void closeWindow() override { ++closed; }

    bool refuse = false;
    bool layered = false;
    bool hidden = false;
    int closed = 0;
    std::vector<int> applied;
};

TransparencyFade fade(int level, int direction)
{
    TransparencyFade f;
    // Levels outside 0 to 255, such as 300 or -20, are accepted here; the first tick deals with
    // them.
    EXPECT_TRUE(f.setTransparencyLevel(level));
    EXPECT_TRUE(f.setTransparencyDirection(direction));
    return f;
}

} // namespace

TEST(Transparency, SetFormTransparencyChecksTheLevel)
{
    FakeWindow w;
    EXPECT_EQ(Trans::SetFormTransparency(&w, -1), 1);
    EXPECT_EQ(Trans::SetFormTransparency(&w, 256), 1);
    // The level is checked before the window is touched, so code 1 leaves no trace on it. Code 2
    // means the window refused or was null.
    EXPECT_TRUE(w.applied.empty());
    EXPECT_FALSE(w.layered);
    EXPECT_EQ(Trans::SetFormTransparency(&w, 0), 0);
    EXPECT_EQ(Trans::SetFormTransparency(&w, 255), 0);
    EXPECT_EQ(w.applied, (std::vector<int>{0, 255}));
    w.refuse = true;
    EXPECT_EQ(Trans::SetFormTransparency(&w, 10), 2);
    EXPECT_EQ(Trans::SetFormTransparency(nullptr, 10), 2);
}

TEST(Transparency, FadeInFromZeroStopsAt240AndStores255)
{
    FakeWindow w;
    TransparencyFade f = fade(0, 15);
    // The bound of 40 keeps a fade whose direction never returns to 0 from hanging the test.
    for (int i = 0; i < 40 && f.TransparencyDirection() != 0; ++i)
        f.tick(&w);
    std::vector<int> want;
    // Seventeen alphas, 0 to 240: the next step gives 255, which is stored but not applied.
    for (int a = 0; a <= 240; a += 15)
        want.push_back(a);
    EXPECT_EQ(w.applied, want);
    EXPECT_EQ(f.TransparencyLevel(), 255);
    EXPECT_EQ(f.TransparencyDirection(), 0);
    EXPECT_EQ(w.closed, 0);
    f.tick(&w); // standing still applies nothing
    EXPECT_EQ(w.applied.size(), want.size());
}

TEST(Transparency, FadeOutFrom255ClosesTheWindowAtZero)
{
    FakeWindow w;
    TransparencyFade f = fade(255, -15);
    for (int i = 0; i < 40 && f.TransparencyDirection() != 0; ++i)
        f.tick(&w);
    std::vector<int> want;
    for (int a = 255; a >= 15; a -= 15)
        want.push_back(a);
    // Unlike the 255 that ends a fade-in, the final 0 is applied too.
    want.push_back(0);
    EXPECT_EQ(w.applied, want);
    EXPECT_EQ(w.closed, 1);
    EXPECT_EQ(f.TransparencyLevel(), 0);
}

TEST(Transparency, OddStartsEndAtTheFirstTick)
{
    { // above 255 fading out: hidden, and the fade ends at 255 without closing
        FakeWindow w;
        TransparencyFade f = fade(300, -10);
        f.tick(&w);
        EXPECT_TRUE(w.hidden);
        EXPECT_EQ(w.closed, 0);
        EXPECT_EQ(f.TransparencyLevel(), 255);
        EXPECT_EQ(f.TransparencyDirection(), 0);
    }
    { // below 0 fading in: level 0 applied and the window closed
        FakeWindow w;
        TransparencyFade f = fade(-20, 5);
        f.tick(&w);
        EXPECT_EQ(w.applied, std::vector<int>{0});
        EXPECT_EQ(w.closed, 1);
    }
    { // where layered windows fail, a fade-out still closes its window
        FakeWindow w;
        w.refuse = true;
        TransparencyFade f = fade(30, -15);
        // Levels 30, 15 and 0 take three ticks; the two extra ones show that the window is not
        // closed again.
        for (int i = 0; i < 5; ++i)
            f.tick(&w);
        EXPECT_EQ(w.closed, 1);
    }
}

TEST(Transparency, PropertiesAre16BitAndPersistWithoutDefaults)
{
    TransparencyFade f;
    // 40000 is above 32767, the signed 16-bit limit, so the setter refuses it and the level stays
    // 0.
    EXPECT_FALSE(f.setTransparencyLevel(40000));
    EXPECT_EQ(f.TransparencyLevel(), 0);
    EXPECT_TRUE(f.writeProperties().empty());
    ASSERT_TRUE(f.setTransparencyLevel(120));
    const auto bag = f.writeProperties();
    // The direction is still 0, its default, so the level is the one entry written.
    EXPECT_EQ(bag.size(), 1u);
    EXPECT_EQ(bag.at("TransparencyLevel"), 120);

    // Loading applies the level at once; a loaded 0/0 makes the window invisible.
    FakeWindow w;
    TransparencyFade loaded;
    loaded.readProperties({}, &w);
    EXPECT_EQ(w.applied, std::vector<int>{0});
    // Writing a property changes nothing until the next tick.
    ASSERT_TRUE(loaded.setTransparencyLevel(200));
    EXPECT_EQ(w.applied.size(), 1u);
    // A step that leaves 16 bits stops the fade instead of wrapping.
    TransparencyFade edge = fade(32760, 100);
    // 32760 + 100 is 32860, past 32767.
    edge.tick(&w);
    EXPECT_EQ(edge.TransparencyDirection(), 0);
}

#include "shell/formtransparancy.h"

#include <QWidget>

TEST(Transparency, TheControlFadesOutAndClosesItsHostWindow)
{
    QWidget host;
    host.show();
    auto *control = new FormTransparancy(&host);
    EXPECT_TRUE(control->myTimer().isArmed());
    EXPECT_EQ(control->myTimer().interval(), 10);
    ASSERT_TRUE(control->setTransparencyLevel(30));
    ASSERT_TRUE(control->setTransparencyDirection(-15));
    // Fired by hand, so the test need not wait out the interval: the three shots take the levels
    // 30, 15 and 0, and the last closes the host.
    control->myTimer().fire();
    EXPECT_NEAR(host.windowOpacity(), 30 / 255.0, 0.01);
    control->myTimer().fire();
    control->myTimer().fire();
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(control->TransparencyDirection(), 0);

    // Loaded with its host from an empty bag: invisible at once, and stays so.
    QWidget other;
    other.show();
    auto *loaded = new FormTransparancy(&other);
    loaded->ReadProperties({});
    EXPECT_EQ(other.windowOpacity(), 0.0);
    // With direction 0 a tick does nothing, so level 0 leaves this window open, unlike a fade-out
    // that arrives there.
    loaded->myTimer().fire();
    EXPECT_EQ(other.windowOpacity(), 0.0);
    EXPECT_TRUE(other.isVisible());

    FormTransparancy designed(nullptr, false);
    EXPECT_FALSE(designed.myTimer().isEnabled()) << "no timer while the host is designed";
}
