/*
 * Drives the fixture library window through its buttons, boxes and file dialogs, then checks the
 * captions, the messages asked and the files left on disk. Fixtures travel from a file into the
 * window and out again, and the results are compared byte for byte or against what readFixtureFile
 * makes of the same file. The tests share one piece of state with the window,
 * shared().LibraryModified, which decides whether Open, New and closing ask to save. Messages are
 * recorded as they are asked, so a test that counts them calls freshMessages just before the step
 * it is about.
 */
#include "libraryrig.h"

#include "library/fixturefile.h"
#include "library/fixturevalidation.h"
#include "testutil.h"

#include "controls/modal.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QDirIterator>
#include <QFileDialog>

#include <deque>

namespace {

const QString demoWash = QStringLiteral(TEST_DATA_DIR "/fixtures/demowash.dmx");
// The smallest whole fixture: name, type, three angles and a channel count of 0, so no channel
// block follows. Type 2 is what the window captions as Scanner.
const QByteArray zeroChannels("Empty\r\n2\r\n300\r\n360\r\n12\r\n0\r\n");

// Lists the fixtures for the round-trip and damage tests. The damage tests pick a file by its
// index here, so the order has to be the same on each run.
QStringList sampleFiles()
{
    QStringList found;
    QDirIterator it(QStringLiteral(ASSETS_DIR "/DMXlibrary"), {QStringLiteral("*.dmx")});
    while (it.hasNext())
        found << it.next();
    // QDirIterator promises no order. Without the sort, one test parameter could mean different
    // files on different machines.
    found.sort();
    // Added after the sort, so the demo fixture takes the last index whatever the other files are
    // called.
    found << demoWash;
    return found;
}

} // namespace

// Checks the window as the rig leaves it, before any step: the captions, the rows and
// currentFixture() must all agree on the initial fixture.
TEST_F(LibraryRig, LoadShowsAMovingHeadWithFourFreeChannels)
{
    // Loading announces the channel count once and sends no levels, so opening the library does
    // not disturb what is going out.
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("SetChannelCount 512")});
    EXPECT_EQ(lib->Label1[0]->text(), QStringLiteral("Type: Moving Head"));
    EXPECT_EQ(lib->Label1[1]->text(), QStringLiteral("Channels: 4"));
    EXPECT_EQ(lib->Label1[2]->text(), QStringLiteral("Tilt Angle: 300°"));
    EXPECT_EQ(lib->Label1[3]->text(), QStringLiteral("Beam Angle: 12°"));
    EXPECT_EQ(lib->Label1[4]->text(), QStringLiteral("Pan Angle: 360°"));
    EXPECT_EQ(rowNames(), QStringList(4, QStringLiteral("Free")));
    // A free channel can be renamed but takes no presets: its name box shows while its Add button
    // stays hidden. Rows are counted from 0 in the arrays and from 1 in the captions.
    for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(lib->Text2[size_t(r)]->isVisible());
        EXPECT_FALSE(lib->btnAdd[size_t(r)]->isVisible());
        EXPECT_FALSE(lib->Label11[size_t(r)]->isVisible());
        EXPECT_EQ(lib->Label5[size_t(r)]->text(), QString::number(r + 1));
    }
    EXPECT_TRUE(lib->Label2[0]->text().isEmpty());
    EXPECT_FALSE(lib->nameEntryMode());
    EXPECT_FALSE(lib->SV1->isVisible());
    EXPECT_FALSE(lib->SliderView->isVisible());
    EXPECT_FALSE(wizardShown());
    EXPECT_EQ(lib->currentFixture(), FixtureDefinition::initial());
    EXPECT_EQ(lib->ImageCombo2->count(), 10);
    EXPECT_EQ(lib->Text5->text(), QStringLiteral("1"));
}

