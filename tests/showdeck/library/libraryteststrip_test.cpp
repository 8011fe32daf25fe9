#include "libraryrig.h"

#include "showdeck/support/hand.h"
#include "library/librarygeometry.h"

#include "ornscroller.h"

#include <QImage>

#include <string>

using namespace librarygeometry;

class LibraryStrip : public LibraryRig
{
protected:
    void toggle() { press(lib->btnSlider); }
};

TEST_F(LibraryStrip, ShowingNumbersTheFadersAndSendsNothing)
{
    driver.calls.clear();
    toggle();
    EXPECT_TRUE(lib->SliderView->isVisible());
    EXPECT_FALSE(lib->btnSlider->value());
    EXPECT_EQ(lib->Picture7->pixmap().toImage(), QPixmap::fromImage(lib->ImageList3.picture(13)).toImage());
    ASSERT_EQ(lib->Channel.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lib->lblChannelNr[size_t(i)]->text(), QString::number(i + 1));
        EXPECT_EQ(lib->Counter[size_t(i)]->text(), QStringLiteral("0"));
        EXPECT_EQ(lib->Channel[size_t(i)]->Value(), 255);
        EXPECT_TRUE(lib->Channel[size_t(i)]->isVisible());
    }
    EXPECT_EQ(lib->Channel[1]->x() - lib->Channel[0]->x(), twips(515 + 1920) - twips(1920));
    EXPECT_TRUE(driver.calls.isEmpty());
}

TEST_F(LibraryStrip, FadersSendTheirLevels)
{
    toggle();
    driver.calls.clear();
    lib->Channel[2]->setValue(qint16(0)); // to the top
    EXPECT_EQ(driver.calls, QStringList{"SetData 3 255"});
    EXPECT_EQ(lib->Counter[2]->text(), QStringLiteral("255"));
    lib->Channel[2]->setValue(qint16(255)); // to the bottom
    EXPECT_EQ(driver.calls.last(), QStringLiteral("SetData 3 0"));

    driver.calls.clear();
    lib->Up[2]->click(); // from level 0 up one
    EXPECT_EQ(driver.calls, (QStringList{"SetData 3 1", "SetData 3 1"}));
    driver.calls.clear();
    lib->Down[2]->click();
    lib->Down[2]->click(); // at level 0: nothing
    EXPECT_EQ(driver.calls, (QStringList{"SetData 3 0", "SetData 3 0"}));
    lib->Channel[2]->setValue(qint16(1));
    driver.calls.clear();
    lib->Up[2]->click();
    EXPECT_EQ(driver.calls, (QStringList{"SetData 3 255", "SetData 3 255"})) << "Up at Value 1 sends twice";
    driver.calls.clear();
    lib->Up[2]->click();
    EXPECT_TRUE(driver.calls.isEmpty()) << "Up at 255 sends nothing";
}

TEST_F(LibraryStrip, ANewStartRenumbersAndSendsNothingWhileNothingWasTested)
{
    toggle();
    driver.calls.clear();
    lib->UpDown6->setValue(508);
    lib->UpDown6->press(true);
    EXPECT_EQ(lib->Text5->text(), QStringLiteral("509"));
    EXPECT_EQ(lib->lblChannelNr[3]->text(), QStringLiteral("512"));
    EXPECT_TRUE(driver.calls.isEmpty());
    lib->Channel[3]->setValue(qint16(0));
    EXPECT_EQ(driver.calls, QStringList{"SetData 512 255"});
}

// Every fader's channel lies within the interface's 512: the start runs
// from 1 to 512 - (faders - 1).
TEST_F(LibraryStrip, TheStartKeepsEveryFaderOnAChannel)
{
    const struct
    {
        int faders, highest;
    } cases[] = {{4, 509}, {24, 489}, {4, 509}};
    for (const auto &c : cases) {
        messages->answer(true); // removing channels: yes
        setCount(c.faders);
        toggle();
        lib->UpDown6->setValue(2);
        lib->UpDown6->press(false);
        lib->UpDown6->press(false);
        EXPECT_EQ(lib->UpDown6->value(), 1) << c.faders << " faders";
        EXPECT_EQ(lib->Text5->text(), QStringLiteral("1"));
        lib->UpDown6->setValue(512);
        EXPECT_EQ(lib->UpDown6->value(), c.highest) << c.faders << " faders";
        lib->UpDown6->setValue(c.highest - 1);
        lib->UpDown6->press(true);
        lib->UpDown6->press(true);
        EXPECT_EQ(lib->UpDown6->value(), c.highest) << c.faders << " faders";
        EXPECT_EQ(lib->lblChannelNr.back()->text(), QStringLiteral("512")) << c.faders << " faders";
        toggle();
    }
}

