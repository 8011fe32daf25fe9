/*
 * Drives the library window without a main window, through its load, its test fader and its ways
 * of closing. Flags in shared() steer it: LibraryLoading keeps the load from sending the channel
 * count, and LibraryModified, not Modified, decides whether closing asks. Answers have to be
 * queued before the close is triggered, because the question is settled while that call is still
 * running.
 */
#include "shellfixture.h"

#include "library/librarywindow.h"

#include "ornscroller.h"

#include <QCloseEvent>

TEST_F(ShellTest, LibraryLoadSetsTheChannelCountUnlessDrivenByCode)
{
    Library lib;
    shared().LibraryLoading = true;
    lib.Form_Load();
    EXPECT_TRUE(driver.calls.isEmpty());
    shared().LibraryLoading = false;
    // A fresh window is loaded here, so the cleared flag is the only difference from the first
    // load.
    Library second;
    second.Form_Load();
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("SetChannelCount 512")});
    EXPECT_TRUE(shared().HelpFile.endsWith(QStringLiteral("/help/DMXShowdeck.chm")));
    EXPECT_FALSE(second.isVisible());
}

TEST_F(ShellTest, LibraryTestFadersWaitForTheLoad)
{
    Library lib;
    // Calls the handler directly, before Form_Load() has run; it must send nothing.
    lib.Channel_Scroll(0, 255);
    EXPECT_TRUE(driver.calls.isEmpty());
    lib.Form_Load();
    driver.calls.clear();
    lib.Channel[0]->setValue(qint16(10));
    EXPECT_TRUE(driver.calls.isEmpty()) << "the test strip is closed";
    lib.btnSlider->setValue(true);
    driver.calls.clear();
    // Writes 10 a second time. The write made while the strip was closed must not swallow this
    // one, and 255 - 10 gives the level 245.
    lib.Channel[0]->setValue(qint16(10));
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("SetData 1 245")});
}

TEST_F(ShellTest, LibraryCloseAsksOnlyAboutTheFixture)
{
    Library lib;
    lib.Form_Load();
    lib.show();

    // The show's changes are not the library's: no question, and they stay.
    shared().Modified = true;
    shared().LibraryModified = false;
    lib.SSRibbon14->setValue(true);
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_FALSE(lib.isVisible());
    EXPECT_TRUE(shared().Modified);
    EXPECT_FALSE(lib.SSRibbon14->value());

    // Yes runs Save (here refused for the empty name) and keeps the window.
    lib.show();
    shared().LibraryModified = true;
    // One answer is enough for the two messages that follow: Yes goes to the question, and the
    // refusal of the empty name only informs.
    messages->answer(true);
    lib.SSRibbon14->setValue(true);
    ASSERT_EQ(messages->texts(), (QStringList{"Save the changes?", "You must give a name for this Fixture!"}));
    EXPECT_TRUE(lib.isVisible()) << "Yes saves and keeps the window";
    EXPECT_FALSE(lib.SSRibbon14->value());

    // No gives up the fixture's changes and clears LibraryModified, but leaves the show's Modified
    // flag set.
    messages->answer(false);
    lib.SSRibbon14->setValue(true);
    EXPECT_FALSE(lib.isVisible());
    EXPECT_FALSE(shared().LibraryModified);
    EXPECT_TRUE(shared().Modified);
}

TEST_F(ShellTest, LibraryEscapeAndWindowCloseTakeTheCloseButtonsPath)
{
    Library lib;
    lib.Form_Load();
    lib.show();
    shared().LibraryModified = true;
    messages->answer(true);
    // QDialog calls reject() for the Escape key, so this stands for the key press.
    lib.reject();
    EXPECT_TRUE(lib.isVisible());
    ASSERT_EQ(messages->texts(), (QStringList{"Save the changes?", "You must give a name for this Fixture!"}));
    messages->answer(false);
    QCloseEvent close;
    QApplication::sendEvent(&lib, &close);
    EXPECT_FALSE(lib.isVisible());
}
