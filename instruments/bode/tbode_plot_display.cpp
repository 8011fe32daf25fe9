// The Bode plotter window's display: grid, axis texts, the replot from the
// memo, the markers with their readouts and the mouse drags, the note.

#include "tbode_plot.h"

#include "bodemarkers.h"
#include "bodestate.h"

#include "common/screenfont.h"
#include "common/tform_9.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

using namespace bode;

// Paints the plot into m_picture from the settings and marker positions in the shared state and
// from the memo's lines, and shows it when refreshImage copies it to the label. draw() rebuilds
// everything in a fixed order: traces, markers, note, screen. Marker lines are drawn so that
// drawing the same line again removes it, so the stored positions must match what is in the
// picture until the old line is gone. A mouse drag relies on this: the press turns the dotted line
// solid, each move shifts it, and the release makes it dotted again.
void TBode_plot::refreshImage()
{
    Image1->setPixmap(QPixmap::fromImage(m_picture.shown()));
}

void TBode_plot::caption()
{
    // BodeFileName alone does not decide the title: it stays set after the table changes, and the
    // save dialog still offers it.
    if (m_s.BodeFileName.isEmpty() || !m_tableIsFile)
        setWindowTitle(QStringLiteral("Bode Plotter"));
    else
        setWindowTitle(QStringLiteral("Bode Plotter - ") + QFileInfo(m_s.BodeFileName).fileName());
}

// Repaints the grid without refreshing the screen, so the caller does that. With fromDraw set the
// markers are left out too.
void TBode_plot::curve_0(bool fromDraw)
{
    m_picture.grid(m_s.BodeColors, plotSettings());
    // Must come before the marker calls, which return at once while BodeImageLoaded is set.
    m_s.BodeImageLoaded = false;
    caption();
    if (!fromDraw && !m_s.BodeRunning && m_s.BodeMarkersOn) {
        kursorit();
        kursoridb();
    }
}

void TBode_plot::tekstit()
{
    m_picture.texts(m_s.BodeColors, plotSettings());
}

void TBode_plot::draw()
{
    const int k = m_picture.replot(memoLines(), m_s.BodeColors, plotSettings(), m_s.BodeTraceColors, m_s.BodeRunning);
    // During a sweep BodeTraceIndex keeps its value; the index from the replot is taken over only
    // when idle.
    if (!m_s.BodeRunning)
        m_s.BodeTraceIndex = k;
    m_s.BodeImageLoaded = false;
    caption();
    if (!m_s.BodeRunning && m_s.BodeMarkersOn) {
        kursorit();
        kursoridb();
    }
    // The note comes last, so it lies on top of the traces and markers.
    if (m_s.BodeNoteShown)
        note();
    refreshImage();
}

void TBode_plot::note()
{
    if (!m_s.BodeNoteShown || !noteWindow)
        return;
    // In the frequency marker's colour, on the picture's background.
    NoteLook look;
    look.text = QColor::fromRgb(pixelOf(m_s.BodeColors.fMarker));
    look.brush = QColor::fromRgb(pixelOf(m_s.BodeColors.background));
    look.font = screenFont();
    // Painting goes straight into the picture's image, so saved and copied pictures contain the
    // note.
    QPainter p(&m_picture.image());
    noteWindow->note(p, look);
}

// ---- Markers ----

MarkerArea TBode_plot::area() const
{
    // The plot rectangle inside the margins, in picture pixels. The readouts need it to turn
    // marker positions into values.
    MarkerArea a;
    a.left = m_picture.margin();
    a.top = m_picture.margin();
    a.width = m_picture.plotWidth();
    a.height = m_picture.plotHeight();
    return a;
}

// Has to run after the marker or background colours change. vPen() and fPen() work out the same
// values afresh for the drag lines, so both places must keep one formula.
void TBode_plot::recomputePens()
{
    m_s.BodeVMarkerXorColor = InstrumentGlobals::xorPen(m_s.BodeColors.vMarker, m_s.BodeColors.background);
    m_s.BodeFMarkerXorColor = InstrumentGlobals::xorPen(m_s.BodeColors.fMarker, m_s.BodeColors.background);
}

// Draws the lines, or removes them when called a second time with unchanged positions;
// removeMarkers depends on that.
void TBode_plot::kursorit()
{
    if (m_s.BodeImageLoaded || !m_s.BodeMarkersOn)
        return;
    m_picture.markerLines(m_s.BodeColors, m_s.BodeFreqMarkerX, m_s.BodeVMarker1Y, m_s.BodeVMarker2Y);
}

