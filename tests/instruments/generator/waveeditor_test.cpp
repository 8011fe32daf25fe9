// The wave editor: preview, files, the save question on New, Open and
// close, the Edit menu and help. Dialogs are scripted.

#include "generator/curve.h"
#include "generator/genstate.h"
#include "generator/waveeditor.h"
#include "instruments/scope/windowrig.h"
#include "instruments/support/keyboardreach.h"

#include "common/imagefile.h"
#include "scope/globals.h"

#include "testutil.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;
using Answer = ScopeDialogs::Answer;

namespace {

// The common fixture. Members are built in the order they are declared, so the folder, globals,
// state and scripted dialogs exist before the editor that is handed references to them, and they
// are destroyed after it. Moving editor up would leave it holding references to objects not yet
// constructed.
struct EditorRig
{
    // The body runs after the editor is constructed, so the application folder and the tables are
    // set up behind its back. The tests rely on the editor looking them up when a command runs,
    // not when it is built.
    EditorRig()
        : editor(g, s, dialogs)
    {
        g.AppFolder = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("lib"));
        QDir(dir.path()).mkdir(QStringLiteral("data"));
        s.allocateTables();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Text typed by the user: the memo is modified.
    void type(const QString &text)
    {
        editor.Memo1->selectAll();
        editor.Memo1->insertPlainText(text);
    }
    QString text() const { return editor.Memo1->toPlainText(); }
    // Writes a file into "lib" and opens it in the editor.
    QString open(const QString &name, const QByteArray &bytes)
    {
        const QString file = path(QStringLiteral("lib/") + name);
        EXPECT_TRUE(testutil::writeBytes(file, bytes));
        dialogs.fileAnswers.push_back(file);
        editor.Open1Click();
        return file;
    }

    // Declared first, so it is destroyed last and the files outlive the editor that may still
    // refer to them.
    QTemporaryDir dir;
    InstrumentGlobals g;
    GeneratorState s;
    ScriptedDialogs dialogs;
    TWave_editor1 editor;
};

// The trace colour. qRgb gives an opaque value, so the comparison in blueRows is exact and a
// blended pixel would not count as trace.
const QRgb kBlue = qRgb(0, 0, 255);

// Rows of the picture that hold trace pixels in column x.
std::vector<int> blueRows(const QImage &img, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) == kBlue)
            rows.push_back(y);
    return rows;
}

} // namespace

TEST(WaveEditor, StartsEmptyWithTheEmptyPreview)
{
    EditorRig rig;
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor"));
    EXPECT_TRUE(rig.text().isEmpty());
    EXPECT_FALSE(rig.editor.modified());
    EXPECT_TRUE(rig.editor.WaveEditorFileName.isEmpty());
    EXPECT_TRUE(rig.s.WaveEditorMayClose);
    EXPECT_FALSE(rig.editor.Label4->isVisibleTo(&rig.editor));
    const QImage img = rig.editor.picture();
    // Pins the start picture to curve_0, which other tests compare against to tell whether a
    // preview was drawn. The single pixels below guard the look of curve_0 itself, since this
    // comparison would pass whatever it drew.
    EXPECT_EQ(img, curve::curve_0());
    EXPECT_EQ(img.size(), QSize(160, 128));
    EXPECT_EQ(img.pixel(0, 5), qRgb(0, 0, 0));    // black frame
    EXPECT_EQ(img.pixel(50, 64), qRgb(0, 0, 0));  // centre line
    EXPECT_EQ(img.pixel(16, 5), qRgb(128, 128, 128)); // grid
    // Row 5 and column 50 lie off frame, grid and centre line, so this is plain background.
    EXPECT_EQ(img.pixel(50, 5), qRgb(255, 255, 255));
}

