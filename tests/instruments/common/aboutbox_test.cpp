/*
 * Runs the about box with a title, a description and an icon and checks what a user would see of
 * it. The first test shows it modally while a script reads the labels and presses OK; the second
 * never runs the box and looks for the icon's pixels in its labels.
 */
#include "common/aboutbox.h"
#include "common/programicon.h"

#include "controls/modal.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

TEST(AboutBox, ShowsTheProgramsLinesAndClosesOnOK)
{
    TAboutBox box(QStringLiteral("Oscilloscope"), QStringLiteral("Software for Korvane PC oscilloscope VSA220"), QIcon());
    QStringList texts;
    bool wasModal = false;
    {
        // The script has to be in place before run(), which stays in the modal loop until the box
        // is closed; the click on OK is what ends it.
        platform::ScopedModalScript script([&](QDialog &d) {
            wasModal = true;
            for (const QLabel *l : d.findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    texts << l->text();
            box.OKButton->click();
        });
        box.run();
    }
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Oscilloscope"));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Oscilloscope"),
                                  QStringLiteral("Software for Korvane PC oscilloscope VSA220"),
                                  QStringLiteral("Version 2.03"),
                                  QStringLiteral("For Windows® 95/98/ME/2000/NT4/XP")}));
    EXPECT_EQ(box.OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(AboutBox, ShowsTheProgramIcon)
{
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    TAboutBox box(QStringLiteral("Oscilloscope"), QStringLiteral("Software for Korvane PC oscilloscope VSA220"), icon);
    QImage picture;
    for (const QLabel *l : box.findChildren<QLabel *>())
        if (!l->pixmap().isNull())
            picture = l->pixmap().toImage();
    // With no picture found the image is still null and its size 0 by 0, so the test stops here
    // before it reads pixels out of range.
    ASSERT_EQ(picture.size(), QSize(32, 32));
    // The screen and its trace.
    bool black = false, yellow = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor c = picture.pixelColor(x, y);
            black |= c == QColor(Qt::black);
            yellow |= c.red() > 200 && c.green() > 200 && c.blue() < 80;
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(yellow);
}
