#include "shellfixture.h"

#include "library/librarywindow.h"

#include <QCloseEvent>

TEST_F(ShellTest, LibraryLoadSetsTheChannelCountUnlessDrivenByCode)
{
    Library lib;
    shared().LibraryLoading = true;
    lib.Form_Load();
    EXPECT_TRUE(driver.calls.isEmpty());
    shared().LibraryLoading = false;
    Library second;
    second.Form_Load();
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("SetChannelCount 512")});
    EXPECT_TRUE(shared().HelpFile.endsWith(QStringLiteral("/help/DMXShowdeck.chm")));
    EXPECT_FALSE(second.isVisible());
}

TEST_F(ShellTest, LibraryTestFadersWaitForTheLoad)
{
    Library lib;
    std::vector<int> sent;
    lib.hooks.Channel_Scroll = [&](int, int v) { sent.push_back(v); };
    lib.Channel_Scroll(0, 255);
    lib.Form_Load();
    lib.Channel_Scroll(0, 10);
    EXPECT_EQ(sent, std::vector<int>{10});
}

TEST_F(ShellTest, LibraryCloseAsksOnlyAboutTheFixture)
{
    Library lib;
    lib.Form_Load();
    int saves = 0;
    lib.hooks.btnSave_Click = [&](bool) { ++saves; };
    lib.show();

    // The show's changes are not the library's: no question, and they stay.
    shared().Modified = true;
    lib.SSRibbon14->setValue(true);
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_FALSE(lib.isVisible());
    EXPECT_TRUE(shared().Modified);
    EXPECT_FALSE(lib.SSRibbon14->value());

    lib.show();
    shared().LibraryModified = true;
    messages->answer(true);
    lib.SSRibbon14->setValue(true);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(lib.isVisible()) << "Yes saves and keeps the window";
    EXPECT_FALSE(lib.SSRibbon14->value());

    messages->answer(false);
    lib.SSRibbon14->setValue(true);
    EXPECT_EQ(saves, 1);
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
    lib.reject();
    EXPECT_TRUE(lib.isVisible());
    ASSERT_EQ(messages->asked().size(), 1u);
    messages->answer(false);
    QCloseEvent close;
    QApplication::sendEvent(&lib, &close);
    EXPECT_FALSE(lib.isVisible());
}
