// The generator keeps its windows' places in "FGen.ini": each comes back at
// the next start where the user left it, outer frame to the pixel.

#include "instruments/generator/genwindowrig.h"
#include "wm/wmsupport.h"

#include "controls/windowplace.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using wmtest::settledFrame;
using wmtest::showFramed;

TEST(GeneratorPlaces, RestartsKeepEveryWindowWhereTheUserLeftIt)
{
    wmtest::requireWindowManager();
    QByteArray ini;
    const QRect mainPlace(0, 0, 640, 500);
    const QPoint morePlace(700, 40);
    const QRect editorPlace(300, 420, 520, 360);
    const QRect sequencePlace(860, 300, 400, 450);
    const QRect bodePlace(80, 560, 600, 420);
    for (int start = 0; start < 3; ++start) {
        testsupport::GenWindowRig r(ini);
        QWidget editor, sequence, bode;
        for (QWidget *w : {&editor, &sequence, &bode})
            w->resize(300, 200);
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
        ASSERT_TRUE(r.form->FormClose());
        ini = r.iniText();
        r.form->waveEditor = r.form->waveSequence = r.form->bodePlotter = nullptr;
    }
}

} // namespace
