/*
 * Drives the channel rows of a real library window through the rig: the count is raised, lowered
 * and taken to zero and back, and functions are chosen for rows. The results are read from the row
 * widgets, from the fixture the window reports and from the shared count and change mark. Lowering
 * the count asks the user, so a test queues its answer before moving the spinner. Row 0 is
 * special: its widgets outlive a count of 0, which is why they can still be inspected when
 * rowCount() is 0.
 */
#include "libraryrig.h"

#include "library/fixturefile.h"
#include "library/librarygeometry.h"

#include <QScrollArea>

#include <functional>

using namespace fixturetables;
using namespace librarygeometry;

namespace {

// Shown, and inside both the rows' panel and its viewport: what the user sees.
::testing::AssertionResult seenInRows(const Library &l, const QWidget *w)
{
    // isVisible() says nothing about clipping: a widget scrolled away or lying past its parent's
    // edge still counts as visible, hence the checks that follow.
    if (!w->isVisible())
        return ::testing::AssertionFailure() << "not shown";
    const QWidget *content = l.SV2->widget();
    // geometry() is relative to the direct parent, so comparing it with the panel's rectangle
    // below makes sense only for a direct child of the panel.
    if (w->parentWidget() != content)
        return ::testing::AssertionFailure() << "not in the rows' panel";
    const QRect at = w->geometry();
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    // Whatever lies outside the panel is cut off, and no scrolling can bring it into view.
    if (!content->rect().contains(at))
        return ::testing::AssertionFailure() << text(at) << " outside the panel's area " << text(content->rect());
    // Mapping to the viewport takes the current scroll position into account, so a row further
    // down fails here until it is scrolled to.
    const QRect inView(w->mapTo(l.SV2->viewport(), QPoint()), w->size());
    if (!l.SV2->viewport()->rect().contains(inView))
        return ::testing::AssertionFailure() << text(inView) << " outside the viewport " << text(l.SV2->viewport()->rect());
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(LibraryRig, RaisingTheCountAddsFreeRowsBelow)
{
    // Cleared first, so that the mark found below can only come from the count change.
    shared().LibraryModified = false;
    setCount(6);
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_EQ(lib->Label1[1]->text(), QStringLiteral("Channels: 6"));
    EXPECT_EQ(shared().FixtureChannelCount, 6);
    EXPECT_TRUE(shared().LibraryModified);
    EXPECT_EQ(rowNames(), QStringList(6, QStringLiteral("Free")));
    // New rows are measured from the fourth one at a step of 585 twips: the fifth lies 585 below
    // it and the sixth 2 * 585 = 1170.
    const int row4 = lib->Text2[3]->y();
    EXPECT_EQ(lib->Text2[4]->y() - row4, twips(585));
    EXPECT_EQ(lib->Text2[5]->y() - row4, twips(1170));
    EXPECT_EQ(lib->Label11[5]->x(), twips(8500));
    // A free row has function 0 and shows its empty list, but neither the preset buttons nor the
    // "No Editing" label.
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
    // Three rows would go, yet there is one question. After a No the spinner, already moved to 3,
    // must return to 6 along with the label and the shared count, or they would disagree with the
    // rows.
    EXPECT_EQ(messages->texts(), QStringList{"The last channel will be deleted. Do you agree?"});
    EXPECT_EQ(lib->rowCount(), 6);
    EXPECT_EQ(lib->UpDown4->value(), 6);
    EXPECT_EQ(lib->Label1[1]->text(), QStringLiteral("Channels: 6"));
    EXPECT_EQ(shared().FixtureChannelCount, 6);
    EXPECT_EQ(lib->currentFixture().ChannelList.size(), 6u);

    messages->answer(true);
    setCount(3);
    // The total covers both attempts: one question for the refused change and one for this one.
    EXPECT_EQ(messages->asked().size(), 2u);
    EXPECT_EQ(lib->rowCount(), 3);
    EXPECT_EQ(lib->Label5.size(), 3u);
    EXPECT_EQ(rowNames(), (QStringList{"Free", "Color", "Free"})) << "the rows left keep what they had";
}

TEST_F(LibraryRig, ARowTakenToZeroAndBackComesBackAsItWas)
{
    setCount(1);
    messages->answer(true);
    choose(0, 5);
    lib->Text2[0]->setText(QStringLiteral("Wheel"));
    addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("255"));
    messages->answer(true);
    setCount(0);
    // The row is hidden rather than emptied, while the fixture reports no channels because the
    // count limits what is read.
    EXPECT_EQ(lib->rowCount(), 0);
    EXPECT_FALSE(lib->Text2[0]->isVisible());
    EXPECT_FALSE(lib->btnAdd[0]->isVisible());
    EXPECT_TRUE(lib->currentFixture().ChannelList.empty());

    setCount(1);
    EXPECT_EQ(rowNames(), QStringList{"Wheel"});
    EXPECT_EQ(lib->SSCommand1[0]->property("Tag").toString(), QStringLiteral("5"));
    EXPECT_EQ(lib->ListView1[0]->count(), 1);
    EXPECT_TRUE(lib->Text2[0]->isVisible());
    EXPECT_EQ(lib->Label5[0]->text(), QStringLiteral("1"));
    // The buttons have different types, so each is cast to QWidget * to let the list have one
    // element type.
    for (QWidget *w : {static_cast<QWidget *>(lib->btnAdd[0]), static_cast<QWidget *>(lib->btnEdit[0]),
                       static_cast<QWidget *>(lib->btnDelete[0]), static_cast<QWidget *>(lib->Label11[0])})
        EXPECT_FALSE(w->isVisible()) << "hidden until a function is chosen again";
    // The function and its preset count in the fixture again, even while the buttons are still
    // hidden.
    const FixtureDefinition back = lib->currentFixture();
    ASSERT_EQ(back.ChannelList.size(), 1u);
    EXPECT_EQ(back.ChannelList[0].Function, 5);
    EXPECT_EQ(back.ChannelList[0].PresetList.size(), 1u);

    choose(0, 6); // Color Rotation takes presets: the buttons come back, the list stays
    EXPECT_TRUE(lib->btnAdd[0]->isVisible());
    EXPECT_EQ(lib->ListView1[0]->count(), 1);
}

TEST_F(LibraryRig, AfterNewOrOpenTheFirstRowComesBackFree)
{
    // A channel of the fixture edited before New or Open never comes back
    // into the next one, also when that one has no channels.
    const QString empty = path(QStringLiteral("empty.dmx"));
    // A fixture without channels leaves the window with no rows after Open, so no row is filled on
    // loading that could cover up what row 0 held before.
    FixtureDefinition noChannels;
    noChannels.Name = QStringLiteral("NoChannels");
    ASSERT_TRUE(writeFixtureFile(empty, noChannels));

    const struct
    {
        const char *what;
        std::function<void()> run;
    } ways[] = {
        {"New", [&] { press(lib->btnNew); }},
        {"Open", [&] { open(empty); }},
    };
    for (const auto &way : ways) {
        // Row 1 with a Color channel, then the count taken to 0.
        if (lib->rowCount() > 1)
            messages->answer(true);
        // On the second pass one row is left from the first, so nothing is asked here; an answer
        // is queued above only when rows really go.
        setCount(1);
        choose(0, 5);
        addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("255"));
        messages->answer(true);
        setCount(0);
        // With the change mark cleared, New and Open do not stop to ask about saving.
        shared().LibraryModified = false;
        way.run();
        // If rows are present they are taken to 0 first, so that both ways end with the same step
        // from 0 to 1.
        if (lib->rowCount() > 0) {
            messages->answer(true);
            setCount(0);
        }
        setCount(1);
        EXPECT_EQ(rowNames(), QStringList{"Free"}) << way.what;
        EXPECT_EQ(lib->SSCommand1[0]->property("Tag").toString(), QStringLiteral("0")) << way.what;
        EXPECT_EQ(lib->ListView1[0]->count(), 0) << way.what;
        EXPECT_FALSE(lib->btnAdd[0]->isVisible()) << way.what;
    }

