/*
 * Takes presets through the three-step wizard of a channel row and checks what it proposes, what
 * it accepts and what it stores. Step 1 chooses the effect, step 2 the picture and name, step 3
 * the first, last and default levels. Finish turns these into one list item whose sub-items carry
 * the levels, and the next proposal goes on from them. Add appends an item, while Edit sets
 * shared().EditMode and Finish writes back into the preset it opened. The steps only follow in
 * order: SSRibbon8 leaves step 1, SSRibbon7 leaves step 2 and SSRibbon13 finishes.
 */
#include "libraryrig.h"

#include "testutil.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

namespace {

// The three level boxes in the order of Text4. They are kept as text, because the tests are also
// about how a level is written.
struct Levels
{
    QString first, last, deflt;
    bool operator==(const Levels &) const = default;
};

// Sits in the namespace of Levels so that GoogleTest finds it and prints the three levels when a
// comparison fails.
std::ostream &operator<<(std::ostream &os, const Levels &l)
{
    return os << l.first.toStdString() << ", " << l.last.toStdString() << ", " << l.deflt.toStdString();
}

} // namespace

// Gives the first two rows a function that takes presets, as a free row shows no Add button. The
// window has to exist first, so the rig's SetUp runs before the choices.
class LibraryWizard : public LibraryRig
{
protected:
    void SetUp() override
    {
        LibraryRig::SetUp();
        choose(0, 5);
        choose(1, 5);
    }
    // Add, Next, Next on the row: the proposal.
    Levels propose(int row)
    {
        // Leaves the wizard open on step 3. The caller has to finish or cancel before it proposes
        // again.
        press(lib->btnAdd[size_t(row)]);
        press(lib->SSRibbon8);
        press(lib->SSRibbon7);
        return {lib->Text4[0]->text(), lib->Text4[1]->text(), lib->Text4[2]->text()};
    }
    void type(int box, const QString &text)
    {
        // Real key presses over a selection, so the key filter and the rules between the boxes run
        // as they do for a user.
        lib->Text4[size_t(box)]->selectAll();
        QTest::keyClicks(lib->Text4[size_t(box)], text);
    }
};

// The next preset starts one above the last level and is as wide as the one before, capped at 255.
// After 0 to 31, which is 32 levels, come 32 and 63; after 200 to 240, which is 41 levels, 241
// would run to 281 and stops at 255. The default is proposed equal to the last level.
TEST_F(LibraryWizard, LevelProposals)
{
    // With no preset to go on from, all three boxes start at 0.
    EXPECT_EQ(propose(0), (Levels{"0", "0", "0"}));
    press(lib->SSRibbon12);
    const struct
    {
        const char *first, *last;
        Levels expected;
    } cases[] = {
        {"0", "31", {"32", "63", "63"}},
        {"0", "127", {"128", "255", "255"}},
        {"200", "240", {"241", "255", "255"}},
    };
    for (const auto &c : cases) {
        addPreset(0, 2, 1, QString::fromLatin1(c.first), QString::fromLatin1(c.last));
        EXPECT_EQ(propose(0), c.expected) << c.first << ".." << c.last;
        press(lib->SSRibbon12);
    }
    // A Finish in row 2 is what row 1's next proposal goes on from.
    addPreset(1, 2, 1, QStringLiteral("0"), QStringLiteral("9"));
    // The levels are remembered for the wizard and not for each row: 0 to 9 is ten levels wide, so
    // row 1 is offered 10 to 19.
    EXPECT_EQ(propose(0), (Levels{"10", "19", "19"}));
}

