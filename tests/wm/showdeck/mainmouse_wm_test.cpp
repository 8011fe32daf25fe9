// The main window worked with the real pointer and keyboard, through the X
// server and the window manager (xdotool): its drawn title bar moves the
// window by a drag and puts it back on the work area by a double click, and
// a fader dragged on a wizard step leaves the keyboard with the step.

#include "wm/showdeck/showondisplay.h"
#include "showdeck/support/hand.h"
#include "wm/xdotool.h"
#include "wm/userpointer.h"

#include "patch/insertpanel.h"
#include "scenes/sceneeditor.h"
#include "services/messagedialog.h"

#include "controls/picturebutton.h"
#include "controls/windowplace.h"
#include "controls/workarea.h"

#include "ornscroller.h"

#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using wmtest::at;
using wmtest::xdo;

// Where the X server shows the window's top-left corner now, asked of the
// server: Qt hears of a move by the window manager a little later.
QPoint shownNow(const QWidget *w)
{
    xcb_connection_t *c = wmtest::xConnection();
    if (!c)
        return {};
    const auto cookie = xcb_translate_coordinates(c, static_cast<xcb_window_t>(w->winId()), wmtest::xRoot(), 0, 0);
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(c, cookie, nullptr);
    const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
    std::free(reply);
    return at;
}

class MainMouse : public ShowOnDisplay
{
protected:
    void SetUp() override
    {
        ShowOnDisplay::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "these tests give input through xdotool (scripts/packages.txt lists it)";
        messages = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        messages.reset();
        ShowOnDisplay::TearDown();
    }

    std::unique_ptr<ScriptedMessages> messages;
};

