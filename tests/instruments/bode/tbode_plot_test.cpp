// The Bode plotter window without a sweep: its settings, dialogs, markers
// and drags, the note's place, data files and the clipboard.

#include "bode/bodestate.h"
#include "bode/tbode_plot.h"
#include "common/tform_9.h"
#include "instruments/scope/windowrig.h"

#include "controls/modal.h"
#include "scope/speedbutton.h"
#include "testutil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PlotRig
{
    PlotRig()
        : window(s, g, dialogs)
        , note(NoteFields{s.BodeNoteShown, s.BodeNoteX, s.BodeNoteY, s.BodeNoteTransparent}, [this] { window.draw(); }, 263,
               &window)
    {
        window.FormCreate();
        note.FormCreate();
        window.noteWindow = &note;
    }
    uint32_t pixel(int x, int y) { return window.plot().image().pixel(x, y) & 0xFFFFFFu; }

    InstrumentGlobals g;
    BodeState s;
    testsupport::ScriptedDialogs dialogs;
    TBode_plot window;
    TForm_9 note;
};

uint32_t rgb(uint32_t bgr)
{
    return bgrToRgb(bgr) & 0xFFFFFFu;
}

const QString kMemo = QStringLiteral("  Hz\t Vrms\tdBV\tdeg\n10.0\t2.000\t6.021\t-1.0\n100\t1.000\t0.000\t-45.0\n"
                                     "1000\t0.100\t-20.000\t-84.0");

} // namespace

TEST(BodePlotWindow, StepAndWaitChoosers)
{
    PlotRig r;
    r.window.stepChooser.ListBox1Click(8);
    EXPECT_DOUBLE_EQ(r.s.BodeFreqStep, 0.0001);
    r.window.stepChooser.ListBox1->setCurrentIndex(0);
    r.window.FrequencyStep1Click();
    EXPECT_EQ(r.window.stepChooser.ListBox1->currentText(), QStringLiteral("0.01%"));
    r.s.BodeFreqStep = 0.3; // not in the list: the list stays
    r.window.stepChooser.preselect();
    EXPECT_EQ(r.window.stepChooser.ListBox1->currentIndex(), 8);
    r.window.stepChooser.hide();

    // A wait that runs: a new choice restarts it, "0s" ends it.
    r.s.BodeWaitElapsed = false;
    r.window.Timer2.setInterval(2000);
    r.window.Timer2.setEnabled(true);
    r.window.waitChooser.ListBox1Click(3);
    EXPECT_EQ(r.s.BodeWaitSeconds, 5);
    EXPECT_EQ(r.window.Timer2.interval(), 5000);
    EXPECT_TRUE(r.window.Timer2.isEnabled());
    r.window.waitChooser.ListBox1Click(0);
    EXPECT_FALSE(r.window.Timer2.isEnabled());
    EXPECT_TRUE(r.s.BodeWaitElapsed);
    r.s.BodeWaitSeconds = 20;
    r.window.WaitTime1Click();
    EXPECT_EQ(r.window.waitChooser.ListBox1->currentText(), QStringLiteral("20s"));
    r.window.waitChooser.hide();
}

TEST(BodePlotWindow, ColourDialogPreviewAndOutcomes)
{
    PlotRig r;
    bode::PictureColors &c = r.s.BodeColors;
    c = {0xFFFFFF, 0x0000FF, 0x00FF00, 0x000000, 0xC0C0C0, 0x123456, 0x101010};
    r.window.colours.draw_1();
    const QImage &p = r.window.colours.preview();
    const auto at = [&p](int y) { return p.pixel(5, y) & 0xFFFFFFu; };
    EXPECT_EQ(at(10), rgb(c.trace));
    EXPECT_EQ(at(34), rgb(c.vMarker));
    EXPECT_EQ(at(58), rgb(c.fMarker));
    EXPECT_EQ(at(82), rgb(c.grid));
    EXPECT_EQ(at(106), rgb(c.border));
    EXPECT_EQ(at(130), rgb(c.text));
    EXPECT_EQ(at(20), rgb(c.background));

    // Grid changed, then Cancel: the grid stays and the plot shows it.
    r.window.colours.pickColour = [](uint32_t) { return std::optional<uint32_t>(0x00AA00); };
    {
        platform::ScopedModalScript script([&r](QDialog &) {
            r.window.colours.colourButtonClick(5);
            r.window.colours.CancelBtnClick();
        });
        r.window.Colors1Click();
    }
    EXPECT_EQ(c.grid, 0x00AA00u);
    EXPECT_FALSE(r.s.BodeColorsOk);
    EXPECT_EQ(r.pixel(100, 15 + 27), rgb(0x00AA00));
    // "Default Colors" puts every colour back.
    {
        platform::ScopedModalScript script([&r](QDialog &) { r.window.colours.SpeedButton9Click(); });
        r.window.Colors1Click();
    }
    EXPECT_EQ(c.grid, 0xC0C0C0u);
    EXPECT_EQ(c.vMarker, 0xFF0000u);
    EXPECT_EQ(c.trace, 0u);

    // The trace colours: Cancel discards, OK keeps.
    r.window.traceColours.pickColour = [](uint32_t) { return std::optional<uint32_t>(0x777777); };
    {
        platform::ScopedModalScript script([&r](QDialog &) {
            r.window.traceColours.traceButtonClick(2);
            EXPECT_EQ(r.window.traceColours.preview().pixel(5, 34) & 0xFFFFFFu, rgb(0x777777));
            r.window.traceColours.CancelBtnClick();
        });
        r.window.ColorsofTraces1Click();
    }
    EXPECT_EQ(r.s.BodeTraceColors[1], 0xFF0000u);
    {
        platform::ScopedModalScript script([&r](QDialog &) {
            r.window.traceColours.traceButtonClick(2);
            r.window.traceColours.OKBtnClick();
        });
        r.window.ColorsofTraces1Click();
    }
    EXPECT_EQ(r.s.BodeTraceColors[1], 0x777777u);
}