    // The rebuild at 0 shows nothing and marks nothing.
    shared().LibraryModified = false;
    // Set directly, without the spinner and its question, to run the rebuild alone with a count of
    // 0.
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
    // Opening the chooser is enough to set the change mark, before any function is picked.
    EXPECT_TRUE(shared().LibraryModified);
    lib->Text2[2]->setText(QStringLiteral("My colours"));
    lib->Image6_Click(5);
    EXPECT_FALSE(lib->SV1->isVisible());
    EXPECT_EQ(lib->Text2[2]->text(), QStringLiteral("Color")) << "the function's name replaces a typed one";
    EXPECT_TRUE(seenInRows(*lib, lib->btnAdd[2]));
    EXPECT_TRUE(seenInRows(*lib, lib->btnEdit[2]));
    EXPECT_TRUE(seenInRows(*lib, lib->btnDelete[2]));
    EXPECT_FALSE(lib->Label11[2]->isVisible());
    addPreset(2, 2, 1, QStringLiteral("0"), QStringLiteral("127"));
    addPreset(2, 2, 7, QStringLiteral("128"), QStringLiteral("255"));

    // Color and Gobo both take presets, so the two entries stay although they were made for Color.
    choose(2, 7); // Gobo keeps the list
    EXPECT_EQ(lib->ListView1[2]->count(), 2);
    EXPECT_TRUE(lib->btnAdd[2]->isVisible());
    EXPECT_EQ(lib->SSCommand1[2]->property("Tag").toString(), QStringLiteral("7"));