TEST_F(LibraryWizard, LevelRulesRunOnTheUsersChanges)
{
    propose(0);
    type(0, QStringLiteral("45"));
    EXPECT_EQ(lib->Text4[0]->text(), QStringLiteral("0")) << "a channel's first preset starts at 0";
    type(1, QStringLiteral("200"));
    // A change of the last level sets the default to half of it, here 200 / 2 = 100.
    EXPECT_EQ(lib->Text4[2]->text(), QStringLiteral("100"));
    type(2, QStringLiteral("17"));
    EXPECT_EQ(lib->Text4[2]->text(), QStringLiteral("17")) << "the default box's own change stays";
    lib->UpDown5[1]->press(true);
    EXPECT_EQ(lib->Text4[1]->text(), QStringLiteral("201"));
    // The last level changed again, so its rule replaces the 17 typed before: 201 / 2 is 100.5,
    // rounded down to 100.
    EXPECT_EQ(lib->Text4[2]->text(), QStringLiteral("100"));

    // Key filter: letters, signs and the comma never arrive.
    type(1, QStringLiteral("1a-2,/3.5"));
    EXPECT_EQ(lib->Text4[1]->text(), QStringLiteral("123.5"));
    type(1, QStringLiteral("12.5"));
    press(lib->SSRibbon13);
    ASSERT_EQ(lib->ListView1[0]->count(), 1);
    EXPECT_EQ(lib->ListView1[0]->item(1)->sub(2).tag, QStringLiteral("12.5")) << "stored as typed";
    EXPECT_EQ(lib->ListView1[0]->item(1)->sub(2).text, QStringLiteral("0 --> 12.5"));
}

TEST_F(LibraryWizard, EditingShortcutsAndPasteReachTheLevelBoxes)
{
    // Fills 0 to 31 first, so that the preset under test is the second one and is offered 32 to
    // 63.
    addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("31"));
    propose(0);
    QLineEdit *last = lib->Text4[1];
    ASSERT_EQ(last->text(), QStringLiteral("63"));
    // Select all, then the typed level replaces the proposal, and its rule runs.
    QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(last, QStringLiteral("255"));
    EXPECT_EQ(last->text(), QStringLiteral("255"));
    // Half of the last level alone: 255 / 2 gives 127. The first level, 32, plays no part, or the
    // middle of the range would be 143.
    EXPECT_EQ(lib->Text4[2]->text(), QStringLiteral("127"));
    QTest::keySequence(last, QKeySequence::Undo);
    EXPECT_EQ(last->text(), QStringLiteral("63"));

    // Pasted text goes in whole when every character could be typed; a
    // refused paste leaves the box, and the default its rule gave, alone.
    lib->Text4[2]->setText(QStringLiteral("7"));
    const struct
    {
        // The text pasted and what the box holds afterwards. A refused paste repeats the value
        // before it, so the order of the cases matters. The byte bd is the one-half sign in
        // Latin-1: a numeric character, but not one that can be typed here.
        const char *pasted, *after;
    } pastes[] = {{"200", "200"}, {"1a-2", "200"}, {"12.5", "12.5"}, {"\xbd", "12.5"}, {"3,4", "12.5"}};
    for (const auto &p : pastes) {
        QApplication::clipboard()->setText(QString::fromLatin1(p.pasted));
        QTest::keySequence(last, QKeySequence::SelectAll);
        QTest::keySequence(last, QKeySequence::Paste);
        EXPECT_EQ(last->text(), QString::fromLatin1(p.after)) << p.pasted;
    }
    // 12.5 / 2 is 6.25, rounded down to 6. The two refused pastes after it did not run the rule
    // again.
    EXPECT_EQ(lib->Text4[2]->text(), QStringLiteral("6")) << "from the last paste taken";

    // A drop is a paste too.
    QMimeData refused;
    refused.setText(QStringLiteral("9x"));
    // The drop is sent straight to the box. One bad character refuses all of it, so not even the 9
    // goes in.
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &refused, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(last, &drop);
    EXPECT_EQ(last->text(), QStringLiteral("12.5"));
}

TEST_F(LibraryWizard, ALevelIsStoredAndShownAsItsNumber)
{
    // A channel's first preset is held at 0, so a first level can only be typed once there is a
    // preset before it.
    addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("31"));
    propose(0);
    type(0, QStringLiteral("032"));
    QTest::keyClick(lib->Text4[1], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(lib->Text4[1], QStringLiteral("0255"));
    type(2, QStringLiteral("00.5"));
    press(lib->SSRibbon13);
    const platform::ListItem *item = lib->ListView1[0]->item(2);
    ASSERT_TRUE(item);
    // Leading zeros go when Finish stores what was typed: 032 becomes 32, and 00.5 keeps the one
    // zero before its point.
    EXPECT_EQ(item->sub(1).tag, QStringLiteral("32"));
    EXPECT_EQ(item->sub(2).tag, QStringLiteral("255"));
    EXPECT_EQ(item->sub(3).tag, QStringLiteral("0.5"));
    EXPECT_EQ(item->sub(2).text, QStringLiteral("32 --> 255"));
    // Its numbers are what the next proposal goes on from.
    EXPECT_EQ(propose(0), (Levels{"256", "255", "255"}));
    press(lib->SSRibbon12);

    // A file's levels stay as the file has them.
    const QString file = path(QStringLiteral("Zeros.dmx"));
    ASSERT_TRUE(testutil::writeBytes(file, "Zeros\r\n3\r\n300\r\n360\r\n12\r\n1\r\nChannel1\r\n3\r\nDimmer\r\n1\r\n"
                                           "Channel1/Preset1\r\n10\r\n1\r\nDimmer\r\n00\r\n0255\r\n0127\r\n56\r\n"));
    // Levels read from a file keep their digits, 00 and 0255 included, because opening and saving
    // has to give back the same bytes.
    open(file);
    ASSERT_EQ(lib->ListView1[0]->count(), 1);
    EXPECT_EQ(lib->ListView1[0]->item(1)->sub(2).text, QStringLiteral("00 --> 0255"));
    EXPECT_EQ(lib->ListView1[0]->item(1)->sub(3).tag, QStringLiteral("0127"));
}

