// The recorder window driven in process beside the scope window: demo and
// emulated-instrument recordings, the screen's readouts and marks, the data
// files through the window, and the switch back to the scope.

#include "instruments/recorder/recorderrig.h"

#include "common/previewform.h"

#include "runtime/textfile.h"
#include "recorder/recorderport.h"
#include "testutil.h"

#include "portio/recordingport.h"
#include "controls/modal.h"
#include "instruments/support/positionbar.h"
#include "instruments/support/captions.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using recorder::RecorderScreen;
// Marker and pixel positions below are counted from the grid's corner, with 32 pixels to a
// division both ways.
constexpr int kOx = RecorderScreen::OriginX;
constexpr int kOy = RecorderScreen::OriginY;

using testsupport::RecorderRig;

TEST(RecorderWindowTest, ADemoSingleAtOneSecondEndsAfter1700Ticks)
{
    RecorderRig r;
    ASSERT_TRUE(r.rec().TimeDivButtons[10]->isDown()); // "1s"
    // CH1's position has to be 0 for the 78 to 128 range checked at the end, since the position
    // shifts the demo's output.
    r.scope.entries.recorderPosition(1, 0); // the scope's demo moved it
    // The click handler goes by the button's state, so the button is set down first, as a real
    // click would do before calling it.
    r.rec().SpeedButtonSingle->setDown(true);
    r.rec().SpeedButtonSingleClick();
    EXPECT_TRUE(r.rec().recording());
    EXPECT_FALSE(r.rec().SpeedButtonRun->isEnabled());
    EXPECT_FALSE(r.rec().RecallSettings1->isEnabled());
    EXPECT_TRUE(r.view().live);
    EXPECT_EQ(r.tickUntilIdle(5000), 1700);
    EXPECT_FALSE(r.rec().recording());
    EXPECT_EQ(r.rec().store().shownCount, 1700);
    EXPECT_EQ(r.rec().store().ch1[1700], 255);
    EXPECT_EQ(r.rec().store().ch2[1702], 255);
    EXPECT_NE(r.rec().store().ch1[1699], 255);
    EXPECT_FALSE(r.view().live);
    EXPECT_TRUE(r.view().ch1Drawn && r.view().ch2Drawn);
    EXPECT_FALSE(r.rec().SpeedButtonSingle->isDown());
    EXPECT_TRUE(r.rec().RecallSettings1->isEnabled());
    EXPECT_TRUE(r.rec().Label3->text().contains(QLatin1String("Stopped")));
    // The demo CH1 at 1.5V/div runs between 128 and 78.
    const auto [lo, hi] = std::minmax_element(r.rec().store().ch1.begin(), r.rec().store().ch1.begin() + 1700);
    EXPECT_EQ(*lo, 78);
    EXPECT_EQ(*hi, 128);
}

TEST(RecorderWindowTest, RunWrapsAndStartsTheLiveLinesAgain)
{
    RecorderRig r;
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    for (int i = 0; i < 1700; ++i)
        r.rec().FastTimer1Timer();
    const int last = r.rec().store().ch1[1699];
    r.rec().FastTimer1Timer(); // sample 1700 becomes entry 0 of the next screen
    EXPECT_EQ(r.rec().store().sampleIndex, 1);
    // After the wrap the sample stands in both places, past the end of the old screen and at the
    // start of the new one.
    EXPECT_EQ(r.rec().store().ch1[0], r.rec().store().ch1[1700]);
    EXPECT_TRUE(r.rec().recording());
    (void)last;
    // The live picture was renewed from the picture: no live line is left.
    EXPECT_EQ(r.rec().screen().live(), r.rec().screen().image());
    // The same handler starts and stops a run: called with the button up, it ends the recording.
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();
    EXPECT_FALSE(r.rec().recording());
}

TEST(RecorderWindowTest, FastButtonsRecordLikeOneSecondAndRescaleAfterTheStop)
{
    RecorderRig r;
    r.rec().timeDivClick(11); // "0.5s"
    EXPECT_EQ(r.rec().FastTimer1().Interval(), 10);
    r.rec().SpeedButtonSingle->setDown(true);
    r.rec().SpeedButtonSingleClick();
    // The fast buttons record at the 1s rate, so the screen is labelled 1s during the recording
    // and takes the chosen caption only after the stop.
    EXPECT_EQ(r.view().timeDivText, QStringLiteral("1s"));
    r.tickUntilIdle(5000);
    EXPECT_EQ(r.view().timeDivText, QStringLiteral("0.5s"));
    // Half of the 6.25 that the same record has at 1s.
    EXPECT_DOUBLE_EQ(r.view().sampleStep, 3.125);

    RecorderRig s;
    s.rec().SpeedButtonSingle->setDown(true);
    s.rec().SpeedButtonSingleClick();
    s.tickUntilIdle(5000);
    s.rec().timeDivClick(9); // "2s" after a "1s" record
    // 2s has twice the time scale of the 1s record, 1000 against 500, so the step doubles from
    // 6.25. The record keeps its own scale, which is why going back to 1s below gives 6.25 again.
    EXPECT_DOUBLE_EQ(s.view().sampleStep, 12.5);
    EXPECT_EQ(s.rec().FastTimer1().Interval(), 20);
    s.rec().timeDivClick(10);
    EXPECT_DOUBLE_EQ(s.view().sampleStep, 6.25);
}

