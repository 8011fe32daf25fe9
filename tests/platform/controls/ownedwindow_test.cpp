#include "controls/ownedwindow.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

// A window that closes with its owner: hidden when the program hides the
// owner, and left closed when the owner shows again; a window the user
// closed first stays closed; either may go first without harm.
TEST(CloseWithOwner, TheProgramsHideOfTheOwnerClosesTheWindow)
{
    struct Case
    {
        const char *name;
        bool shownBefore;
    };
    for (const Case &c : {Case{"shown", true}, Case{"closed by the user before", false}}) {
        QWidget owner;
        QWidget window;
        platform::closeWithOwner(window, &owner);
        owner.show();
        if (c.shownBefore)
            window.show();
        owner.hide();
        EXPECT_FALSE(window.isVisible()) << c.name;
        owner.show();
        EXPECT_FALSE(window.isVisible()) << c.name << ": it comes back only when opened";
        window.show();
        EXPECT_TRUE(window.isVisible()) << c.name;
        EXPECT_TRUE(owner.isVisible()) << c.name;
    }

    // A child of the owner stands for the owner's window.
    QWidget owner;
    auto *child = new QWidget(&owner);
    QWidget window;
    platform::closeWithOwner(window, child);
    owner.show();
    window.show();
    owner.close();
    EXPECT_FALSE(window.isVisible());

    // The owner goes first, then the window; and the other way round.
    auto gone = std::make_unique<QWidget>();
    QWidget stays;
    platform::closeWithOwner(stays, gone.get());
    gone.reset();
    stays.show();
    EXPECT_TRUE(stays.isVisible());
    QWidget lasting;
    auto follower = std::make_unique<QWidget>();
    platform::closeWithOwner(*follower, &lasting);
    follower.reset();
    lasting.show();
    lasting.hide();
}
