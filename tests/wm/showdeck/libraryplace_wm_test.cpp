// The fixture library window has no frame of its own and is shown modally
// over the main window: it opens centred over the main window, or where the
// user last put it in this run, and its drop-down lists open under their
// boxes. Both hold over many openings and in a program just started.

#include "wm/userpointer.h"
#include "wm/wmsupport.h"

#include "library/librarywindow.h"
#include "services/dmxdriver.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"
#include "shell/mainwindow.h"

#include "controls/imagecombo.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"

#include <QAbstractItemView>
#include <QLineEdit>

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

// The library has no title bar: a drag on its top band or its body, outside
// its controls, moves it as the message window's body does; a drag that
// starts on a control does not. It opens again where it was dragged to.
TEST(ShowdeckLibraryPlace, ADragOnItsBandOrBodyMovesIt)
{
    wmtest::requireWindowManager();
    wmtest::UserPointer pointer;
    ASSERT_TRUE(pointer.usable()) << "no XTEST on the test display (libXtst from x11-utils)";
    ShowProgram program;
    ASSERT_TRUE(program.exposed());
    const struct
    {
        const char *where;
        std::function<QPoint(Library &)> grip; // in the library
        bool moves;
    } cases[] = {
        {"the top band between the file buttons and the strip button", [](Library &) { return QPoint(240, 22); }, true},
        {"the body beside the type pictures", [](Library &) { return QPoint(690, 110); }, true},
        {"a channel's name box", [](Library &l) { return l.Text2[0]->mapTo(&l, QPoint(20, 8)); }, false},
    };
    const QPoint by(-120, 70);
    for (const auto &c : cases) {
        std::optional<QPoint> left;
        program.openLibrary([&](Library &library) {
            QTest::qWait(300); // a quick hand: the place given at opening may still be checked
            const std::optional<QPoint> at = wmtest::shownAt(&library);
            ASSERT_TRUE(at) << c.where;
            const QPoint grip = *at + c.grip(library);
            pointer.drag(grip, grip + by);
            wmtest::settledFrame(&library);
            left = wmtest::shownAt(&library);
            ASSERT_TRUE(left) << c.where;
            EXPECT_EQ(*left, c.moves ? *at + by : *at) << c.where;
        });
        if (!left)
            return;
        program.openLibrary([&](Library &library) {
            EXPECT_EQ(wmtest::shownAt(&library), left) << c.where << ": opened again where it was left";
        });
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
