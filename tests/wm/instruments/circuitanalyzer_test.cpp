// "Circuit Analyzer" with the generator closed opens the generator and the
// Bode plotter together: at their first places neither covers the other,
// and a place the generator's settings file keeps for the plotter is kept.

#include "instruments/scope/windowrig.h"
#include "wm/wmsupport.h"

#include "support/windowhabits.h"

#include "bode/bodewindows.h"
#include "generator/generatorwindows.h"
#include "scope/scopedialogs.h"

#include "controls/windowplace.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

using wmtest::settledFrame;
using wmtest::showFramed;

// Each case builds its own rig, so no window place carries over from one to the next. The frames
// are compared only after both windows are shown and settled, because the window manager has the
// last word on where they land.
TEST(CircuitAnalyzer, TheGeneratorAndThePlotterOpenClearOfEachOther)
{
    wmtest::requireWindowManager();
    struct Case
    {
        const char *name;
        std::optional<QRect> stored; // the plotter's place in "FGen.ini"
    };
    const Case cases[] = {{"first start", std::nullopt}, {"a stored place", QRect(300, 420, 820, 520)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WindowRig rig;
        // Declaration order matters here: both window groups hold on to what is passed in, and the
        // plotter is built from the generator's group, so it is declared last and destroyed first.
        QtScopeDialogs dialogs;
        GeneratorWindows windows{rig.g, rig.driver, dialogs, *rig.form, rig.entries};
        BodeWindows bode{rig.g, dialogs, *rig.form, rig.entries, windows};
        dialogs.setParent(rig.form.get());
        // Has to be set before the click below, which is what creates the generator; the hook
        // swaps the form's pump for an empty function.
        windows.beforeCreate = [](TForm1_fgen &f) { f.pump = [] {}; };
        rig.start();
        if (c.stored) {
            // The file object lives only inside this block, so its destructor closes and flushes
            // the text before the click opens the windows.
            QFile ini(QDir(rig.g.AppFolder).filePath(QStringLiteral("FGen.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[MainForm]\r\nStatus=1\r\nTop=30\r\nLeft=140\r\nWidth=600\r\nHeight=470\r\n"
                                     "[Bode_Plotter]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                          .arg(c.stored->top())
                          .arg(c.stored->left())
                          .arg(c.stored->width())
                          .arg(c.stored->height())
                          .toLatin1());
        }
        ASSERT_TRUE(showFramed(rig.form.get()));

        rig.form->SpeedButton26Click(); // "Circuit Analyzer"
        ASSERT_TRUE(windows.generator);
        TForm1_fgen *gen = windows.generator.get();
        ASSERT_TRUE(showFramed(gen));
        ASSERT_TRUE(showFramed(&bode.window));
        const QRect genFrame = settledFrame(gen);
        const QRect plotFrame = settledFrame(&bode.window);
        // A stored place wins even when it overlaps: the generator's entry spans x 140 to 739 and
        // y 30 to 499, the plotter's starts at 300, 420. The checks for clear space therefore
        // apply to the first start only.
        if (c.stored) {
            EXPECT_EQ(plotFrame, *c.stored);
            continue;
        }
        EXPECT_FALSE(genFrame.intersects(plotFrame))
            << "generator " << genFrame.x() << "," << genFrame.y() << " " << genFrame.width() << "x"
            << genFrame.height() << ", plotter " << plotFrame.x() << "," << plotFrame.y() << " "
            << plotFrame.width() << "x" << plotFrame.height();
        // The list type is spelled out because the two pointers have different classes, from which
        // no common element type could be deduced.
        for (QWidget *w : std::initializer_list<QWidget *>{gen, &bode.window}) {
            EXPECT_EQ(windowhabits::coveredParts(*w, wmtest::stackedAbove), "") << w->windowTitle().toStdString();
            EXPECT_TRUE(wmtest::titleBarOnScreen(w));
        }
        // Neither covers the scope's title-bar buttons either.
        const std::string scopeCovered = windowhabits::coveredParts(*rig.form, wmtest::stackedAbove);
        // Only the buttons have to stay free; other parts of the scope may be covered.
        EXPECT_EQ(scopeCovered.find("title-bar buttons"), std::string::npos) << scopeCovered;
    }
}

} // namespace
