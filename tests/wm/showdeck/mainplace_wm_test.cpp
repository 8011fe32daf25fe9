// The show program's main window draws its own title bar (it has no frame
// of the window manager's): put on the work area, it covers exactly that,
// wherever it was.

#include "wm/wmsupport.h"

#include "services/dmxdriver.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"
#include "shell/mainwindow.h"

#include "controls/workarea.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ShowdeckMainPlace, TheWindowFillsTheWorkAreaUnderAWindowManager)
{
    wmtest::requireWindowManager();
    resetShared();
    RecordingDmxDriver driver;
    setDmx(&driver);
    auto messages = std::make_unique<ScriptedMessages>();
    {
        Main m;
        m.endProgram = [] {};
        m.Form_Load();
        m.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
        const auto area = platform::workArea();
        ASSERT_TRUE(area);
        EXPECT_EQ(wmtest::settledFrame(&m), *area);
        for (int round = 0; round < 2; ++round) {
            m.move(150, 120);
            wmtest::settledFrame(&m);
            m.Image5_DblClick();
            EXPECT_EQ(wmtest::settledFrame(&m), *area) << "round " << round;
            EXPECT_EQ(m.geometry(), *area) << "round " << round;
        }
    }
    messages.reset();
    destroyMessageForm();
    setDmx(nullptr);
    resetShared();
}

} // namespace