TEST(BodePlotWindow, NoticeText)
{
    const QStringList lines = TOKBottomDlg_1::noticeText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], QStringLiteral("Automatic Voltage Scale Mode is now enabled."));
    EXPECT_EQ(lines[3], QStringLiteral("signal is too low or too high.  "));
    EXPECT_EQ(lines[13], QStringLiteral("possible oscilloscope display overdrive at the most sensitive Volt/DIV ranges."));
}

TEST(BodePlotWindow, MarkersOnAndOffRestoreThePicture)
{
    PlotRig r;
    r.window.Memo1->setPlainText(kMemo);
    r.window.draw();
    const QImage before = r.window.plot().image();
    r.s.BodeVMarker1Y = 15; // the top edge
    r.window.MarkersfV1Click();
    EXPECT_TRUE(r.s.BodeMarkersOn);
    EXPECT_EQ(r.s.BodeAmpReadout, QStringLiteral("V: 10.0Vrms     "));
    EXPECT_NE(r.window.plot().image(), before);

    // A drag of the frequency marker past the right edge stops at it.
    const int x = r.s.BodeFreqMarkerX;
    r.window.Image1MouseDown(Qt::LeftButton, x, 150);
    EXPECT_EQ(r.s.BodeDragTarget, 1);
    r.window.Image1MouseMove(900, 150);
    EXPECT_EQ(r.s.BodeFreqMarkerX, 515);
    EXPECT_EQ(r.s.BodeFreqReadout, QStringLiteral("f: 10.0kHz       "));
    r.window.Image1MouseUp(Qt::LeftButton, 900, 150);
    // The horizontal marker, dragged above the area, stops at the top.
    r.window.Image1MouseDown(Qt::LeftButton, 200, 17);
    EXPECT_EQ(r.s.BodeDragTarget, 3);
    r.window.Image1MouseMove(200, 200);
    r.window.Image1MouseMove(200, -50);
    r.window.Image1MouseUp(Qt::LeftButton, 200, -50);
    EXPECT_EQ(r.s.BodeVMarker1Y, 15);

    // Off again: the lines drawn once more and the readouts in the
    // background colour leave the picture as it was.
    r.window.MarkersfV1Click();
    EXPECT_FALSE(r.s.BodeMarkersOn);
    EXPECT_EQ(r.window.plot().image(), before);
}

TEST(BodePlotWindow, PhaseMarkersFollowThePhasePlot)
{
    PlotRig r;
    EXPECT_FALSE(r.window.Markersfph1->isEnabled());
    r.window.PhasePlot1Click();
    EXPECT_TRUE(r.s.BodePhasePlot);
    EXPECT_EQ(r.dialogs.captions.value(0), QStringLiteral("Phase Plot Info:"));
    EXPECT_TRUE(r.window.Markersfph1->isEnabled());
    r.s.BodeVMarker1Y = 15 + 135;
    r.window.Markersfph1Click();
    EXPECT_TRUE(r.s.BodePhaseMarkers);
    EXPECT_EQ(r.s.BodeAmpReadout, QStringLiteral("ph: 0.0deg   "));
    r.window.PhasePlot1Click();
    EXPECT_FALSE(r.s.BodeMarkersOn);
    EXPECT_FALSE(r.s.BodePhaseMarkers);
    EXPECT_FALSE(r.window.Markersfph1->isChecked());
    EXPECT_EQ(r.dialogs.messages.size(), 1) << "the info only when switched on";
}

