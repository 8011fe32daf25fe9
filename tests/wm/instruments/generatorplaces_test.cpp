// The generator keeps its windows' places in "FGen.ini": each comes back at
// the next start where the user left it, outer frame to the pixel.

#include "instruments/generator/genwindowrig.h"
#include "wm/wmsupport.h"

#include "controls/windowplace.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using wmtest::settledFrame;
using wmtest::showFramed;

// Feeds the settings text saved by one run into the next. Only the first run places the windows by
// hand, so the second and third can match only through what was saved and read back, and an error
// of a frame's width per round would show.
TEST(GeneratorPlaces, RestartsKeepEveryWindowWhereTheUserLeftIt)
{
    wmtest::requireWindowManager();
    QByteArray ini;
    const QRect mainPlace(0, 0, 640, 500);
    // Only a corner, since this window takes its size from its contents.
    const QPoint morePlace(700, 40);
    const QRect editorPlace(300, 420, 520, 360);
    const QRect sequencePlace(860, 300, 400, 450);
    const QRect bodePlace(80, 560, 600, 420);
    for (int start = 0; start < 3; ++start) {
        testsupport::GenWindowRig r(ini);
        QWidget editor, sequence, bode;
        // A size that none of the expected places has, so a window left unrestored cannot pass by
        // chance.
        for (QWidget *w : {&editor, &sequence, &bode})
            w->resize(300, 200);
        // Assigned before create(), so the form already knows the three windows when it is set up.
        r.form->waveEditor = &editor;
        r.form->waveSequence = &sequence;
        r.form->bodePlotter = &bode;
        r.create(true);
        for (QWidget *w : std::initializer_list<QWidget *>{r.form.get(), r.more.get(), &editor, &sequence, &bode})
            ASSERT_TRUE(showFramed(w));
        if (start == 0) {
            platform::setOuterGeometry(r.form.get(), mainPlace);
            platform::moveOuter(r.more.get(), morePlace);
            platform::setOuterGeometry(&editor, editorPlace);
            platform::setOuterGeometry(&sequence, sequencePlace);
            platform::setOuterGeometry(&bode, bodePlace);
        }
        EXPECT_EQ(settledFrame(r.form.get()), mainPlace) << "start " << start;
        EXPECT_TRUE(wmtest::titleBarOnScreen(r.form.get()));
        EXPECT_EQ(settledFrame(r.more.get()).topLeft(), morePlace) << "start " << start;
        EXPECT_EQ(settledFrame(&editor), editorPlace) << "start " << start;
        EXPECT_EQ(settledFrame(&sequence), sequencePlace) << "start " << start;
        EXPECT_EQ(settledFrame(&bode), bodePlace) << "start " << start;
        // Closing comes before the text is read, so that it holds the places of this run.
        ASSERT_TRUE(r.form->FormClose());
        ini = r.iniText();
        // The three plain windows are declared after the rig and so destroyed before it; clearing
        // the pointers keeps the form from holding dangling ones while it is torn down.
        r.form->waveEditor = r.form->waveSequence = r.form->bodePlotter = nullptr;
    }
}

// Runs once with no settings and once with a stored corner but no size; the size check is the same
// for both, so the stored entry may change the position alone.
TEST(GeneratorPlaces, MoreFunctionsOpensAtItsContentsSizeAndAStoredPlaceOnlyMovesIt)
{
    wmtest::requireWindowManager();
    const QByteArray stored("[MainForm]\r\nStatus=1\r\n[More_Functions]\r\nTop=300\r\nLeft=700\r\n");
    for (const QByteArray &ini : {QByteArray(), stored}) {
        testsupport::GenWindowRig r(ini);
        r.create(true);
        ASSERT_TRUE(showFramed(r.more.get()));
        const QRect frame = settledFrame(r.more.get());
        // Its content's size, but never narrower than its whole title.
        EXPECT_EQ(r.more->size(), r.more->sizeHint().expandedTo(r.more->minimumSize())) << ini.size();
        EXPECT_GE(settledFrame(r.more.get()).width(), platform::titleBarWidth(r.more.get())) << ini.size();
        // Without an entry the corner is left open; with one, Left=700 and Top=300 must give the
        // outer frame's corner exactly.
        if (!ini.isEmpty()) {
            EXPECT_EQ(frame.topLeft(), QPoint(700, 300));
        }
    }
}

// Compares the whole outer frame, position included, after each choice, then checks that closing
// saves the same width.
TEST(GeneratorPlaces, ChoosingAFunctionLeavesTheWindowsSizeAlone)
{
    wmtest::requireWindowManager();
    QByteArray ini;
    {
        testsupport::GenWindowRig r;
        r.create(true);
        TForm1_fgen &gen = *r.form;
        TBtnBottomDlg1_fgen &more = *r.more;
        ASSERT_TRUE(showFramed(&gen));
        const QRect start = settledFrame(&gen);
        // The handlers are called directly, so each entry first presses its button down, as a real
        // click would have done. The order alternates between the two windows' buttons.
        const std::pair<const char *, std::function<void()>> choices[] = {
            {"Noise", [&] { more.SpeedButton2->setDown(true); more.SpeedButton2Click(); }},
            {"Sweep", [&] { more.SpeedButton3->setDown(true); more.SpeedButton3Click(); }},
            {"+DC", [&] { more.SpeedButton5->setDown(true); more.SpeedButton5Click(); }},
            {"Square", [&] { gen.SpeedButton11->setDown(true); gen.SpeedButton11Click(); }},
            {"Sin(x)/x", [&] { more.SpeedButton1->setDown(true); more.SpeedButton1Click(); }},
            {"Sine", [&] { gen.SpeedButton10->setDown(true); gen.SpeedButton10Click(); }},
        };
        // Each frame is held against the one from the start, not the previous one, so small
        // changes cannot add up unnoticed.
        for (const auto &[name, choose] : choices) {
            choose();
            EXPECT_EQ(settledFrame(&gen), start) << name;
        }
        ASSERT_TRUE(gen.FormClose());
        ini = r.iniText();
        // The saved number is the outer frame's width: a frame 640 wide must appear as
        // "Width=640".
        EXPECT_TRUE(ini.contains(QStringLiteral("Width=%1").arg(start.width()).toLatin1())) << ini.constData();
    }
}

} // namespace