// Opens each fixture, saves it under a new name and compares the bytes, so any reformatting of
// numbers, line ends or names in between shows up as a difference.
TEST_F(LibraryRig, EveryFixtureOpenedAndSavedGivesTheSameBytes)
{
    QStringList inputs = sampleFiles();
    // Keeps the loop from passing on an empty folder. The damage tests also count on five files.
    ASSERT_GE(inputs.size(), 5);
    ASSERT_TRUE(testutil::writeBytes(path(QStringLiteral("Empty.dmx")), zeroChannels));
    inputs << path(QStringLiteral("Empty.dmx"));
    int n = 0;
    for (const QString &input : inputs) {
        const QString out = path(QStringLiteral("out%1.dmx").arg(++n));
        open(input);
        // Filling the boxes from a file must not count as the user's change, or the next Open
        // would ask to save.
        EXPECT_FALSE(shared().LibraryModified) << input.toStdString();
        freshMessages(); // No to any report: save anyway
        save(out);
        EXPECT_EQ(testutil::readBytes(out), testutil::readBytes(input)) << input.toStdString();
        EXPECT_FALSE(shared().LibraryModified);
        // Nothing is marked changed: New and Open ask nothing.
        freshMessages();
        open(input);
        press(lib->btnNew);
        EXPECT_TRUE(messages->asked().empty()) << input.toStdString();
    }
    // A fixture of no channels shows no row; the light line was the only report.
    open(path(QStringLiteral("Empty.dmx")));
    EXPECT_EQ(lib->rowCount(), 0);
    EXPECT_EQ(lib->Label1[0]->text(), QStringLiteral("Type: Scanner"));
    press(lib->SSRibbon14);
    // Covers the whole stretch since the loop's last freshMessages: opening, New, opening again
    // and closing all went by without a question.
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_FALSE(lib->isVisible());
}

// Edit switches shared().EditMode on, and in that mode Finish writes into an existing preset. A
// load after a cancelled edit has to add its presets as new items all the same.
TEST_F(LibraryRig, OpenAfterAnEditAppendsEveryPreset)
{
    open(demoWash);
    press(lib->btnEdit[1]);
    ASSERT_TRUE(shared().EditMode);
    press(lib->SSRibbon9); // cancel step 2
    open(demoWash);
    const FixtureDefinition d = lib->currentFixture();
    EXPECT_EQ(d, readFixtureFile(demoWash).definition);
    // Two is the file's own number. A list not emptied before the second load would hold four, and
    // presets written over one another would leave one.
    ASSERT_EQ(lib->ListView1[1]->count(), 2);
    EXPECT_EQ(lib->ListView1[1]->item(2)->text, QStringLiteral("2"));
    EXPECT_EQ(lib->ListView1[1]->item(2)->sub(1).text, QStringLiteral("Red"));
}

// Declining to save does not drop the changes by itself. Since the dialog is then cancelled, the
// fixture and its changed mark both have to survive.
TEST_F(LibraryRig, NoToSaveThenACancelledDialogKeepsTheFixtureAndItsChanges)
{
    setCount(5);
    ASSERT_TRUE(shared().LibraryModified);
    messages->answer(false);
    open(QString()); // cancelled
    EXPECT_EQ(lib->rowCount(), 5);
    EXPECT_TRUE(shared().LibraryModified);
    press(lib->SSRibbon14);
    // Going from four channels to five asked nothing. The first question came from Open and the
    // second from closing, which still found the changes unsaved.
    EXPECT_EQ(messages->texts(), (QStringList{"Save the changes?", "Save the changes?"}));
}

// Yes runs the save first, and a save without a name stops there. Open must then stop too, or it
// would replace the fixture the user just asked to keep.
TEST_F(LibraryRig, OpenWithChangesAnsweredYesSavesOrAsksForTheName)
{
    setCount(5);
    messages->answer(true);
    press(lib->btnOpen);
    EXPECT_EQ(messages->texts(), (QStringList{"Save the changes?", "You must give a name for this Fixture!"}));
    EXPECT_TRUE(files.asked.isEmpty()) << "no dialog is shown";
    EXPECT_FALSE(lib->nameEntryMode()) << "the name box is not opened";
    // Picture 3 is the Open button at rest and 4 is its hover picture, so a button whose action
    // broke off must still return to 3 and spring up.
    EXPECT_EQ(lib->btnOpen->picture(), lib->ImageList3.picture(3));
    EXPECT_FALSE(lib->btnOpen->value());
}

