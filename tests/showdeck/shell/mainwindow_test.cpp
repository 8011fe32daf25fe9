/*
 * Takes the main window from load to program end: start-up calls, closing, title bar, toolbar,
 * library window, help and painting. All tests but the one for the shipped help page begin with
 * loadMain(), then call handlers, set button values or send Qt events. Results are read from the
 * recording driver, the scripted messages and the count of program ends. Answers and hooks must be
 * in place before the action, since its whole path runs inside the call.
 */
#include "shellfixture.h"

#include "library/librarywindow.h"
#include "shell/helplayer.h"

#include "controls/modal.h"
#include "controls/urlopener.h"
#include "runtime/filelookup.h"

#include "testutil.h"

#include <QCloseEvent>
#include <QDir>
#include <QEnterEvent>
#include <QScopeGuard>
#include <QTemporaryDir>

TEST_F(ShellTest, LoadStartsTheInterfaceAfterTheLibraryWindow)
{
    Main &m = loadMain();
    // The first channel count comes from the library window's own load, which runs before the
    // interface is started; the main window then starts the device and sends the count itself.
    EXPECT_EQ(driver.calls, (QStringList{QStringLiteral("SetChannelCount 512"), QStringLiteral("StartDevice"),
                                         QStringLiteral("SetChannelCount 512")}));
    EXPECT_EQ(m.windowTitle(), QStringLiteral("DMX-Showdeck"));
    EXPECT_EQ(m.geometry(), QRect(0, 0, 1024, 738));
    ASSERT_NE(m.library(), nullptr);
    EXPECT_FALSE(m.library()->isVisible());
    EXPECT_EQ(shared().FixtureColor, (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(m.ImageList1.maskColor(), QColor(255, 255, 255));
    EXPECT_TRUE(messages->asked().empty());
    // The layout followed the work area.
    EXPECT_EQ(m.ScrollPanel->geometry(), QRect(44, 125, 938, 361));
    EXPECT_EQ(m.Image13->geometry(), QRect(733, 47, 221, 42));
    EXPECT_EQ(m.Grid->geometry(), QRect(450, 533, 514, 160));
}

TEST_F(ShellTest, WizardPanelsLieOverTheToolbar)
{
    Main &m = loadMain();
    m.Scene1->show();
    // btnDMX (461, 52) lies under the centred wizard panel (317, 20).
    EXPECT_EQ(m.childAt(470, 60), m.Scene1);
}

TEST_F(ShellTest, WithoutAWorkAreaTheWindowKeepsItsDesignSize)
{
    // Has to come before loadMain(), because the load sizes the window. With no work area the
    // height is 573 instead of 738.
    platform::setWorkAreaOverride(std::nullopt);
    Main &m = loadMain();
    EXPECT_EQ(m.size(), QSize(1024, 573));
}

TEST_F(ShellTest, CloseWithoutChangesStopsTheInterfaceOnceAndEnds)
{
    Main &m = loadMain();
    driver.calls.clear();
    // The press only changes the picture, to number 6; the close itself runs on the release.
    m.Image11_MouseDown();
    EXPECT_EQ(m.Image11->picture(), m.ImageList2.picture(6));
    m.Image11_MouseUp();
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("StopDevice")});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(m.library(), nullptr) << "the library window is unloaded";
    EXPECT_TRUE(messages->asked().empty());
    // The destructor stops an interface that is still running, as
    // UnloadByOtherMeansStopsTheInterface shows. After a regular close it must find that done, so
    // the log keeps its single entry.
    main.reset(); // the destructor must not stop the interface again
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("StopDevice")});
}

