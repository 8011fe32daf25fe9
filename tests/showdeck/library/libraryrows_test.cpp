#include "libraryrig.h"

#include "library/librarygeometry.h"

using namespace librarygeometry;

TEST_F(LibraryRig, RaisingTheCountAddsFreeRowsBelow)
{
    shared().LibraryModified = false;
    setCount(6);
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_EQ(lib->Label1[1]->text(), QStringLiteral("Channels: 6"));
    EXPECT_EQ(shared().FixtureChannelCount, 6);
    EXPECT_TRUE(shared().LibraryModified);
    EXPECT_EQ(rowNames(), QStringList(6, QStringLiteral("Free")));
    const int row4 = lib->Text2[3]->y();
    EXPECT_EQ(lib->Text2[4]->y() - row4, twips(585));
    EXPECT_EQ(lib->Text2[5]->y() - row4, twips(1170));
    EXPECT_EQ(lib->Label11[5]->x(), twips(8500));
    for (int r = 4; r < 6; ++r) {
        EXPECT_EQ(lib->Label5[size_t(r)]->text(), QString::number(r + 1));
        EXPECT_EQ(lib->SSCommand1[size_t(r)]->property("Tag").toString(), QStringLiteral("0"));
        EXPECT_EQ(lib->ListView1[size_t(r)]->count(), 0);
        EXPECT_FALSE(lib->btnAdd[size_t(r)]->isVisible());
        EXPECT_FALSE(lib->Label11[size_t(r)]->isVisible());
        EXPECT_TRUE(lib->ListView1[size_t(r)]->isVisible());
    }
}

TEST_F(LibraryRig, LoweringTheCountAsksOnce)
{
    setCount(6);
    choose(1, 5);
    messages->answer(false);
    setCount(3);
    EXPECT_EQ(messages->texts(), QStringList{"The last channel will be deleted. Do you agree?"});
    EXPECT_EQ(lib->rowCount(), 6);
    EXPECT_EQ(lib->UpDown4->value(), 6);
    EXPECT_EQ(lib->Label1[1]->text(), QStringLiteral("Channels: 6"));
    EXPECT_EQ(shared().FixtureChannelCount, 6);
    EXPECT_EQ(lib->currentFixture().ChannelList.size(), 6u);

    messages->answer(true);
    setCount(3);
    EXPECT_EQ(messages->asked().size(), 2u);
    EXPECT_EQ(lib->rowCount(), 3);
    EXPECT_EQ(lib->Label5.size(), 3u);
    EXPECT_EQ(rowNames(), (QStringList{"Free", "Color", "Free"})) << "the rows left keep what they had";
}

TEST_F(LibraryRig, ACountOfZeroThenOneShowsAFreeRow)
{
    setCount(1);
    messages->answer(true);
    choose(0, 5);
    addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("255"));
    messages->answer(true);
    setCount(0);
    EXPECT_EQ(lib->rowCount(), 0);
    EXPECT_FALSE(lib->Text2[0]->isVisible());
    EXPECT_FALSE(lib->btnAdd[0]->isVisible());
    setCount(1);
    EXPECT_EQ(rowNames(), QStringList{"Free"});
    EXPECT_EQ(lib->ListView1[0]->count(), 0);
    EXPECT_FALSE(lib->btnAdd[0]->isVisible());
    EXPECT_TRUE(lib->Text2[0]->isVisible());

    // The rebuild at 0 shows nothing and marks nothing.
    shared().LibraryModified = false;
    shared().FixtureChannelCount = 0;
    lib->BuildChannelRows();
    EXPECT_EQ(lib->rowCount(), 0);
    EXPECT_FALSE(lib->Text2[0]->isVisible());
    EXPECT_FALSE(shared().LibraryModified);
}

TEST_F(LibraryRig, ChoosingAFunction)
{
    shared().LibraryModified = false;
    lib->SSCommand1[2]->click();
    EXPECT_TRUE(lib->SV1->isVisible());
    EXPECT_EQ(lib->ChooserRow, 2);
    EXPECT_TRUE(shared().LibraryModified);
    lib->Text2[2]->setText(QStringLiteral("My colours"));
    lib->Image6_Click(5);
    EXPECT_FALSE(lib->SV1->isVisible());
    EXPECT_EQ(lib->Text2[2]->text(), QStringLiteral("Color")) << "the function's name replaces a typed one";
    EXPECT_TRUE(lib->btnAdd[2]->isVisible());
    EXPECT_TRUE(lib->btnEdit[2]->isVisible());
    EXPECT_TRUE(lib->btnDelete[2]->isVisible());
    EXPECT_FALSE(lib->Label11[2]->isVisible());
    addPreset(2, 2, 1, QStringLiteral("0"), QStringLiteral("127"));
    addPreset(2, 2, 7, QStringLiteral("128"), QStringLiteral("255"));

    choose(2, 7); // Gobo keeps the list
    EXPECT_EQ(lib->ListView1[2]->count(), 2);
    EXPECT_TRUE(lib->btnAdd[2]->isVisible());
    EXPECT_EQ(lib->SSCommand1[2]->property("Tag").toString(), QStringLiteral("7"));

    choose(2, 1); // Pan empties it
    EXPECT_EQ(lib->ListView1[2]->count(), 0);
    EXPECT_TRUE(lib->Label11[2]->isVisible());
    EXPECT_EQ(lib->Label11[2]->text(), QStringLiteral("No Editing"));
    EXPECT_FALSE(lib->btnAdd[2]->isVisible());
    EXPECT_EQ(lib->Text2[2]->text(), QStringLiteral("Pan"));

    // A row that went while the chooser was open is left alone.
    lib->SSCommand1[3]->click();
    messages->answer(true);
    setCount(2);
    lib->Image6_Click(3);
    EXPECT_FALSE(lib->SV1->isVisible());
    EXPECT_EQ(lib->rowCount(), 2);
}