// No Finish has run here, so the proposal can only come from the levels that loading left behind.
// The last preset read ends on 255, which gives 255 + 1 = 256 as the first level, while the last
// and default levels are capped at 255.
TEST_F(LibraryRig, DemoWashThenAddProposesAfterItsLastPreset)
{
    open(demoWash);
    press(lib->btnAdd[0]);
    EXPECT_TRUE(lib->Picture3->isVisible());
    press(lib->SSRibbon8);
    press(lib->SSRibbon7);
    EXPECT_EQ(lib->Text4[0]->text(), QStringLiteral("256"));
    EXPECT_EQ(lib->Text4[1]->text(), QStringLiteral("255"));
    EXPECT_EQ(lib->Text4[2]->text(), QStringLiteral("255"));
}

// Every truncation and byte flip: either the whole fixture is taken, or the
// window stays as it was and a message says why.
class LibraryDamage : public LibraryRig, public ::testing::WithParamInterface<int>
{
protected:
    // Each file's variants go in slices, so that they run side by side.
    static constexpr int Slices = 4;
};

// One parameter stands for a file and a slice of its variants: 13 is file 13 / 4 = 3 and slice 13
// % 4 = 1, which tries variants 1, 5, 9 and so on. readFixtureFile judges the same damaged bytes,
// and the window has to agree with it.
TEST_P(LibraryDamage, FilesAreTakenWholeOrNotAtAll)
{
    const QStringList inputs{sampleFiles().value(GetParam() / Slices)};
    const int slice = GetParam() % Slices;
    // value() gives an empty string for an index past the end of the list, so a parameter without
    // a file fails here.
    ASSERT_FALSE(inputs.front().isEmpty());
    const QString damaged = path(QStringLiteral("damaged.dmx"));
    int opened = 0;
    for (const QString &input : inputs) {
        const QByteArray bytes = testutil::readBytes(input);
        std::vector<QByteArray> variants;
        // Each byte gives one flipped variant, and each line start also gives a file cut off
        // there. The cut at 0 is the empty file.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i == 0 || bytes[i - 1] == '\n')
                variants.push_back(bytes.left(i));
            QByteArray flipped = bytes;
            // Odd positions flip the lowest bit, which turns '2' into '3' and leaves a believable
            // number. Even positions flip the top bit, which takes an ASCII character out of the
            // ASCII range.
            flipped[i] = char(flipped[i] ^ (i % 2 ? 0x01 : 0x80));
            variants.push_back(flipped);
        }
        open(input);
        const FixtureDefinition known = lib->currentFixture();
        // Starting at the slice and stepping by Slices gives each variant to exactly one of the
        // four slices.
        for (size_t k = size_t(slice); k < variants.size(); k += Slices) {
            const QByteArray &v = variants[k];
            // Posted events would otherwise pile up through hundreds of loads.
            QCoreApplication::sendPostedEvents(); // no event loop runs here
            ASSERT_TRUE(testutil::writeBytes(damaged, v));
            // A variant that was taken has replaced the fixture. Going back to the known one makes
            // a later "stayed as it was" meaningful, and a left-over changed mark would add a save
            // question to the message count.
            if (lib->currentFixture() != known || shared().LibraryModified)
                open(input); // the known fixture before each attempt
            const FixtureDefinition before = lib->currentFixture();
            freshMessages();
            open(damaged);
            const FixtureReadResult r = readFixtureFile(damaged);
            // A damaged file costs one plain OK message and nothing else: the fixture shown before
            // stays, and it does not become changed.
            if (r.status == FixtureReadResult::Status::Damaged) {
                ASSERT_EQ(messages->asked().size(), 1u) << v.toStdString();
                EXPECT_EQ(messages->asked()[0].kind, QStringLiteral("OK"));
                EXPECT_EQ(lib->currentFixture(), before) << v.toStdString();
                EXPECT_FALSE(shared().LibraryModified);
            } else {
                EXPECT_EQ(lib->currentFixture(), r.definition) << v.toStdString();
                // Any other status means the window takes what was read. If the reader still had
                // something to report, one message goes with it.
                EXPECT_EQ(messages->asked().size(), r.ok() ? 0u : 1u) << v.toStdString();
                ++opened;
            }
            // Both flags must be down after a refused file too, as a load that breaks off halfway
            // would leave them standing for the user's next step.
            EXPECT_FALSE(shared().LibraryLoading);
            EXPECT_FALSE(lib->WizardAddMode);
        }
    }
    // Guards against a reader that refuses everything, which would satisfy the damaged branch each
    // time. One slice of each file is asked for it.
    if (slice == 0) {
        EXPECT_GT(opened, 0);
    }
}

