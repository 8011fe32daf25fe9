// The generator's small windows and questions belong to the window they
// concern: Fine Tune opens over the generator, on the screen; a question
// about unsaved text or an unsaved sweep opens over the window holding it,
// brought forward first.

#include "instruments/scope/windowrig.h"
#include "wm/wmsupport.h"

#include "bode/bodewindows.h"
#include "generator/generatorwindows.h"
#include "scope/scopedialogs.h"

#include "controls/windowplace.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using wmtest::settledFrame;
using wmtest::showFramed;
using wmtest::stackedAbove;

class GeneratorOwned : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wmtest::requireWindowManager();
        dialogs.setParent(rig.form.get()); // as the program sets them up
        windows.beforeCreate = [](TForm1_fgen &f) { f.pump = [] {}; };
        rig.start();
        platform::setOuterGeometry(rig.form.get(), QRect(10, 10, 700, 560));
        ASSERT_TRUE(showFramed(rig.form.get()));
        rig.form->SpeedButton25Click();
        ASSERT_TRUE(windows.generator);
        gen = windows.generator.get();
        platform::setOuterGeometry(gen, QRect(560, 380, 620, 480));
        settledFrame(gen);
    }

    testsupport::WindowRig rig;
    QtScopeDialogs dialogs;
    GeneratorWindows windows{rig.g, rig.driver, dialogs, *rig.form, rig.entries};
    BodeWindows bode{rig.g, dialogs, *rig.form, rig.entries, windows};
    TForm1_fgen *gen = nullptr;
};

TEST_F(GeneratorOwned, FineTuneOpensOverTheGeneratorOnTheScreen)
{
    ASSERT_TRUE(wmtest::activate(gen));
    gen->Calibrate1Click();
    TForm8 &fineTune = windows.fineTune;
    ASSERT_TRUE(QTest::qWaitFor([&] { return wmtest::stackingOrder().contains(fineTune.winId()); }, 5000));
    const QRect frame = settledFrame(&fineTune);
    EXPECT_TRUE(settledFrame(gen).contains(frame.center())) << "Fine Tune at " << frame.x() << "," << frame.y();
    EXPECT_TRUE(wmtest::titleBarOnScreen(&fineTune));
    EXPECT_EQ(fineTune.size(), fineTune.sizeHint()); // its own size, not a stranger's
    EXPECT_TRUE(stackedAbove(&fineTune, gen));
    // Working in the generator leaves it over the generator.
    gen->raise();
    gen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gen));
    QTest::qWait(200);
    EXPECT_TRUE(stackedAbove(&fineTune, gen));
}

// The window with the unsaved text or sweep lies behind another; the close
// that ends with it (the generator's, the program's) asks over it.
TEST_F(GeneratorOwned, AQuestionAboutUnsavedTextOpensOverItsWindow)
{
    struct Case
    {
        const char *name;
        QWidget *window;
        std::function<void(bool)> unsaved; // false: given up
        QWidget *front;                    // active when the close comes
        std::function<void()> open, close;
    };
    const auto text = [](QPlainTextEdit *memo) {
        return [memo](bool on) {
            if (on)
                memo->insertPlainText(QStringLiteral("1 1000 0 5 2"));
            else
                memo->document()->setModified(false);
        };
    };
    const Case cases[] = {
        {"wave editor", &windows.waveEditor, text(windows.waveEditor.Memo1), gen,
         [this] { gen->Wavedataeditor1Click(); }, [this] { gen->close(); }},
        {"wave sequence", &windows.waveSequence, text(windows.waveSequence.Memo1), rig.form.get(),
         [this] { gen->WaveSequence1Click(); }, [this] { rig.form->close(); }},
        {"Bode plotter", &bode.window, [this](bool on) { bode.state.BodeUnsaved = on; }, rig.form.get(),
         [this] { gen->BodePlot1Click(); }, [this] { rig.form->close(); }},
    };
    for (const Case &c : cases) {
        c.open();
        platform::setOuterGeometry(c.window, QRect(600, 420, 480, 360));
        ASSERT_TRUE(showFramed(c.window)) << c.name;
        c.unsaved(true);
        // The sequence stays on top: the editor and the plotter can lie
        // behind.
        c.front->raise();
        c.front->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.front)) << c.name;
        if (c.window != &windows.waveSequence) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return stackedAbove(c.front, c.window); }, 2000));
        }
        const wmtest::SeenDialog seen = wmtest::watchDialog(c.window, c.front, c.close);
        EXPECT_TRUE(seen.shown) << c.name;
        EXPECT_TRUE(seen.aboveAsker) << c.name << ": the question lies under the window it is about";
        EXPECT_TRUE(seen.askerOverOther) << c.name << ": the window was left behind";
        EXPECT_TRUE(settledFrame(c.window).contains(seen.frame.center())) << c.name;
        // Cancelled: everything stays open.
        EXPECT_TRUE(c.window->isVisible()) << c.name;
        EXPECT_TRUE(gen->isVisible()) << c.name;
        EXPECT_FALSE(rig.form->isClosed()) << c.name;
        c.unsaved(false);
    }
}

} // namespace
