/*
 * Works the hardware dialog through the main form's menu handler and checks how addresses, mode
 * buttons and closing reach the instrument's globals. openDialog installs a script that runs while
 * the dialog is open, so checks on the open dialog sit in its callback, and the lines after the
 * call see what closing left behind. Each rig is started first, because the dialog shows the
 * address and mode that the start settled.
 */
#include "hardware/hardwaredialog.h"

#include "calibrationrig.h"

#include "controls/modal.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

using testsupport::CalibrationRig;

// Two characters or fewer give no entry, so a half-typed address changes nothing. From three on
// there is an entry: "3bc" is 3*256 + 11*16 + 12 = 956, while a bad digit, a trailing blank or a
// fifth character gives 888 marked as not valid.
TEST(HardwareDialog, AddressTexts)
{
    struct Case
    {
        const char *text;
        int address; // -1: no change
        bool valid;
    } cases[] = {
        {"3bc", 956, true},  {"0378", 888, true}, {"37", -1, false},      {"", -1, false},
        {"3g8", 888, false}, {"12345", 888, false}, {"278", 632, true},   {"FFFF", 65535, true},
        {"x", -1, false},    {"3bc ", 888, false},  {"\u00e9bc", 888, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto entry = parseLptAddress(QString::fromUtf8(c.text));
        if (c.address < 0) {
            EXPECT_FALSE(entry);
            continue;
        }
        // Stops the test here, since the next lines would read through an empty result.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->address, c.address);
        EXPECT_EQ(entry->valid, c.valid);
    }
    EXPECT_EQ(lptAddressText(888), QStringLiteral("378"));
    EXPECT_EQ(lptAddressText(956), QStringLiteral("3BC"));
    EXPECT_EQ(lptAddressText(4660), QStringLiteral("1234"));
    EXPECT_EQ(lptAddressText(4096), QStringLiteral("1000"));
    EXPECT_EQ(HexToInt(QStringLiteral("3b")), 59u);
    EXPECT_FALSE(HexToInt(QString()));
}

namespace {

// Opens the dialog from the Options menu's handler and works it with `work`.
void openDialog(CalibrationRig &rig, const std::function<void(TBtnBottomDlg &)> &work)
{
    // Without this flag a handler that opens no dialog would pass, because none of the checks in
    // `work` would run.
    bool shown = false;
    platform::ScopedModalScript script([&](QDialog &d) {
        shown = true;
        auto *dlg = qobject_cast<TBtnBottomDlg *>(&d);
        // Leaves just the script, not the calling test, but keeps `work` from being handed a null
        // dialog.
        ASSERT_NE(dlg, nullptr);
        work(*dlg);
    });
    rig.form->Hardware1Click();
    EXPECT_TRUE(shown);
}

QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

TEST(HardwareDialog, TypedAddressesAndTheirFeedback)
{
    CalibrationRig rig;
    rig.start();
    EXPECT_EQ(rig.g.LptPortSelect, 1) << "the start-up preset runs no handler";
    openDialog(rig, [&](TBtnBottomDlg &d) {
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("378"));
        EXPECT_EQ(rig.g.LptPortSelect, 1) << "opening runs no handler";
        d.ComboBox1->setEditText(QStringLiteral("3g8"));
        EXPECT_EQ(rig.g.LptPortSelect, 4);
        EXPECT_EQ(d.Label4->text(), QStringLiteral("Error!"));
        EXPECT_EQ(textColour(d.Label4), QColor(Qt::red));
        EXPECT_EQ(rig.g.LptAddress, 888);
        d.ComboBox1->setEditText(QStringLiteral("3bc"));
        EXPECT_EQ(d.Label4->text(), QString());
        EXPECT_EQ(textColour(d.Label4), QColor(Qt::blue));
        EXPECT_EQ(rig.g.LptAddress, 956);
        // Two characters are no entry yet, so the 956 of the text before stays.
        d.ComboBox1->setEditText(QStringLiteral("37"));
        EXPECT_EQ(rig.g.LptAddress, 956);
        d.ComboBox1->setCurrentIndex(1); // choosing "278"
        EXPECT_EQ(rig.g.LptAddress, 632);
        // The address is 632 at this point, so the fall back to 888 shows. After "3g8" above it
        // proved less, as the address was 888 already.
        d.ComboBox1->setEditText(QStringLiteral("12345"));
        EXPECT_EQ(rig.g.LptAddress, 888);
        EXPECT_EQ(d.Label4->text(), QStringLiteral("Error!"));
    });
    EXPECT_EQ(rig.g.LptBase, 888);

    rig.g.LptAddress = 4660;
    openDialog(rig, [&](TBtnBottomDlg &d) { EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("1234")); });
}