// Five files times four slices, parameters 0 to 19. The 4 repeats LibraryDamage::Slices, which is
// protected and cannot be named here, so both have to change together, and another sample file
// needs a larger range.
INSTANTIATE_TEST_SUITE_P(EachFile, LibraryDamage, ::testing::Range(0, 5 * 4));


TEST_F(LibraryRig, NewKeepsTypeAndAnglesAndClearsTheRest)
{
    open(demoWash);
    press(lib->SSRibbon2);
    lib->Text1->setText(QStringLiteral("Changed"));
    press(lib->btnNew);
    ASSERT_EQ(messages->texts(), QStringList{"Save the changes?"});
    EXPECT_TRUE(lib->Text1->text().isEmpty());
    EXPECT_TRUE(lib->Label2[0]->text().isEmpty());
    EXPECT_EQ(rowNames(), QStringList(4, QStringLiteral("Free")));
    EXPECT_EQ(lib->Label1[0]->text(), QStringLiteral("Type: Color Changer"));
    EXPECT_EQ(lib->currentFixture().Type, 3);
    EXPECT_FALSE(shared().LibraryModified);
    EXPECT_EQ(lib->btnNew->picture(), lib->ImageList3.picture(1));
    // The name must be gone from the fixture as well as from the caption, so Save has to stop and
    // ask for one.
    freshMessages();
    press(lib->btnSave);
    EXPECT_EQ(messages->texts(), QStringList{"You must give a name for this Fixture!"});
}

TEST_F(LibraryRig, TypeAndAngles)
{
    press(lib->SSRibbon15);
    EXPECT_TRUE(lib->ImageCombo1->isVisible());
    EXPECT_EQ(lib->ImageCombo1->text(), QStringLiteral("Please make your choice:"));
    // The selection is set from code and the click handler is called directly, which together
    // stand for the user's pick.
    lib->ImageCombo1->setSelectedIndex(3);
    lib->ImageCombo1_Click();
    EXPECT_FALSE(lib->ImageCombo1->isVisible());
    EXPECT_EQ(lib->Label1[0]->text(), QStringLiteral("Type: Color Changer"));
    // Type 3 has no movement, so tilt and pan disappear while the beam angle stays.
    EXPECT_FALSE(lib->Label1[2]->isVisible());
    EXPECT_FALSE(lib->Label1[4]->isVisible());
    EXPECT_FALSE(lib->Image2->isVisible());
    EXPECT_TRUE(lib->Label1[3]->isVisible());
    EXPECT_TRUE(shared().LibraryModified);

    // From 1, the first press down reaches 0 and the second has to stay there instead of going to
    // -1. The caption follows although it is hidden.
    lib->UpDown1->setValue(1);
    lib->UpDown1->press(false);
    EXPECT_EQ(lib->Label1[2]->text(), QStringLiteral("Tilt Angle: 0°"));
    lib->UpDown1->press(false);
    EXPECT_EQ(lib->UpDown1->value(), 0);
    lib->UpDown1->setValue(359);
    lib->UpDown1->press(true);
    EXPECT_EQ(lib->Label1[2]->text(), QStringLiteral("Tilt Angle: 360°"));
    lib->UpDown2->setValue(100);
    lib->UpDown2->press(true);
    EXPECT_EQ(lib->Label1[4]->text(), QStringLiteral("Pan Angle: 101°"));

    // Both angles are written although the captions are hidden.
    lib->Text1->setText(QStringLiteral("Can"));
    // The least that saves without a report: function 3 is the Dimmer, so the fixture shows light,
    // and its one preset runs from 0 to 255.
    choose(0, 3);
    addPreset(0, 10, 1, QStringLiteral("0"), QStringLiteral("255"));
    save(path(QStringLiteral("Can.dmx")));
    // Read back from disk, so the angles are checked in the file itself and not only in the
    // window.
    const FixtureReadResult r = readFixtureFile(path(QStringLiteral("Can.dmx")));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.definition.Type, 3);
    EXPECT_EQ(r.definition.TiltAngle, 360);
    EXPECT_EQ(r.definition.PanAngle, 101);
}

