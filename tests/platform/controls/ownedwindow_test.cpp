#include "controls/ownedwindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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

// A tool window that follows its owner comes back with the program's show
// of the owner once that show has gone out (so that the window manager
// knows the owner first), and only when it was open; an owner hidden again
// before then keeps it hidden until its next show.
TEST(FollowOwner, TheToolWindowComesBackAfterItsOwnersShow)
{
    struct Case
    {
        const char *name;
        bool open;         // the tool window was open when the owner went
        bool hiddenAgain;  // the owner hidden again before the event loop ran
        bool shownAfter;   // the tool window shown after the owner's last show
    };
    for (const Case &c : {Case{"open", true, false, true}, Case{"closed", false, false, false},
                          Case{"owner hidden again at once", true, true, false}}) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        auto *tool = new QWidget(&owner, Qt::Tool);
        platform::followOwner(tool);
        owner.show();
        if (c.open)
            tool->show();
        owner.hide();
        EXPECT_FALSE(tool->isVisible());
        owner.show();
        EXPECT_FALSE(tool->isVisible()) << "shown before its owner's show went out";
        if (c.hiddenAgain)
            owner.hide();
        QCoreApplication::processEvents();
        EXPECT_EQ(tool->isVisible(), c.shownAfter);
        if (c.hiddenAgain) {
            owner.show();
            QCoreApplication::processEvents();
            EXPECT_TRUE(tool->isVisible()) << "back with the owner's next show";
        }
    }
}