TEST_F(LibraryStrip, TheArrowsShowAndTheStripCoversTheHeader)
{
    toggle();
    // The header's captions and buttons show nowhere around the strip's controls.
    const QImage header = lib->Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb strip = QColor(10, 34, 58).rgb();
    const QRect controls = twipsRect(360, 120, 9615, 3015);
    int other = 0;
    for (int y = 0; y < header.height(); ++y)
        for (int x = 0; x < header.width(); ++x)
            if (!controls.contains(x, y) && header.pixel(x, y) != strip)
                ++other;
    EXPECT_EQ(other, 0) << "pixels of the header around the strip";

    // Each nudge button shows its arrow: dark on the light button.
    for (QToolButton *b : {lib->Up[0], lib->Down[0], lib->Up[3], lib->Down[3]}) {
        const QImage image = b->grab().toImage();
        int dark = 0;
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GE(dark, 6) << "arrow pixels on a " << b->width() << "x" << b->height() << " button";
    }
    EXPECT_EQ(lib->UpDown6->size(), QSize(twips(1545), twips(240)));
}

// Closing gives the tested channels back, so the strip shows again as at
// its first showing: no fader shows a level that is not going out.
TEST_F(LibraryStrip, HidingRemovesTheOthersAndShowsAgainAsAtFirst)
{
    toggle();
    lib->Channel[0]->setValue(qint16(100));
    lib->Channel[1]->setValue(qint16(10));
    setCount(6);
    toggle();
    EXPECT_FALSE(lib->SliderView->isVisible());
    EXPECT_EQ(lib->Picture7->pixmap().toImage(), QPixmap::fromImage(lib->ImageList3.picture(12)).toImage());
    EXPECT_EQ(lib->Channel.size(), 1u);
    driver.calls.clear();
    toggle();
    ASSERT_EQ(lib->Channel.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(lib->Channel[i]->Value(), 255) << "fader " << i;
        EXPECT_EQ(lib->Counter[i]->text(), QStringLiteral("0")) << "fader " << i;
    }
    EXPECT_TRUE(driver.calls.isEmpty()) << "showing sends nothing";

    // New and Open close the strip as well.
    press(lib->btnNew);
    EXPECT_FALSE(lib->SliderView->isVisible());
    EXPECT_EQ(lib->Channel.size(), 1u);
}

TEST_F(LibraryStrip, ACountOfZeroShowsNoFader)
{
    messages->answer(true);
    setCount(0);
    toggle();
    EXPECT_TRUE(lib->SliderView->isVisible());
    EXPECT_EQ(lib->Channel.size(), 1u);
    EXPECT_FALSE(lib->Channel[0]->isVisible());
    EXPECT_EQ(lib->Counter[0]->property("Tag").toString(), QStringLiteral("1"));
}

// The strip of the library that the main window loads: a channel a fader
// has set is a tested one, and gets back what the main window's fader
// shows when the strip leaves it.
class LibraryStripWire : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        loadMain();
        lib = main->library();
        ASSERT_TRUE(lib);
        ASSERT_FALSE(main->Channel.empty());
        hand::set(*main, 0, qint16(100)); // channel 1 shows 155; 2 and up have no fader
        ASSERT_EQ(255 - main->Channel[0]->Value(), 155);
    }

    void showStrip()
    {
        if (lib->SliderView->isHidden())
            lib->btnSlider->setValue(true);
        ASSERT_FALSE(lib->SliderView->isHidden());
    }

    std::string sortedCalls() const
    {
        QStringList calls = driver.calls;
        calls.sort();
        return calls.join(QStringLiteral(", ")).toStdString();
    }

    Library *lib = nullptr;
};

TEST_F(LibraryStripWire, ANewStartTakesTheTestedLevelsAlong)
{
    showStrip();
    lib->Channel[0]->setValue(qint16(0));  // 255 on channel 1
    lib->Channel[2]->setValue(qint16(55)); // 200 on channel 3
    driver.calls.clear();
    lib->UpDown6->press(true);
    // Channel 1 back to the main window's 155, channel 3 to nothing (fader 1,
    // now over it, was never set); the tested levels one channel on.
    EXPECT_EQ(sortedCalls(), "SetData 1 155, SetData 2 255, SetData 3 0, SetData 4 200");
    driver.calls.clear();
    lib->UpDown6->press(false);
    EXPECT_EQ(sortedCalls(), "SetData 1 255, SetData 2 0, SetData 3 200, SetData 4 0");
}

TEST_F(LibraryStripWire, ClosingGivesEveryTestedChannelBack)
{
    const struct
    {
        const char *how;
        platform::PictureButton *Library::*button;
    } closers[] = {{"the strip button", &Library::btnSlider},
                   {"New", &Library::btnNew},
                   {"the window's close button", &Library::SSRibbon14}};
    for (const auto &c : closers) {
        showStrip();
        lib->Channel[0]->setValue(qint16(20)); // 235 on channel 1
        lib->Channel[1]->setValue(qint16(2));  // 253 on channel 2
        driver.calls.clear();
        (lib->*c.button)->setValue(true);
        EXPECT_TRUE(lib->SliderView->isHidden()) << c.how;
        EXPECT_EQ(sortedCalls(), "SetData 1 155, SetData 2 0") << c.how;

        // Shown again, the strip shows what goes out: nothing tested, and
        // closed again untouched it sends nothing.
        showStrip();
        EXPECT_EQ(lib->Channel[0]->Value(), 255) << c.how;
        EXPECT_EQ(lib->Counter[0]->text(), QStringLiteral("0")) << c.how;
        driver.calls.clear();
        lib->btnSlider->setValue(true);
        EXPECT_TRUE(driver.calls.isEmpty()) << c.how;
    }
}
