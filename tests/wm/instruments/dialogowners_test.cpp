// A message box or file dialog belongs to the window that asks: it opens over
// that window, above it when it stays on top, and leaves every other window
// where it is in the stacking order (the oscilloscope window, which the
// dialogs were first made for, stays behind).

#include "wm/wmsupport.h"

#include "generator/comport.h"
#include "scope/scopedialogs.h"

#include "controls/windowplace.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using wmtest::SeenDialog;
using wmtest::showFramed;
using wmtest::stackedAbove;
using wmtest::watchDialog;

class DialogOwners : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wmtest::requireWindowManager();
        scope.setWindowTitle(QStringLiteral("Oscilloscope"));
        platform::setOuterGeometry(&scope, QRect(20, 20, 700, 560));
        ASSERT_TRUE(showFramed(&scope));
        dialogs.setParent(&scope); // as the program sets them up
    }

    QWidget scope;
    QtScopeDialogs dialogs;
};

TEST_F(DialogOwners, MessagesAndFileDialogsOpenOverTheWindowThatAsks)
{
    QWidget generator;
    generator.setWindowTitle(QStringLiteral("Function Generator"));
    platform::setOuterGeometry(&generator, QRect(200, 150, 620, 480));
    ASSERT_TRUE(showFramed(&generator));
    const QPoint at = generator.pos() + QPoint(125, 200);

    const std::vector<std::pair<const char *, std::function<void()>>> asks = {
        {"message", [&] { dialogs.message(QStringLiteral("Error found in data file"), QStringLiteral("Warning"),
                                          ScopeDialogs::Kind::Warning, at); }},
        {"question", [&] { dialogs.yesNoCancel(QStringLiteral("Save changes to file?"), QStringLiteral("Wave Editor"), at); }},
        {"open file", [&] { dialogs.openFile(FileQuestion{QStringLiteral("Open"), QDir::currentPath(),
                                                          QStringLiteral("Library File (*.lib);;All files (*.*)"),
                                                          QStringLiteral("lib"), QString()}); }},
        {"save file", [&] { dialogs.saveFile(saveQuestion(QStringLiteral("Save As"), QDir::currentPath(),
                                                          QStringLiteral("Library File (*.lib)"), QStringLiteral("lib"))); }},
    };
    for (const auto &[name, ask] : asks) {
        ASSERT_TRUE(wmtest::activate(&generator)) << name;
        ASSERT_TRUE(stackedAbove(&generator, &scope)) << name;
        const SeenDialog seen = watchDialog(&generator, &scope, ask);
        EXPECT_TRUE(seen.shown) << name;
        EXPECT_TRUE(seen.aboveAsker) << name;
        EXPECT_TRUE(seen.askerOverOther) << name << ": the oscilloscope came over the window that asked";
    }
}

TEST_F(DialogOwners, ADialogOfAStayOnTopWindowShowsAboveIt)
{
    // The wave sequence window stays on top of the others.
    QWidget sequence(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    sequence.setWindowTitle(QStringLiteral("Wave Sequence"));
    platform::setOuterGeometry(&sequence, QRect(150, 100, 480, 430));
    ASSERT_TRUE(showFramed(&sequence));
    const QRect place = wmtest::settledFrame(&sequence);

    // "COM Setup..": the port's own dialog, made without an owner.
    ASSERT_TRUE(wmtest::activate(&sequence));
    TComPort port;
    const SeenDialog settings = watchDialog(&sequence, &scope, [&] { port.ShowSetupDialog(); });
    EXPECT_TRUE(settings.shown);
    EXPECT_TRUE(settings.aboveAsker) << "Communication Settings opened behind the window that asked";
    EXPECT_TRUE(place.intersects(settings.frame));

    // Its messages, one of them placed with no point of its own (centred).
    for (const QPoint &at : {sequence.pos() + QPoint(60, 120), QPoint()}) {
        ASSERT_TRUE(wmtest::activate(&sequence));
        const SeenDialog message = watchDialog(&sequence, &scope, [&] {
            dialogs.message(QStringLiteral("Port not open"), QStringLiteral("Wave Sequence"),
                            ScopeDialogs::Kind::Warning, at);
        });
        EXPECT_TRUE(message.shown) << at.x();
        EXPECT_TRUE(message.aboveAsker) << at.x() << ": the message lies under the window that asked";
        EXPECT_TRUE(place.contains(message.frame.center())) << at.x();
    }
}

} // namespace
