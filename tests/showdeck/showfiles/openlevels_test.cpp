// Open and New on the real main window with our fixtures: what the driver
// was sent, what each level counter and channel icon shows, and what the
// previews show afterwards.

#include "showdeck/showfiles/showfilesfixture.h"
#include "showdeck/support/hand.h"
#include "showdeck/support/ourlibraryfixture.h"

#include "library/fixturepictures.h"
#include "preview/previewwindow.h"

#include "ornscroller.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QLabel>

#include <optional>
#include <vector>

namespace {

struct Group
{
    const char *fileName;
    int channels;
    int count;
};

// A show file of these groups; with `step`, one scene whose only step holds
// these DMX levels for channels 1, 2, ...
QByteArray showText(const std::vector<Group> &groups, const std::optional<std::vector<int>> &step)
{
    QStringList lines{QString::number(groups.size())};
    for (const Group &g : groups)
        lines << QString::fromLatin1(g.fileName) << QString::number(g.channels) << QString::number(g.count);
    if (!step) {
        lines << QStringLiteral("0");
    } else {
        lines << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("Look") << QStringLiteral("1")
              << QStringLiteral("1");
        lines << QString::number(step->size()) << QStringLiteral("00:01.0") << QStringLiteral("00:00.0");
        for (const int level : *step)
            lines << QString::number(255 - level) << QStringLiteral("True") << QStringLiteral("0")
                  << QStringLiteral("0") << QString();
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// The levels a moving head's faders send when freshly patched: pan and tilt
// in the middle, speed full, the rest 0.
const std::vector<int> HeadStart{128, 128, 255, 0, 0, 0, 0, 0, 0};
constexpr int HeadDimmer = 3; // fader of a head's dimmer, from its first

std::vector<int> operator+(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class OpenLevelsTest : public OurLibraryTest
{
protected:
    void SetUp() override
    {
        OurLibraryTest::SetUp();
        files = ShowFiles::of(*main);
        ASSERT_TRUE(files);
        files->setDialogs(&dialogs);
    }

    void open(const QByteArray &text)
    {
        const QString file = folder.filePath(QStringLiteral("show.shw"));
        ASSERT_TRUE(testutil::writeBytes(file, text));
        dialogs.openAnswers = {file};
        main->btnOpen_Click(true);
    }

    // The centre of fixture f's preview picture once the window has drawn it.
    QRgb previewCentre(int f) const
    {
        QCoreApplication::processEvents();
        return strip->Picture1.at(size_t(f))->pixmap().toImage().pixel(50, 50);
    }

    ScriptedFileDialogs dialogs;
    ShowFiles *files = nullptr;
};

} // namespace

TEST_F(OpenLevelsTest, EveryPatchedFaderSendsAndShowsItsLevelAfterOpen)
{
    struct Case
    {
        const char *name;
        std::vector<Group> groups;
        std::optional<std::vector<int>> step; // scene 1, step 1
        std::vector<int> levels;              // what channels 1, 2, ... get
        std::vector<QRgb> previews;           // centre of each fixture's picture
    };
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const Case cases[] = {
        {"two heads, no scenes", {{"Moving Head.dmx", 9, 2}}, std::nullopt, HeadStart + HeadStart, {black, black}},
        {"a step recorded before the heads were patched",
         {{"Moving Head.dmx", 9, 2}},
         std::vector<int>{10, 20, 30},
         std::vector<int>{10, 20, 30, 0, 0, 0, 0, 0, 0} + HeadStart,
         {black, black}},
        {"a lit head and a plain dimmer at full",
         {{"Moving Head.dmx", 9, 1}, {"Dimmer.dmx", 1, 1}},
         std::vector<int>{128, 128, 255, 255, 255, 0, 0, 0, 0, 255},
         std::vector<int>{128, 128, 255, 255, 255, 0, 0, 0, 0, 255},
         {white, white}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared().Modified = false;
        main->btnNew_Click(true);
        driver.calls.clear();
        open(showText(c.groups, c.step));
        ASSERT_TRUE(messages->asked().empty());
        ASSERT_EQ(strip->channelCount(), int(c.levels.size()));

        // Each channel sent once, in channel order, at the level its fader shows.
        QStringList sent;
        for (size_t k = 0; k < c.levels.size(); ++k) {
            sent << QStringLiteral("SetData %1 %2").arg(k + 1).arg(c.levels[k]);
            EXPECT_EQ(strip->Counter[k]->text(), QString::number(c.levels[k])) << "counter " << k;
            EXPECT_EQ(255 - strip->Channel[k]->Value(), c.levels[k]) << "fader " << k;
        }
        EXPECT_EQ(driver.calls.filter(QStringLiteral("SetData")), sent);

        // A head's dimmer channel shows the dimmer preset's picture.
        EXPECT_EQ(strip->Image1[HeadDimmer]->pixmap().toImage(),
                  QPixmap::fromImage(fixturepictures::effectPicture(56)).toImage());
        for (size_t f = 0; f < c.previews.size(); ++f)
            EXPECT_EQ(previewCentre(int(f)), c.previews[f]) << "fixture " << f;
    }
}

// After Open with the dimmer and shutter of a head at 0, raising both shows
// the head's white beam, as after an insert.
TEST_F(OpenLevelsTest, AHeadOpenedDarkLightsUpWhiteWhenItsFadersRise)
{
    open(showText({{"Moving Head.dmx", 9, 1}}, std::nullopt));
    ASSERT_EQ(strip->channelCount(), 9);
    EXPECT_EQ(previewCentre(0), qRgb(0, 0, 0));
    hand::set(strip->main(), 3, 0); // dimmer 255
    hand::set(strip->main(), 4, 0); // shutter open
    EXPECT_EQ(previewCentre(0), qRgb(255, 255, 255));
}

TEST_F(OpenLevelsTest, NewSendsLevelZeroOnEveryChannelItClears)
{
    open(showText({{"Moving Head.dmx", 9, 1}, {"Dimmer.dmx", 1, 1}}, std::vector<int>(10, 255)));
    ASSERT_EQ(strip->channelCount(), 10);
    driver.calls.clear();
    main->btnNew_Click(true);

    QStringList zeros;
    for (int c = 1; c <= 10; ++c)
        zeros << QStringLiteral("SetData %1 0").arg(c);
    EXPECT_EQ(driver.calls.filter(QStringLiteral("SetData")), zeros);
    EXPECT_EQ(strip->channelCount(), 0);

    // An empty show has nothing to clear.
    driver.calls.clear();
    main->btnNew_Click(true);
    EXPECT_TRUE(driver.calls.isEmpty());
}