TEST_F(LibraryRig, NameBoxes)
{
    press(lib->SSRibbon2);
    EXPECT_TRUE(lib->nameEntryMode());
    EXPECT_EQ(lib->focusWidget(), lib->Text1);
    // Cleared by hand, so that the check after the insert can only be met by the insert itself.
    shared().LibraryModified = false;
    // The text is cut at the first line break. Fixture files hold one value to a line, so a break
    // inside a name would shift each value after it.
    lib->Text1->insert(QStringLiteral("Wash\nX"));
    EXPECT_EQ(lib->Text1->text(), QStringLiteral("Wash"));
    EXPECT_TRUE(shared().LibraryModified);
    press(lib->SSRibbon1);
    EXPECT_FALSE(lib->nameEntryMode());
    EXPECT_EQ(lib->Label2[0]->text(), QStringLiteral("Wash"));

    // Return in the name box takes the name, as the tick does.
    press(lib->SSRibbon2);
    QTest::keyClicks(lib->Text1, QStringLiteral("Spot"));
    QTest::keyClick(lib->Text1, Qt::Key_Return);
    EXPECT_FALSE(lib->nameEntryMode());
    EXPECT_EQ(lib->Label2[0]->text(), QStringLiteral("Spot"));
    // Return must end in the name box. Passed on to the dialog, it could press a button or close
    // the window.
    EXPECT_TRUE(lib->isVisible());

    shared().LibraryModified = false;
    lib->Text2[1]->selectAll();
    lib->Text2[1]->insert(QStringLiteral("Spot\r\nY"));
    EXPECT_EQ(lib->Text2[1]->text(), QStringLiteral("Spot"));
    EXPECT_TRUE(shared().LibraryModified) << "a renamed channel is a change";
}

// The name shows whole letters only: a name longer than its place ends in
// an ellipsis and shows whole on hover.
TEST_F(LibraryRig, TheNameIsNeverCutMidLetter)
{
    const struct
    {
        // The short name goes first, so that no tooltip of the long one can still be up when the
        // short one is checked for having none.
        QString name;
        bool cut;
    } cases[] = {{QStringLiteral("XL"), false},
                 {QStringLiteral("Spot 575 Moving Head with Prism and Frost, Twin Gobo Wheel Fixture Deluxe"), true}};
    for (const auto &c : cases) {
        press(lib->SSRibbon2);
        lib->Text1->setText(c.name);
        press(lib->SSRibbon1);
        QLabel *shown = lib->Label2[0];
        // The ellipsis belongs to the drawing alone; the label's text stays whole, because it is
        // also what the tooltip shows.
        EXPECT_EQ(shown->text(), c.name) << "the name itself is kept whole";
        EXPECT_LE(QFontMetrics(shown->font()).height(), shown->contentsRect().height()) << "letters cut at the foot";

        // No letter runs into the right edge: what is drawn ends inside.
        const QImage image = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The top right corner is taken as the background colour, and any pixel that differs from
        // it counts as part of a letter.
        const QRgb ground = image.pixel(image.width() - 1, 0);
        // Stays -1 when nothing is drawn, so the check for at least 0 catches an empty label that
        // would pass the edge check.
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != ground)
                    right = std::max(right, x);
        EXPECT_GE(right, 0) << c.name.toStdString();
        EXPECT_LT(right, image.width() - 1) << c.name.toStdString() << ": drawn up to the edge";

        // The tooltip event is sent directly, as no mouse rests on the label in a test.
        QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), shown->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(shown, &hover);
        if (c.cut) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), c.name);
        } else {
            EXPECT_TRUE(!QToolTip::isVisible() || QToolTip::text().isEmpty());
        }
    }
    // Tooltips belong to the whole application, so one left open would still be there for the next
    // test.
    QToolTip::hideText();
}