TEST_F(ShellTest, CloseWithChangesAsksAndYesSavesAndStays)
{
    Main &m = loadMain();
    int saves = 0;
    m.hooks.btnSave_Click = [&](bool v) {
        EXPECT_TRUE(v);
        ++saves;
    };
    driver.calls.clear();
    shared().Modified = true;
    // Two answers are queued because the window is closed twice below and asks each time while
    // Modified stays set.
    messages->answer(true);
    messages->answer(true);
    m.Image11_MouseDown();
    m.Image11_MouseUp();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(ended, 0);
    // The window stays, so its close button has to go back from the pressed picture 6 to the
    // normal picture 5.
    EXPECT_EQ(m.Image11->picture(), m.ImageList2.picture(5));
    EXPECT_TRUE(driver.calls.isEmpty());
    // Still modified (the save hook did not clear it): it asks again.
    m.Image11_MouseUp();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(messages->texts(), QStringList(2, QStringLiteral("Save the changes?")));
    EXPECT_EQ(messages->asked()[0].kind, QStringLiteral("YesNo"));
}

TEST_F(ShellTest, CloseWithChangesAnsweredNoEndsWithoutSaving)
{
    Main &m = loadMain();
    int saves = 0;
    m.hooks.btnSave_Click = [&](bool) { ++saves; };
    driver.calls.clear();
    shared().Modified = true;
    messages->answer(false);
    m.Image11_MouseUp();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(ended, 1);
    // No clears the flag, so nothing later on the way out can ask a second time.
    EXPECT_FALSE(shared().Modified);
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("StopDevice")});
}

TEST_F(ShellTest, AWindowManagerCloseTakesTheCloseButtonsPath)
{
    Main &m = loadMain();
    int saves = 0;
    m.hooks.btnSave_Click = [&](bool) { ++saves; };
    driver.calls.clear();
    shared().Modified = true;
    messages->answer(true);
    QCloseEvent first;
    QApplication::sendEvent(&m, &first);
    // A QCloseEvent starts out accepted, so the window has to ignore it expressly to stay open.
    EXPECT_FALSE(first.isAccepted()) << "Yes saves and keeps the window";
    EXPECT_EQ(saves, 1);
    messages->answer(false);
    QCloseEvent second;
    QApplication::sendEvent(&m, &second);
    EXPECT_TRUE(second.isAccepted());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("StopDevice")});
    // One question for each close event: the No that ends the program is not followed by another.
    EXPECT_EQ(messages->asked().size(), 2u);
}

TEST_F(ShellTest, UnloadByOtherMeansStopsTheInterface)
{
    loadMain();
    driver.calls.clear();
    shared().Modified = true;
    // Destroys the window without closing it. No question is asked although Modified is set, but
    // the device must still be stopped.
    main.reset();
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("StopDevice")});
    EXPECT_TRUE(messages->asked().empty());
}

TEST_F(ShellTest, TitleBarButtonsShowTheirPictures)
{
    Main &m = loadMain();
    EXPECT_TRUE(m.Image9->picture().isNull()) << "nothing until first pressed";
    EXPECT_TRUE(m.Image11->picture().isNull());
    m.show();
    m.Image9_MouseDown();
    // Image9 uses pictures 1 and 2 for normal and pressed, as Image11 uses 5 and 6.
    EXPECT_EQ(m.Image9->picture(), m.ImageList2.picture(2));
    m.Image9_MouseUp();
    EXPECT_EQ(m.Image9->picture(), m.ImageList2.picture(1));
    EXPECT_TRUE(m.isMinimized());
    // A resize while minimised moves nothing.
    const MainLayout before = m.currentLayout();
    m.resize(900, 700);
    // Calling the handler directly keeps the check independent of when Qt delivers the resize
    // event.
    m.Form_Resize();
    EXPECT_EQ(m.currentLayout().rects, before.rects);
    m.showNormal();
    m.Form_Resize();
    // After restoring, the layout follows the window again: the right end is 257 wide and touches
    // the right edge.
    EXPECT_EQ(m.currentLayout()[Piece::Image3].left, m.width() - 257);
}

TEST_F(ShellTest, TitleDoubleClickPutsTheWindowBackOnTheWorkArea)
{
    Main &m = loadMain();
    // Moves the window off the work area and shrinks it, so that the double click has both
    // position and size to restore. The layout must follow: 1024 - 324 - 257 = 443.
    m.setGeometry(100, 80, 900, 600);
    m.Image5_DblClick();
    EXPECT_EQ(m.geometry(), QRect(0, 0, 1024, 738));
    EXPECT_EQ(m.Image5->width(), 443);
}