// Lays down where Finish puts each choice: the effect in the item's tag, the picture in its icon,
// and the name, range and levels in the sub-items.
TEST_F(LibraryWizard, FinishWritesTheItem)
{
    addPreset(0, 2, 7, QStringLiteral("0"), QStringLiteral("31"));
    const platform::ListItem *item = lib->ListView1[0]->item(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, QStringLiteral("1"));
    EXPECT_EQ(item->smallIcon, 7);
    EXPECT_EQ(item->tag, QStringLiteral("2"));
    EXPECT_EQ(item->sub(1).text, QStringLiteral("Red"));
    EXPECT_EQ(item->sub(2).text, QStringLiteral("0 --> 31"));
    EXPECT_EQ(item->sub(4).tag, QStringLiteral("7"));
    EXPECT_EQ(item->sub(5).tag, QStringLiteral("7"));
    // The icon is only an index, so the list must also use the picture set of the chosen effect.
    EXPECT_EQ(lib->ListView1[0]->smallIcons(), &lib->imgColors);
    EXPECT_FALSE(wizardShown());

    // Numbers: 1, 2, 3; deleting 2 and adding gives 1, 3, 3.
    addPreset(0, 2, 1, QStringLiteral("32"), QStringLiteral("63"));
    addPreset(0, 2, 2, QStringLiteral("64"), QStringLiteral("255"));
    lib->ListView1[0]->setSelectedIndex(2);
    press(lib->btnDelete[0]);
    // A new preset is numbered one above the count. Two are left after the delete, so this one
    // becomes 3 beside the 3 already there.
    addPreset(0, 2, 3, QStringLiteral("128"), QStringLiteral("255"));
    QStringList numbers;
    for (int i = 1; i <= lib->ListView1[0]->count(); ++i)
        numbers << lib->ListView1[0]->item(i)->text;
    EXPECT_EQ(numbers, (QStringList{"1", "3", "3"}));
}

TEST_F(LibraryWizard, PicturesAndNames)
{
    press(lib->btnAdd[0]);
    const struct
    {
        int effect;
        int pictures;
    } kinds[] = {{1, 1}, {2, 14}, {3, 9}, {4, 1}, {5, 22}, {6, 1}, {7, 2}, {8, 1}, {9, 3}, {10, 1}};
    for (const auto &k : kinds) {
        // On the first pass step 1 is already showing. Later passes need this to get back to the
        // effect box, since step 2 fills its pictures on entry.
        press(lib->SSRibbon10); // back to step 1
        lib->ImageCombo2->setSelectedIndex(k.effect);
        press(lib->SSRibbon8);
        EXPECT_EQ(lib->ImageCombo3->count(), k.pictures) << k.effect;
        for (int i = 1; i <= lib->ImageCombo3->count(); ++i)
            EXPECT_NE(lib->ImageCombo3->image(i), 51) << "no effect offers picture 51";
    }
    EXPECT_TRUE(lib->Picture4->isVisible());
    lib->ImageCombo2->setSelectedIndex(2);
    press(lib->SSRibbon10);
    press(lib->SSRibbon8);
    lib->ImageCombo3->setSelectedIndex(7);
    // Picking a picture writes its name into the name box, and that name can then be typed over.
    lib->ImageCombo3_Click();
    EXPECT_EQ(lib->Text3->text(), QStringLiteral("Red"));
    lib->Text3->selectAll();
    lib->Text3->insert(QStringLiteral("Wash\nX"));
    EXPECT_EQ(lib->Text3->text(), QStringLiteral("Wash"));
    press(lib->SSRibbon7);
    press(lib->SSRibbon13);
    // The name in the box wins over the picture's own, which was Red.
    EXPECT_EQ(lib->ListView1[0]->item(1)->sub(1).text, QStringLiteral("Wash"));
}

