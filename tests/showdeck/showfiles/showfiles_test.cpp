/*
 * Drives New, Open, Save and the close button of a real main window and checks what they leave in
 * the show, on the buttons, on disk and at the driver. A test fills the show or writes a show
 * file, queues the answers for the dialogs and the yes/no question, then presses a button and
 * compares the results. Many tests call recordParts() first, which swaps the fader strip and scene
 * editor for recorders whose log gives the order of the steps. The later tests leave the real ones
 * in and look at faders, grid, scene buttons and SetData calls. The show is module-wide state, so
 * whatever a test adds stays there until it is reset.
 */
#include "showfilesfixture.h"

#include "model/showfile.h"
#include "model/scenerows.h"
#include "patch/faderstrip.h"
#include "patch/insertpanel.h"
#include "scenes/sceneeditor.h"

#include "controls/datagrid.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"

#include "ornscroller.h"
#include "testutil.h"

#include <QDir>
#include <QFileDialog>

using namespace showdeck;

namespace {

// TEST_DATA_DIR has to be a string literal, as it is joined to "/shows/" at compile time. The
// bytes are compared as they are, so the \r\n line ends count too.
QByteArray golden(const char *name)
{
    return testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/shows/") + QLatin1String(name));
}

// The show of the intro golden file, as the window holds it.
void introShow()
{
    // Entries go straight into the model: no fader is patched, no channel count is raised and
    // Modified stays false, so a test that wants a changed or patched show sets those itself.
    ShowFixtures().Add("0", "Par.dmx", 2, 1, 1);
    const ScenePtr scene = ShowScenes().Add("1", "Intro");
    scene->Loops = 1;
    const SceneStepPtr step = scene->Steps()->Add("1", "00:02.5", "00:00.0");
    // The step holds two levels because Par.dmx has 2 channels. The values are fader positions,
    // which run against the DMX level: 255 is level 255 - 255 = 0, so both channels are dark.
    step->SceneChannel()->Add("1", 0, true, 255, 255);
    step->SceneChannel()->Add("2", 0, true, 255, 255);
}

} // namespace

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

TEST_F(ShowFilesTest, SaveButtonWritesTheShowAndEndsReleased)
{
    introShow();
    shared().Modified = true;
    // With this folder present the dialog starts in it; without it the start folder would be the
    // program's folder.
    QDir(dir.path()).mkdir("Shows");
    dialogs.saveAnswers = {path("Shows/intro.shw")};
    // Setting the value presses the button and runs its handler. The handler has to set the value
    // back, or the button would stay down after the save.
    main->btnSave->setValue(true);

    EXPECT_EQ(testutil::readBytes(path("Shows/intro.shw")), golden("intro.shw"));
    EXPECT_FALSE(shared().Modified);
    EXPECT_EQ(dialogs.asked, QStringList{"save " + path("Shows")});
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_FALSE(main->btnSave->value());
    // The picture a released Save button shows, so the command also resets the picture and not
    // just the value.
    EXPECT_EQ(main->btnSave->picture(), main->ImageList3.picture(5));
    EXPECT_EQ(files->lastResult(), CommandResult::Done);
}

// Neither dialog has an answer queued except for the one Open, so the other calls are cancelled
// and serve only to record their start folder.
TEST_F(ShowFilesTest, ShowDialogsStartInShowsOrWhereTheLastShowCameFrom)
{
    introShow();
    // Without a Shows folder: the program's folder, and none is made.
    main->btnSave_Click(true);
    EXPECT_EQ(dialogs.asked, QStringList{"save " + dir.path()});
    EXPECT_FALSE(QDir(path("Shows")).exists());

    // Shows, until a show comes from elsewhere.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Shows"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("elsewhere"));
    testutil::writeBytes(path("elsewhere/a.shw"), golden("intro.shw"));
    dialogs.asked.clear();
    // Opening this show moves the start folder from Shows to elsewhere, for Save as well as for
    // the next Open.
    dialogs.openAnswers = {path("elsewhere/a.shw")};
    main->btnOpen_Click(true);
    main->btnSave_Click(true);
    main->btnOpen_Click(true);
    EXPECT_EQ(dialogs.asked,
              (QStringList{"open " + path("Shows"), "save " + path("elsewhere"), "open " + path("elsewhere")}));
}

