#include "common/aboutbox.h"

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
