// The fixture library window has no frame of its own and is shown modally
// over the main window: it opens centred over the main window, or where the
// user last put it in this run, and its drop-down lists open under their
// boxes. Both hold over many openings and in a program just started.

#include "wm/userpointer.h"
#include "wm/wmsupport.h"
#include "wm/xdotool.h"

#include "library/librarywindow.h"
#include "services/dmxdriver.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"
#include "shell/mainwindow.h"

#include "controls/imagecombo.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// A show program on the display, with its driver and message window faked.
class ShowProgram
{
public:
    ShowProgram()
    {
        resetShared();
        setDmx(&m_driver);
        m_main = std::make_unique<Main>();
        m_main->endProgram = [] {};
        m_main->Form_Load();
        m_main->show();
        m_exposed = QTest::qWaitForWindowExposed(m_main.get());
        // Away from the screen's centre, so that centred over the main
        // window and centred on the screen differ.
        m_main->move(150, 120);
        wmtest::settledFrame(m_main.get());
    }
    ~ShowProgram()
    {
        m_main.reset();
        m_messages.reset();
        destroyMessageForm();
        setDmx(nullptr);
        resetShared();
    }

    Main &main() { return *m_main; }
    bool exposed() const { return m_exposed; }

    // Opens the library from the toolbar; `whileOpen` sees it shown, and the
    // library's cross closes it after.
    void openLibrary(const std::function<void(Library &)> &whileOpen)
    {
        platform::ScopedModalScript script([&](QDialog &dialog) {
            auto *library = qobject_cast<Library *>(&dialog);
            ASSERT_NE(library, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(library));
            wmtest::settledFrame(library);
            whileOpen(*library);
            library->SSRibbon14->setValue(true);
            ASSERT_FALSE(library->isVisible()) << "the cross closes the library";
        });
        m_main->btnDMX->setValue(true);
    }

    // The library's place when centred over the main window.
    QPoint centredOverMain() const
    {
        const std::optional<QPoint> at = wmtest::shownAt(m_main.get());
        if (!at)
            return {};
        const QRect main(*at, m_main->size());
        const QSize library = m_main->library() ? m_main->library()->size() : QSize(720, 480);
        return main.topLeft() + QPoint((main.width() - library.width()) / 2, (main.height() - library.height()) / 2);
    }

private:
    RecordingDmxDriver m_driver;
    std::unique_ptr<ScriptedMessages> m_messages = std::make_unique<ScriptedMessages>();
    std::unique_ptr<Main> m_main;
    bool m_exposed = false;
};

// The library shows at `expected`, Qt knows it there, and the fixture type
// list opens right under its box.
void expectPlacedWithListUnderBox(Library &library, const QPoint &expected, int opening)
{
    const std::optional<QPoint> at = wmtest::shownAt(&library);
    ASSERT_TRUE(at) << "opening " << opening;
    EXPECT_EQ(*at, expected) << "opening " << opening;
    EXPECT_NE(*at, QPoint(0, 0)) << "opening " << opening;
    EXPECT_EQ(library.mapToGlobal(QPoint(0, 0)), *at) << "opening " << opening << ": Qt's idea of the place";

    library.SSRibbon15->setValue(true); // "Change" shows the type list's box
    platform::ImageCombo *box = library.ImageCombo1;
    ASSERT_TRUE(box->isVisible());
    box->showPopup();
    QWidget *popup = box->view()->window();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000)) << "opening " << opening;
    wmtest::settledFrame(popup);
    const std::optional<QPoint> popupAt = wmtest::shownAt(popup);
    ASSERT_TRUE(popupAt) << "opening " << opening;
    // The box's lower left corner on the screen, from where the window is.
    const QPoint under = *at + box->mapTo(&library, QPoint(0, box->height()));
    EXPECT_LE((*popupAt - under).manhattanLength(), 4)
        << "opening " << opening << ": list at " << popupAt->x() << "," << popupAt->y() << ", box's corner at "
        << under.x() << "," << under.y();
    box->hidePopup();
    box->hide();
}

TEST(ShowdeckLibraryPlace, OpensCentredOverTheMainWindowEveryTime)
{
    wmtest::requireWindowManager();
    ShowProgram program;
    ASSERT_TRUE(program.exposed());
    for (int opening = 0; opening < 12; ++opening) {
        program.openLibrary([&](Library &library) {
            expectPlacedWithListUnderBox(library, program.centredOverMain(), opening);
        });
    }
}

TEST(ShowdeckLibraryPlace, OpensCentredInProgramsJustStarted)
{
    wmtest::requireWindowManager();
    for (int run = 0; run < 4; ++run) {
        ShowProgram program;
        ASSERT_TRUE(program.exposed());
        for (int opening = 0; opening < 2; ++opening)
            program.openLibrary([&](Library &library) {
                expectPlacedWithListUnderBox(library, program.centredOverMain(), 10 * run + opening);
            });
    }
}