TEST(HardwareDialog, OpeningStopsTheLoopsAndTheChoicesApplyHoweverItCloses)
{
    CalibrationRig rig;
    rig.start();
    ASSERT_FALSE(rig.g.DemoMode);
    bool stoppedWhenShown = false;
    // Opened from inside a running Run loop.
    rig.onPump = [&] {
        // Two published frames show that the loop is really under way when the dialog opens.
        if (rig.published == 2 && !stoppedWhenShown) {
            rig.onPump = nullptr;
            openDialog(rig, [&](TBtnBottomDlg &d) {
                // Taken before any button is clicked, so it is the opening itself that must have
                // stopped both loops and released both buttons.
                stoppedWhenShown = rig.g.StopRun && rig.g.StopSingle && !rig.form->SpeedButtonRun->isDown() &&
                                   !rig.form->SpeedButtonSingle->isDown();
                EXPECT_TRUE(d.RadioButton1->isChecked());
                EXPECT_TRUE(d.RadioButton3->isEnabled());
                d.RadioButton2->click(); // demo
                EXPECT_FALSE(d.RadioButton3->isEnabled());
                EXPECT_FALSE(d.RadioButton4->isEnabled());
                // Leaves without accepting, and demo mode must apply all the same.
                d.close(); // the close box
            });
        }
    };
    // The handler is called directly, so the button has to be put down by hand first. The call
    // returns once the loop has ended, which is why the checks can follow it straight away.
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick();
    EXPECT_TRUE(stoppedWhenShown);
    EXPECT_FALSE(rig.form->runActive());
    EXPECT_TRUE(rig.g.DemoMode);
    ASSERT_FALSE(rig.dialogs.messages.isEmpty());
    EXPECT_EQ(rig.dialogs.messages.last(),
              QStringLiteral("Software runs now in demo mode.\rClick 'Run' to start the demo."));
    EXPECT_EQ(rig.dialogs.places.back(), rig.form->pos() + QPoint(165, 200));
    EXPECT_TRUE(rig.g.RecPosRefresh);

    // Slow, back to the instrument: tested and calibrated.
    openDialog(rig, [&](TBtnBottomDlg &d) {
        EXPECT_TRUE(d.RadioButton2->isChecked());
        EXPECT_FALSE(d.RadioButton3->isEnabled()) << "speed buttons off in demo mode";
        d.RadioButton1->click();
        d.RadioButton4->click();
        d.accept();
    });
    EXPECT_FALSE(rig.g.DemoMode);
    EXPECT_TRUE(rig.g.LptSlow);
    EXPECT_FALSE(rig.g.HwTestFailed);
    EXPECT_FALSE(rig.g.FirstRunCal);
    EXPECT_EQ(rig.dialogs.messages.last(), QString::fromLatin1(calibration::kDoneText));
    EXPECT_TRUE(QFile::exists(rig.dir.filePath(QStringLiteral("Calibration.log"))));
}

TEST(HardwareDialog, TheInstrumentWithoutAPortFallsBackToDemoMode)
{
    CalibrationRig rig(testsupport::hardwareIni(), false);
    rig.start();
    ASSERT_TRUE(rig.g.DemoMode);
    // Drops what the start reported, so that indexes 0 and 1 below count from the dialog's own
    // messages.
    rig.dialogs.messages.clear();
    rig.dialogs.captions.clear();
    openDialog(rig, [&](TBtnBottomDlg &d) {
        d.RadioButton1->click();
        // The click alone ends demo mode. The return to it comes with closing, after the port
        // could not be loaded.
        EXPECT_FALSE(rig.g.DemoMode);
        d.accept();
    });
    EXPECT_TRUE(rig.g.DemoMode);
    ASSERT_EQ(rig.dialogs.messages.size(), 2);
    EXPECT_EQ(rig.dialogs.captions[0], QString::fromLatin1(kPortLoadErrorCaption));
    EXPECT_EQ(rig.dialogs.messages[0], QString::fromLatin1(kPortLoadErrorText));
    EXPECT_TRUE(rig.dialogs.messages[1].startsWith(QStringLiteral("Software runs now in demo mode.")));
}