TEST_F(ShellTest, HoverShowsTheHoverPictureOfEveryButton)
{
    Main &m = loadMain();
    for (int k = 1; k <= 13; ++k) {
        platform::PictureButton *b = m.toolbarButton(k);
        ASSERT_NE(b, nullptr);
        // Button k owns two neighbouring pictures, 2k - 1 for normal and 2k for hover: button 5
        // has 9 and 10, button 13 has 25 and 26. The picture numbers in the tests below follow
        // from this.
        EXPECT_EQ(b->picture(), m.ImageList3.picture(2 * k - 1)) << k;
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(b, &enter);
        EXPECT_EQ(b->picture(), m.ImageList3.picture(2 * k)) << k;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(b, &leave);
        EXPECT_EQ(b->picture(), m.ImageList3.picture(2 * k - 1)) << k;
    }
    EXPECT_EQ(m.btnPlay->toolTip(), QStringLiteral("Play the Show"));
    EXPECT_TRUE(m.cmdScene->toolTip().isEmpty());
    EXPECT_EQ(m.btnHelp->geometry(), QRect(645, 52, 33, 33));
    EXPECT_EQ(m.btnLoop->geometry(), QRect(90, 39, 39, 39));
    // Picture sizes: top strip 31, transport 37, scene button 216 x 36.
    EXPECT_EQ(m.ImageList3.picture(1).size(), QSize(31, 31));
    // By the same rule 15 is the normal picture of button 8, 21 that of button 11, and 26 the
    // hover picture of button 13.
    EXPECT_EQ(m.ImageList3.picture(15).size(), QSize(37, 37));
    EXPECT_EQ(m.ImageList3.picture(21).size(), QSize(216, 36));
    EXPECT_EQ(m.ImageList3.picture(26).size(), QSize(31, 31));
}

TEST_F(ShellTest, CommandsWithoutTheirPartEndAsOneShotsAndIgnoreReleases)
{
    Main &m = loadMain();
    int news = 0;
    m.hooks.btnNew_Click = [&](bool) { ++news; };
    m.btnNew->setValue(true);
    EXPECT_EQ(news, 1);
    // A release calls the handler with false, which must not run the command again.
    m.btnNew_Click(false);
    EXPECT_EQ(news, 1);
    // A command without its part comes back released, normal picture.
    m.hooks.btnOpen_Click = nullptr;
    // Puts the button on its hover picture 4 first, so that finding picture 3 at the end proves
    // the command reset it.
    m.hoverEnter(2);
    m.btnOpen->setValue(true);
    EXPECT_FALSE(m.btnOpen->value());
    EXPECT_EQ(m.btnOpen->picture(), m.ImageList3.picture(3));
}

TEST_F(ShellTest, LibraryButtonShowsTheLibraryModallyUntilItsCloseButton)
{
    Main &m = loadMain();
    bool shown = false;
    // The script receives the dialog while the button's setValue() is still running and plays the
    // user's part, so it has to be installed before the button is pressed.
    platform::ScopedModalScript modal([&](QDialog &d) {
        shown = true;
        EXPECT_EQ(&d, m.library());
        EXPECT_TRUE(d.isVisible());
        // The close button must hide the dialog from within the modal call; otherwise the library
        // would stay up and the main window would wait.
        m.library()->SSRibbon14->setValue(true);
        EXPECT_FALSE(d.isVisible());
    });
    m.hoverEnter(5);
    m.btnDMX->setValue(true);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(m.btnDMX->value());
    EXPECT_EQ(m.btnDMX->picture(), m.ImageList3.picture(9)) << "normal picture though the pointer is over it";
}

TEST_F(ShellTest, LibraryButtonIsRefusedWhilePlayingAndSaysWhy)
{
    Main &m = loadMain();
    bool shown = false;
    platform::ScopedModalScript modal([&](QDialog &) { shown = true; });
    shared().Playing = true;
    m.hoverEnter(5);
    m.btnDMX->setValue(true);
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(ShowHoldsLibrary)});
    EXPECT_FALSE(m.btnDMX->value());
    EXPECT_EQ(m.btnDMX->picture(), m.ImageList3.picture(10)) << "keeps the hover picture";
}