// Tab goes from the memo to every button; Space on Preview previews.
TEST(WaveEditor, TheButtonsWorkFromTheKeyboard)
{
    EditorRig rig;
    rig.type(QStringLiteral("1\n-1\n"));
    // The helper reports the buttons that Tab failed to reach, so an empty result means none was
    // missed. A plain text edit normally takes Tab as input, which is why the text is compared
    // again afterwards.
    EXPECT_EQ(testsupport::buttonsTabMisses(rig.editor), "");
    EXPECT_EQ(rig.text(), QStringLiteral("1\n-1\n")) << "Tab typed nothing into the memo";
    QPushButton *preview = nullptr;
    // The button is looked up by its label, so renaming the label makes the ASSERT below fail
    // instead of dereferencing null.
    for (QPushButton *b : rig.editor.findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Preview"))
            preview = b;
    ASSERT_NE(preview, nullptr);
    preview->setFocus();
    QTest::keyClick(preview, Qt::Key_Space);
    EXPECT_NE(rig.editor.picture(), curve::curve_0());
    // hide() sends no close event, so the typed text raises no save question here.
    rig.editor.hide();
}

TEST(WaveEditor, AnEmptyMemoPreviewsFlatOnTheCentreLine)
{
    EditorRig rig;
    // Set beforehand as a marker: a preview that reads points clears it, so finding it still true
    // at the end shows that the empty text never reached the table.
    rig.s.GenSineTableReady = true;
    rig.editor.SpeedButton4Click();
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());
    EXPECT_TRUE(rig.editor.Label4->isVisibleTo(&rig.editor));
    // 127 is the middle byte, and editorRow places it on row 64, the centre line checked in the
    // start picture.
    EXPECT_TRUE(std::all_of(rig.s.GenPreviewSamples.begin(), rig.s.GenPreviewSamples.end(),
                            [](int v) { return v == 127; }));
    EXPECT_EQ(curve::editorRow(127), 64);
    const QImage img = rig.editor.picture();
    // Columns 0 and 159 belong to the frame and are left out. The trace may be up to one row off
    // the centre, hence 63 to 65.
    for (int x = 1; x < 159; ++x) {
        const std::vector<int> rows = blueRows(img, x);
        ASSERT_FALSE(rows.empty()) << x;
        for (int y : rows)
            EXPECT_TRUE(y == 64 || y == 65 || y == 63) << x << "," << y;
    }
    EXPECT_TRUE(rig.s.GenSineTableReady); // nothing was read into the table
}

TEST(WaveEditor, PreviewDrawsTwoCyclesOfTheText)
{
    EditorRig rig;
    // Five points: 0, three times 200, and 0. They span four intervals of 8000 entries in a period
    // of 32000, so the plateau runs from entry 8000 to 24000. The level is 200 x 65532 / 255 -
    // 32766 = 18631.
    rig.type(QStringLiteral("0\n200(3)\n0"));
    // Raised first so that the false checked below must come from the preview, which has
    // overwritten the table the flag speaks for.
    rig.s.GenSineTableReady = true;
    rig.editor.SpeedButton4Click();
    const auto &t = rig.s.GenSecondBuffer;
    EXPECT_EQ(t[0], -32766);
    EXPECT_EQ(t[8000], 18631);
    EXPECT_EQ(t[23999], 18631);
    EXPECT_EQ(t[32000], 127); // past the period: the fill
    EXPECT_EQ(t[32766], 127);
    EXPECT_FALSE(rig.s.GenSineTableReady);
    // Bytes grow downwards: -32766 is byte 254, 18631 byte 55.
    EXPECT_EQ(rig.s.GenPreviewSamples[0], 254);
    EXPECT_EQ(rig.s.GenPreviewSamples[16000], 55);
    const QImage img = rig.editor.picture();
    // Ties the picture to the sample table: whatever curve_1 draws from these samples is what the
    // editor must show. The column checks after it then make sure that the drawing itself is
    // right.
    EXPECT_EQ(img, curve::curve_1(rig.s.GenPreviewSamples));
    // Columns 30 and 110 lie in the flat part of the first and second cycle.
    const int flat = curve::editorRow(55);
    // The columns are 80 apart, half of the 160 pixel width, so they meet the same phase in both
    // cycles. A picture with one long cycle would fail at one of them.
    for (int x : {30, 110}) {
        const std::vector<int> rows = blueRows(img, x);
        ASSERT_FALSE(rows.empty()) << x;
        EXPECT_LE(std::abs(rows.front() - flat), 1) << x;
    }
    EXPECT_EQ(curve::editorRow(0), 16);   // the "+1" line
    EXPECT_EQ(curve::editorRow(255), 112); // the "-1" line
}

