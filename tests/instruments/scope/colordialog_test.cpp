/*
 * Checks the dialog for the screen colours: its sample picture, its keyboard use, and the result
 * it reports. The colour picker is a replaceable function, so the tests answer in its place with a
 * colour or with nothing. A chosen colour goes into the dialog's list and its samples at once,
 * while the run's result tells which button ended it.
 */
#include "scope/colordialog.h"
#include "scope/display.h"
#include "scope/globals.h"
#include "scope/speedbutton.h"

#include "instruments/support/keyboardreach.h"

#include <QTimer>

#include <gtest/gtest.h>

TEST(ColorDialog, SamplesLookAsTheScreenDrawsThem)
{
    TBtnBottomDlg2 dlg;
    const InstrumentGlobals g;
    dlg.setColours(g.ScopeColors);
    dlg.draw_1();
    const QImage &img = dlg.samples();
    EXPECT_EQ(img.size(), QSize(89, 189));
    // Colours are stored with red in the low byte, so 0x00FFFF is red plus green.
    EXPECT_EQ(img.pixel(40, 10), bgrToRgb(0x00FFFF));  // CH1 yellow
    EXPECT_EQ(img.pixel(40, 34), bgrToRgb(0x00FF00));  // CH2 green
    EXPECT_EQ(img.pixel(40, 82), bgrToRgb(0xFF00FF));  // Math 2 magenta
    EXPECT_EQ(img.pixel(40, 106), bgrToRgb(0x800000)); // dark grid, copied
    EXPECT_EQ(img.pixel(40, 154), bgrToRgb(0xFFFF00)); // time marker cyan
    // Row 20 falls between two samples and shows the black background.
    EXPECT_EQ(img.pixel(40, 20), bgrToRgb(0));
}

TEST(ColorDialog, TabReachesEveryButtonAndSpacePressesIt)
{
    TBtnBottomDlg2 dlg;
    dlg.setColours(InstrumentGlobals().ScopeColors);
    EXPECT_EQ(testsupport::buttonsTabMisses(dlg), "");
    dlg.pickColour = [](uint32_t) { return std::optional<uint32_t>(0x0000FFu); };
    SpeedButton *ch2 = nullptr;
    for (SpeedButton *b : dlg.findChildren<SpeedButton *>())
        if (b->text() == QLatin1String("Ch2"))
            ch2 = b;
    ASSERT_NE(ch2, nullptr);
    ch2->setFocus();
    QTest::keyClick(ch2, Qt::Key_Space);
    EXPECT_EQ(dlg.colours()[ColCh2], 0x0000FFu);
    dlg.hide();
}

TEST(ColorDialog, ButtonsChangeAtOnceAndTheEndingButtonIsReported)
{
    TBtnBottomDlg2 dlg;
    std::optional<uint32_t> answer = 0x0000FFu;
    dlg.pickColour = [&](uint32_t) { return answer; };
    dlg.setColours(InstrumentGlobals().ScopeColors);
    dlg.colourButtonClick(ColCh1);
    EXPECT_EQ(dlg.colours()[ColCh1], 0x0000FFu);
    EXPECT_EQ(dlg.samples().pixel(40, 10), bgrToRgb(0x0000FF));
    answer.reset(); // the colour picker cancelled
    dlg.colourButtonClick(ColCh2);
    // An empty answer leaves the former colour, green, in place.
    EXPECT_EQ(dlg.colours()[ColCh2], 0x00FF00u);

    // run() returns only after an ending button, so the press is queued beforehand and arrives
    // while the dialog is running.
    QTimer::singleShot(0, &dlg, [&] { dlg.CancelBtnClick(); });
    ColorDialogResult r = dlg.run(InstrumentGlobals().ScopeColors);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.defaults);
    QTimer::singleShot(0, &dlg, [&] { dlg.OKBtnClick(); });
    r = dlg.run(InstrumentGlobals().ScopeColors);
    EXPECT_TRUE(r.ok);
    QTimer::singleShot(0, &dlg, [&] { dlg.SpeedButton9Click(); });
    r = dlg.run(InstrumentGlobals().ScopeColors);
    EXPECT_TRUE(r.defaults);
}