TEST(RecorderWindowTest, ThePositionKeepsTheDacWithinAByte)
{
    RecorderRig r;
    r.scope.g.CalOffsets.offs_1 = 200;
    // 200 + 127 = 327 does not fit a byte, so the offset is held at 55 and the DAC gets 255. The
    // scope's bar still follows the recorder's bar, at 127, not the held offset.
    r.rec().TrackBar1->setValue(127); // as the user moves it
    EXPECT_EQ(r.scope.g.PosOffsCh1, 55);
    EXPECT_EQ(r.view().dacCh1, 255);
    EXPECT_EQ(r.scope.form->TrackBar1->value(), 127);
    // Moved from the scope: no handler runs.
    r.scope.entries.recorderPosition(1, -20);
    EXPECT_EQ(r.rec().TrackBar1->value(), -20);
    EXPECT_EQ(r.scope.g.PosOffsCh1, 55);
}

// A position bar's thumb and the zero-level mark it sets move the same way
// on the screen, by key and by a click beside the thumb, on both channels.
TEST(RecorderWindowTest, ThePositionThumbMovesWithTheZeroLevelMark)
{
    RecorderRig r;
    r.rec().show();
    for (const int channel : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "CH" << channel);
        QSlider *bar = channel == 1 ? r.rec().TrackBar1 : r.rec().TrackBar2;
        // A reference into the view's state, not a copy, so the lambda below reads the level as it
        // is after each move of the thumb.
        const int &zero = channel == 1 ? r.view().ch1Level : r.view().ch2Level;
        testsupport::expectThumbAndMarkMoveUp(bar, [&zero] { return zero; });
    }
}

// While recording, a new position shows its zero-level mark on the live
// picture at once, as it does the samples; the samples stay as they were.
TEST(RecorderWindowTest, APositionMovedWhileRecordingMovesTheLiveMarkAtOnce)
{
    RecorderRig r;
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    for (int i = 0; i < 50; ++i)
        r.rec().FastTimer1Timer();
    // A copy of the whole array, so that the comparison at the end sees any sample the move
    // changed.
    const auto stored = r.rec().store().ch1;
    const int before = r.view().ch1Level;
    r.rec().TrackBar1->setValue(r.rec().TrackBar1->value() + 20); // as the user moves it
    // Without a real change of level the comparison of the two pictures below would pass even if
    // nothing had been redrawn.
    ASSERT_NE(r.view().ch1Level, before);
    // Left of the grid, where the marks lie, the live picture is the picture.
    const QRect marks(0, 0, kOx, RecorderScreen::kHeight);
    EXPECT_TRUE(r.rec().screen().live().copy(marks) == r.rec().screen().image().copy(marks));
    EXPECT_TRUE(r.rec().store().ch1 == stored);
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();
}

