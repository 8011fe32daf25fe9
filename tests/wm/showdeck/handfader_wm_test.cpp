// A channel fader held with the real pointer while a fade moves it: the hand
// has it alone until it lets go, so the level sent never jumps between the
// hand's and the fade's; let go, the fade takes it back.

#include "wm/showdeck/showondisplay.h"
#include "showdeck/support/hand.h"
#include "wm/xdotool.h"

#include "model/showmodule.h"
#include "patch/insertpanel.h"
#include "scenes/sceneeditor.h"

#include "controls/picturebutton.h"

#include "fadermath.h"
#include "ornscroller.h"

#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

namespace {

using wmtest::at;
using wmtest::xdo;

// The middle of the knob of a vertical fader, where its value puts it.
std::optional<QPoint> knobCentre(OrnScroller *f)
{
    oscroller::TrackMetrics m;
    m.trackSize = f->height();
    m.knobLength = f->KnobHeight();
    m.minMaxBorder = f->MinMaxBorder();
    m.minValue = f->MinValue().toDouble();
    m.maxValue = f->MaxValue();
    const auto top = oscroller::knobOffsetForValue(m, f->Value());
    if (!top)
        return std::nullopt;
    return f->mapToGlobal(QPoint(f->width() / 2, int(*top) + f->KnobHeight() / 2));
}

// The levels sent on a channel in calls[from, to).
std::vector<int> levels(const QStringList &calls, int channel, qsizetype from, qsizetype to)
{
    std::vector<int> out;
    const QString prefix = QStringLiteral("SetData %1 ").arg(channel);
    for (qsizetype i = from; i < to && i < calls.size(); ++i)
        if (calls[i].startsWith(prefix))
            out.push_back(calls[i].mid(prefix.size()).toInt());
    return out;
}

class HandFader : public ShowOnDisplay
{
};

TEST_F(HandFader, AFaderHeldDuringAFadeIsTheHandsUntilLetGo)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    ScriptedMessages messages;
    auto *insert = main->findChild<InsertPanel *>();
    ASSERT_NE(insert, nullptr);
    insert->chooseFixtureFile = [this](const QString &) -> std::optional<QString> { return dimmerFile(); };
    main->btnInsert->setValue(true);
    insert->Text2->setText(QStringLiteral("2"));
    insert->btnOK_Click();
    ASSERT_GE(main->Channel.size(), 2u);

    // Both dimmers fade in (fader value 255 to 0, DMX 0 to 255) over 6 s.
    using namespace showdeck;
    const ScenePtr scene = ShowScenes().Add(QStringLiteral("1"), QStringLiteral("In"));
    scene->Loops = 1;
    const auto first = scene->Steps()->Add(QStringLiteral("1"), QStringLiteral("00:00.0"), QStringLiteral("00:00.0"));
    first->SceneChannel()->Add(QStringLiteral("1"), 255, false, 0, 255);
    first->SceneChannel()->Add(QStringLiteral("2"), 255, false, 0, 255);
    const auto fade = scene->Steps()->Add(QStringLiteral("2"), QStringLiteral("00:06.0"), QStringLiteral("00:00.0"));
    fade->SceneChannel()->Add(QStringLiteral("1"), 0, true, 255, 255);
    fade->SceneChannel()->Add(QStringLiteral("2"), 0, true, 255, 255);
    SceneEditor *e = SceneEditor::of(*main);
    ASSERT_NE(e, nullptr);
    e->showScenes();
    ASSERT_FALSE(e->btnScene.empty());

    e->btnScene[0]->setValue(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentStep == 2 && main->Channel[0]->Value() < 215; }, 4000));
    OrnScroller *f = hand::fader(*main, 0);
    const auto knob = knobCentre(f);
    ASSERT_TRUE(knob);

    // Pressed on the knob and held still, then dragged down (away from the
    // fade) and held still again.
    ASSERT_TRUE(xdo(at(*knob) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->mouseHeld(); }, 2000));
    const qsizetype heldFrom = driver.calls.size();
    QTest::qWait(300);
    for (int step = 1; step <= 6; ++step) {
        ASSERT_TRUE(xdo(at(*knob + QPoint(0, 6 * step))));
        QTest::qWait(60);
    }
    QTest::qWait(300);
    const qsizetype heldTo = driver.calls.size();
    const int16_t handValue = f->Value();
    ASSERT_TRUE(xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->mouseHeld(); }, 2000));
    ASSERT_EQ(CurrentStep, 2) << "the fade ended while the fader was held: too slow a display";

    // While held, channel 1 got only the hand's levels: they never rose
    // towards the fade's. Channel 2 faded on all the while.
    const std::vector<int> held = levels(driver.calls, 1, heldFrom, heldTo);
    for (size_t i = 1; i < held.size(); ++i)
        EXPECT_LE(held[i], held[i - 1]) << "level " << i << " of " << held.size();
    const std::vector<int> other = levels(driver.calls, 2, heldFrom, heldTo);
    ASSERT_GE(other.size(), 10u);
    EXPECT_GT(other.back(), other.front());
    EXPECT_GT(handValue, 0);

    // Let go, the fade takes the fader back to where the other one stands.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return CurrentStep == 2 && std::abs(f->Value() - main->Channel[1]->Value()) <= 2; }, 1000));
    main->btnStop->setValue(true);
}

} // namespace
