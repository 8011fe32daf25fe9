// What is recorded is what plays: a scene built through the wizard, with
// the edits that change its levels, is played against the driver log, and
// every level a step stores must be on the wire when that step has ended.

#include "mainplaybackfixture.h"

#include "showdeck/support/hand.h"

#include "patch/faderevent.h"
#include "patch/insertpanel.h"

#include "controls/maskedit.h"
#include "controls/picturebutton.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

using namespace showdeck;

namespace {

class RecordedLevelsTest;
using Edit = std::function<void(RecordedLevelsTest &)>;

struct EditCase
{
    const char *name;
    Edit edit;
    bool reopen = false; // saved and opened again before it plays
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecordedLevelsTest : public MainPlaybackTest, public ::testing::WithParamInterface<EditCase>
{
public:
    // Dimmers of one channel inserted through the insert panel, as the user
    // does it, at the end of the strip.
    void insertDimmers(int n)
    {
        auto *panel = main->findChild<InsertPanel *>();
        ASSERT_NE(panel, nullptr);
        panel->chooseFixtureFile = [this](const QString &) -> std::optional<QString> {
            return library(QStringLiteral("Dimmer.dmx"));
        };
        main->btnInsert->setValue(true);
        panel->Text2->setText(QString::number(n));
        panel->btnOK_Click();
    }

    // The faders set by the hand, channel 1 first; missing ones stay.
    void setFaders(const std::vector<int16_t> &values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            hand::set(*main, int(i), values[i]);
    }

    static void press(platform::PictureButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Record and OK with a short fade and a wait after it, so that each
    // step's levels stand on the wire for a while before the next begins.
    void recordStep(const std::vector<int16_t> &values)
    {
        setFaders(values);
        press(e->SSRibbon10);
        e->Fade->setText(QStringLiteral("00:00.2"));
        e->Wait->setText(QStringLiteral("00:00.1"));
        press(e->SSRibbon4);
    }

    void startNewScene(const QString &name)
    {
        main->cmdScene->setValue(true);
        e->Text3->setText(name);
        press(e->SSRibbon8);
        press(e->SSRibbon3);
    }

    void finish()
    {
        press(e->SSRibbon1);
        e->SSCommand1->click();
        press(e->SSRibbon13);
        ASSERT_FALSE(e->wizard().runOpen());
    }

    // A new scene of these steps, through the whole wizard.
    void recordScene(const std::vector<std::vector<int16_t>> &steps)
    {
        startNewScene(QStringLiteral("Look"));
        for (const auto &s : steps)
            recordStep(s);
        finish();
    }

    // Step k (from 0) of scene 1 opened from the drop-down, recorded again
    // from these faders, and the run finished.
    void recordAgain(int k, const std::vector<int16_t> &values)
    {
        e->Grid->setRow(0);
        ASSERT_TRUE(e->Grid->openDropDown());
        e->StepCombo[0]->choose(k);
        e->StepCombo[0]->hide();
        ASSERT_TRUE(e->wizard().SceneEditMode());
        recordStep(values);
        finish();
    }

    SceneEditor *e = nullptr;
};

TEST_P(RecordedLevelsTest, EveryStoredLevelReachesTheWireAtItsStep)
{
    const EditCase &c = GetParam();
    insertDimmers(2);
    e = SceneEditor::of(*main);
    ASSERT_NE(e, nullptr);
    setFaders({255, 255});
    ASSERT_NO_FATAL_FAILURE(c.edit(*this));
    if (c.reopen)
        ASSERT_NO_FATAL_FAILURE(openShow());
    const ScenePtr scene = ShowScenes().Item(1);
    ASSERT_TRUE(scene);
    // The scene plays from dark faders (as after Open) and from faders
    // another scene left at full.
    for (const int16_t start : {int16_t(255), int16_t(0)}) {
        SCOPED_TRACE(start == 255 ? "from dark" : "from full");
        setFaders(std::vector<int16_t>(main->Channel.size(), start));
        std::map<int, int> wire; // channel (from 1) -> level
        for (size_t i = 0; i < main->Channel.size(); ++i)
            wire[int(i) + 1] = faderevent::levelOf(main->Channel[i]->Value());
        driver.calls.clear();
        qsizetype read = 0;
        const auto follow = [&] {
            for (; read < driver.calls.size(); ++read) {
                const QStringList parts = driver.calls[read].split(QLatin1Char(' '));
                if (parts.size() == 3 && parts[0] == QLatin1String("SetData"))
                    wire[parts[1].toInt()] = parts[2].toInt();
            }
        };

        std::map<int, std::map<int, int>> atStep; // step -> what the wire held during its wait
        main->btnPlay->setValue(true);
        ASSERT_TRUE(shared().Playing);
        follow();
        for (int n = 0; n < 5000 && shared().Playing; ++n) {
            // A step's wait: its fade is over and the next has not begun.
            if (pb->WaitTimer->isEnabled())
                atStep[CurrentStep] = wire;
            fireNext();
            follow();
        }
        ASSERT_FALSE(shared().Playing);

        const StepsPtr steps = scene->Steps();
        ASSERT_EQ(int(atStep.size()), steps->Count());
        for (int k = 1; k <= steps->Count(); ++k) {
            const SceneChannelPtr levels = steps->Item(k)->SceneChannel();
            for (int i = 1; i <= levels->Count(); ++i)
                EXPECT_EQ(atStep[k][i], faderevent::levelOf(levels->Item(i)->ChannelValue))
                    << "step " << k << ", channel " << i;
        }
    }
}

// Fader values: 255 is level 0, 0 is level 255.
const EditCase editCases[] = {
    {"Record", [](RecordedLevelsTest &t) { t.recordScene({{150, 155}, {100, 255}, {255, 0}}); }},
    // Step 1 on two dimmers; a third patched during the run is set and
    // recorded in step 2 only.
    {"InsertDuringTheRun",
     [](RecordedLevelsTest &t) {
         t.startNewScene(QStringLiteral("Look"));
         t.recordStep({150, 155});
         t.insertDimmers(1);
         t.recordStep({150, 155, 225});
         t.recordStep({150, 155, 100});
         t.finish();
     }},
    {"InsertDuringTheRunSavedAndOpened",
     [](RecordedLevelsTest &t) {
         t.startNewScene(QStringLiteral("Look"));
         t.recordStep({150, 155});
         t.insertDimmers(1);
         t.recordStep({150, 155, 225});
         t.finish();
     },
     true},
    // Two inserts, the second dimmer left dark in the step it came with.
    {"TwoInsertsDuringTheRun",
     [](RecordedLevelsTest &t) {
         t.startNewScene(QStringLiteral("Look"));
         t.recordStep({150, 155});
         t.insertDimmers(1);
         t.setFaders({150, 155, 255});
         t.recordStep({150, 155, 255});
         t.insertDimmers(2);
         t.recordStep({150, 155, 200, 255, 30});
         t.finish();
     }},
    {"FirstStepRecordedAgain",
     [](RecordedLevelsTest &t) {
         t.recordScene({{150, 155}, {100, 100}});
         t.recordAgain(0, {0, 200});
     }},
    {"MiddleStepRecordedAgain",
     [](RecordedLevelsTest &t) {
         t.recordScene({{150, 155}, {100, 100}, {255, 0}});
         t.recordAgain(1, {20, 240});
     }},
    // A dimmer inserted after the scene was recorded: the scene keeps its
    // levels, and a step recorded again keeps the levels it has.
    {"StepRecordedAgainAfterAnInsert",
     [](RecordedLevelsTest &t) {
         t.recordScene({{150, 155}, {100, 100}});
         t.insertDimmers(1);
         t.recordAgain(1, {20, 240, 30});
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, RecordedLevelsTest, ::testing::ValuesIn(editCases),
                         [](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

} // namespace