void TBode_plot::kursoridb()
{
    if (m_s.BodeImageLoaded || !m_s.BodeMarkersOn)
        return;
    // Two pixels below the plot's lower edge, in the bottom margin. removeMarkers uses the same
    // position to cover the texts.
    const int y = BodePicture::kHeight - m_picture.margin() + 2;
    // The text is stored as drawn, at most 30 characters, because removeMarkers has to repeat
    // exactly this text in the background colour.
    m_s.BodeAmpReadout = ampReadout(area(), m_s.BodeVMarker1Y, m_s.BodeVMarker2Y, rangeRow(m_g.AttCh1),
                                    m_s.BodeDbPerDiv, m_s.BodePhaseMarkers)
                             .left(30);
    m_picture.drawText(150, y, m_s.BodeAmpReadout, m_s.BodeColors.vMarker, m_s.BodeColors.background);
    m_s.BodeFreqReadout =
        freqReadout(area(), m_s.BodeFreqMarkerX, m_s.BodeRange, m_s.BodeSpan, m_s.BodeLogScale).left(30);
    m_picture.drawText(250, y, m_s.BodeFreqReadout, m_s.BodeColors.fMarker, m_s.BodeColors.background);
}

// Call this before changing the marker switch, the positions or the stored readouts: it erases by
// drawing the old ones again.
void TBode_plot::removeMarkers()
{
    if (!m_s.BodeMarkersOn || m_s.BodeImageLoaded)
        return;
    kursorit();
    const int y = BodePicture::kHeight - m_picture.margin() + 2;
    const uint32_t bg = m_s.BodeColors.background;
    m_picture.drawText(150, y, m_s.BodeAmpReadout, bg, bg);
    m_picture.drawText(250, y, m_s.BodeFreqReadout, bg, bg);
}

// Makes the three marker items exclusive. For example, with MarkersfV1 on, choosing MarkersfdV1
// unchecks the first, erases its lines, checks the second and draws with the new marker2Y.
// Choosing the checked item again only erases.
void TBode_plot::markerItem(QAction *own, bool phase, int marker2Y)
{
    for (QAction *a : {MarkersfV1, MarkersfdV1, Markersfph1})
        if (a != own)
            a->setChecked(false);
    removeMarkers();
    // Markersfph1Click has already toggled its own item; a second toggle here would undo it.
    if (own != Markersfph1)
        own->setChecked(!own->isChecked());
    m_s.BodeMarkersOn = own->isChecked();
    m_s.BodePhaseMarkers = phase && own->isChecked();
    if (m_s.BodeMarkersOn) {
        m_s.BodeVMarker2Y = marker2Y;
        kursorit();
        kursoridb();
    }
    refreshImage();
}

void TBode_plot::MarkersfV1Click()
{
    m_s.BodePhaseMarkers = false;
    // At y = -300 the second horizontal line lies far above the picture, so only one is seen.
    markerItem(MarkersfV1, false, -300);
}

void TBode_plot::MarkersfdV1Click()
{
    m_s.BodePhaseMarkers = false;
    // The second line starts 13 pixels above the plot's lower edge, where it can be seen and
    // dragged.
    markerItem(MarkersfdV1, false, BodePicture::kHeight - m_picture.margin() - 13);
}

void TBode_plot::Markersfph1Click()
{
    Markersfph1->setChecked(!Markersfph1->isChecked());
    m_s.BodePhaseMarkers = Markersfph1->isChecked();
    markerItem(Markersfph1, true, -300);
}

void TBode_plot::PhasePlot1Click()
{
    PhasePlot1->setChecked(!PhasePlot1->isChecked());
    m_s.BodePhasePlot = PhasePlot1->isChecked();
    if (m_s.BodePhasePlot)
        m_dialogs.message(
            QStringLiteral("To get the Phase Plot:\r"
                           "Connect the Function Generator output to both the input of your test circuit and CH2 of "
                           "the VSA220.\r"
                           "Connect the output of your test circuit to CH1 of the VSA220.\r"
                           "\r"
                           "The signal level at CH2 must be appropriate. Signal levels too small will result in noisy "
                           "measurements. Signal levels too large will result in clipping and yield incorrect results."),
            QStringLiteral("Phase Plot Info:"), ScopeDialogs::Kind::Information, dialogAt());
    Markersfph1->setEnabled(m_s.BodePhasePlot);
    // Phase markers go with the phase plot. Their item is checked at this point, so the simulated
    // click switches them off.
    if (!m_s.BodePhasePlot && m_s.BodePhaseMarkers)
        Markersfph1Click();
    if (settingsChanged)
        settingsChanged();
    draw();
}

// ---- Mouse ----

// The marker pens: NOT(marker XOR background), as the dotted lines use.
uint32_t TBode_plot::vPen() const
{
    return InstrumentGlobals::xorPen(m_s.BodeColors.vMarker, m_s.BodeColors.background);
}

uint32_t TBode_plot::fPen() const
{
    return InstrumentGlobals::xorPen(m_s.BodeColors.fMarker, m_s.BodeColors.background);
}

// The NOT-XOR drawing gives the marker colour over plain background and restores the pixel when
// repeated. For one colour byte with marker 255 and background 0 the pen is 0: the first pass
// gives NOT(0 XOR 0) = 255, the second NOT(0 XOR 255) = 0.
void TBode_plot::solidLine(bool vertical, int at)
{
    const int m = m_picture.margin();
    if (vertical)
        m_picture.line({at, m + 1}, {at, BodePicture::kHeight - m}, fPen(), false, true);
    else
        m_picture.line({m + 1, at}, {BodePicture::kWidth - m, at}, vPen(), false, true);
}