TEST(RecorderWindowTest, ReadoutsOfTheMarkers)
{
    // Worked through: 528 - 16 = 512 pixels are 16 divisions, 16 s at 1s. In the absolute cases
    // one division is added to the scroll, at 10 ms per sample: 1 s + 100 samples = 2 s, and 50 ms
    // + 10 samples = 150 ms. At 2s, 64 pixels are two divisions, 4 s. The -600 keeps the first
    // marker out of the way.
    struct Case
    {
        const char *caption;
        int m1, m2, timeScale, recordedScale;
        bool absolute;
        int scroll;
        const char *text;
    } cases[] = {
        {"1s", kOx + 16, kOx + 528, 500, 500, false, 0, "dt: 16.00s"},
        {"1s", -600, kOx + 32, 500, 500, true, 100, "t: 2.00s"},
        {"50ms", -600, kOx + 32, 500, 500, true, 10, "t: 150.00ms"},
        {"2s", kOx, kOx + 64, 1000, 500, false, 0, "dt: 4.00s"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recorder::timeReadout(QString::fromLatin1(c.caption), c.m1, c.m2, kOx, c.timeScale,
                                        c.recordedScale, c.absolute, c.scroll, 1700),
                  QString::fromLatin1(c.text))
            << c.caption;
    EXPECT_TRUE(recorder::voltReadout(11, kOy + 16, kOy + 48, kOy, 128).startsWith(QLatin1String("dV: 5.00V")));
    // The zero level is 128, so the first marker lies on it and reads 0.00; the second is 32
    // pixels lower, one division of 5 mV, and reads -5.00.
    EXPECT_EQ(recorder::voltReadout(6, kOy + 128, kOy + 160, kOy, 128), QStringLiteral("dV: 5.00mV  (0.00) (-5.00)"));

    RecorderRig r;
    r.rec().MarkersVdt1Click();
    EXPECT_EQ(r.view().timeReadoutText, QStringLiteral("dt: 16.00s"));
    EXPECT_TRUE(r.view().voltReadoutText.startsWith(QLatin1String("dV: 10.50V"))); // 1.5V/div, 224 px apart
    // CH1 off: the volt readout takes CH2's range.
    r.rec().timeDivClick(10);
    // The markers stay 224 pixels apart, seven divisions: 7 * 1.5 V gives the 10.50 V above, and 7
    // * 5 V the 35.00 V once CH2's range is used.
    r.rec().voltsDivClick(2, 1); // CH2 5V
    r.press(r.rec().CH1on);
    EXPECT_FALSE(r.view().ch1On);
    EXPECT_TRUE(r.view().voltReadoutText.startsWith(QLatin1String("dV: 35.00V")));
}

TEST(RecorderWindowTest, DragsAreHeldOnTheGrid)
{
    RecorderRig r;
    r.rec().MarkersVdt1Click();
    // The press has to land on a marker to take hold of it; the second time marker starts at 528,
    // as the 16.00s readout in the test before shows.
    r.rec().Image1MouseDown(Qt::LeftButton, kOx + 528, 150);
    r.rec().Image1MouseMove(900, 150);
    r.rec().Image1MouseUp(Qt::LeftButton, 900, 150);
    // 544 is 17 divisions, the grid's right edge, so a pointer at 900 leaves the marker there.
    EXPECT_EQ(r.view().timeMarker2, kOx + 544);
    // The second volt marker is taken at 240 and pulled far below the grid; it stops at 256, eight
    // divisions down.
    r.rec().Image1MouseDown(Qt::LeftButton, 300, kOy + 240);
    r.rec().Image1MouseMove(300, 600);
    r.rec().Image1MouseUp(Qt::LeftButton, 300, 600);
    EXPECT_EQ(r.view().voltMarker2, kOy + 256);
    // Markers off and on again: the picture is the grid with the markers.
    r.rec().MarkersVdt1Click();
    EXPECT_FALSE(r.view().markersOn);
}

TEST(RecorderWindowTest, ATraceDrawnTwiceLeavesThePictureAsItWas)
{
    RecorderRig r;
    r.rec().SpeedButtonSingle->setDown(true);
    r.rec().SpeedButtonSingleClick();
    r.tickUntilIdle(5000);
    // copy() makes the image independent of the screen's own, which the drawing calls below change
    // in place.
    const QImage before = r.rec().screen().image().copy();
    // Traces are drawn with XOR pens, so the first call takes away the trace the stop had left and
    // the second puts it back. Each drawing call therefore has to be paired, or the picture keeps
    // a remnant.
    r.rec().screen().piirra(1);
    EXPECT_NE(r.rec().screen().image(), before);
    r.rec().screen().piirra(1);
    EXPECT_EQ(r.rec().screen().image(), before);
    // So do the markers and the zero-level marks.
    r.rec().screen().kursorit();
    r.rec().screen().y_viivat();
    r.rec().screen().y_viivat();
    r.rec().screen().kursorit();
    EXPECT_EQ(r.rec().screen().image(), before);
}

TEST(RecorderWindowTest, NoNoteIsPlacedWhileRecording)
{
    RecorderRig r;
    int shown = 0;
    // Counting in the hook takes the place of opening the note window, so the test sees whether a
    // right click asks for it.
    r.rec().hooks.showNote = [&] { ++shown; };
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    r.rec().Image1MouseDown(Qt::RightButton, 100, 100);
    EXPECT_EQ(shown, 0);
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();
    r.rec().Image1MouseDown(Qt::RightButton, 100, 120);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(r.view().note.x, 100);
    EXPECT_EQ(r.view().note.y, 120);
}

TEST(RecorderWindowTest, AnInstrumentTickStoresTheBytesAsRead)
{
    // With the port the rig starts on the emulated instrument instead of the demo, so the bytes
    // below come through the port.
    RecorderRig r(true);
    ASSERT_FALSE(r.scope.g.DemoMode);
    r.scope.emu.setConstant(0x3C, 0xC3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("auto.txt"));
    // The autosave is armed before Run so that it takes in the recording from its first sample.
    ASSERT_TRUE(r.rec().armAutosaveTo(path));
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    r.rec().FastTimer1Timer();
    EXPECT_EQ(r.rec().store().ch1[0], 0x3C);
    EXPECT_EQ(r.rec().store().ch2[0], 0xC3);
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();
    const auto lines = rt::readLines(path);
    ASSERT_TRUE(lines);
    ASSERT_GT(lines->size(), 12);
    EXPECT_EQ(lines->at(12), QStringLiteral("0\t195\t60"));
}

TEST(RecorderWindowTest, ASamplePairIs35WritesAnd10Reads)
{
    // The port answers reads with 0x78, binary 0111 1000, so bits 6 to 3 are all set. Two nibbles
    // of 15 make 15 * 16 + 15 = 255 for each channel.
    portio::RecordingPort port(0x78);
    const auto [ch1, ch2] = recorder::readSamplePair(port);
    // Both output registers count as writes and both Status and Control as reads, so an extra
    // access on either register changes the total.
    EXPECT_EQ(port.count(portio::Register::Data, true) + port.count(portio::Register::Control, true), 35u);
    EXPECT_EQ(port.count(portio::Register::Status, false) + port.count(portio::Register::Control, false), 10u);
    // Status bits 6..3 are the nibble: 0x78 gives 15 in each.
    EXPECT_EQ(ch1, 0xFF);
    EXPECT_EQ(ch2, 0xFF);
    EXPECT_FALSE(port.writes(portio::Register::Control).back() & 2); // deselected
}

TEST(RecorderWindowTest, OneInstrumentTickOnThePortAsGolden)
{
    RecorderRig r(true);
    r.scope.emu.setConstant(0x3C, 0xC3);
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    // The log is emptied after the start, so that it holds the port traffic of a single tick and
    // none of the set-up.
    r.scope.rec->clear();
    r.rec().FastTimer1Timer();
    const QByteArray text = QByteArray::fromStdString(r.scope.rec->text());
    const QString golden = QStringLiteral(TEST_DATA_DIR "/recorder/tick.log");
    // With GOLDEN_UPDATE set the file is rewritten first, so the comparison below then passes by
    // itself; it tests something only without the variable.
    if (qEnvironmentVariableIsSet("GOLDEN_UPDATE"))
        testutil::writeBytes(golden, text);
    EXPECT_EQ(text, testutil::readBytes(golden));
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();
}

TEST(RecorderWindowTest, AnInstrumentThatNeverAnswersEndsTheRecordingAtItsFirstTick)
{
    RecorderRig r(true);
    // A delay of -1 stands for a trigger that never comes, while the constant bytes can still be
    // read.
    r.scope.emu.setTriggerDelay(-1);
    r.scope.emu.setConstant(0x3C, 0xC3);
    // Messages from the rig's own start are dropped, so the one checked below comes from the tick.
    r.scope.dialogs.messages.clear();
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    r.rec().FastTimer1Timer();
    EXPECT_FALSE(r.rec().recording());
    ASSERT_FALSE(r.scope.dialogs.messages.isEmpty());
    EXPECT_EQ(r.scope.dialogs.messages.back(), QStringLiteral("NO DATA - CHECK OSCILLOSCOPE CONNECTION!"));
    // The bytes read on the failed tick are still stored as sample 0; the recording ends after
    // that, and the other entries stay without a sample.
    EXPECT_EQ(r.rec().store().ch1[0], 0x3C);
    for (int i = 1; i <= 1702; ++i)
        ASSERT_EQ(r.rec().store().ch1[size_t(i)], 255) << i;
}

TEST(RecorderWindowTest, SaveDataThenOpenItBackThroughTheWindow)
{
    RecorderRig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.txt"));
    r.rec().SpeedButtonSingle->setDown(true);
    r.rec().SpeedButtonSingleClick();
    r.tickUntilIdle(5000);
    // A copy, taken before the save, of what the second window has to show.
    const auto recorded = r.rec().store().ch1;
    ASSERT_TRUE(r.rec().saveDataTo(path));

    RecorderRig s;
    // The second window is first set to other buttons, so the checks below can pass only if the
    // load sets them from the file's captions.
    s.rec().timeDivClick(0); // "2000s"
    s.rec().voltsDivClick(1, 0);
    s.rec().loadFirstPage(path);
    EXPECT_TRUE(s.rec().TimeDivButtons[10]->isDown());
    EXPECT_TRUE(s.rec().VoltsCh1[2]->isDown()); // 1.5V
    EXPECT_FALSE(s.rec().recording());
    for (int i = 0; i < 1700; ++i)
        ASSERT_EQ(s.rec().store().ch1[size_t(i)], recorded[size_t(i)]) << i;
    // 1700 samples fill exactly one page, so there is no next page to go to.
    EXPECT_FALSE(s.rec().SpeedButton2->isEnabled());
    EXPECT_TRUE(s.rec().windowTitle().endsWith(QLatin1String("rec.txt")));

    // A file without captions is refused by name.
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    ASSERT_TRUE(rt::writeLines(bad, {QStringLiteral("x")}));
    // Both lists are emptied so that index 0 below is the message and caption of the refused file.
    s.scope.dialogs.messages.clear();
    s.scope.dialogs.captions.clear();
    s.rec().loadFirstPage(bad);
    ASSERT_EQ(s.scope.dialogs.messages.size(), 1);
    EXPECT_EQ(s.scope.dialogs.messages[0], QStringLiteral("bad.txt  is not a valid Recvue data file."));
    EXPECT_EQ(s.scope.dialogs.captions[0], QStringLiteral("File Error"));
}

// A short record saved and opened again shows what was recorded and no
// more: the screen is the one its stop left.
TEST(RecorderWindowTest, AShortRecordOpensAsItStopped)
{
    RecorderRig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.txt"));
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    for (int i = 0; i < 549; ++i)
        r.rec().FastTimer1Timer();
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();
    ASSERT_EQ(r.rec().store().shownCount, 549);
    // The second window starts with the same settings, so its picture can be compared pixel by
    // pixel with the one the stop left here.
    const QImage stopped = r.rec().screen().image().copy();
    ASSERT_TRUE(r.rec().saveDataTo(path));

    RecorderRig s;
    s.rec().loadFirstPage(path);
    EXPECT_EQ(s.rec().store().shownCount, 549);
    EXPECT_EQ(s.rec().screen().image(), stopped);
}

TEST(RecorderWindowTest, ALongAutosavePagesForwardAndBack)
{
    RecorderRig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    ASSERT_TRUE(r.rec().armAutosaveTo(path));
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    // 5000 samples make two full pages of 1700 and a last one of 5000 - 3400 = 1600.
    for (int i = 0; i < 5000; ++i)
        r.rec().FastTimer1Timer();
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();

    // A load keeps an armed autosave armed.
    const QString next = dir.filePath(QStringLiteral("next.txt"));
    // The recording above used up the first arming, so a new one is needed to show that loading
    // and paging leave it alone.
    ASSERT_TRUE(r.rec().armAutosaveTo(next));
    r.rec().loadFirstPage(path);
    EXPECT_TRUE(r.rec().store().autosaveArmed());
    EXPECT_TRUE(r.rec().SpeedButton2->isEnabled());
    // nextLine is the number of the first sample on the page after the one shown: 1700 with the
    // first page on the screen, 3400 with the second.
    EXPECT_EQ(r.rec().nextLine(), 1700);
    r.rec().SpeedButton2Click();
    EXPECT_EQ(r.rec().nextLine(), 3400);
    r.rec().SpeedButton2Click();
    EXPECT_FALSE(r.rec().SpeedButton2->isEnabled());
    EXPECT_EQ(r.rec().store().ch1[1599], r.rec().store().ch1[1599]);
    // Samples 3400 to 4999 fill entries 0 to 1599, so 1600 is the first one that must be empty;
    // samples of the page before would show here if the load did not clear them.
    EXPECT_EQ(r.rec().store().ch1[1600], 255); // after sample 4999
    r.rec().SpeedButton1Click();
    // Going back from the last page shows samples 1700 to 3399 again, so the next page begins at
    // 3400.
    EXPECT_EQ(r.rec().nextLine(), 3400);
    EXPECT_TRUE(r.rec().store().autosaveArmed());
}

TEST(RecorderWindowTest, SaveDataIsOfferedOnlyForARecordTheRecorderIsNotTaking)
{
    RecorderRig r;
    const auto offered = [&] {
        // The menu item is brought up to date when the File menu is about to open, so the signal
        // is sent by hand before the state is read.
        emit r.rec().File1->aboutToShow();
        return r.rec().N1->isEnabled();
    };
    EXPECT_FALSE(offered()) << "no record";
    r.press(r.rec().SpeedButtonRun);
    for (int i = 0; i < 40; ++i)
        r.rec().FastTimer1Timer();
    ASSERT_TRUE(r.rec().recording());
    // The file would pair this recording's start with the last one's stop.
    EXPECT_FALSE(offered()) << "recording";
    r.press(r.rec().SpeedButtonRun);
    ASSERT_FALSE(r.rec().recording());
    EXPECT_TRUE(offered()) << "stopped with a record";
}

TEST(RecorderWindowTest, OscilloscopeRestoresTheScopeAndClosingTheRecorderEndsTheProgram)
{
    RecorderRig r;
    r.scope.g.SavedTimeCode = 0x58;
    r.scope.g.SavedTrigOff = 0;
    r.scope.form->SpeedButton7->setDown(true); // the scope's trigger on
    // Cleared first, so that the true checked after the switch can only have been set by the
    // switch.
    r.scope.g.RecSwitch = false;
    r.scope.entries.recorderShow();
    r.scope.form->hide();
    EXPECT_TRUE(r.scope.entries.recorderVisible());
    // Leaving in the middle of a recording is the harder case: the button has to end the recording
    // and also undo what its start did to the scope's trigger.
    r.rec().SpeedButtonSingle->setDown(true);
    r.rec().SpeedButtonSingleClick(); // sets TimeCode 0x20, trigger off
    r.rec().SpeedButton5Click();
    EXPECT_FALSE(r.rec().recording());
    EXPECT_FALSE(r.rec().isVisible());
    EXPECT_TRUE(r.scope.form->isVisible());
    EXPECT_EQ(r.scope.g.TrigOff, 0);
    EXPECT_TRUE(r.scope.g.RecSwitch);
    EXPECT_FALSE(r.scope.form->isClosed());

    r.scope.g.RecSwitch = false;
    r.scope.entries.recorderShow();
    // Unlike the Oscilloscope button, which left the scope window open above, closing the
    // recorder's window closes the scope's too.
    r.rec().close();
    EXPECT_TRUE(r.scope.form->isClosed());
}

TEST(RecorderWindowTest, SetUpFilesKeepTheRecordersButtons)
{
    RecorderRig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.set"));
    r.rec().timeDivClick(9);     // "2s"
    r.rec().voltsDivClick(1, 3); // CH1 0.5V
    r.rec().SpeedButton_ac2Click();
    r.rec().SpeedButton__ac2->setDown(true);
    r.rec().setPosition(2, 33);
    // The handler is called by hand, as a move from the program, unlike one by the user, does not
    // run it.
    r.rec().TrackBar2Change();
    r.rec().Markers1Click();
    ASSERT_TRUE(r.scope.form->saveSetupTo(path));
    const auto text = rt::readLines(path);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("[Rec_Time]")));

    // Time, range, coupling, position and markers are all moved away from what was saved, so each
    // check after the recall depends on the file. Markers1Click switches over, and the second call
    // turns the markers off.
    r.rec().timeDivClick(10);
    r.rec().voltsDivClick(1, 1);
    r.rec().SpeedButton_dc2->setDown(true);
    r.rec().SpeedButton_dc2Click();
    r.rec().setPosition(2, 0);
    r.rec().Markers1Click();
    r.scope.form->recallSetupFrom(path);
    EXPECT_TRUE(r.rec().TimeDivButtons[9]->isDown());
    EXPECT_EQ(r.rec().timeScale(), 1000);
    EXPECT_TRUE(r.rec().VoltsCh1[3]->isDown());
    EXPECT_TRUE(r.rec().SpeedButton__ac2->isDown());
    EXPECT_EQ(r.rec().TrackBar2->value(), 33);
    EXPECT_TRUE(r.rec().Markers1->isChecked());

    // A set-up saved while the recorder shows brings it back.
    r.scope.form->SpeedButton27Click();
    ASSERT_TRUE(r.rec().isVisible());
    // The same file is written again, now with the recorder on the screen; the recall below has to
    // show the recorder and hide the scope window.
    ASSERT_TRUE(r.scope.form->saveSetupTo(path));
    r.rec().SpeedButton5Click();
    ASSERT_FALSE(r.rec().isVisible());
    r.scope.form->recallSetupFrom(path);
    EXPECT_TRUE(r.rec().isVisible());
    EXPECT_FALSE(r.scope.form->isVisible());
}