TEST(WaveEditor, AValueErrorWarnsAndStillPreviews)
{
    EditorRig rig;
    // The count x is no number, so the middle line adds no point, not even a single 5. What
    // remains is 0 and 255, one ramp over the whole period, which ends at 32764 because the second
    // point falls on entry 32000, just past the last one.
    rig.type(QStringLiteral("0\n5(x)\n255"));
    rig.editor.SpeedButton4Click();
    EXPECT_EQ(rig.dialogs.messages, QStringList{QStringLiteral("Error found in data file")});
    EXPECT_EQ(rig.dialogs.kinds.front(), ScopeDialogs::Kind::Warning);
    EXPECT_EQ(rig.s.GenSecondBuffer[0], -32766); // the ramp that was read
    EXPECT_EQ(rig.s.GenSecondBuffer[31999], 32764);
    EXPECT_TRUE(rig.editor.Label4->isVisibleTo(&rig.editor));
}

TEST(WaveEditor, SaveWithANameWritesWithoutADialog)
{
    EditorRig rig;
    const QString file = rig.open(QStringLiteral("wave.lib"), "1\r\n2\r\n");
    ASSERT_EQ(rig.editor.WaveEditorFileName, file);
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor wave.lib"));
    rig.type(QStringLiteral("0\n200(3)\n0"));
    ASSERT_TRUE(rig.editor.modified());
    // The question asked by Open is still recorded; without clearing it the check for no dialog
    // would fail.
    rig.dialogs.fileQuestions.clear();
    rig.editor.SpeedButton2Click();
    EXPECT_TRUE(rig.dialogs.fileQuestions.empty());
    // The memo holds bare line feeds and the file gets CR LF. No line break is added after the
    // last line.
    EXPECT_EQ(testutil::readBytes(file), QByteArray("0\r\n200(3)\r\n0"));
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor wave.lib"));
    EXPECT_FALSE(rig.editor.modified());
}

TEST(WaveEditor, SaveWithoutANameAsksAndNamesTheText)
{
    EditorRig rig;
    rig.type(QStringLiteral("10\n20"));
    // No file answer is queued, which the scripted dialogs treat as a cancelled dialog. The text
    // must then stay modified and unnamed, so that the next Save asks again.
    rig.editor.Save1Click(); // cancelled
    ASSERT_EQ(rig.dialogs.fileQuestions.size(), 1u);
    const FileQuestion q = rig.dialogs.fileQuestions.front();
    EXPECT_EQ(q.fileName, QStringLiteral("*.lib"));
    EXPECT_EQ(q.folder, rig.path(QStringLiteral("lib")));
    EXPECT_EQ(q.defaultSuffix, QStringLiteral("lib"));
    EXPECT_TRUE(q.askOverwrite);
    EXPECT_TRUE(q.filter.startsWith(QStringLiteral("Library File")));
    EXPECT_TRUE(rig.editor.modified());
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor"));

    const QString file = rig.path(QStringLiteral("lib/ramp.lib"));
    rig.dialogs.fileAnswers.push_back(file);
    rig.editor.SpeedButton2Click();
    EXPECT_EQ(testutil::readBytes(file), QByteArray("10\r\n20"));
    EXPECT_EQ(rig.editor.WaveEditorFileName, file);
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor ramp.lib"));
    EXPECT_FALSE(rig.editor.modified());

    // Save As offers the name without its folder, and renames.
    const QString other = rig.path(QStringLiteral("other.lib"));
    rig.dialogs.fileAnswers.push_back(other);
    rig.editor.SpeedButton3Click();
    // back() is the latest of three recorded questions: the cancelled save, the save to ramp.lib
    // and this one.
    EXPECT_EQ(rig.dialogs.fileQuestions.back().fileName, QStringLiteral("ramp.lib"));
    EXPECT_EQ(testutil::readBytes(other), QByteArray("10\r\n20"));
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor other.lib"));
}