// The desktop's dialogs: after an insert's dialog chose a fixture in the
// library folder, the show dialogs still start among the shows.
TEST_F(ShowFilesTest, ShowDialogsNeverStartInTheFixtureLibraryAfterAnInsert)
{
    // Without scripted dialogs the real QFileDialog comes up, whose own folder handling is what
    // this test is about.
    files->setDialogs(nullptr);
    auto *panel = main->findChild<InsertPanel *>();
    ASSERT_TRUE(panel);
    QStringList folders;
    // Builds a script for one modal dialog: it notes the folder the dialog starts in, then picks
    // the named file, or cancels when the name is empty. The name is captured by value because the
    // script outlives this call; folders is a local of the test and outlives both.
    const auto answer = [&folders](const QString &name) -> platform::ModalScript {
        return [&folders, name](QDialog &d) {
            auto *dialog = qobject_cast<QFileDialog *>(&d);
            ASSERT_TRUE(dialog);
            folders << QDir(dialog->directory()).absolutePath();
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            // Accepted through the QDialog reference, since accept() is public there but protected
            // in QFileDialog.
            d.accept();
        };
    };
    {
        // The script is in force only inside its block, so it must be set before the button opens
        // the dialog.
        platform::ScopedModalScript script(answer(path("DMXlibrary/Par.dmx")));
        main->btnInsert->setValue(true);
    }
    ASSERT_EQ(panel->InsertFileName, "Par.dmx");
    panel->SSCommand5_Click();
    {
        // One script cancels both show dialogs. Shows is created between them, so Save still finds
        // no such folder and Open does.
        platform::ScopedModalScript script(answer(QString()));
        main->btnSave_Click(true);
        ASSERT_TRUE(QDir(dir.path()).mkpath("Shows"));
        main->btnOpen_Click(true);
    }
    // In order: the insert in the library, Save in the program's folder, Open in Shows. A folder
    // carried over from the insert would put DMXlibrary second as well.
    EXPECT_EQ(folders, (QStringList{path("DMXlibrary"), dir.path(), path("Shows")}));
}

// With no save answer queued the scripted dialog returns an empty name, which counts as cancelled.
// That is the user's choice and not an error, so no message appears.
TEST_F(ShowFilesTest, CancelledSaveStaysSilentAndKeepsModified)
{
    introShow();
    shared().Modified = true;
    main->btnSave->setValue(true);
    EXPECT_EQ(files->lastResult(), CommandResult::Cancelled);
    EXPECT_TRUE(shared().Modified);
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_FALSE(main->btnSave->value());
    EXPECT_EQ(main->btnSave->picture(), main->ImageList3.picture(5));
}

// Two ways to fail: a target folder that does not exist, and a target name held by a folder that
// is not empty. Each gives its own message, and neither may clear Modified, as the changes are
// still only in memory.
TEST_F(ShowFilesTest, FailedSaveIsReportedAndKeepsModifiedAndTheOldFile)
{
    introShow();
    shared().Modified = true;
    // A folder stands where the file should go: the rename over it fails.
    QDir(dir.path()).mkpath("taken.shw/inside");
    dialogs.saveAnswers = {path("missing/folder/x.shw"), path("taken.shw")};
    main->btnSave_Click(true);
    main->btnSave_Click(true);

    EXPECT_EQ(files->lastResult(), CommandResult::Failed);
    ASSERT_EQ(messages->asked().size(), 2u);
    for (const auto &a : messages->asked()) {
        EXPECT_EQ(a.kind, "OK");
        EXPECT_TRUE(a.text.startsWith("The show could not be saved.")) << a.text.toStdString();
    }
    EXPECT_TRUE(shared().Modified);
    // The folder in the way keeps its contents, so a failed save removes nothing at its target.
    EXPECT_TRUE(QDir(path("taken.shw/inside")).exists());
    EXPECT_FALSE(QFile::exists(path("missing/folder/x.shw")));
    EXPECT_FALSE(main->btnSave->value());
}