TEST(BodePlotWindow, RangeAndStartButtons)
{
    PlotRig r;
    r.window.startClick(0); // 1Hz of "10kHz"
    EXPECT_EQ(r.s.BodeSpan, 10000);
    r.window.rangeClick(0); // "1kHz" hides it: 1Hz is now the second button
    EXPECT_TRUE(r.window.FreqStart[0]->isHidden());
    EXPECT_TRUE(r.window.FreqStart[1]->isChecked());
    EXPECT_EQ(r.s.BodeSpan, 1000);
    EXPECT_EQ(r.window.FreqStart[1]->text(), QStringLiteral("1Hz"));
    r.window.rangeClick(3);
    EXPECT_EQ(r.window.FreqStart[0]->text(), QStringLiteral("100Hz"));
    EXPECT_EQ(r.window.FreqStart[3]->text(), QStringLiteral("100kHz"));
    EXPECT_FALSE(r.window.FreqStart[0]->isHidden());
    r.window.CheckBox2->setChecked(false);
    r.window.CheckBox2Click();
    EXPECT_TRUE(r.window.CheckBox3->isEnabled());
}

TEST(BodePlotWindow, RightClickPlacesTheNote)
{
    PlotRig r;
    r.window.Image1MouseDown(Qt::RightButton, 40, 60);
    EXPECT_EQ(r.s.BodeNoteX, 40);
    EXPECT_EQ(r.s.BodeNoteY, 60);
    EXPECT_TRUE(r.note.isVisible());
    // Placed, with the note window hidden: it stays.
    r.note.setLines({QStringLiteral("RC")});
    r.note.Button1Click();
    EXPECT_TRUE(r.s.BodeNoteShown);
    r.note.hide();
    r.window.Image1MouseDown(Qt::RightButton, 90, 90);
    EXPECT_EQ(r.s.BodeNoteX, 40);
    r.window.Image1MouseDown(Qt::RightButton, 90, 90);
    EXPECT_EQ(r.s.BodeNoteX, 90);
    // Drawn in the frequency-marker colour.
    bool found = false;
    for (int y = 90; y < 103 && !found; ++y)
        for (int x = 90; x < 110 && !found; ++x)
            found = r.pixel(x, y) == rgb(r.s.BodeColors.fMarker);
    EXPECT_TRUE(found);
}

TEST(BodePlotWindow, TheNoteHidesWithThePlotterAndComesBackWithIt)
{
    PlotRig r;
    r.window.show();
    r.window.Image1MouseDown(Qt::RightButton, 40, 60);
    ASSERT_TRUE(r.note.isVisible());
    r.window.close();
    EXPECT_FALSE(r.note.isVisible());
    r.window.show();
    // It follows once the window's map is on its way, so as to come above it.
    EXPECT_FALSE(r.note.isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.note.isVisible());
    // Closed by the user first, it stays closed.
    r.note.Button3Click();
    r.window.close();
    r.window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(r.note.isVisible());
}

TEST(BodePlotWindow, DataFileRoundTripAndDamage)
{
    PlotRig r;
    QTemporaryDir dir;
    r.window.Memo1->setPlainText(kMemo);
    r.s.BodeNoteShown = true;
    r.s.BodeNoteX = 30;
    r.s.BodeNoteY = 40;
    r.note.setLines({QStringLiteral("first"), QStringLiteral("second")});
    const QString path = dir.filePath(QStringLiteral("rc.txt"));
    ASSERT_TRUE(r.window.saveDataTo(path));
    EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Bode Plotter - rc.txt"));

    PlotRig back;
    ASSERT_TRUE(back.window.openDataFrom(path));
    EXPECT_EQ(back.window.memoLines(), r.window.memoLines());
    EXPECT_EQ(back.note.lines(), r.note.lines());
    EXPECT_TRUE(back.note.Button2->isEnabled()) << "placed: Remove enabled";
    EXPECT_TRUE(back.s.BodeNoteShown);
    EXPECT_EQ(back.s.BodeNoteX, 30);
    EXPECT_EQ(back.s.BodeFileName, path);

    // A damaged note block changes nothing.
    QByteArray bytes = testutil::readBytes(path);
    bytes.replace("\r\n2\r\n", "\r\nx\r\n");
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    testutil::writeBytes(bad, bytes);
    const QStringList memo = back.window.memoLines();
    EXPECT_FALSE(back.window.openDataFrom(bad));
    EXPECT_EQ(back.dialogs.messages.size(), 1);
    EXPECT_EQ(back.window.memoLines(), memo);
    EXPECT_EQ(back.s.BodeFileName, path);
    EXPECT_EQ(back.window.windowTitle(), QStringLiteral("Bode Plotter - rc.txt"));

    // Through the menu: the dialog's answer, "data" as the folder.
    r.dialogs.fileAnswers.push_back(dir.filePath(QStringLiteral("menu.txt")));
    r.window.SaveData1Click();
    ASSERT_EQ(r.dialogs.fileQuestions.size(), 1u);
    EXPECT_EQ(r.dialogs.fileQuestions[0].folder, QStringLiteral("data"));
    EXPECT_EQ(r.dialogs.fileQuestions[0].fileName, path);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("menu.txt"))));
}