TEST(WaveEditor, AFailedSaveIsReportedAndChangesNothing)
{
    EditorRig rig;
    const QString file = rig.open(QStringLiteral("keep.lib"), "1\r\n2");
    rig.type(QStringLiteral("3\n4"));
    // A folder where the file should go: the write cannot replace it.
    const QString blocked = rig.path(QStringLiteral("lib/blocked.lib"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    rig.dialogs.fileAnswers.push_back(blocked);
    rig.editor.SaveAs1Click();
    // The good Open before it left no message, so the one counted here belongs to the failed save.
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_EQ(rig.dialogs.kinds.back(), ScopeDialogs::Kind::Error);
    // The new name may be taken over only after the write succeeded. Otherwise the next Save would
    // go to the blocked path, and a cleared modified flag would let the unsaved text be dropped
    // without a question.
    EXPECT_EQ(rig.editor.WaveEditorFileName, file);
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor keep.lib"));
    EXPECT_TRUE(rig.editor.modified());
    EXPECT_EQ(testutil::readBytes(file), QByteArray("1\r\n2"));
}

TEST(WaveEditor, OpenLoadsPreviewsAndNames)
{
    EditorRig rig;
    // The points are 0, 255 and 0, two intervals of 16000 entries. The (0) line turns the second
    // interval into a jump, so the table holds the low level there instead of a falling ramp. The
    // upper-case name checks that the caption keeps the spelling of the file.
    const QString file = rig.open(QStringLiteral("Step.LIB"), "0\r\n255\r\n(0)\r\n0\r\n");
    const FileQuestion q = rig.dialogs.fileQuestions.front();
    EXPECT_EQ(q.folder, rig.path(QStringLiteral("lib")));
    EXPECT_TRUE(q.filter.contains(QStringLiteral("*.lib")));
    EXPECT_EQ(rig.text(), QStringLiteral("0\n255\n(0)\n0\n"));
    // Loading replaces the text but must not count as an edit, or New, Open and close would ask
    // about a file nobody changed.
    EXPECT_FALSE(rig.editor.modified());
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor Step.LIB"));
    // Open previews by itself; the Preview button was not pressed in this test.
    EXPECT_TRUE(rig.editor.Label4->isVisibleTo(&rig.editor));
    EXPECT_EQ(rig.s.GenSecondBuffer[16001], -32766); // the jump: flat low after the second point
    EXPECT_EQ(rig.editor.picture(), curve::curve_1(rig.s.GenPreviewSamples));
    // Saved back unchanged, byte for byte.
    rig.editor.SpeedButton2Click();
    EXPECT_EQ(testutil::readBytes(file), QByteArray("0\r\n255\r\n(0)\r\n0\r\n"));
}

TEST(WaveEditor, AFileThatCannotBeReadKeepsTextNameAndCaption)
{
    EditorRig rig;
    const QString file = rig.open(QStringLiteral("a.lib"), "1\r\n2");
    rig.dialogs.fileAnswers.push_back(rig.path(QStringLiteral("lib/missing.lib")));
    rig.editor.Open1Click();
    // The failed read has to be noticed before the memo, the name or the caption is touched. If
    // the name alone changed, Save would write the old text under the name of the missing file.
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_TRUE(rig.dialogs.messages.front().contains(QStringLiteral("missing.lib")));
    EXPECT_EQ(rig.text(), QStringLiteral("1\n2"));
    EXPECT_EQ(rig.editor.WaveEditorFileName, file);
    EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor a.lib"));
    // Save then still writes the text it shows to the file it names.
    rig.type(QStringLiteral("5\n6"));
    rig.editor.Save1Click();
    EXPECT_EQ(testutil::readBytes(file), QByteArray("5\r\n6"));
}

TEST(WaveEditor, NewAndOpenAskAboutUnsavedChanges)
{
    // One run of New1Click on a fresh rig. answers feeds the save question and files the save
    // dialog that follows a Yes; an empty files list means that this dialog is cancelled.
    struct Case
    {
        const char *name;
        bool typed;
        std::vector<Answer> answers;
        QStringList files;   // answers of the file dialogs
        bool textKept;       // New leaves the typed text
        bool written;        // the save wrote the file
    };
    // Text is kept when the user cancels at either step, the question or the file dialog. It is
    // dropped after No, and after Yes only once the file is written.
    const Case cases[] = {
        {"unmodified", false, {}, {}, false, false},
        {"No", true, {Answer::No}, {}, false, false},
        {"Cancel", true, {Answer::Cancel}, {}, true, false},
        {"Yes, save cancelled", true, {Answer::Yes}, {}, true, false},
        {"Yes, saved", true, {Answer::Yes}, {QStringLiteral("saved.lib")}, false, true},
    };
    for (const Case &c : cases) {
        EditorRig rig;
        if (c.typed)
            rig.type(QStringLiteral("7\n8"));
        for (Answer a : c.answers)
            rig.dialogs.yesNoCancelAnswers.push_back(a);
        for (const QString &f : c.files)
            rig.dialogs.fileAnswers.push_back(rig.path(f));
        rig.editor.New1Click();
        // An unmodified memo must not raise the question at all, and a modified one raises it
        // exactly once.
        EXPECT_EQ(rig.dialogs.yesNoCancels.size(), c.typed ? 1 : 0) << c.name;
        if (c.typed) {
            EXPECT_EQ(rig.dialogs.yesNoCancels.front(), QStringLiteral("Save changes to file?")) << c.name;
            EXPECT_EQ(rig.dialogs.yesNoCancelCaptions.front(), QStringLiteral("Wave Editor")) << c.name;
        }
        EXPECT_EQ(rig.text(), c.textKept ? QStringLiteral("7\n8") : QString()) << c.name;
        // The caption is plain in all cases: either the text was never named, or New dropped the
        // name again, as after the save to saved.lib.
        EXPECT_EQ(rig.editor.caption(), QStringLiteral("Wave Editor")) << c.name;
        EXPECT_EQ(QFile::exists(rig.path(QStringLiteral("saved.lib"))), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(testutil::readBytes(rig.path(QStringLiteral("saved.lib"))), QByteArray("7\r\n8"));
        }
    }

    // Open asks the same question before its dialog.
    for (Answer a : {Answer::Cancel, Answer::No}) {
        EditorRig rig;
        const QString file = rig.path(QStringLiteral("lib/b.lib"));
        ASSERT_TRUE(testutil::writeBytes(file, "9\r\n10"));
        rig.type(QStringLiteral("7\n8"));
        rig.dialogs.yesNoCancelAnswers.push_back(a);
        rig.dialogs.fileAnswers.push_back(file);
        rig.editor.Open1Click();
        EXPECT_EQ(rig.dialogs.yesNoCancels.size(), 1);
        if (a == Answer::Cancel) {
            EXPECT_TRUE(rig.dialogs.fileQuestions.empty());
            EXPECT_EQ(rig.text(), QStringLiteral("7\n8"));
        } else {
            EXPECT_EQ(rig.text(), QStringLiteral("9\n10"));
        }
    }
}

TEST(WaveEditor, CloseQuestionDecidesWhetherTheEditorMayClose)
{
    struct Case
    {
        const char *name;
        bool typed;
        Answer answer;
        const char *file; // the save dialog's answer; "" cancels, "/" fails
        bool mayClose;
    };
    // The unmodified case has Cancel queued on purpose: if the question were asked after all, that
    // answer would keep the window open and the case would fail.
    const Case cases[] = {
        {"unmodified", false, Answer::Cancel, "", true},
        {"No", true, Answer::No, "", true},
        {"Cancel", true, Answer::Cancel, "", false},
        {"Yes, saved", true, Answer::Yes, "c.lib", true},
        {"Yes, save cancelled", true, Answer::Yes, "", false},
        {"Yes, save failed", true, Answer::Yes, "/", false},
    };
    for (const Case &c : cases) {
        EditorRig rig;
        // Shown first, since the visibility check below means nothing for a window that was never
        // on screen.
        rig.editor.show();
        if (c.typed)
            rig.type(QStringLiteral("1\n2"));
        rig.dialogs.yesNoCancelAnswers.push_back(c.answer);
        const QString file = QString::fromLatin1(c.file);
        // A folder with the name of the target makes the write fail, while the dialog itself still
        // returns a path.
        if (file == QStringLiteral("/")) {
            ASSERT_TRUE(QDir().mkpath(rig.path(QStringLiteral("dir.lib"))));
            rig.dialogs.fileAnswers.push_back(rig.path(QStringLiteral("dir.lib")));
        } else if (!file.isEmpty()) {
            rig.dialogs.fileAnswers.push_back(rig.path(file));
        }
        // Preset to the opposite of the expected value, so a close handler that forgets to set it
        // is caught in both directions.
        rig.s.WaveEditorMayClose = !c.mayClose;
        EXPECT_EQ(rig.editor.close(), c.mayClose) << c.name;
        EXPECT_EQ(rig.s.WaveEditorMayClose, c.mayClose) << c.name;
        EXPECT_EQ(rig.editor.isVisible(), !c.mayClose) << c.name;
        // After No the flag is cleared although nothing was saved, so a second close does not ask
        // again. It stays set when the editor remains open with unsaved text.
        EXPECT_EQ(rig.editor.modified(), c.typed && !c.mayClose) << c.name;
        EXPECT_EQ(rig.text(), c.typed ? QStringLiteral("1\n2") : QString()) << c.name; // the text survives
        if (!file.isEmpty() && file != QStringLiteral("/")) {
            EXPECT_EQ(testutil::readBytes(rig.path(file)), QByteArray("1\r\n2")) << c.name;
        }
    }
}

TEST(WaveEditor, SaveAsBitmapReadsBackAsThePreview)
{
    EditorRig rig;
    rig.type(QStringLiteral("0\n255\n0"));
    rig.editor.SpeedButton4Click();
    rig.editor.SaveAsBitmap1Click(); // cancelled: nothing written
    ASSERT_EQ(rig.dialogs.fileQuestions.size(), 1u);
    const FileQuestion q = rig.dialogs.fileQuestions.front();
    EXPECT_EQ(q.folder, rig.path(QStringLiteral("data")));
    EXPECT_EQ(q.defaultSuffix, QStringLiteral("bmp"));
    EXPECT_TRUE(q.filter.startsWith(QStringLiteral("Bitmap (*.bmp)")));
    EXPECT_TRUE(q.askOverwrite);
    // The cancelled dialog must leave the folder as the rig made it, without even an empty file.
    EXPECT_TRUE(QDir(rig.path(QStringLiteral("data"))).isEmpty());

    const QString file = rig.path(QStringLiteral("data/wave.bmp"));
    rig.dialogs.fileAnswers.push_back(file);
    rig.editor.SaveAsBitmap1Click();
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());
    const auto back = readImage(file);
    ASSERT_TRUE(back);
    // Both sides are converted to one format because the file may be read back with another pixel
    // layout than the picture has, and QImage counts that as a difference.
    EXPECT_EQ(back->convertToFormat(QImage::Format_RGB32), rig.editor.picture().convertToFormat(QImage::Format_RGB32));
    // BM is the signature at the start of a bitmap file. It proves the format written, which
    // reading the image back would not.
    EXPECT_EQ(testutil::readBytes(file).left(2), QByteArray("BM"));

    // The folder does not exist, so the write fails. The message list was empty before, so the
    // count of one is this failure.
    rig.dialogs.fileAnswers.push_back(rig.path(QStringLiteral("nofolder/x.bmp")));
    rig.editor.SaveAsBitmap1Click();
    EXPECT_EQ(rig.dialogs.messages.size(), 1);
}

TEST(WaveEditor, EditMenuEnablesUndoAndPasteOnlyWhenTheyCanAct)
{
    EditorRig rig;
    // The clipboard belongs to the whole application and outlives the rig. It is cleared here so
    // that Paste starts disabled, and at the end so that no text leaks into another test.
    QGuiApplication::clipboard()->clear();
    rig.editor.Edit1Click();
    EXPECT_FALSE(rig.editor.Undo1->isEnabled());
    EXPECT_FALSE(rig.editor.Paste1->isEnabled());

    rig.editor.Memo1->insertPlainText(QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("(4)"));
    // The states are worked out when the menu is opened, so Edit1Click has to run again after the
    // memo and the clipboard have changed.
    rig.editor.Edit1Click();
    EXPECT_TRUE(rig.editor.Undo1->isEnabled());
    EXPECT_TRUE(rig.editor.Paste1->isEnabled());
    rig.editor.Paste1Click();
    EXPECT_EQ(rig.text(), QStringLiteral("12(4)"));
    // Undo takes back the paste as one step and leaves the 12 typed before it.
    rig.editor.Undo1Click();
    EXPECT_EQ(rig.text(), QStringLiteral("12"));
    rig.editor.SelectAll1Click();
    rig.editor.Cut1Click();
    EXPECT_TRUE(rig.text().isEmpty());
    // Cut has replaced the (4) set earlier, so the text really went to the clipboard and was not
    // merely deleted.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    QGuiApplication::clipboard()->clear();
}

TEST(WaveEditor, HelpOpensItsPage)
{
    EditorRig rig;
    QStringList calls;
    // Stands in for the real help call: it records the arguments and reports success, so no viewer
    // is started. It captures calls by reference, which is fine as long as the click happens
    // within this test.
    rig.editor.help = [&](const QString &chm, int command, int data, const QString &hlp, const QString &topic) {
        calls << QStringLiteral("%1 %2 %3 %4 %5").arg(chm).arg(command).arg(data).arg(hlp, topic);
        return true;
    };
    rig.editor.Help1Click();
    EXPECT_EQ(calls, QStringList{QStringLiteral("WFG30.chm 15 108 WFG30.HLP Editing_the_Wave")});
    // 108 is the topic number passed in the call above. The shipped page must carry the same
    // number, or the menu entry would lead nowhere.
    EXPECT_TRUE(QFile::exists(QStringLiteral(ASSETS_DIR "/Info/WFG30/108.htm")));
}
