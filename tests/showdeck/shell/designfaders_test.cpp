/*
 * Checks artwork sizes and the state of the faders that exist as soon as a window is built, then
 * follows fader moves to their effect. Sizes are compared with literals, except for the skin
 * segments, which must match the design layout. A fader takes writes before Form_Load(), but they
 * reach the handlers and the recording driver only after it.
 */
#include "shellfixture.h"

#include "showdeck/support/hand.h"
#include "library/librarywindow.h"
#include "services/artwork.h"
#include "shell/skinsegments.h"
#include "services/designfaders.h"

#include "ornscroller.h"

TEST(DesignFaders, ArtworkHasItsDesignSizes)
{
    EXPECT_EQ(artwork::faderTrack().size(), QSize(20, 92));
    EXPECT_EQ(artwork::faderCap().size(), QSize(12, 8));
    EXPECT_EQ(artwork::speedTrack().size(), QSize(12, 57));
    EXPECT_EQ(artwork::speedCap().size(), QSize(8, 5));
    EXPECT_EQ(artwork::messageBackground().size(), QSize(301, 200));
    EXPECT_EQ(artwork::splashLogo().size(), QSize(519, 82));
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(artwork::titleButtonPicture(n).size(), QSize(16, 14)) << n;
    // Numbers past the last picture give a null picture: the title buttons end at 6, and toolbar
    // number 27 has none.
    EXPECT_TRUE(artwork::titleButtonPicture(7).isNull());
    EXPECT_TRUE(artwork::toolbarPicture(27).isNull());
    // Fixed skin segments at their sizes.
    const MainLayout d = MainLayout::design();
    for (Piece p : {Piece::Image10, Piece::Image3, Piece::Image2, Piece::Image4, Piece::Image12, Piece::Image14,
                    Piece::Image15, Piece::Image17, Piece::Image18, Piece::Image20}) {
        EXPECT_EQ(artwork::skinSegment(p).size(), QSize(d[p].width, d[p].height)) << static_cast<int>(p);
    }
}

TEST_F(ShellTest, TheMainWindowsDesignFadersLoadWithTheirLook)
{
    Main &m = loadMain();
    ASSERT_EQ(m.Channel.size(), 1u);
    OrnScroller *c = hand::fader(m, 0);
    // The control is one pixel larger each way than its artwork: track 20 x 92 gives 21 x 93, cap
    // 12 x 8 gives knob 13 x 9.
    EXPECT_EQ(c->size(), QSize(21, 93));
    EXPECT_EQ(c->Value(), 255);
    EXPECT_EQ(c->MaxValue(), 255);
    EXPECT_EQ(c->KnobWidth(), 13);
    EXPECT_EQ(c->KnobHeight(), 9);
    EXPECT_TRUE(c->isHidden()) << "shown when the first channel is patched";

    ASSERT_NE(m.SpeedSlider, nullptr);
    EXPECT_EQ(m.SpeedSlider->size(), QSize(13, 58));
    EXPECT_EQ(m.SpeedSlider->Value(), 10);
    EXPECT_EQ(m.SpeedSlider->MinValue().toInt(), 1);
    EXPECT_EQ(m.SpeedSlider->MaxValue(), 20);
    EXPECT_EQ(m.SpeedSlider->KnobWidth(), 9);
    EXPECT_EQ(m.SpeedSlider->KnobHeight(), 6);
    EXPECT_EQ(m.SpeedSlider->toolTip(), QStringLiteral("Set the Speed"));
}

TEST_F(ShellTest, FaderWritesReachTheHandlersOnlyAfterTheLoad)
{
    // Built by hand instead of with loadMain(), because the first writes must fall between the
    // constructor and Form_Load().
    main = std::make_unique<Main>();
    main->endProgram = [] {};
    std::vector<int> speed;
    main->hooks.SpeedSlider_Scroll = [&](int v) { speed.push_back(v); };
    hand::set(*main, 0, qint16(100));
    main->SpeedSlider->setValue(qint16(5));
    EXPECT_TRUE(driver.calls.isEmpty());
    EXPECT_TRUE(speed.empty());
    main->Form_Load();
    EXPECT_EQ(driver.calls.size(), 3) << "loading sends nothing but the start-up calls";
    hand::set(*main, 0, qint16(0));
    main->SpeedSlider->setValue(qint16(20));
    EXPECT_EQ(main->Channel[0]->Value(), 0) << "the hand moves the design fader";
    EXPECT_EQ(driver.calls.size(), 3) << "a fader no fixture uses sends nothing";
    // Only 20 arrives: the 5 written before the load was dropped, not kept for later.
    EXPECT_EQ(speed, std::vector<int>{20});

    Library *lib = main->library();
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(lib->Channel.size(), 1u);
    lib->btnSlider->setValue(true); // the test strip open
    // Drops the start-up calls and whatever opening the strip sent, so the next check sees the
    // fader's own call alone.
    driver.calls.clear();
    lib->Channel[0]->setValue(qint16(30));
    // The level is 255 less the fader's value, so 30 sends 225; fader index 0 drives channel 1.
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("SetData 1 225")}) << "the test fader sends its level";
    EXPECT_EQ(lib->Channel[0]->size(), QSize(21, 93));
}
