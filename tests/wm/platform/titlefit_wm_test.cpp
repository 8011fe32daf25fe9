// A window is made wide enough for its whole title, under a window manager
// that draws the title: never wider than its content and its title need, at
// no moment of its life.

#include "wm/wmsupport.h"

#include "controls/windowplace.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using wmtest::settledFrame;
using wmtest::showFramed;

class TitleFitWm : public ::testing::Test
{
protected:
    void SetUp() override { wmtest::requireWindowManager(); }
};

// A data file's name in the caption widens the window; once the caption is
// short again (the file forgotten, another file loaded), the window goes back
// to the width it had, and stores that.
TEST_F(TitleFitWm, AWindowWidenedForALongTitleNarrowsAgainWithIt)
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(new QLabel(QStringLiteral("content"), &w));
    w.setWindowTitle(QStringLiteral("Transient Recorder"));
    platform::setOuterGeometry(&w, QRect(40, 40, 420, 300));
    ASSERT_TRUE(showFramed(&w));
    const QRect before = settledFrame(&w);
    const int minimum = w.minimumWidth();
    ASSERT_EQ(before.width(), 420);

    const QString longName = QStringLiteral("Transient Recorder - ") + QString(70, QLatin1Char('w')) + QStringLiteral(".dat");
    const QString mid = QStringLiteral("Transient Recorder - ") + QString(30, QLatin1Char('w')) + QStringLiteral(".dat");
    struct Step
    {
        QString title;
        bool widened;
    };
    for (const Step &step : {Step{longName, true}, Step{mid, true}, Step{QStringLiteral("Transient Recorder"), false},
                             Step{longName, true}, Step{QStringLiteral("Transient Recorder"), false}}) {
        w.setWindowTitle(step.title);
        const QRect now = settledFrame(&w);
        const int need = std::min(platform::titleBarWidth(&w), w.screen()->availableGeometry().width());
        if (step.widened) {
            EXPECT_GE(now.width(), need) << step.title.size();
            EXPECT_LE(now.width(), std::max(need, before.width()) + 2) << step.title.size() << ": wider than its title";
        } else {
            EXPECT_EQ(now.width(), before.width()) << "back to a short title";
            EXPECT_LE(w.minimumWidth(), minimum);
            EXPECT_EQ(platform::outerGeometry(&w).width(), before.width());
        }
    }
}

// The user's own width is kept: a window the user made wider than its long
// title needs keeps that width when the title shortens.
TEST_F(TitleFitWm, AWidthTheUserGaveIsKeptWhenTheTitleShortens)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("Oscilloscope"));
    platform::setOuterGeometry(&w, QRect(40, 40, 400, 300));
    ASSERT_TRUE(showFramed(&w));
    w.setWindowTitle(QStringLiteral("Oscilloscope - ") + QString(40, QLatin1Char('w')) + QStringLiteral(".dso"));
    const int widened = settledFrame(&w).width();
    ASSERT_GT(widened, 400);
    platform::resizeOuter(&w, QSize(widened + 60, 300));
    ASSERT_EQ(settledFrame(&w).width(), widened + 60);
    w.setWindowTitle(QStringLiteral("Oscilloscope"));
    EXPECT_EQ(settledFrame(&w).width(), widened + 60);
    EXPECT_LT(w.minimumWidth(), 400);
}

} // namespace