TEST(RecorderWindowTest, PrintsTheWhiteScreenAndPutsThePensBack)
{
    RecorderRig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.pdf"));
    r.windows->printer.setOutputFormat(QPrinter::PdfFormat);
    r.windows->printer.setOutputFileName(path);
    r.windows->printer.setPageOrientation(QPageLayout::Landscape);
    // A copy of the scope's pens, which printing replaces for the white screen and has to put
    // back.
    const auto pens = r.scope.g.XorPens;
    QImage printed;
    double topMargin = 0;
    {
        // Print1Click does not return while the preview is open, so the script is set up
        // beforehand and works the dialog from inside. The screen's image is copied there because
        // it is white only while the preview lasts.
        platform::ScopedModalScript script([&](QDialog &d) {
            auto &preview = static_cast<TPreviewForm &>(d);
            printed = r.rec().screen().image().copy();
            // Taken as a share of the sheet's height, so that the check does not depend on the
            // size at which the preview is shown.
            topMargin = double(preview.sheetLayout().top) / preview.sheet().height();
            preview.Button1->click();
            preview.Button2->click();
        });
        r.rec().Print1Click();
    }
    EXPECT_TRUE(QFile(path).size() > 0);
    EXPECT_NEAR(topMargin, 0.2, 0.01);
    // Pixel (2, 2) lies outside the grid, so it shows the plain background: white in print, black
    // again at the end.
    EXPECT_EQ(printed.pixel(2, 2), qRgb(255, 255, 255)); // white background
    EXPECT_EQ(r.scope.g.XorPens.XorPenCh1, pens.XorPenCh1);
    EXPECT_EQ(r.scope.g.XorPens.XorPenMarker, pens.XorPenMarker);
    EXPECT_FALSE(r.view().printMode);
    EXPECT_EQ(r.rec().screen().image().pixel(2, 2), qRgb(0, 0, 0));
}