// Every replot outside a sweep leaves the colour index of the next trace:
// the number of traces with multiple traces, else 1, and 1 also for an
// empty memo (the replot starts its first trace before it reads a line).
TEST(BodePlotWindow, ReplotLeavesTheNextTraceColour)
{
    struct Case
    {
        QString memo;
        bool multi;
        int index;
    };
    const Case cases[] = {
        {QString(), true, 1},       {QString(), false, 1},           {kMemo, true, 1},
        {kMemo + u'\n' + kMemo, true, 2}, {kMemo + u'\n' + kMemo, false, 1}, {QStringLiteral("no tab here"), true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memo.toStdString() + (c.multi ? " multi" : " single"));
        PlotRig r;
        r.window.Memo1->setPlainText(c.memo);
        r.s.BodeTraceIndex = 7;
        r.s.BodeMultiTrace = c.multi;
        r.window.draw();
        EXPECT_EQ(r.s.BodeTraceIndex, c.index);
        // A replot during a sweep leaves the index to the sweep.
        r.s.BodeTraceIndex = 7;
        r.s.BodeRunning = true;
        r.window.draw();
        EXPECT_EQ(r.s.BodeTraceIndex, 7);
    }

    // "Clear All" starts the colours again; switching multiple traces on
    // replots the empty memo: the first sweep then takes colour 1.
    PlotRig r;
    r.window.Memo1->setPlainText(kMemo);
    r.window.DontClearTraces1Click();
    ASSERT_TRUE(r.s.BodeMultiTrace);
    r.window.SpeedButton4Click();
    EXPECT_EQ(r.s.BodeTraceIndex, 0);
    r.window.DontClearTraces1Click();
    r.window.DontClearTraces1Click();
    EXPECT_TRUE(r.s.BodeMultiTrace);
    EXPECT_EQ(r.s.BodeTraceIndex, 1);
}

TEST(BodePlotWindow, PicturesAndClipboard)
{
    PlotRig r;
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("plot.bmp"));
    r.dialogs.fileAnswers.push_back(bmp);
    r.window.SaveImage1Click();
    ASSERT_TRUE(QFile::exists(bmp));

    // The saved plot cut short: reported, and the plot stays as it was.
    const QByteArray saved = testutil::readBytes(bmp);
    ASSERT_TRUE(testutil::writeBytes(bmp, saved.left(1000)));
    const QImage before = r.window.plot().image().copy();
    const QString title = r.window.windowTitle();
    r.dialogs.fileAnswers.push_back(bmp);
    r.window.OpenImage1Click();
    ASSERT_EQ(r.dialogs.messages.size(), 1);
    EXPECT_EQ(r.dialogs.messages[0], QStringLiteral("Cannot read the picture plot.bmp"));
    EXPECT_EQ(r.window.plot().image(), before);
    EXPECT_FALSE(r.s.BodeImageLoaded);
    EXPECT_EQ(r.window.windowTitle(), title);

    QImage other(100, 50, QImage::Format_RGB32);
    other.fill(Qt::red);
    other.save(dir.filePath(QStringLiteral("red.bmp")));
    r.dialogs.fileAnswers.push_back(dir.filePath(QStringLiteral("red.bmp")));
    r.window.OpenImage1Click();
    EXPECT_TRUE(r.s.BodeImageLoaded);
    EXPECT_EQ(r.pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Bode Plotter - red.bmp"));
    // Markers stay away from a loaded picture.
    r.window.MarkersfV1Click();
    EXPECT_EQ(r.pixel(10, 10), 0xFF0000u);

    // Text on the clipboard: the picture stays, still "loaded".
    r.window.draw();
    const QImage plot = r.window.plot().image();
    QApplication::clipboard()->setText(QStringLiteral("not a picture"));
    r.window.Edit1Click();
    EXPECT_FALSE(r.window.Paste1->isEnabled());
    r.window.Paste1Click();
    EXPECT_EQ(r.window.plot().image(), plot);
    EXPECT_TRUE(r.s.BodeImageLoaded);
    r.window.Copy1Click();
    r.window.Edit1Click();
    EXPECT_TRUE(r.window.Paste1->isEnabled());
}