TEST_F(LibraryWizard, EditTakesTheFirstVisiblePresetAndKeepsIt)
{
    // Choosing the functions in SetUp may already have marked a change, so the mark is cleared to
    // show what Edit does by itself.
    shared().LibraryModified = false;
    press(lib->btnEdit[0]);
    EXPECT_TRUE(shared().LibraryModified);
    EXPECT_FALSE(wizardShown()) << "an empty row has nothing to edit";
    EXPECT_FALSE(lib->btnEdit[0]->value());

    // Room for two lines only, so that a list of three presets can scroll and its first visible
    // item can be other than the first.
    lib->ListView1[0]->resize(lib->ListView1[0]->width(), platform::ListView::LineHeight * 2);
    addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("63"));
    addPreset(0, 2, 7, QStringLiteral("64"), QStringLiteral("127"));
    addPreset(0, 5, 3, QStringLiteral("128"), QStringLiteral("255"));
    // Differs from the picture's own name, Red, so step 2 shows whether the name came from the
    // preset or from the picture.
    lib->ListView1[0]->item(2)->sub(1).text = QStringLiteral("Deep Red");
    lib->ListView1[0]->setFirstVisibleIndex(2);
    // The selected preset, 3, and the first visible one, 2, are kept apart to show which of them
    // Edit takes: it takes 2.
    lib->ListView1[0]->setSelectedIndex(3);
    press(lib->btnEdit[0]);
    EXPECT_TRUE(shared().EditMode);
    EXPECT_TRUE(lib->Picture4->isVisible());
    EXPECT_EQ(lib->ImageCombo2->selectedIndex(), 2);
    EXPECT_EQ(lib->ImageCombo3->selectedIndex(), 7);
    EXPECT_EQ(lib->Text3->text(), QStringLiteral("Deep Red")) << "its own effect and picture: its own name";
    press(lib->SSRibbon7);
    EXPECT_EQ(lib->Text4[0]->text(), QStringLiteral("64"));
    EXPECT_EQ(lib->Text4[1]->text(), QStringLiteral("127"));
    lib->Text4[1]->setText(QStringLiteral("130"));
    lib->ListView1[0]->setFirstVisibleIndex(1); // scrolled meanwhile
    press(lib->SSRibbon13);
    EXPECT_EQ(lib->ListView1[0]->item(2)->sub(2).tag, QStringLiteral("130")) << "written into the preset Edit opened";
    EXPECT_EQ(lib->ListView1[0]->item(2)->sub(1).text, QStringLiteral("Deep Red"));
    EXPECT_EQ(lib->ListView1[0]->item(2)->text, QStringLiteral("2"));
    EXPECT_EQ(lib->ListView1[0]->item(1)->sub(2).tag, QStringLiteral("63"));
    EXPECT_EQ(lib->ListView1[0]->count(), 3);

    // Another picture proposes its tag.
    lib->ListView1[0]->setFirstVisibleIndex(2);
    press(lib->btnEdit[0]);
    lib->ImageCombo3->setSelectedIndex(8);
    lib->ImageCombo3_Click();
    EXPECT_EQ(lib->Text3->text(), QStringLiteral("Orange"));
}

TEST_F(LibraryWizard, FinishWritesNothingWhenItsTargetHasGone)
{
    addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("255"));
    // The edited preset deleted while step 3 is open.
    press(lib->btnEdit[0]);
    // Edit opens on step 2, so one Next is enough to reach the levels.
    press(lib->SSRibbon7);
    lib->ListView1[0]->setSelectedIndex(1);
    press(lib->btnDelete[0]);
    press(lib->SSRibbon13);
    EXPECT_EQ(lib->ListView1[0]->count(), 0);
    EXPECT_FALSE(wizardShown());

    // The row took a function without presets meanwhile.
    press(lib->btnAdd[1]);
    press(lib->SSRibbon8);
    press(lib->SSRibbon7);
    choose(1, 1);
    press(lib->SSRibbon13);
    EXPECT_EQ(lib->ListView1[1]->count(), 0);
    EXPECT_FALSE(wizardShown());

    // The row itself went.
    press(lib->btnAdd[1]);
    press(lib->SSRibbon8);
    press(lib->SSRibbon7);
    // Taking rows away asks first, and Yes lets the count drop to 1 while the wizard still points
    // at row 2.
    messages->answer(true);
    setCount(1);
    press(lib->SSRibbon13);
    EXPECT_FALSE(wizardShown());
    EXPECT_EQ(lib->rowCount(), 1);
}