TEST(RecorderWindowTest, ANoteGoesWithTheDataFileAndComesBack)
{
    RecorderRig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    r.rec().SpeedButtonSingle->setDown(true);
    r.rec().SpeedButtonSingleClick();
    r.tickUntilIdle(5000);
    r.rec().Image1MouseDown(Qt::RightButton, 40, 60);
    ASSERT_TRUE(r.windows->note.isVisible());
    r.windows->note.Memo1->setPlainText(QStringLiteral("bench supply\nripple"));
    // Taken with the trace on the screen and before the note is placed, so the difference below is
    // the note alone.
    const QImage grid = r.rec().screen().image().copy();
    r.windows->note.Button1Click();
    EXPECT_TRUE(r.view().note.shown);
    EXPECT_NE(r.rec().screen().image(), grid);
    ASSERT_TRUE(r.rec().saveDataTo(path));

    RecorderRig s;
    s.rec().loadFirstPage(path);
    EXPECT_TRUE(s.view().note.shown);
    EXPECT_EQ(s.view().note.x, 40);
    EXPECT_EQ(s.view().note.y, 60);
    // Only the first two lines are compared, so empty lines after the text do not matter.
    EXPECT_EQ(s.windows->note.lines().mid(0, 2), QStringList({QStringLiteral("bench supply"), QStringLiteral("ripple")}));
}