TEST_F(LibraryRig, SaveChecksTheNameThenTheFixture)
{
    press(lib->btnSave);
    EXPECT_EQ(messages->texts(), QStringList{"You must give a name for this Fixture!"});
    EXPECT_TRUE(lib->nameEntryMode());
    EXPECT_EQ(lib->focusWidget(), lib->Text1);
    EXPECT_EQ(lib->btnSave->picture(), lib->ImageList3.picture(5));
    EXPECT_FALSE(lib->btnSave->value());
    EXPECT_TRUE(files.asked.isEmpty());

    lib->Text1->setText(QStringLiteral("Spot"));
    setCount(2);
    choose(0, 5);
    addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("100"));
    // Level 100 lies in both presets, which is the overlap. The last preset ends on 200 and not
    // 255, and function 5 gives no light, so the three problems arrive in one message.
    addPreset(0, 2, 7, QStringLiteral("100"), QStringLiteral("200"));
    freshMessages({true});
    save(path(QStringLiteral("Spot.dmx")));
    ASSERT_EQ(messages->asked().size(), 1u);
    EXPECT_TRUE(messages->asked()[0].textBox);
    // The text box setting is shared by all messages and must be reset, or the next plain message
    // would show as one too.
    EXPECT_FALSE(shared().MessageUseTextBox);
    EXPECT_EQ(messages->asked()[0].text,
              fixtureProblemsQuestion({"Channel 1: The DMX level for Preset 2 is overlapping with Preset 1!",
                                       "Channel 1: Your last Preset must end on 255!",
                                       "This Fixture doesn't show any light! You must have a Shutter and/or a Dimmer."}));
    EXPECT_TRUE(files.asked.isEmpty()) << "Yes goes back to mend";
    EXPECT_TRUE(shared().LibraryModified);

    // The save answered with Yes showed no dialog, so an answer still waiting for it must go
    // before the next one is queued.
    files.answers.clear();
    freshMessages({false});
    save(path(QStringLiteral("Spot.dmx")));
    EXPECT_EQ(files.asked, QStringList{"save " + folder.filePath(QStringLiteral("DMXlibrary"))});
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Spot.dmx"))));
    EXPECT_FALSE(shared().LibraryModified);
}

TEST_F(LibraryRig, AnEmptyLastLevelIsReportedAsNotANumber)
{
    lib->Text1->setText(QStringLiteral("Dim"));
    choose(0, 3);
    addPreset(0, 10, 1, QStringLiteral("0"), QString());
    freshMessages({true});
    press(lib->btnSave);
    ASSERT_EQ(messages->asked().size(), 1u);
    // An empty level gives this one line only: it is not also reported as failing to end on 255.
    EXPECT_EQ(messages->asked()[0].text,
              fixtureProblemsQuestion({"Channel 1: The DMX level for Preset 1 is not a number!"}));
}