TEST(ShowdeckLibraryPlace, OpensWhereTheUserLastPutIt)
{
    wmtest::requireWindowManager();
    ShowProgram program;
    ASSERT_TRUE(program.exposed());
    const QPoint moved = program.centredOverMain() + QPoint(-170, 90);
    program.openLibrary([&](Library &library) {
        // A user's drag comes after the place given at opening has been
        // checked (platform/controls/windowplace.cpp: for 2 s).
        QTest::qWait(2500);
        library.windowHandle()->setPosition(moved);
        EXPECT_TRUE(QTest::qWaitFor([&] { return wmtest::shownAt(&library) == moved; }, 5000));
        wmtest::settledFrame(&library);
        ASSERT_EQ(wmtest::shownAt(&library), moved);
    });
    for (int opening = 1; opening < 4; ++opening)
        program.openLibrary([&](Library &library) { expectPlacedWithListUnderBox(library, moved, opening); });
}

// Where the library is grabbed to move it: its band, its body, and the
// captions of its function chooser (which lies over the body), each in the
// library's own coordinates.
struct Grip
{
    const char *where;
    std::function<QPoint(Library &)> at;
};
const Grip MovingGrips[] = {
    {"the top band between the file buttons and the strip button", [](Library &) { return QPoint(240, 22); }},
    {"the body beside the type pictures", [](Library &) { return QPoint(690, 110); }},
    {"a caption of the function chooser",
     [](Library &l) {
         l.SSCommand1[0]->click(); // the chooser opens for row 1
         return l.Label4[2]->mapTo(&l, QPoint(12, l.Label4[2]->height() / 2));
     }},
};

// The library has no title bar: a drag on its top band or its body, outside
// its controls (a caption of the function chooser too), moves it as the
// message window's body does; a drag that starts on a control does not. It
// opens again where it was dragged to.
TEST(ShowdeckLibraryPlace, ADragOnItsBandOrBodyMovesIt)
{
    wmtest::requireWindowManager();
    wmtest::UserPointer pointer;
    ASSERT_TRUE(pointer.usable()) << "no XTEST on the test display (libXtst from x11-utils)";
    ShowProgram program;
    ASSERT_TRUE(program.exposed());
    struct Case
    {
        Grip grip;
        bool moves;
    };
    std::vector<Case> cases;
    for (const Grip &g : MovingGrips)
        cases.push_back({g, true});
    cases.push_back({{"a channel's name box", [](Library &l) { return l.Text2[0]->mapTo(&l, QPoint(20, 8)); }}, false});
    // Each drag goes back the way the last went, so the pointer stays on the
    // screen (the X server holds it at the edge).
    QPoint by(120, -70);
    for (const auto &c : cases) {
        by = -by;
        std::optional<QPoint> left;
        program.openLibrary([&](Library &library) {
            QTest::qWait(300); // a quick hand: the place given at opening may still be checked
            const std::optional<QPoint> at = wmtest::shownAt(&library);
            ASSERT_TRUE(at) << c.grip.where;
            const QPoint grip = *at + c.grip.at(library);
            pointer.drag(grip, grip + by);
            wmtest::settledFrame(&library);
            left = wmtest::shownAt(&library);
            ASSERT_TRUE(left) << c.grip.where;
            EXPECT_EQ(*left, c.moves ? *at + by : *at) << c.grip.where;
        });
        if (!left)
            return;
        program.openLibrary([&](Library &library) {
            EXPECT_EQ(wmtest::shownAt(&library), left) << c.grip.where << ": opened again where it was left";
        });
    }
}