    choose(2, 1); // Pan empties it
    EXPECT_EQ(lib->ListView1[2]->count(), 0);
    EXPECT_TRUE(seenInRows(*lib, lib->Label11[2]));
    EXPECT_EQ(lib->Label11[2]->text(), QStringLiteral("No Editing"));
    EXPECT_FALSE(lib->btnAdd[2]->isVisible());
    EXPECT_EQ(lib->Text2[2]->text(), QStringLiteral("Pan"));

    // A row that went while the chooser was open is left alone.
    lib->SSCommand1[3]->click();
    // The chooser still points at row 3 when only rows 0 and 1 are left; the pick must close it
    // without reaching for a row that is gone.
    messages->answer(true);
    setCount(2);
    lib->Image6_Click(3);
    EXPECT_FALSE(lib->SV1->isVisible());
    EXPECT_EQ(lib->rowCount(), 2);
}

TEST_F(LibraryRig, PresetButtonsAndNoEditingAreSeenFromTheFirstShowing)
{
    // The window is built hidden, as the program builds it at start-up;
    // the functions are chosen before or after it is first shown.
    for (const bool chooseBeforeShowing : {false, true}) {
        // Replaces the window the rig has already shown with one that is loaded but still hidden.
        // Until it is shown, isVisible() is false for all its children, so functions chosen early
        // must have their buttons appear with the first showing.
        lib = std::make_unique<Library>();
        lib->setDialogs(&files);
        lib->Form_Load();
        const auto chooseFour = [&] {
            const int functions[] = {FunctionDimmer, FunctionColor, FunctionPan, FunctionGobo};
            for (int r = 0; r < 4; ++r)
                choose(r, functions[r]);
        };
        if (chooseBeforeShowing)
            chooseFour();
        lib->show();
        if (!chooseBeforeShowing)
            chooseFour();
        // Row 2 is left out because it holds Pan, which takes no presets and shows the label
        // instead.
        for (int r : {0, 1, 3}) {
            for (const QWidget *w : {static_cast<QWidget *>(lib->btnAdd[size_t(r)]),
                                     static_cast<QWidget *>(lib->btnEdit[size_t(r)]),
                                     static_cast<QWidget *>(lib->btnDelete[size_t(r)])})
                EXPECT_TRUE(seenInRows(*lib, w)) << "row " << r + 1 << " chosen before: " << chooseBeforeShowing;
            EXPECT_FALSE(lib->Label11[size_t(r)]->isVisible());
        }
        EXPECT_TRUE(seenInRows(*lib, lib->Label11[2])) << "chosen before: " << chooseBeforeShowing;
        EXPECT_FALSE(lib->btnAdd[2]->isVisible());

        // Rows added later, and their buttons, stay inside as well; the
        // panel scrolls down to them.
        setCount(6);
        choose(5, FunctionShutter);
        // The panel must have grown to hold the sixth row; otherwise ensureWidgetVisible could not
        // bring its buttons fully into view.
        const QRect last = lib->btnDelete[5]->geometry();
        EXPECT_TRUE(lib->SV2->widget()->rect().contains(last));
        lib->SV2->ensureWidgetVisible(lib->btnDelete[5]);
        EXPECT_TRUE(seenInRows(*lib, lib->btnDelete[5])) << "chosen before: " << chooseBeforeShowing;
    }
}