void TBode_plot::dottedLine(bool vertical, int at)
{
    const int m = m_picture.margin();
    if (vertical)
        m_picture.line({at, m + 1}, {at, BodePicture::kHeight - m}, fPen(), true, true);
    else
        m_picture.line({m + 1, at}, {BodePicture::kWidth - m, at}, vPen(), true, true);
}

void TBode_plot::Image1MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button == Qt::RightButton) {
        const bool visible = noteWindow && noteWindow->isVisible();
        // A note already shown moves only while its window is open; otherwise the right click just
        // opens the window.
        if (!m_s.BodeNoteShown || visible) {
            // Clamped before the cast, since -1 would otherwise wrap to 65535 instead of becoming
            // 0.
            m_s.BodeNoteX = static_cast<uint16_t>(std::clamp(x, 0, 65535));
            m_s.BodeNoteY = static_cast<uint16_t>(std::clamp(y, 0, 65535));
            if (m_s.BodeNoteShown)
                draw();
        }
        if (noteWindow)
            noteWindow->open();
        return;
    }
    if (button != Qt::LeftButton || !m_s.BodeMarkersOn || m_s.BodeRunning || m_s.BodeImageLoaded)
        return;
    const int m = m_picture.margin();
    m_s.BodeDragging = true;
    m_s.BodeDragX = m_s.BodeFreqMarkerX;
    // Target 1 is the vertical frequency line; 3 and 4 are the first and second horizontal lines.
    m_s.BodeDragTarget = dragTarget(m_s.BodeFreqMarkerX, m_s.BodeVMarker1Y, m_s.BodeVMarker2Y, x, y);
    if (m_s.BodeDragTarget != 1) {
        m_s.BodeDragY = m_s.BodeDragTarget == 4 ? m_s.BodeVMarker2Y : m_s.BodeVMarker1Y;
        if (m_s.BodeDragY > 0) {
            if (m_s.BodeDragY >= m)
                dottedLine(false, m_s.BodeDragY);
            solidLine(false, m_s.BodeDragY);
        }
    } else if (m_s.BodeFreqMarkerX >= m) {
        // The first call removes the dotted line by drawing it again, the second puts a solid one
        // in its place.
        dottedLine(true, m_s.BodeDragX);
        solidLine(true, m_s.BodeDragX);
    }
    refreshImage();
}

void TBode_plot::Image1MouseMove(int x, int y)
{
    if (!m_s.BodeDragging)
        return;
    const int m = m_picture.margin();
    if (m_s.BodeDragTarget == 1 && x != m_s.BodeDragX) {
        if (m_s.BodeDragX >= m)
            solidLine(true, m_s.BodeDragX);
        // Keeps the line inside the plot: with a margin of 30 and a width of 400, x = 5 becomes 30
        // and x = 500 becomes 430.
        m_s.BodeDragX = std::clamp(x, m, m + m_picture.plotWidth());
        solidLine(true, m_s.BodeDragX);
        m_s.BodeFreqMarkerX = m_s.BodeDragX;
        m_s.BodeFreqReadout =
            freqReadout(area(), m_s.BodeFreqMarkerX, m_s.BodeRange, m_s.BodeSpan, m_s.BodeLogScale, true).left(30);
        m_picture.drawText(250, BodePicture::kHeight - m + 2, m_s.BodeFreqReadout, m_s.BodeColors.fMarker,
                           m_s.BodeColors.background);
        refreshImage();
    } else if ((m_s.BodeDragTarget == 3 || m_s.BodeDragTarget == 4) && y != m_s.BodeDragY) {
        // A line parked at -300 was never visible, so there is nothing to erase on its first move.
        if (m_s.BodeDragY >= m)
            solidLine(false, m_s.BodeDragY);
        m_s.BodeDragY = std::clamp(y, m, m + m_picture.plotHeight());
        solidLine(false, m_s.BodeDragY);
        (m_s.BodeDragTarget == 3 ? m_s.BodeVMarker1Y : m_s.BodeVMarker2Y) = m_s.BodeDragY;
        // Reads the marker positions from the state, so the new y has to be stored first.
        kursoridb();
        refreshImage();
    }
}

void TBode_plot::Image1MouseUp(Qt::MouseButton button, int, int)
{
    if (button != Qt::LeftButton || !m_s.BodeDragging)
        return;
    m_s.BodeDragging = false;
    const int m = m_picture.margin();
    if (m_s.BodeDragTarget == 1) {
        // The reverse of the press: solid line off, dotted line on. After a click without movement
        // BodeDragX is still the marker's position, so the marker stays put.
        if (m_s.BodeDragX >= m) {
            solidLine(true, m_s.BodeDragX);
            dottedLine(true, m_s.BodeDragX);
        }
        m_s.BodeFreqMarkerX = m_s.BodeDragX;
    } else if (m_s.BodeDragY >= m) {
        solidLine(false, m_s.BodeDragY);
        dottedLine(false, m_s.BodeDragY);
        (m_s.BodeDragTarget == 3 ? m_s.BodeVMarker1Y : m_s.BodeVMarker2Y) = m_s.BodeDragY;
    }
    refreshImage();
}