// A quick click (press and release a few milliseconds apart, as xdotool
// gives it) on the band, the body or a caption of the function chooser
// leaves no move pending: the window stays where it is while the pointer
// goes far away, and the next click there leaves it where it was.
TEST(ShowdeckLibraryPlace, AQuickClickOnItsBandOrBodyLeavesNoMovePending)
{
    wmtest::requireWindowManager();
    ShowProgram program;
    ASSERT_TRUE(program.exposed());
    for (const Grip &c : MovingGrips) {
        program.openLibrary([&](Library &library) {
            QTest::qWait(300); // a quick hand: the place given at opening may still be checked
            const std::optional<QPoint> shown = wmtest::shownAt(&library);
            ASSERT_TRUE(shown) << c.where;
            const QPoint grip = *shown + c.at(library);
            const QString chosen = library.Text2[0]->text();
            ASSERT_TRUE(wmtest::xdo(wmtest::at(grip) + QStringList{QStringLiteral("click"), QStringLiteral("1")}))
                << c.where;
            QTest::qWait(200);
            // Far away, off the library on the side with more room, on the
            // screen: over the main window it blocks.
            const QRect screen = library.screen()->geometry();
            const QRect frame(*shown, library.size());
            const QPoint far(frame.left() - screen.left() > screen.right() - frame.right() ? screen.left() + 20
                                                                                          : screen.right() - 20,
                             frame.top() - screen.top() > screen.bottom() - frame.bottom() ? screen.top() + 20
                                                                                           : screen.bottom() - 20);
            ASSERT_FALSE(frame.contains(far)) << c.where;
            ASSERT_TRUE(wmtest::xdo(wmtest::at(far)));
            QTest::qWait(200);
            EXPECT_EQ(wmtest::shownAt(&library), shown) << c.where << ": followed the pointer after the click";
            ASSERT_TRUE(wmtest::xdo(wmtest::at(far) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
            QTest::qWait(200);
            wmtest::settledFrame(&library);
            EXPECT_EQ(wmtest::shownAt(&library), shown) << c.where << ": dropped by the next click";
            EXPECT_EQ(library.Text2[0]->text(), chosen) << c.where << ": the click chose a function";
        });
    }
}

// The point grabbed stays under the pointer from the first move to the
// release, in small steps and after a first long one.
TEST(ShowdeckLibraryPlace, ItFollowsThePointerFromItsFirstMove)
{
    wmtest::requireWindowManager();
    wmtest::UserPointer pointer;
    ASSERT_TRUE(pointer.usable()) << "no XTEST on the test display (libXtst from x11-utils)";
    ShowProgram program;
    ASSERT_TRUE(program.exposed());
    const struct
    {
        QPoint first; // the first move
        QPoint step;  // each move after it
        int steps;
    } ways[] = {
        {{2, 0}, {2, 1}, 30},     // in 2 px steps from the start
        {{40, -30}, {-2, 2}, 10}, // a long first move
    };
    for (const Grip &g : MovingGrips) {
        for (const auto &way : ways) {
            SCOPED_TRACE(g.where);
            program.openLibrary([&](Library &library) {
                QTest::qWait(300); // the place given at opening may still be checked
                const std::optional<QPoint> start = wmtest::shownAt(&library);
                ASSERT_TRUE(start);
                const QPoint grabbed = *start + g.at(library);
                pointer.moveTo(grabbed);
                QTest::qWait(QApplication::doubleClickInterval() + 100); // no double click with the last press
                pointer.leftButton(true);
                QTest::qWait(50);
                QPoint to = grabbed;
                QStringList behind; // the moves after which the window did not follow
                for (int i = 0; i <= way.steps; ++i) {
                    to += i == 0 ? way.first : way.step;
                    pointer.moveTo(to);
                    const QPoint wanted = *start + (to - grabbed);
                    if (!QTest::qWaitFor([&] { return wmtest::shownAt(&library) == wanted; }, 1000)) {
                        const QPoint off = wmtest::shownAt(&library).value_or(QPoint()) - wanted;
                        behind << QStringLiteral("%1 (%2,%3)").arg(i + 1).arg(off.x()).arg(off.y());
                    }
                }
                pointer.leftButton(false);
                EXPECT_TRUE(behind.isEmpty()) << "moves after which the window lay off by (x,y): "
                                              << behind.join(QStringLiteral(", ")).toStdString();
                wmtest::settledFrame(&library);
                EXPECT_EQ(wmtest::shownAt(&library), *start + (to - grabbed)) << "where the release left it";
            });
        }
    }
}

// The message window has no owner and no frame: it opens in the screen's
// centre, and Qt knows it there.
TEST(ShowdeckMessagePlace, OpensInTheScreensCentreWhereQtKnowsIt)
{
    wmtest::requireWindowManager();
    resetShared();
    for (int opening = 0; opening < 4; ++opening) {
        platform::ScopedModalScript script([&](QDialog &dialog) {
            auto *form = qobject_cast<frmMessage *>(&dialog);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            wmtest::settledFrame(form);
            const std::optional<QPoint> at = wmtest::shownAt(form);
            ASSERT_TRUE(at) << "opening " << opening;
            const QRect screen = form->screen()->geometry();
            EXPECT_EQ(*at, screen.topLeft() + QPoint((screen.width() - form->width()) / 2,
                                                     (screen.height() - form->height()) / 2))
                << "opening " << opening;
            EXPECT_EQ(form->mapToGlobal(QPoint(0, 0)), *at) << "opening " << opening << ": Qt's idea of the place";
            form->Command1->setValue(true);
        });
        MessageDialog(QStringLiteral("OK"), QStringLiteral("Over 512 channels."));
    }
    destroyMessageForm();
    resetShared();
}

} // namespace