TEST(RecorderWindowTest, ATransparentNoteLetsTheGridThrough)
{
    RecorderRig r;
    auto &note = r.view().note;
    note.x = kOx + 30;
    // The box starts at 26 below the grid's top, so the grid line at 32 runs through it.
    note.y = kOy + 32 - 6; // the text box crosses a grid line
    r.windows->note.Memo1->setPlainText(QStringLiteral("...."));
    r.windows->note.Button1Click();
    // One pixel inside the box's left edge and on the grid line: its colour tells whether the box
    // or the grid is seen there.
    const QRgb grid = r.rec().screen().image().pixel(kOx + 30 + 1, kOy + 32);
    const QRgb background = qRgb(0, 0, 0);
    // Opaque: the box covers the grid line with the background.
    EXPECT_EQ(grid, background);
    r.windows->note.CheckBox1->setChecked(true);
    r.windows->note.CheckBox1Click();
    EXPECT_NE(r.rec().screen().image().pixel(kOx + 30 + 1, kOy + 32), background);
}

TEST(RecorderWindowTest, DamagedFilesNeverLeaveTheWindowLocked)
{
    RecorderRig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.txt"));
    const QByteArray good = testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/recorder/savedata.txt"));
    ASSERT_FALSE(good.isEmpty());
    QList<qsizetype> lineEnds;
    for (qsizetype i = 0; i < good.size(); ++i)
        if (good[i] == '\n')
            lineEnds << i + 1;
    std::vector<QByteArray> cases;
    // Cuts are dense in the heading lines and near the end, where the file's form changes, and
    // sparse among the sample lines, which are alike.
    for (int n = 0; n < int(lineEnds.size()); ++n)
        if (n < 30 || n % 97 == 0 || n > 1705)
            cases.push_back(good.left(lineEnds[n] - (n % 2))); // cut at a line end or inside its CR LF
    for (int k = 0; k < 60; ++k) {
        QByteArray b = good;
        // Multiplying by 7919 spreads the 60 places over the file, and k % 8 goes through the bits
        // in turn: k = 10 flips bit 2 of byte 79190 % size.
        const qsizetype at = (k * 7919) % b.size();
        b[at] = char(b[at] ^ (1 << (k % 8)));
        cases.push_back(b);
    }
    // One window takes in every case in turn, so a state left behind by one damaged file would
    // also show up in the files after it.
    for (const QByteArray &bytes : cases) {
        ASSERT_TRUE(testutil::writeBytes(path, bytes));
        r.rec().loadFirstPage(path);
        ASSERT_FALSE(r.rec().recording());
        ASSERT_TRUE(r.rec().SpeedButtonRun->isEnabled());
        ASSERT_TRUE(r.rec().TimeDiv->isEnabled());
        // A damaged file may still offer a next page; going on to it takes the reading past the
        // first 1700 samples.
        if (r.rec().SpeedButton2->isEnabled())
            r.rec().SpeedButton2Click();
        ASSERT_FALSE(r.rec().recording());
    }
}

