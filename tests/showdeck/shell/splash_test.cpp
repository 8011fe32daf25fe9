/*
 * Runs the splash from a temporary program folder, with or without the clip in it, and checks the
 * state start-up leaves behind. The splash calls back through its loadMain hook, which loads the
 * main window in the shell fixture, so a test can inspect both windows once startUp returns.
 */
#include "shellfixture.h"

#include "library/librarywindow.h"
#include "shell/splash.h"

#include "runtime/filelookup.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class SplashTest : public ShellTest
{
protected:
    void startUp(bool withClip)
    {
        if (withClip)
            QFile::copy(QStringLiteral(ASSETS_DIR "/loading.avi"), dir.filePath(QStringLiteral("loading.avi")));
        // Set before the splash is built, so it starts with the temporary folder in place.
        rt::setProgramFolder(dir.path());
        splash = std::make_unique<Splash>();
        splash->loadMain = [this]() -> QWidget * {
            // Checked inside the hook because the hourglass must be up while the main window loads
            // and gone once startUp returns.
            EXPECT_TRUE(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            return &loadMain();
        };
        splash->show();
        splash->Form_Activate();
    }
    void TearDown() override
    {
        // The splash goes before the base teardown, since its hook captures this fixture.
        splash.reset();
        rt::setProgramFolder(QString());
        ShellTest::TearDown();
    }

    QTemporaryDir dir;
    std::unique_ptr<Splash> splash;
};

} // namespace

TEST_F(SplashTest, HandsOverToTheMainWindowAndUnloadsItself)
{
    startUp(true);
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    EXPECT_EQ(driver.calls, (QStringList{QStringLiteral("SetChannelCount 512"), QStringLiteral("StartDevice"),
                                         QStringLiteral("SetChannelCount 512")}));
    EXPECT_FALSE(main->library()->isVisible());
    // Logo centred; the clip 200 twips (13 pixels) below it, centred.
    const QRect logo = splash->Image1->geometry();
    const QRect clip = splash->Animation1->geometry();
    EXPECT_EQ(logo.left(), (splash->width() - 519) / 2);
    EXPECT_EQ(logo.top(), (splash->height() - 82) / 2);
    // At 15 twips to the pixel (96 dpi), 200 twips are 13.3, cut to 13; 82 is the logo's height.
    EXPECT_EQ(clip.top(), logo.top() + 82 + 13);
    EXPECT_EQ(clip.left(), (splash->width() - clip.width()) / 2);
    EXPECT_TRUE(splash->Animation1->isOpen());
    EXPECT_FALSE(splash->Animation1->isPlaying()) << "stopped as the splash unloads";
}

TEST_F(SplashTest, WithoutTheClipTheLogoShowsAloneAndStartUpGoesOn)
{
    startUp(false);
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(splash->Animation1->isOpen());
    EXPECT_TRUE(splash->Animation1->isHidden());
    // A missing clip must not raise a message.
    EXPECT_TRUE(messages->asked().empty());
}