// The five lines are one group, its file name, 2 channels, 1 fixture, and 0 scenes. A patch alone
// is a complete show file.
TEST_F(ShowFilesTest, SaveWritesAShowWithoutScenes)
{
    ShowFixtures().Add("0", "Par.dmx", 2, 1, 1);
    shared().Modified = true; // patching marks the show
    dialogs.saveAnswers = {path("patch.shw")};
    main->btnSave_Click(true);
    EXPECT_EQ(testutil::readBytes(path("patch.shw")), QByteArray("1\r\nPar.dmx\r\n2\r\n1\r\n0\r\n"));
    EXPECT_FALSE(shared().Modified);
}

// The show is marked as changed so that a command slipping past the Playing check would show
// itself by a question, a dialog or a log entry.
TEST_F(ShowFilesTest, NothingRunsWhileAShowPlays)
{
    recordParts();
    introShow();
    shared().Modified = true;
    shared().Playing = true;
    // A picture other than the released one, so a handler that reset the picture on its way out
    // would be noticed.
    const QImage hover = main->ImageList3.picture(2);
    for (platform::PictureButton *b : {main->btnNew, main->btnOpen, main->btnSave}) {
        b->setPicture(hover);
        b->setValue(true);
        EXPECT_FALSE(b->value());
        EXPECT_EQ(b->picture(), hover); // a refusal leaves the picture
        EXPECT_EQ(files->lastResult(), CommandResult::Refused);
    }
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(ShowScenes().Count(), 1);
    EXPECT_TRUE(shared().Modified);
}

// ---------------------------------------------------------------------------
// The close button
// ---------------------------------------------------------------------------

TEST_F(ShowFilesTest, CloseButtonYesSavesAndTheProgramStays)
{
    introShow();
    shared().Modified = true;
    messages->answer(true);
    dialogs.saveAnswers = {path("closing.shw")};
    main->Image11_MouseUp();

    EXPECT_EQ(messages->texts(), QStringList{"Save the changes?"});
    EXPECT_EQ(testutil::readBytes(path("closing.shw")), golden("intro.shw"));
    // Answering yes saves but does not end the program. It takes a second close, with Modified now
    // false, to do that.
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(shared().Modified);

    // Saved: the next close asks nothing and ends the program.
    main->Image11_MouseUp();
    EXPECT_EQ(messages->asked().size(), 1u);
    EXPECT_EQ(ended, 1);
}

// No save answer is queued, so the yes leads to a cancelled dialog. The program must stay open and
// the show stay marked, or the changes would be lost.
TEST_F(ShowFilesTest, CloseButtonYesWithACancelledSaveKeepsTheChanges)
{
    introShow();
    shared().Modified = true;
    messages->answer(true);
    main->Image11_MouseUp();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(shared().Modified);
    EXPECT_EQ(dialogs.asked.size(), 1);
}

// ---------------------------------------------------------------------------
// New
// ---------------------------------------------------------------------------

TEST_F(ShowFilesTest, NewClearsTheShowAndSendsNothing)
{
    recordParts();
    introShow();
    ShowScenes().Add("2", "Second");
    // introShow() fills only the model, so the recorder's channel count is set by hand; otherwise
    // the 0 expected below would prove nothing.
    usedChannels = 2;
    showdeck::Paused = true;
    driver.calls.clear();
    main->btnNew->setValue(true);

    EXPECT_EQ(ShowFixtures().Count(), 0);
    EXPECT_EQ(ShowScenes().Count(), 0);
    EXPECT_EQ(usedChannels, 0);
    EXPECT_FALSE(shared().Modified);
    EXPECT_FALSE(showdeck::Paused); // the paused show ends with the show it belonged to
    // The strip goes before the scenes. Its recorder sends nothing, so an empty driver list means
    // New itself sends no levels; with the real strip, clearing it sends zeros.
    EXPECT_EQ(log, (QStringList{"clear strip", "clear scenes"}));
    EXPECT_TRUE(driver.calls.isEmpty());
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_FALSE(main->btnNew->value());
    EXPECT_EQ(main->btnNew->picture(), main->ImageList3.picture(1));
}