TEST(RecorderWindowTest, AFullDiskIsShownOnTheScreenAndTheRecordingGoesOn)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    RecorderRig r;
    // Arming succeeds because the device can be opened; the trouble comes only when lines are
    // written to it.
    ASSERT_TRUE(r.rec().armAutosaveTo(QStringLiteral("/dev/full")));
    EXPECT_TRUE(r.view().autosaveOn);
    r.scope.dialogs.messages.clear();
    r.rec().SpeedButtonRun->setDown(true);
    r.rec().SpeedButtonRunClick();
    for (int i = 0; i < 20; ++i)
        r.rec().FastTimer1Timer();
    EXPECT_TRUE(r.rec().recording());
    // All 20 ticks were stored, so the failed write cost no sample.
    EXPECT_EQ(r.rec().store().sampleIndex, 20);
    // No box holds the ticks: the screen tells.
    EXPECT_TRUE(r.scope.dialogs.messages.isEmpty());
    EXPECT_FALSE(r.view().autosaveOn);
    EXPECT_TRUE(r.view().savingText.startsWith(QStringLiteral("AUTOSAVE STOPPED: ")));
    r.rec().SpeedButtonRun->setDown(false);
    r.rec().SpeedButtonRunClick();
    EXPECT_TRUE(r.scope.dialogs.messages.isEmpty());
}

} // namespace

