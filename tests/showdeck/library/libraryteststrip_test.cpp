#include "libraryrig.h"

#include "library/librarygeometry.h"

#include "ornscroller.h"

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

TEST_F(LibraryStrip, ANewStartRenumbersAndSendsNothing)
{
    toggle();
    driver.calls.clear();
    lib->UpDown6->setValue(509);
    lib->UpDown6->press(true);
    EXPECT_EQ(lib->Text5->text(), QStringLiteral("510"));
    EXPECT_EQ(lib->lblChannelNr[3]->text(), QStringLiteral("513"));
    EXPECT_TRUE(driver.calls.isEmpty());
    lib->Channel[3]->setValue(qint16(0));
    EXPECT_EQ(driver.calls, QStringList{"SetData 513 255"}) << "addresses go unchecked";
}

TEST_F(LibraryStrip, HidingKeepsTheFirstFaderAndRemovesTheOthers)
{
    toggle();
    lib->Channel[0]->setValue(qint16(100));
    lib->Channel[1]->setValue(qint16(10));
    setCount(6);
    toggle();
    EXPECT_FALSE(lib->SliderView->isVisible());
    EXPECT_EQ(lib->Picture7->pixmap().toImage(), QPixmap::fromImage(lib->ImageList3.picture(12)).toImage());
    EXPECT_EQ(lib->Channel.size(), 1u);
    toggle();
    ASSERT_EQ(lib->Channel.size(), 6u);
    EXPECT_EQ(lib->Channel[0]->Value(), 100);
    EXPECT_EQ(lib->Counter[0]->text(), QStringLiteral("155"));
    EXPECT_EQ(lib->Channel[1]->Value(), 255) << "made anew";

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