TEST_F(LibraryRig, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    lib->Text1->setText(QStringLiteral("Dim"));
    choose(0, 3);
    addPreset(0, 10, 1, QStringLiteral("0"), QStringLiteral("255"));
    // A folder stands where the file should go: the rename over it fails.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("taken.dmx/inside"))));
    save(path(QStringLiteral("taken.dmx")));
    ASSERT_EQ(messages->asked().size(), 1u);
    EXPECT_TRUE(messages->asked()[0].text.startsWith(QStringLiteral("The fixture could not be saved.")));
    // The refused save must leave what stood at the target untouched. The changed mark stays up as
    // well, so closing would still ask.
    EXPECT_TRUE(QDir(path(QStringLiteral("taken.dmx/inside"))).exists());
    EXPECT_TRUE(shared().LibraryModified);
    EXPECT_FALSE(lib->btnSave->value());
}

TEST_F(LibraryRig, TheFileDialogsProposeTheLastFileReadOrWrittenWhole)
{
    const QString copy = path(QStringLiteral("Copy.dmx"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("taken.dmx/inside"))));
    open(demoWash);
    save(copy);
    save(path(QStringLiteral("taken.dmx"))); // the file system refuses it
    save(QString());                         // cancelled
    open(path(QStringLiteral("missing.dmx")));
    open(QString());
    // Each entry is what one dialog proposed: nothing at first, demoWash after it was read, then
    // the copy once it was written. The refused save, the cancelled one and the missing file each
    // leave the copy in place.
    EXPECT_EQ(files.proposed, (QStringList{QString(), demoWash, copy, copy, copy, copy}));
    EXPECT_EQ(messages->texts().size(), 2) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// The desktop's file dialogs, answered through the modal script: after a
// file that could not be read, Save proposes the file of the fixture still
// shown, so that Enter does not write it over the unreadable one.
TEST_F(LibraryRig, AfterAFailedOpenSaveProposesTheFileOfTheFixtureShown)
{
    const QString wash = path(QStringLiteral("Wash.dmx"));
    const QString broken = path(QStringLiteral("Broken.dmx"));
    const QByteArray washBytes = testutil::readBytes(demoWash);
    ASSERT_TRUE(testutil::writeBytes(wash, washBytes));
    ASSERT_TRUE(testutil::writeBytes(broken, washBytes.left(washBytes.size() / 2)));
    lib->setDialogs(nullptr);
    QStringList proposed;
    // One answer for each dialog in turn: open the whole file, open the broken one, then cancel
    // Save. An empty answer means cancel.
    std::deque<QString> answers{wash, broken, QString()};
    platform::ScopedModalScript script([&](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        // Must be read before selectFile, which replaces the proposed file with the answer.
        proposed << dialog->selectedFiles().value(0);
        const QString answer = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(answer);
        d.accept();
    });
    press(lib->btnOpen);
    press(lib->btnOpen);
    ASSERT_EQ(messages->asked().size(), 1u) << "the damaged file is reported";
    EXPECT_EQ(lib->Text1->text(), QStringLiteral("Demo Wash"));
    press(lib->btnSave);
    ASSERT_EQ(proposed.size(), 3);
    EXPECT_EQ(proposed[2], wash);
    EXPECT_EQ(testutil::readBytes(broken), washBytes.left(washBytes.size() / 2));
}

TEST_F(LibraryRig, FileButtonsShowTheirHoverPictures)
{
    const struct
    {
        platform::PictureButton *button;
        int normal;
    } buttons[] = {{lib->btnNew, 1}, {lib->btnOpen, 3}, {lib->btnSave, 5}, {lib->btnSlider, 10}};
    for (const auto &b : buttons) {
        // The hover signals are emitted directly. In the picture list each button's hover picture
        // follows its normal one, so 10 goes to 11 and back.
        emit b.button->HoverEnter();
        EXPECT_EQ(b.button->picture(), lib->ImageList3.picture(b.normal + 1));
        emit b.button->HoverLeave();
        EXPECT_EQ(b.button->picture(), lib->ImageList3.picture(b.normal));
    }
}