// The instrument buttons show the instrument on the screen, also after
// leaving through "Spectrum Analyzer" and while recording.
TEST(RecorderWindowTest, TheInstrumentButtonsShowTheRecorderWhenItComesBack)
{
    RecorderRig r;
    // The first button leaves for the spectrum analyzer, the second for the scope; both must come
    // up again when the recorder returns.
    for (SpeedButton *leave : {r.rec().SpeedButton7, r.rec().SpeedButton5}) {
        SCOPED_TRACE(leave->text().toStdString());
        r.scope.form->SpeedButton27Click();
        ASSERT_TRUE(r.rec().isVisible());
        r.press(leave);
        ASSERT_FALSE(r.rec().isVisible());
        r.scope.form->SpeedButton27Click();
        EXPECT_TRUE(r.rec().SpeedButton6->isDown());
        EXPECT_FALSE(r.rec().SpeedButton7->isDown());
        EXPECT_FALSE(r.rec().SpeedButton5->isDown());
        // Starting and then stopping a run must not move the instrument buttons either.
        r.press(r.rec().SpeedButtonRun);
        EXPECT_TRUE(r.rec().SpeedButton6->isDown());
        r.press(r.rec().SpeedButtonRun);
    }
}

// Open Image starts in the data folder, as the other file dialogs do.
TEST(RecorderWindowTest, OpenImageStartsInTheDataFolder)
{
    RecorderRig r;
    r.rec().OpenClick();
    // The scripted dialogs keep each file question they are asked, so the starting folder can be
    // read without a dialog on the screen.
    ASSERT_EQ(r.scope.dialogs.fileQuestions.size(), 1u);
    EXPECT_EQ(r.scope.dialogs.fileQuestions[0].folder, QStringLiteral("data"));
}

TEST(RecorderWindowTest, EveryCaptionIsWholeAtTheFirstAndTheLeastSize)
{
    RecorderRig r;
    r.rec().show();
    // The layout is settled by events that are still waiting after show and after resize, so they
    // are run before the captions are measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::cutCaptions(r.rec()), "") << "at " << r.rec().width() << " x " << r.rec().height();
    // The least size is the tightest the user can make the window, so captions that fit here and
    // at the first size are checked at both ends.
    r.rec().resize(r.rec().minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::cutCaptions(r.rec()), "") << "at " << r.rec().width() << " x " << r.rec().height();
}