// Yes means "save and stay": New is abandoned even when the save worked, and the show is cleared
// only after a no. The flags in each row are the answer, whether a save file is queued, and the
// three expected results.
TEST_F(ShowFilesTest, NewOfAModifiedShow)
{
    struct Case
    {
        const char *name;
        bool yes;
        bool saveChosen;
        bool cleared;
        bool modifiedAfter;
        bool fileWritten;
    };
    const Case cases[] = {
        {"yes saves and keeps the show", true, true, false, false, true},
        {"yes with a cancelled save keeps everything", true, false, false, true, false},
        {"no clears without saving", false, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The yes cases keep their show, so without this reset the next introShow() would add to
        // it and the counts of 1 would no longer hold.
        showdeck::resetShowModule();
        QFile::remove(path("new.shw"));
        dialogs.asked.clear();
        dialogs.saveAnswers.clear();
        introShow();
        shared().Modified = true;
        messages->answer(c.yes);
        if (c.saveChosen)
            dialogs.saveAnswers = {path("new.shw")};
        main->btnNew_Click(true);

        EXPECT_EQ(ShowScenes().Count(), c.cleared ? 0 : 1);
        EXPECT_EQ(ShowFixtures().Count(), c.cleared ? 0 : 1);
        EXPECT_EQ(shared().Modified, c.modifiedAfter);
        EXPECT_EQ(QFile::exists(path("new.shw")), c.fileWritten);
        EXPECT_EQ(dialogs.asked.size(), c.yes ? 1 : 0);
        // A yes gives Abandoned whether the save was chosen or cancelled; the result tells what
        // became of New, not of the save.
        EXPECT_EQ(files->lastResult(), c.yes ? CommandResult::Abandoned : CommandResult::Done);
        EXPECT_FALSE(main->btnNew->value());
        EXPECT_EQ(main->btnNew->picture(), main->ImageList3.picture(1));
    }
    // The message list is not emptied between cases, so this counts one question per case, three
    // in all.
    EXPECT_EQ(messages->texts(), QStringList(3, "Save the changes?"));
}

// ---------------------------------------------------------------------------
// Open
// ---------------------------------------------------------------------------

TEST_F(ShowFilesTest, OpenOfAMissingFileKeepsTheShowAndSaysSo)
{
    recordParts();
    introShow();
    usedChannels = 2;
    // The file does not exist, so reading fails. Open has to read before it clears, or the show on
    // screen would be gone with nothing to replace it.
    dialogs.openAnswers = {path("Shows/missing.shw")};
    main->btnOpen->setValue(true);

    ASSERT_EQ(messages->asked().size(), 1u);
    EXPECT_EQ(messages->asked()[0].kind, "OK");
    EXPECT_TRUE(messages->asked()[0].text.startsWith("The show file missing.shw could not be opened."))
        << messages->asked()[0].text.toStdString();
    // The recorders would have logged any clearing or patching.
    EXPECT_TRUE(log.isEmpty()); // nothing cleared, nothing patched
    EXPECT_EQ(ShowScenes().Count(), 1);
    EXPECT_EQ(ShowScenes().Item(1)->SceneName, "Intro");
    EXPECT_EQ(ShowFixtures().Count(), 1);
    EXPECT_EQ(usedChannels, 2);
    EXPECT_EQ(files->lastResult(), CommandResult::Failed);
    EXPECT_FALSE(main->btnOpen->value());
    EXPECT_EQ(main->btnOpen->picture(), main->ImageList3.picture(3));
    // No override cursor may be left after a failure either, or the whole program would keep
    // showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The log fixes the order: the old show goes first, then groups, scenes and levels. A group is
// already in the model when it is patched, so its start channel is known by then.
TEST_F(ShowFilesTest, OpenOfAGoodShowPatchesShowsScenesAndSetsTheFirstStep)
{
    recordParts();
    introShow(); // replaced by the opened show
    const QString file = path("several.shw");
    testutil::writeBytes(file, golden("several.shw"));
    dialogs.openAnswers = {file};
    driver.calls.clear();
    main->btnOpen->setValue(true);

    // Cleared first, then the groups back to back with Loading set, then
    // the scenes, then fader 0 (the only fader of this window) with the
    // first level of scene 1, step 1, the fader event running.
    const ShowFileReadResult read = readShowFile(file);
    ASSERT_EQ(read.status, ShowFileReadResult::Status::Ok);
    // Taken from the file itself through a separate read, so the test does not depend on a number
    // written here.
    const int16_t first = read.show.scenes.Item(1)->Steps()->Item(1)->SceneChannel()->Item(1)->ChannelValue;
    EXPECT_EQ(log, (QStringList{"clear strip", "clear scenes", "patch Spot.dmx x2 at 1 loading",
                                "patch Par.dmx x1 at 9 loading",
                                QStringLiteral("show scenes %1").arg(read.show.scenes.Count()),
                                QStringLiteral("scroll 0=%1").arg(first)}));
    EXPECT_EQ(main->Channel.at(0)->Value(), first);
    EXPECT_EQ(ShowScenes().Count(), read.show.scenes.Count());
    EXPECT_EQ(ShowFixtures().Count(), 2);
    // The first group takes 2 fixtures x 4 channels, faders 1 to 8, so the second starts at 9. Its
    // 2 channels bring the total to 10.
    EXPECT_EQ(ShowFixtures().Item(2)->StartChannel, 9);
    EXPECT_EQ(usedChannels, 10);
    EXPECT_FALSE(shared().Modified);
    EXPECT_FALSE(shared().Loading);
    EXPECT_TRUE(messages->asked().empty());
    EXPECT_EQ(files->lastResult(), CommandResult::Done);
    EXPECT_FALSE(main->btnOpen->value());
    EXPECT_EQ(main->btnOpen->picture(), main->ImageList3.picture(3));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Unlike a missing file, a damaged one still replaces the show: what could be read whole is
// loaded, a message names the line, and the result is Done.
TEST_F(ShowFilesTest, OpenOfADamagedFileLoadsTheWholePartAndSaysWhere)
{
    recordParts();
    // Cut inside the second level of the intro's only step.
    const QByteArray whole = golden("intro.shw");
    QByteArray cut = whole;
    int lines = 0;
    qsizetype at = 0;
    // Each pass moves to just behind the next line end. When none is left, indexOf gives -1, the
    // sum is 0 and the loop stops.
    while (lines < 19 && (at = cut.indexOf('\n', at) + 1) > 0)
        ++lines;
    cut.truncate(at);
    testutil::writeBytes(path("cut.shw"), cut);
    dialogs.openAnswers = {path("cut.shw")};
    main->btnOpen_Click(true);

    ASSERT_EQ(messages->asked().size(), 1u);
    EXPECT_TRUE(messages->asked()[0].text.contains("damaged at line 20")) << messages->asked()[0].text.toStdString();
    // The group is there; the scene's only step is not whole, so no scene.
    EXPECT_EQ(ShowFixtures().Count(), 1);
    EXPECT_EQ(ShowScenes().Count(), 0);
    EXPECT_FALSE(shared().Modified);
    EXPECT_EQ(files->lastResult(), CommandResult::Done);
}

// Both answers to the question, run one after the other on the same show; the second half relies
// on the show the first half kept.
TEST_F(ShowFilesTest, OpenOfAModifiedShow)
{
    recordParts();
    const QString file = path("several.shw");
    testutil::writeBytes(file, golden("several.shw"));

    // Yes: saved, the open abandoned, no open dialog.
    introShow();
    shared().Modified = true;
    messages->answer(true);
    dialogs.saveAnswers = {path("kept.shw")};
    dialogs.openAnswers = {file};
    main->btnOpen_Click(true);
    EXPECT_EQ(testutil::readBytes(path("kept.shw")), golden("intro.shw"));
    // Only the save dialog came up. The queued open answer is therefore still unused, which is why
    // it is cleared before the second half.
    EXPECT_EQ(dialogs.asked, QStringList{"save " + dir.path()});
    EXPECT_EQ(ShowScenes().Item(1)->SceneName, "Intro");
    EXPECT_FALSE(shared().Modified);
    EXPECT_EQ(files->lastResult(), CommandResult::Abandoned);
    EXPECT_FALSE(main->btnOpen->value());

    // No, then a cancelled dialog: the show stays, no longer marked.
    shared().Modified = true;
    messages->answer(false);
    dialogs.openAnswers.clear();
    main->btnOpen_Click(true);
    EXPECT_EQ(ShowScenes().Item(1)->SceneName, "Intro");
    // The no already drops the mark, before the open dialog is answered, so cancelling that dialog
    // does not bring it back.
    EXPECT_FALSE(shared().Modified);
    EXPECT_EQ(files->lastResult(), CommandResult::Cancelled);
    EXPECT_TRUE(log.isEmpty());
}

// With no step to take levels from, Open still runs the fader event at the fader's present value,
// so that a channel is sent even though its fader does not move.
TEST_F(ShowFilesTest, OpenWithoutScenesRaisesThePatchedFadersAsTheyStand)
{
    recordParts();
    testutil::writeBytes(path("patch.shw"), "1\r\nPar.dmx\r\n2\r\n1\r\n0\r\n");
    dialogs.openAnswers = {path("patch.shw")};
    main->btnOpen_Click(true);
    // This window has fader 0 only; the second channel has no fader to raise.
    EXPECT_EQ(log, (QStringList{"clear strip", "clear scenes", "patch Par.dmx x1 at 1 loading", "show scenes 0",
                                QStringLiteral("scroll 0=%1").arg(main->Channel.at(0)->Value())}));
    EXPECT_EQ(ShowFixtures().Count(), 1);
    EXPECT_TRUE(messages->asked().empty());
}

// The second round opens the file this program wrote, so reading its own output is tested too. The
// recorder's channel counts, 4 for Spot.dmx and 2 for Par.dmx, must match the file, as they are
// put into the groups.
TEST_F(ShowFilesTest, SaveOpenSaveIsByteIdentical)
{
    recordParts();
    const QString file = path("several.shw");
    testutil::writeBytes(file, golden("several.shw"));
    dialogs.openAnswers = {file};
    main->btnOpen_Click(true);
    dialogs.saveAnswers = {path("again.shw")};
    main->btnSave_Click(true);
    EXPECT_EQ(testutil::readBytes(path("again.shw")), golden("several.shw"));

    dialogs.openAnswers = {path("again.shw")};
    main->btnOpen_Click(true);
    dialogs.saveAnswers = {path("third.shw")};
    main->btnSave_Click(true);
    EXPECT_EQ(testutil::readBytes(path("third.shw")), golden("several.shw"));
}

// ---------------------------------------------------------------------------
// With the real fader strip
// ---------------------------------------------------------------------------

TEST_F(ShowFilesTest, OpenPatchesFillsTheGridAndButtonsAndSendsTheFirstStep)
{
    // recordParts() is not called here, so the strip and scene editor attached to the window do
    // the work.
    FaderStrip *strip = FaderStrip::of(*main);
    ASSERT_NE(strip, nullptr);
    const QString file = path("several.shw");
    testutil::writeBytes(file, golden("several.shw"));
    dialogs.openAnswers = {file};
    driver.calls.clear();
    main->btnOpen_Click(true);

    // Two fixtures of 4 channels, then one of 2: faders 0..7 and 8..9.
    EXPECT_TRUE(messages->asked().empty());
    ASSERT_EQ(main->Channel.size(), 10u);
    EXPECT_EQ(strip->state.UsedChannels, 10);
    ASSERT_EQ(ShowFixtures().Count(), 2);
    EXPECT_EQ(ShowFixtures().Item(1)->StartChannel, 1);
    EXPECT_EQ(ShowFixtures().Item(1)->Channels, 4);
    EXPECT_EQ(ShowFixtures().Item(2)->StartChannel, 9);
    EXPECT_EQ(ShowFixtures().Item(2)->Channels, 2);
    EXPECT_FALSE(main->ScrollPanel->isHidden());

    // Scene 1, step 1 went out in channel order, and only that: patching
    // ran with Loading set.
    const int values[] = {37, 90, 143, 196, 249, 46, 99, 152, 205, 2};
    QStringList expected;
    for (int k = 0; k < 10; ++k) {
        // The driver gets the level, not the fader position: fader 37 sends 255 - 37 = 218 on
        // channel 1, and fader 2 sends 253 on channel 10.
        expected << QStringLiteral("SetData %1 %2").arg(k + 1).arg(255 - values[k]);
        EXPECT_EQ(main->Channel[static_cast<size_t>(k)]->Value(), values[k]);
    }
    // The whole list is compared, so an extra send during patching would fail the test as much as
    // a missing or misplaced one.
    EXPECT_EQ(driver.calls, expected);
    EXPECT_FALSE(shared().Modified);

    // One grid row and one scene button per scene, in two columns.
    SceneEditor *editor = SceneEditor::of(*main);
    ASSERT_NE(editor, nullptr);
    const ShowFileReadResult read = readShowFile(file);
    ASSERT_EQ(editor->Grid->rows(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(editor->Grid->rowText(r), SceneRowText(r + 1, *read.show.scenes.Item(r + 1)));
    // The name holds a letter outside ASCII, which a wrong text encoding on reading would spoil.
    EXPECT_EQ(editor->Grid->cell(0, 1), QStringLiteral("Opening Caf\u00e9"));
    ASSERT_EQ(editor->btnScene.size(), 3u);
    const QString captions[] = {QStringLiteral("Opening Caf\u00e9"), "Blackout", "Chase"};
    const QRect e0 = editor->btnScene[0]->geometry();
    // Buttons fill row by row: the second stands right of the first, the third starts a new row
    // below it.
    const QPoint places[] = {e0.topLeft(), e0.topLeft() + QPoint(e0.width(), 0), e0.topLeft() + QPoint(0, e0.height())};
    for (size_t b = 0; b < 3; ++b) {
        EXPECT_EQ(editor->btnScene[b]->caption(), captions[b]);
        EXPECT_FALSE(editor->btnScene[b]->isHidden());
        EXPECT_EQ(editor->btnScene[b]->pos(), places[b]);
    }

    // Saved again, the file is the same to the byte.
    dialogs.saveAnswers = {path("again.shw")};
    main->btnSave_Click(true);
    EXPECT_EQ(testutil::readBytes(path("again.shw")), golden("several.shw"));
}

// The strip keeps its first fader and the editor its first button, both hidden, so an empty show
// has one of each and not none.
TEST_F(ShowFilesTest, NewAfterOpenEmptiesTheStripGridAndButtonsAndDarkensItsChannels)
{
    testutil::writeBytes(path("several.shw"), golden("several.shw"));
    dialogs.openAnswers = {path("several.shw")};
    main->btnOpen_Click(true);
    ASSERT_EQ(main->Channel.size(), 10u);
    driver.calls.clear();
    main->btnNew->setValue(true);

    ASSERT_EQ(main->Channel.size(), 1u);
    EXPECT_TRUE(main->Channel[0]->isHidden());
    // Fader position 255 is level 0, so the fader that stays behind agrees with the zero sent for
    // its channel.
    EXPECT_EQ(main->Channel[0]->Value(), 255);
    EXPECT_TRUE(main->picture2->isHidden());
    EXPECT_EQ(FaderStrip::of(*main)->state.UsedChannels, 0);
    EXPECT_EQ(ShowFixtures().Count(), 0);
    EXPECT_EQ(ShowScenes().Count(), 0);
    EXPECT_FALSE(shared().Loading);
    EXPECT_FALSE(shared().Modified); // the fader resets change no show
    QStringList zeros;
    for (int c = 1; c <= 10; ++c)
        zeros << QStringLiteral("SetData %1 0").arg(c);
    // Ten channels were patched, so exactly ten zeros go out, in channel order; otherwise lamps of
    // the old show would stay lit.
    EXPECT_EQ(driver.calls, zeros);
    EXPECT_TRUE(messages->asked().empty());
    SceneEditor *editor = SceneEditor::of(*main);
    EXPECT_EQ(editor->Grid->rows(), 0);
    ASSERT_EQ(editor->btnScene.size(), 1u);
    EXPECT_TRUE(editor->btnScene[0]->isHidden());

    // The next Open builds the strip from its first fader again.
    dialogs.openAnswers = {path("several.shw")};
    main->btnOpen_Click(true);
    // Ten faders again and start channel 9, not 11 and 10 or more, show that the remaining fader
    // is reused and counting restarts at 1.
    EXPECT_EQ(main->Channel.size(), 10u);
    EXPECT_EQ(ShowFixtures().Item(2)->StartChannel, 9);
}

// Seen from the library folder the path leads to a file that exists, so a lookup that followed it
// would patch both groups and give 4 faders instead of 2.
TEST_F(ShowFilesTest, AFixtureNameWithAFolderPartCountsAsMissing)
{
    // The library folder holds Par.dmx, but only a bare name is looked up.
    const QByteArray show = "2\r\n../DMXlibrary/Par.dmx\r\n2\r\n1\r\nPar.dmx\r\n2\r\n1\r\n0\r\n";
    testutil::writeBytes(path("folder.shw"), show);
    dialogs.openAnswers = {path("folder.shw")};
    main->btnOpen_Click(true);

    EXPECT_EQ(messages->asked().size(), 1u); // Open names the missing file at its end
    ASSERT_EQ(ShowFixtures().Count(), 1);
    EXPECT_EQ(ShowFixtures().Item(1)->FileName, "Par.dmx");
    // The refused first group is taken out of the show and uses up no channels, so the next one
    // becomes item 1 and starts at channel 1.
    EXPECT_EQ(ShowFixtures().Item(1)->StartChannel, 1);
    EXPECT_EQ(main->Channel.size(), 2u);
    EXPECT_FALSE(shared().Loading);
}

// The refusal comes last here, so no later successful patch can bring the strip back into view or
// clear the failure mark.
TEST_F(ShowFilesTest, ARefusedGroupLeavesTheStripInViewAfterOpen)
{
    // The last group names a fixture file the library does not hold.
    const QByteArray show = "2\r\nPar.dmx\r\n2\r\n1\r\nGone.dmx\r\n2\r\n1\r\n0\r\n";
    testutil::writeBytes(path("gone.shw"), show);
    dialogs.openAnswers = {path("gone.shw")};
    main->btnOpen_Click(true);

    ASSERT_EQ(messages->asked().size(), 1u);
    EXPECT_EQ(messages->asked()[0].kind, "OK");
    EXPECT_TRUE(messages->asked()[0].text.contains("Gone.dmx"));
    ASSERT_EQ(ShowFixtures().Count(), 1);
    EXPECT_EQ(main->Channel.size(), 2u);
    EXPECT_FALSE(main->ScrollPanel->isHidden());
    EXPECT_FALSE(main->picture2->isHidden());
    // The mark of the refused insert must not outlast Open, as it belongs to that one group.
    EXPECT_FALSE(FaderStrip::of(*main)->state.InsertFailed);
}