TEST_F(MainMouse, ADoubleClickOnTheTitleBarPutsTheWindowBackOnTheWorkArea)
{
    const auto area = platform::workArea();
    ASSERT_TRUE(area);
    // Each segment of the drawn title bar, and the title's text.
    for (QWidget *bar : {static_cast<QWidget *>(main->Image10), static_cast<QWidget *>(main->Image5),
                         static_cast<QWidget *>(main->Image3), static_cast<QWidget *>(main->Label1)}) {
        // Tall enough that the fader band leaves the title bar alone.
        platform::setOuterGeometry(main.get(), QRect(area->left() + 150, area->top() + 120, 900, 760));
        wmtest::settledFrame(main.get());
        ASSERT_NE(wmtest::outerNow(main.get()), *area);
        const QPoint on = bar->mapToGlobal(QPoint(std::min(20, bar->width() / 2), bar->height() / 2));
        ASSERT_TRUE(xdo(at(on) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
        QTest::qWaitFor([&] { return wmtest::outerNow(main.get()) == *area; }, 3000);
        EXPECT_EQ(wmtest::settledFrame(main.get()), *area) << bar->metaObject()->className();
    }
}

TEST_F(MainMouse, TheTitleBarMovesTheWindowWhenDraggedAndAClickMovesNothing)
{
    const auto area = platform::workArea();
    ASSERT_TRUE(area);
    platform::setOuterGeometry(main.get(), QRect(area->left() + 100, area->top() + 100, 900, 600));
    const QRect before = wmtest::settledFrame(main.get());
    const QPoint on = main->Image5->mapToGlobal(QPoint(30, main->Image5->height() / 2));

    // A click (press and release without moving) leaves the window where it is.
    ASSERT_TRUE(xdo(at(on) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_EQ(wmtest::settledFrame(main.get()), before);
    QTest::qWait(QApplication::doubleClickInterval() + 200); // the next press is no double click

    // A drag moves it with the pointer.
    ASSERT_TRUE(xdo(at(on) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 6; ++step) {
        QTest::qWait(40);
        ASSERT_TRUE(xdo(at(on + QPoint(10 * step, 8 * step))));
    }
    QTest::qWait(80);
    ASSERT_TRUE(xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
    const QRect after = wmtest::settledFrame(main.get());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_GT(after.left() - before.left(), 30) << "dragged right";
    EXPECT_GT(after.top() - before.top(), 20) << "dragged down";
}

// The point of the title bar grabbed stays under the pointer from its first
// move to the release, in small steps and after a first long one, on each
// segment and on the title's text.
TEST_F(MainMouse, TheWindowFollowsThePointerFromItsFirstMove)
{
    wmtest::UserPointer pointer;
    ASSERT_TRUE(pointer.usable()) << "libX11 and libXtst (x11-utils) give the pointer's input";
    const auto area = platform::workArea();
    ASSERT_TRUE(area);
    struct Case
    {
        const char *grab;
        QWidget *handle;
        QPoint first; // the first move
        QPoint step;  // each move after it
        int steps;
    };
    const Case cases[] = {
        {"left segment", main->Image10, {2, 0}, {2, 0}, 50}, // 100 px in 2 px steps
        {"middle segment", main->Image5, {30, 0}, {2, 1}, 10},
        {"right segment", main->Image3, {-2, 2}, {-2, 1}, 20},
        {"title text", main->Label1, {30, 12}, {2, -1}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grab);
        // Tall enough that the fader band leaves the title bar alone.
        platform::setOuterGeometry(main.get(), QRect(area->left() + 150, area->top() + 150, 900, 760));
        wmtest::settledFrame(main.get());
        const QPoint start = shownNow(main.get());
        const QPoint grabbed = c.handle->mapToGlobal(c.handle->rect().center());
        pointer.moveTo(grabbed);
        QTest::qWait(QApplication::doubleClickInterval() + 100); // no double click with the last case's press
        pointer.leftButton(true);
        QTest::qWait(50);
        QPoint to = grabbed;
        QStringList behind; // the steps after which the window did not follow
        for (int i = 0; i <= c.steps; ++i) {
            to += i == 0 ? c.first : c.step;
            pointer.moveTo(to);
            const QPoint wanted = start + (to - grabbed);
            if (!QTest::qWaitFor([&] { return shownNow(main.get()) == wanted; }, 1000)) {
                const QPoint off = shownNow(main.get()) - wanted;
                behind << QStringLiteral("%1 (%2,%3)").arg(i + 1).arg(off.x()).arg(off.y());
            }
        }
        pointer.leftButton(false);
        EXPECT_TRUE(behind.isEmpty()) << "moves after which the window lay off by (x,y): "
                                      << behind.join(QStringLiteral(", ")).toStdString();
        wmtest::settledFrame(main.get());
        EXPECT_EQ(shownNow(main.get()), start + (to - grabbed)) << "where the release left it";
    }
}

TEST_F(MainMouse, AFaderDraggedOnAWizardStepLeavesTheKeyboardWithTheStep)
{
    // One dimmer patched, so that the wizard opens.
    auto *insert = main->findChild<InsertPanel *>();
    ASSERT_NE(insert, nullptr);
    insert->chooseFixtureFile = [this](const QString &) -> std::optional<QString> { return dimmerFile(); };
    main->btnInsert->setValue(true);
    insert->Text2->setText(QStringLiteral("1"));
    insert->btnOK_Click();
    ASSERT_TRUE(main->Channel[0]->isVisible());
    SceneEditor *e = SceneEditor::of(*main);
    ASSERT_NE(e, nullptr);

    // Step 3 of a new scene, by the keyboard.
    main->cmdScene->setValue(true);
    ASSERT_TRUE(xdo({QStringLiteral("type"), QStringLiteral("Faded")}));
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Scene2->isVisible(); }, 3000));
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Scene3->isVisible(); }, 3000));
    ASSERT_EQ(QApplication::focusWidget(), e->SSRibbon10);

    // The fader dragged with the pointer (the wizard lies beside it).
    OrnScroller *f = hand::fader(*main, 0);
    const QPoint knob = f->mapToGlobal(QPoint(f->width() / 2, f->height() / 3));
    ASSERT_TRUE(xdo(at(knob) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 4; ++step) {
        QTest::qWait(30);
        ASSERT_TRUE(xdo(at(knob + QPoint(0, 10 * step))));
    }
    ASSERT_TRUE(xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTest::qWait(100);
    EXPECT_EQ(QApplication::focusWidget(), e->SSRibbon10);

    // The first Tab goes to the step's next button, and Return still records.
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("Tab")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == e->SSRibbon2; }, 2000));
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("shift+Tab")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == e->SSRibbon10; }, 2000));
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->Scene4->isVisible(); }, 3000)) << "Return pressed Record";
}

} // namespace