TEST_F(LibraryWizard, BackAndCancel)
{
    press(lib->btnAdd[0]);
    lib->ImageCombo2->setSelectedIndex(5);
    press(lib->SSRibbon6);
    EXPECT_FALSE(wizardShown());
    press(lib->btnAdd[0]);
    EXPECT_EQ(lib->ImageCombo2->selectedIndex(), 5) << "the last effect stays selected";
    press(lib->SSRibbon8);
    EXPECT_TRUE(lib->Picture4->isVisible());
    press(lib->SSRibbon10);
    EXPECT_TRUE(lib->Picture3->isVisible());
    EXPECT_FALSE(lib->Picture4->isVisible());
    press(lib->SSRibbon8);
    press(lib->SSRibbon7);
    EXPECT_TRUE(lib->Picture5->isVisible());
    press(lib->SSRibbon11);
    EXPECT_TRUE(lib->Picture4->isVisible());
    EXPECT_FALSE(lib->Picture5->isVisible());
    press(lib->SSRibbon9);
    EXPECT_FALSE(wizardShown());
    // Buttons of all three steps must be up again, also those that hid their own panel when
    // pressed.
    for (auto *b : {lib->SSRibbon6, lib->SSRibbon7, lib->SSRibbon8, lib->SSRibbon9, lib->SSRibbon10, lib->SSRibbon11,
                    lib->SSRibbon12, lib->SSRibbon13})
        EXPECT_FALSE(b->value());
}

TEST_F(LibraryWizard, EachStepAnswersTheKeyboardAndEscapeClosesOnlyTheWizard)
{
    // Keys go to whatever holds the focus, as a user's would, so a wrong focus after a step makes
    // the test fail.
    const auto key = [this](Qt::Key k) { QTest::keyClick(lib->focusWidget() ? lib->focusWidget() : lib.get(), k); };
    // Escape on a QDialog normally rejects it. The count must stay 0, which shows the wizard took
    // the key before the dialog did.
    int rejected = 0;
    QObject::connect(lib.get(), &QDialog::rejected, [&rejected] { ++rejected; });

    // Escape on each step closes the wizard; the window stays.
    for (int step = 1; step <= 3; ++step) {
        press(lib->btnAdd[0]);
        // Step n is reached with n - 1 presses of Return, so this also checks that Return acts as
        // Next.
        for (int s = 1; s < step; ++s)
            key(Qt::Key_Return); // Next>
        QWidget *panels[] = {lib->Picture3, lib->Picture4, lib->Picture5};
        ASSERT_TRUE(panels[step - 1]->isVisible()) << step;
        // The focus has to move into the panel that shows, or the keys would still go to a control
        // behind it.
        EXPECT_TRUE(panels[step - 1]->isAncestorOf(lib->focusWidget())) << step;
        key(Qt::Key_Escape);
        EXPECT_FALSE(wizardShown()) << step;
        EXPECT_TRUE(lib->isVisible()) << step;
    }
    EXPECT_EQ(rejected, 0);

    // Return goes through to Finish, which adds the preset.
    const int before = lib->ListView1[0]->count();
    press(lib->btnAdd[0]);
    key(Qt::Key_Return);
    ASSERT_EQ(lib->focusWidget(), lib->ImageCombo3); // step 2's first field
    key(Qt::Key_Return);
    ASSERT_TRUE(lib->Picture5->isVisible());
    EXPECT_EQ(lib->focusWidget(), lib->Text4[0]);
    key(Qt::Key_Return);
    EXPECT_FALSE(wizardShown());
    // Exactly one more: the Return that finishes must not also be taken by the Add button or add
    // the preset twice.
    EXPECT_EQ(lib->ListView1[0]->count(), before + 1);
}
