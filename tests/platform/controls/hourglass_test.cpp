/*
 * Checks that two hourglass owners share the application's one override cursor without taking down
 * each other's, also when one is destroyed while its own is up.
 */
#include "controls/hourglass.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

bool hourglassShown()
{
    const QCursor *c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

TEST(Hourglass, EachOwnerTakesDownOnlyItsOwnAndItGoesWithItsOwner)
{
    ASSERT_FALSE(hourglassShown());
    platform::Hourglass strip;
    {
        platform::Hourglass playback;
        strip.set(true);
        playback.set(true);
        playback.set(true); // twice on is still one hourglass
        playback.set(false);
        EXPECT_TRUE(hourglassShown()) << "the strip's hourglass stays";
        playback.set(true);
    } // the playback goes while its hourglass is up
    EXPECT_TRUE(hourglassShown());
    strip.set(false);
    strip.set(false);
    EXPECT_FALSE(hourglassShown());
    // Stricter than the line above: no override of any shape may be left on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