TEST_F(ShellTest, HelpOpensTheTopicPageThenTheHelpFileThenSaysWhatIsMissing)
{
    QTemporaryDir dir;
    // Points the program at an empty folder, so help files exist only once this test writes them.
    rt::setProgramFolder(dir.path());
    const QString page = dir.filePath(QStringLiteral("help/DMXShowdeck/introduction.htm"));
    std::vector<QUrl> opened;
    bool viewerWorks = true;
    platform::setUrlOpener([&](const QUrl &u) {
        opened.push_back(u);
        return viewerWorks;
    });
    // The opener holds references to locals of this test, and a failed ASSERT returns early. The
    // guard removes it on every way out, before those locals are gone, and resets the program
    // folder too.
    const auto restore = qScopeGuard([] {
        platform::setUrlOpener(nullptr);
        rt::setProgramFolder(QString());
    });
    Main &m = loadMain();
    shared().Playing = true; // help works while a show plays

    // Nothing there: the message says so and names the page the user lacks.
    messages->answer(true);
    m.hoverEnter(13);
    m.btnHelp->setValue(true);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages->asked().size(), 1u);
    EXPECT_EQ(messages->asked()[0].kind, QStringLiteral("OK"));
    EXPECT_EQ(messages->asked()[0].text,
              QStringLiteral("The help could not be opened.\nThe help page is missing:\n") + page);
    EXPECT_FALSE(m.btnHelp->value());
    EXPECT_EQ(m.btnHelp->picture(), m.ImageList3.picture(26)) << "the picture is left as it was";

    // The help file alone is handed to the desktop.
    QDir(dir.path()).mkpath(QStringLiteral("help/DMXShowdeck"));
    // The topic page is still absent, so the help file is the one offered. Its content does not
    // matter, since the opener only records the URL.
    testutil::writeBytes(dir.filePath(QStringLiteral("help/DMXShowdeck.chm")), "x");
    m.btnHelp->setValue(true);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.back().toLocalFile().endsWith(QStringLiteral("help/DMXShowdeck.chm")));

    // The topic page comes first when it is there.
    testutil::writeBytes(page, "<html/>");
    m.btnHelp->setValue(true);
    EXPECT_EQ(opened.back().toLocalFile(), page);

    // No viewer: both files were offered, and the message names the page
    // (not the help file) for the user to open by hand.
    viewerWorks = false;
    opened.clear();
    m.btnHelp->setValue(true);
    // A false from the opener makes the help try its next file, hence two URLs for one press.
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_EQ(messages->asked().size(), 2u);
    EXPECT_EQ(messages->asked()[1].text, QStringLiteral("The help could not be opened.\nNo program to show web pages "
                                                        "was found. Open this page in a web browser:\n") +
                                             page);
}

TEST_F(ShellTest, TheShippedHelpPageIsFound)
{
    std::vector<QUrl> opened;
    platform::setUrlOpener([&](const QUrl &u) {
        opened.push_back(u);
        return true;
    });
    // Given the path of the help file and a topic name, the topic's page is found and opened; the
    // single recorded URL shows that the help file was not offered as well.
    EXPECT_TRUE(showHelpTopic(QStringLiteral(ASSETS_DIR "/help/DMXShowdeck.chm"), QStringLiteral("introduction.htm"))
                    .opened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(QStringLiteral("introduction.htm")));
    platform::setUrlOpener(nullptr);
}

TEST_F(ShellTest, TheSkinIsPaintedInItsPlaces)
{
    Main &m = loadMain();
    // grab() renders the window and its children into a pixmap, so the window need not be shown.
    const QImage shot = m.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1024, 738));
    // The window's own blue shows between the bands and the frame.
    EXPECT_EQ(QColor(shot.pixel(200, 92)), QColor(0, 102, 153));
    // The title bar is the dark frame, not the window blue.
    EXPECT_NE(QColor(shot.pixel(600, 30)), QColor(0, 102, 153));
    // The toolbar picture of New sits at 60, 52.
    EXPECT_NE(QColor(shot.pixel(76, 68)), QColor(shot.pixel(40, 68)));
}
