// Quitting with unsaved work in several windows: every question is asked
// before anything happens, and Cancel at any of them, or in the file dialog
// of a Yes, leaves every window, edit and run as it was.

#include "instruments/support/programrig.h"

#include "common/quitplan.h"
#include "recorder/recorderfile.h"
#include "testutil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <string>

using testsupport::ProgramRig;

namespace {

using Answer = ScopeDialogs::Answer;

// How the user answers one window's question: Yes and a file, Yes and then
// Cancel in the file dialog, No, Cancel.
enum class Say { Yes, YesNoFile, No, Cancel };

const char *sayName(Say s)
{
    switch (s) {
    case Say::Yes: return "Yes";
    case Say::YesNoFile: return "Yes+no file";
    case Say::No: return "No";
    case Say::Cancel: return "Cancel";
    }
    return "";
}

// Where the quit starts.
enum class From { ScopeExit, RecorderCloseBox, GeneratorWithScopeHidden };

const char *fromName(From f)
{
    switch (f) {
    case From::ScopeExit: return "scope's Exit";
    case From::RecorderCloseBox: return "recorder's close box, recording";
    case From::GeneratorWithScopeHidden: return "generator's close box, scope hidden";
    }
    return "";
}

// The four windows that ask, in the order they ask.
const QStringList kAsked{
    QStringLiteral("The recorded data has not been saved.\rDo you want to save it?"),
    QStringLiteral("Save changes to file?"),
    QStringLiteral("The text in the edit window has changed.\rDo you want to save changes?"),
    QStringLiteral("The measured data has not been saved.\rDo you want to save it?"),
};

// Everything a cancelled quit must leave as it was.
struct Snapshot
{
    QString editorText;
    bool editorModified;
    bool editorShown;
    QString sequenceText;
    bool sequenceEdited;
    bool sequenceShown;
    QString sequenceTitle;
    QStringList bodeMemo;
    bool bodeUnsaved;
    bool bodeShown;
    bool generatorShown;
    bool scopeShown;
    bool scopeClosed;
    bool recorderShown;
    bool recording;
    int recorded;
    bool recordUnsaved;
    uint8_t timeCode;
    bool outputOff;

    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(ProgramRig &p)
{
    GeneratorWindows &w = p.generator;
    return {w.waveEditor.Memo1->toPlainText(),
            w.waveEditor.modified(),
            w.waveEditor.isVisible(),
            w.waveSequence.Memo1->toPlainText(),
            w.waveSequence.listEdited(),
            w.waveSequence.isVisible(),
            w.waveSequence.windowTitle(),
            p.bode.window.memoLines(),
            p.bode.state.BodeUnsaved,
            p.bode.window.isVisible(),
            w.generator->isVisible(),
            p.r.scope.form->isVisible(),
            p.r.scope.form->isClosed(),
            p.r.rec().isVisible(),
            p.r.rec().recording(),
            p.r.rec().store().sampleIndex,
            p.r.rec().recordUnsaved(),
            p.r.scope.g.TimeCode,
            w.state.GenOutputOff};
}

std::string describe(const Snapshot &s)
{
    return "editor " + std::to_string(s.editorModified) + std::to_string(s.editorShown) + " sequence " +
           std::to_string(s.sequenceEdited) + std::to_string(s.sequenceShown) + " bode " +
           std::to_string(s.bodeUnsaved) + std::to_string(s.bodeShown) + "/" + std::to_string(s.bodeMemo.size()) +
           " generator " +
           std::to_string(s.generatorShown) + " scope " + std::to_string(s.scopeShown) +
           std::to_string(s.scopeClosed) + " recorder " + std::to_string(s.recorderShown) +
           std::to_string(s.recording) + std::to_string(s.recordUnsaved) + " time code " + std::to_string(s.timeCode);
}

struct QuitCase
{
    From from;
    std::vector<Say> says; // up to the answer that keeps things, if any
};

bool keeps(Say s)
{
    return s == Say::YesNoFile || s == Say::Cancel;
}

// Every order of answers to the four questions: Yes or No until one keeps
// things (no question follows it), or all four answered.
std::vector<std::vector<Say>> answerOrders()
{
    std::vector<std::vector<Say>> orders{{}};
    std::vector<std::vector<Say>> done;
    const int questions = int(kAsked.size());
    for (int question = 0; question < questions; ++question) {
        std::vector<std::vector<Say>> next;
        for (const auto &order : orders)
            for (Say s : {Say::Yes, Say::YesNoFile, Say::No, Say::Cancel}) {
                auto longer = order;
                longer.push_back(s);
                (keeps(s) || question == questions - 1 ? done : next).push_back(longer);
            }
        orders = next;
    }
    return done;
}

// Starts the quit where the case says.
void quit(ProgramRig &p, From from)
{
    switch (from) {
    case From::ScopeExit: p.r.scope.form->ExitClick(); break;
    case From::RecorderCloseBox: p.r.rec().close(); break;
    case From::GeneratorWithScopeHidden: p.generator.generator->close(); break;
    }
}

// The program with unsaved work in all four windows, ready to quit from
// where the case starts: a record not saved (still being taken when the
// quit starts in the recorder), the generator's texts and a sweep.
void prepare(ProgramRig &p, From from)
{
    p.unsavedSweep();
    p.editedTexts();
    p.r.scope.form->SpeedButton27Click();
    p.r.press(p.r.rec().SpeedButtonRun);
    for (int i = 0; i < 30; ++i)
        p.r.rec().FastTimer1Timer();
    ASSERT_TRUE(p.r.rec().recording());
    if (from != From::RecorderCloseBox) {
        p.r.press(p.r.rec().SpeedButtonRun);
        p.r.rec().SpeedButton5Click();
        ASSERT_FALSE(p.r.rec().isVisible());
        ASSERT_TRUE(p.r.rec().recordUnsaved());
    }
    if (from == From::GeneratorWithScopeHidden) {
        p.generator.generator->HideOscilloscope1Click();
        ASSERT_FALSE(p.r.scope.form->isVisible());
    }
}

} // namespace

// Every order of answers to the four questions (Yes with a file, Yes and
// Cancel in its file dialog, No, Cancel), from each place a quit starts.
TEST(Quit, CancelAtAnyQuestionOrFileDialogKeepsEverythingAndTheNextQuitAsksAgain)
{
    std::vector<QuitCase> cases;
    for (From from : {From::ScopeExit, From::RecorderCloseBox, From::GeneratorWithScopeHidden})
        for (const std::vector<Say> &says : answerOrders())
            cases.push_back({from, says});

    for (const QuitCase &k : cases) {
        std::string name = std::string(fromName(k.from)) + ":";
        for (Say s : k.says)
            name += std::string(" ") + sayName(s);
        SCOPED_TRACE(name);
        ProgramRig p;
        testsupport::ScriptedDialogs &dialogs = p.r.scope.dialogs;
        prepare(p, k.from);
        if (testing::Test::HasFatalFailure())
            return;
        const Snapshot before = snapshot(p);
        const std::array<QString, 4> paths{p.r.scope.dir.filePath(QStringLiteral("record.txt")),
                                           p.r.scope.dir.filePath(QStringLiteral("wave.lib")),
                                           p.r.scope.dir.filePath(QStringLiteral("steps.txt")),
                                           p.r.scope.dir.filePath(QStringLiteral("sweep.txt"))};

        // The script, up to the first answer that keeps things.
        dialogs.yesNoCancels.clear();
        dialogs.fileQuestions.clear();
        QStringList asked;
        bool kept = false;
        std::array<bool, 4> saved{};
        for (size_t i = 0; i < k.says.size(); ++i) {
            asked << kAsked[int(i)];
            switch (k.says[i]) {
            case Say::Yes:
                dialogs.yesNoCancelAnswers.push_back(Answer::Yes);
                dialogs.fileAnswers.push_back(paths[i]);
                saved[i] = true;
                break;
            case Say::YesNoFile:
                dialogs.yesNoCancelAnswers.push_back(Answer::Yes);
                dialogs.fileAnswers.push_back(QString());
                kept = true;
                break;
            case Say::No: dialogs.yesNoCancelAnswers.push_back(Answer::No); break;
            case Say::Cancel:
                dialogs.yesNoCancelAnswers.push_back(Answer::Cancel);
                kept = true;
                break;
            }
        }

        quit(p, k.from);
        EXPECT_EQ(dialogs.yesNoCancels, asked);
        EXPECT_TRUE(dialogs.yesNoCancelAnswers.empty());
        EXPECT_TRUE(dialogs.fileAnswers.empty());
        if (!kept) {
            EXPECT_EQ(p.closed, 1);
            EXPECT_TRUE(p.r.scope.form->isClosed());
            EXPECT_FALSE(p.r.rec().recording());
            for (size_t i = 0; i < paths.size(); ++i)
                EXPECT_EQ(QFile::exists(paths[i]), saved[i]) << i;
            if (saved[0]) {
                // The whole record, the last sample included.
                const recfile::Page page = recfile::readFirstPage(paths[0]);
                EXPECT_EQ(page.status, recfile::Page::Status::Ok);
                EXPECT_EQ(page.samples, 30);
            }
            if (saved[2]) {
                EXPECT_TRUE(testutil::readBytes(paths[2]).contains("1 1000 0 5 2"));
            }
            continue;
        }

        // Kept: nothing written, nothing given up, stopped or closed.
        EXPECT_EQ(p.closed, 0);
        for (const QString &path : paths)
            EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
        const Snapshot after = snapshot(p);
        EXPECT_TRUE(after == before) << "before: " << describe(before) << "\nafter:  " << describe(after);

        // The next quit asks the same four questions; No to each ends it.
        dialogs.yesNoCancels.clear();
        dialogs.yesNoCancelAnswers = {Answer::No, Answer::No, Answer::No, Answer::No};
        quit(p, k.from);
        EXPECT_EQ(dialogs.yesNoCancels, kAsked);
        EXPECT_EQ(p.closed, 1);
        EXPECT_TRUE(p.r.scope.form->isClosed());
    }
}

// A save chosen at one question that then fails to write keeps the program
// open, as Cancel does; the later answers are not acted on.
TEST(Quit, AWriteThatFailsKeepsTheProgramOpen)
{
    ProgramRig p;
    prepare(p, From::ScopeExit);
    testsupport::ScriptedDialogs &dialogs = p.r.scope.dialogs;
    // A folder where the file should go: the write fails.
    const QString blocked = p.r.scope.dir.filePath(QStringLiteral("blocked.lib"));
    ASSERT_TRUE(QDir(p.r.scope.dir.path()).mkdir(QStringLiteral("blocked.lib")));
    dialogs.yesNoCancelAnswers = {Answer::No, Answer::Yes, Answer::No, Answer::No};
    dialogs.fileAnswers = {blocked};
    const QStringList memo = p.bode.window.memoLines();
    p.r.scope.form->ExitClick();
    EXPECT_EQ(dialogs.yesNoCancels, kAsked);
    EXPECT_EQ(p.closed, 0);
    EXPECT_FALSE(p.r.scope.form->isClosed());
    EXPECT_TRUE(p.generator.waveEditor.modified());
    EXPECT_TRUE(p.generator.waveSequence.listEdited());
    EXPECT_TRUE(p.generator.waveSequence.isVisible());
    EXPECT_TRUE(p.bode.state.BodeUnsaved);
    EXPECT_EQ(p.bode.window.memoLines(), memo);
    EXPECT_TRUE(p.generator.generator->isVisible());
    EXPECT_FALSE(dialogs.messages.isEmpty()); // the write's error was told
}

// The scope's Run goes on under the questions and after a Cancel; once the
// quit goes through it ends, and the program with it.
TEST(Quit, TheScopesRunGoesOnAfterACancelledQuit)
{
    for (const Answer last : {Answer::Cancel, Answer::No}) {
        SCOPED_TRACE(last == Answer::Cancel ? "Cancel" : "No");
        ProgramRig p;
        p.editedTexts();
        testsupport::WindowRig &s = p.r.scope;
        int publishedAtQuit = -1;
        bool quitTried = false;
        s.onPump = [&] {
            if (!quitTried && s.published >= 2) {
                quitTried = true;
                s.dialogs.yesNoCancelAnswers = {Answer::No, last};
                s.form->ExitClick();
                publishedAtQuit = s.published;
            }
            // The test's own end of a Run that the quit kept.
            if (quitTried && s.published >= publishedAtQuit + 3 && s.form->SpeedButtonRun->isDown()) {
                s.form->SpeedButtonRun->setDown(false);
                s.form->SpeedButtonRunClick();
            }
        };
        s.form->SpeedButtonRun->setDown(true);
        s.form->SpeedButtonRunClick();
        s.onPump = nullptr;
        ASSERT_TRUE(quitTried);
        if (last == Answer::Cancel) {
            EXPECT_GE(s.published, publishedAtQuit + 3) << "the Run went on";
            EXPECT_FALSE(s.form->isClosed());
            EXPECT_TRUE(p.generator.waveEditor.modified());
            EXPECT_TRUE(p.generator.waveSequence.isVisible());
        } else {
            // The Run ended at once; the close follows when it is idle.
            EXPECT_LT(s.published, publishedAtQuit + 3);
            if (!s.form->isClosed() && s.form->Timer1.isEnabled())
                s.form->Timer1.fire();
            EXPECT_TRUE(s.form->isClosed());
            EXPECT_EQ(p.closed, 1);
            EXPECT_EQ(s.dialogs.yesNoCancels.size(), 2) << "asked once";
        }
    }
}

// Exit to Menu, from the scope or the recorder, starts the suite launcher
// only once the quit goes through: a cancelled quit starts nothing.
TEST(Quit, ExitToMenuStartsTheLauncherOnlyWhenTheQuitGoesThrough)
{
    for (const bool fromRecorder : {false, true}) {
        SCOPED_TRACE(fromRecorder ? "recorder's Exit to Menu" : "scope's Exit to Menu");
        ProgramRig p;
        p.editedTexts();
        testsupport::WindowRig &s = p.r.scope;
        if (fromRecorder)
            s.form->SpeedButton27Click();
        QStringList started;
        s.form->startProgram = [&](const QString &program) { started << program; };
        const auto exitToMenu = [&] {
            if (fromRecorder)
                p.r.rec().ExittoMenu1Click();
            else
                s.form->ExittoMenu1Click();
        };
        s.dialogs.yesNoCancelAnswers = {Answer::No, Answer::Cancel};
        exitToMenu();
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(s.form->isClosed());
        EXPECT_EQ(p.closed, 0);
        // A plain Exit after it starts nothing either.
        s.dialogs.yesNoCancelAnswers = {Answer::No, Answer::Cancel};
        s.form->ExitClick();
        EXPECT_TRUE(started.isEmpty());

        s.dialogs.yesNoCancelAnswers = {Answer::No, Answer::No};
        exitToMenu();
        if (!s.form->isClosed() && s.form->Timer1.isEnabled())
            s.form->Timer1.fire();
        EXPECT_TRUE(s.form->isClosed());
        ASSERT_EQ(started.size(), 1);
        EXPECT_TRUE(started[0].endsWith(QStringLiteral("Voltbench.EXE"), Qt::CaseInsensitive));
    }
}

// The plan itself: questions in order, nothing acted on before the last
// answer, saves before acts; a quit kept undoes each asking, the last first.
TEST(QuitPlan, ActsOnlyOnceEveryAnswerIsIn)
{
    QStringList log;
    const auto step = [&log](const QString &name, bool answers, bool saves = true) {
        return [&log, name, answers, saves](QuitPlan::Answer &a) {
            log << QStringLiteral("ask ") + name;
            a.save = [&log, name, saves] {
                log << QStringLiteral("save ") + name;
                return saves;
            };
            a.act = [&log, name] { log << QStringLiteral("act ") + name; };
            a.kept = [&log, name] { log << QStringLiteral("kept ") + name; };
            return answers;
        };
    };
    {
        QuitPlan plan;
        plan.ask(step(QStringLiteral("a"), true));
        plan.then([&log] { log << QStringLiteral("then"); });
        plan.ask(step(QStringLiteral("b"), true));
        EXPECT_TRUE(plan.run());
        EXPECT_EQ(log, QStringList({"ask a", "ask b", "save a", "save b", "act a", "then", "act b"}));
    }
    log.clear();
    {
        QuitPlan plan;
        plan.ask(step(QStringLiteral("a"), true));
        plan.ask(step(QStringLiteral("b"), false));
        plan.ask(step(QStringLiteral("c"), true));
        EXPECT_FALSE(plan.run());
        EXPECT_EQ(log, QStringList({"ask a", "ask b", "kept b", "kept a"}));
    }
    log.clear();
    {
        QuitPlan plan;
        plan.ask(step(QStringLiteral("a"), true, false));
        plan.ask(step(QStringLiteral("b"), true));
        EXPECT_FALSE(plan.run());
        EXPECT_EQ(log, QStringList({"ask a", "ask b", "save a", "kept b", "kept a"}));
    }
}
