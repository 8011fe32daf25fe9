// The oscilloscope window: markers and their readouts, the marker items of
// "&View", and the mouse on the screen.

#include "tform1.h"

#include "globals.h"
#include "markers.h"

#include "runtime/numbers.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <algorithm>

namespace {

// A menu item whose handler toggles its own tick.
QAction *tickItem(QMenu *menu, const QString &text, QObject *owner, std::function<void()> handler)
{
    QAction *a = menu->addAction(text);
    a->setCheckable(true);
    // Qt has already flipped a checkable item when triggered fires. The flip is taken back here,
    // so that the handler finds the tick as it was before the click and sets it itself: an
    // unticked item is ticked by Qt, unticked here, and ticked again by Markers1Click. Without
    // this step the two flips would cancel out.
    QObject::connect(a, &QAction::triggered, owner, [a, handler] {
        a->setChecked(!a->isChecked());
        handler();
    });
    return a;
}

} // namespace

// An existing View1 is reused and gets the marker items at its end. The items and Math1 are added
// anew on each call, so a second call would double them.
void TForm1::buildMarkerMenus(QMenuBar *bar)
{
    // ---- "&View": the marker items ----
    if (!View1)
        View1 = bar->addMenu(QStringLiteral("&View"));
    Markers1 = tickItem(View1, QStringLiteral("&Markers (DSO) "), this, [this] { Markers1Click(); });
    MarkersFFT1 = tickItem(View1, QStringLiteral("M&arkers (FFT)  f && V"), this, [this] { MarkersFFT1Click(); });
    MarkersFFTdBf1 =
        tickItem(View1, QStringLiteral("Ma&rkers (FFT)  f && dV"), this, [this] { MarkersFFTdBf1Click(); });
    MarkersFFTSpectralDensity1 = tickItem(View1, QStringLiteral("Markers (FFT)  f && Spectral Density  dBV/sqrt(Hz)"),
                                          this, [this] { MarkersFFTSpectralDensity1Click(); });

    // ---- "&Math" ----
    Math1 = bar->addMenu(QStringLiteral("&Math"));
    XYplot1 = tickItem(Math1, QStringLiteral("XY Plot"), this, [this] { xyplot1Click(); });
    CH1CH21 = tickItem(Math1, QStringLiteral("CH1+CH2"), this, [this] { CH1CH21Click(); });
    CH1CH22 = tickItem(Math1, QStringLiteral("CH1-CH2"), this, [this] { CH1CH22Click(); });
    InvertCH21 = tickItem(Math1, QStringLiteral("Invert CH2"), this, [this] { InvertCH21Click(); });
}

// ---- Readouts ----

void TForm1::writeReadout(QString &slot, const MarkerReadout &r, int x)
{
    // The old text is wiped by writing it again in the background colour, so the slot must hold
    // exactly what stands at x on this line.
    const int y = m_display.TextLineY;
    m_display.TulostaTeksti(slot, x, m_g.ScopeColors[ColBackground], y);
    if (r.write)
        m_display.TulostaTeksti(r.text, x, r.colour, y);
    // Without store the slot keeps its former text, and that is what the next call wipes.
    if (r.store)
        slot = r.text;
}

// A pressed button counts as well as GsMode itself, so this can be true while GsMode is still off.
bool TForm1::gsTimeBaseShown() const
{
    return m_g.GsMode || std::any_of(GsButtons.begin(), GsButtons.end(), [](SpeedButton *b) { return b->isDown(); });
}

// Does nothing in spectrum mode or with the DSO markers off, so callers such as dso_up need not
// test first.
void TForm1::kursoriaika()
{
    if (m_g.SpectrumMode || !m_s.DsoMarkersOn)
        return;
    const int L = m_display.ScreenLeft;
    const auto r = timeMarkerReadout(m_g, m_s, L, gsTimeBaseShown());
    // Both old texts go before either new one is written.
    const uint32_t bg = m_g.ScopeColors[ColBackground];
    m_display.TulostaTeksti(m_s.TimeMarkerText1, L + 185, bg, m_display.TextLineY);
    m_display.TulostaTeksti(m_s.TimeMarkerText2, L + 265, bg, m_display.TextLineY);
    // Emptied because writeReadout wipes whatever its slot still holds. The two texts start only
    // 80 pixels apart, so wiping the old second text after the new first one was written could cut
    // into it.
    m_s.TimeMarkerText1.clear();
    m_s.TimeMarkerText2.clear();
    writeReadout(m_s.TimeMarkerText1, r[0], L + 185);
    writeReadout(m_s.TimeMarkerText2, r[1], L + 265);
    refreshImage();
}

// Both voltage markers share one text and one slot, so moving either of them rewrites the whole
// readout.
void TForm1::kursorivoltit()
{
    if (m_g.SpectrumMode || !m_s.DsoMarkersOn)
        return;
    writeReadout(m_s.VoltMarkerText, voltMarkerReadout(m_g, m_s, m_display.ScreenTop), m_display.ScreenLeft);
    refreshImage();
}

// The spectrum counterpart of kursoriaika, with the mode test reversed. Its text stands on the
// same line as that of kursoridb, 125 pixels further right.
void TForm1::kursoritaajuus()
{
    if (!m_g.SpectrumMode || !m_s.FftMarkersOn)
        return;
    writeReadout(m_s.FftMarkerText, freqMarkerReadout(m_g, m_s, m_spectrum, m_display.ScreenLeft),
                 m_display.ScreenLeft + 125);
    refreshImage();
}

void TForm1::kursoridb()
{
    if (!m_g.SpectrumMode || !m_s.FftMarkersOn)
        return;
    // The menu tick itself chooses the kind of reading, so markersFftClick has to settle the three
    // ticks before it calls this method.
    const bool density = MarkersFFTSpectralDensity1->isChecked();
    writeReadout(m_s.FftLevelText, levelMarkerReadout(m_g, m_s, m_spectrum, m_display.ScreenTop, density),
                 m_display.ScreenLeft);
    refreshImage();
}

// ---- Marker items ----

void TForm1::Markers1Click()
{
    Markers1->setChecked(!Markers1->isChecked());
    if (Markers1->isChecked()) {
        // Set before the readouts are asked for: kursorivoltit and kursoriaika return at once
        // while it is off.
        m_s.DsoMarkersOn = true;
        m_display.kursorit();
        kursorivoltit();
        kursoriaika();
    } else if (m_s.DsoMarkersOn) {
        // Reached only while the markers are still on; the XY plot may have switched them off by
        // itself.
        m_display.kursorit();
        m_display.tekstit_pois();
        m_s.DsoMarkersOn = false;
        m_display.tekstit();
    }
    refreshImage();
}

// The three FFT items exclude each other. Clicking the ticked one leaves none ticked and turns the
// markers off; clicking another changes the kind of reading and leaves them on.
void TForm1::markersFftClick(QAction *own)
{
    own->setChecked(!own->isChecked());
    for (QAction *a : {MarkersFFT1, MarkersFFTdBf1, MarkersFFTSpectralDensity1})
        if (a != own)
            a->setChecked(false);
    m_s.FftMarkersOn = own->isChecked();
    const int L = m_display.ScreenLeft;
    // Worked out anew from the screen position, since TraceStart or FftStep may have changed after
    // the last drag.
    m_s.FftMarkerPos = fftMarkerPosition(m_g.TraceStart, m_s.FftMarkerX, L, m_s.FftStep);
    m_g.ScopeClearPending = true;
    if (m_s.FftMarkersOn) {
        // One level marker and an absolute readout, or two and their distance.
        m_s.FftLevel2Y = own == MarkersFFTdBf1 ? m_display.ScreenTop + 240 : -300;
        putsataanko();
        kursoridb();
        kursoritaajuus();
        piirrot();
    } else {
        putsataanko();
        piirrot();
        m_display.tekstit();
        refreshImage();
    }
}

void TForm1::MarkersFFT1Click()
{
    markersFftClick(MarkersFFT1);
}

void TForm1::MarkersFFTdBf1Click()
{
    markersFftClick(MarkersFFTdBf1);
}

void TForm1::MarkersFFTSpectralDensity1Click()
{
    markersFftClick(MarkersFFTSpectralDensity1);
}

// ---- Mouse ----

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the handling of these three events; the rest go on to QWidget. The
    // positions are relative to Image1, the same coordinates in which the markers are kept.
    if (watched == Image1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *e = static_cast<QMouseEvent *>(event);
            const QPoint p = e->position().toPoint();
            Image1MouseDown(e->button(), p.x(), p.y());
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            Image1MouseMove(p.x(), p.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto *e = static_cast<QMouseEvent *>(event);
            const QPoint p = e->position().toPoint();
            Image1MouseUp(e->button(), p.x(), p.y());
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Image1MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button == Qt::LeftButton) {
        // A drag whose release went elsewhere (a dialog took it) is put
        // down first, so that no solid line stays behind.
        if (m_s.MarkerDragging)
            m_g.SpectrumMode ? fft_up() : dso_up();
        if (m_g.SpectrumMode) {
            if (m_s.FftMarkersOn)
                fft_down(x, y);
        } else if (m_s.DsoMarkersOn) {
            dso_down(x, y);
        }
    } else if (button == Qt::RightButton) {
        // Before the note is shown, a click just stores its place. Afterwards the note moves only
        // while its window is open, which needs a redraw. With the window closed the place is kept
        // and the click only calls showNoteWindow.
        if (!m_s.NoteShown) {
            m_s.NoteX = rt::wordWrap(x);
            m_s.NoteY = rt::wordWrap(y);
        } else if (m_entries.noteWindowVisible && m_entries.noteWindowVisible()) {
            m_s.NoteX = rt::wordWrap(x);
            m_s.NoteY = rt::wordWrap(y);
            m_g.ScopeClearPending = true;
            putsataanko();
            piirrot();
        }
        callEntry(m_entries.showNoteWindow);
    }
}

void TForm1::dso_down(int x, int y)
{
    pickMarker(x, y, m_s.TimeMarker1X, m_s.TimeMarker2X, m_s.VoltMarker1Y, m_s.VoltMarker2Y);
}

void TForm1::fft_down(int x, int y)
{
    // One frequency marker: both horizontal candidates are the same.
    pickMarker(x, y, m_s.FftMarkerX, m_s.FftMarkerX, m_s.FftLevel1Y, m_s.FftLevel2Y);
}

// Takes the marker nearest to the click and records it in DragTarget: 1 and 2 are the vertical
// lines, 3 and 4 the horizontal ones. With x = 200 and lines at 190 and 260, dx is 10; with y =
// 100 and lines at 60 and 105, dy is 5. So the second horizontal line wins: target 4, DragY 105.
void TForm1::pickMarker(int x, int y, int x1, int x2, int y1, int y2)
{
    putsataanko();
    m_s.MarkerDragging = true;
    const int dx1 = std::abs(x - x1);
    const int dx2 = std::abs(x - x2);
    // A tie goes to the first marker. fft_down passes the same x twice and therefore gets target 1
    // for its frequency marker, which fft_up relies on.
    if (dx2 < dx1) {
        m_s.DragX = x2;
        m_s.DragTarget = 2;
    } else {
        m_s.DragX = x1;
        m_s.DragTarget = 1;
    }
    const int dx = std::min(dx1, dx2);
    const int dy1 = std::abs(y - y1);
    // A single FFT level marker leaves y2 at -300, far off the screen. With y = 100 and y1 = 120
    // the distances are 20 and 400, so the visible marker is taken.
    const int dy2 = std::abs(y - y2);
    const int dy = std::min(dy1, dy2);
    const int T = m_display.ScreenTop;
    if (dy < dx) { // ties go to the time markers
        if (dy2 < dy1) {
            m_s.DragY = y2;
            m_s.DragTarget = 4;
        } else {
            m_s.DragY = y1;
            m_s.DragTarget = 3;
        }
        // Drawing a line again in the same place removes it. The resting form (true) is taken off
        // and the solid form (false) put on; dropDraggedLine swaps them back.
        m_display.setPen(m_display.levelMarkerPen());
        if (m_s.DragY >= T)
            m_display.markerLineY(m_s.DragY, true);
        if (solidLineYDrawn())
            m_display.markerLineY(m_s.DragY, false);
    } else if (m_s.DragX >= m_display.ScreenLeft) {
        m_display.setPen(m_g.XorPens.XorPenMarker);
        m_display.markerLineX(m_s.DragX, true);
        m_display.markerLineX(m_s.DragX, false);
    }
    refreshImage();
}

// Asked both when a marker is picked and when it moves, so that the first move does not try to
// remove a solid line that was never drawn.
bool TForm1::solidLineYDrawn() const
{
    return m_g.SpectrumMode ? m_s.DragY > 0 : m_s.DragY >= m_display.ScreenTop;
}

void TForm1::Image1MouseMove(int x, int y)
{
    if (!m_s.MarkerDragging)
        return;
    const int L = m_display.ScreenLeft;
    const int T = m_display.ScreenTop;
    if (m_s.DragTarget == 1 || m_s.DragTarget == 2) {
        if (x == m_s.DragX)
            return;
        m_display.setPen(m_g.XorPens.XorPenMarker);
        // A marker left of the screen has no line yet, and drawing here would leave one behind
        // instead of removing it.
        if (m_s.DragX >= L)
            m_display.markerLineX(m_s.DragX, false);
        // Keeps the marker on the screen: with ScreenLeft at 40, x = 700 gives 540.
        m_s.DragX = std::clamp(x, L, L + 500);
        m_display.markerLineX(m_s.DragX, false);
        if (!m_g.SpectrumMode && m_s.DsoMarkersOn) {
            (m_s.DragTarget == 1 ? m_s.TimeMarker1X : m_s.TimeMarker2X) = m_s.DragX;
            kursoriaika();
        } else if (m_g.SpectrumMode && m_s.FftMarkersOn) {
            m_s.FftMarkerX = m_s.DragX;
            // Has to come before kursoritaajuus, which takes its reading from m_s.
            m_s.FftMarkerPos = fftMarkerPosition(m_g.TraceStart, m_s.FftMarkerX, L, m_s.FftStep);
            kursoritaajuus();
        }
    } else {
        if (y == m_s.DragY)
            return;
        m_display.setPen(m_display.levelMarkerPen());
        if (solidLineYDrawn())
            m_display.markerLineY(m_s.DragY, false);
        m_s.DragY = std::clamp(y, T, T + 256);
        m_display.markerLineY(m_s.DragY, false);
        if (!m_g.SpectrumMode) {
            (m_s.DragTarget == 3 ? m_s.VoltMarker1Y : m_s.VoltMarker2Y) = m_s.DragY;
            kursorivoltit();
        } else {
            (m_s.DragTarget == 3 ? m_s.FftLevel1Y : m_s.FftLevel2Y) = m_s.DragY;
            kursoridb();
        }
    }
    refreshImage();
}

void TForm1::Image1MouseUp(Qt::MouseButton button, int, int)
{
    if (button != Qt::LeftButton || !m_s.MarkerDragging)
        return;
    if (m_g.SpectrumMode)
        fft_up();
    else
        dso_up();
}

// Ends the drag but leaves DragTarget, DragX and DragY as they are, because dso_up and fft_up read
// them afterwards.
void TForm1::dropDraggedLine()
{
    m_s.MarkerDragging = false;
    if (m_s.DragTarget == 1 || m_s.DragTarget == 2) {
        if (m_s.DragX >= m_display.ScreenLeft) {
            m_display.setPen(m_g.XorPens.XorPenMarker);
            m_display.markerLineX(m_s.DragX, false);
            m_display.markerLineX(m_s.DragX, true);
        }
    } else if (m_s.DragY >= m_display.ScreenTop) {
        m_display.setPen(m_display.levelMarkerPen());
        m_display.markerLineY(m_s.DragY, false);
        m_display.markerLineY(m_s.DragY, true);
    }
}

// Also runs after a click without a move; DragX or DragY then still holds the marker's own
// position, and storing it changes nothing.
void TForm1::dso_up()
{
    dropDraggedLine();
    if (m_s.DragTarget == 1 || m_s.DragTarget == 2)
        (m_s.DragTarget == 1 ? m_s.TimeMarker1X : m_s.TimeMarker2X) = m_s.DragX;
    else
        (m_s.DragTarget == 3 ? m_s.VoltMarker1Y : m_s.VoltMarker2Y) = m_s.DragY;
    kursorivoltit();
    kursoriaika();
    refreshImage();
}

void TForm1::fft_up()
{
    dropDraggedLine();
    const int L = m_display.ScreenLeft;
    if (m_s.DragTarget == 1) {
        m_s.FftMarkerDrawn = m_s.DragX >= L;
        m_s.FftMarkerX = m_s.DragX;
    } else {
        (m_s.DragTarget == 3 ? m_s.FftLevel1Y : m_s.FftLevel2Y) = m_s.DragY;
    }
    // A marker left of the screen has no place on the trace, so the start of the trace stands in
    // for it. Both readouts follow only after this is set.
    m_s.FftMarkerPos = m_s.FftMarkerX < L ? rt::wordWrap(m_g.TraceStart)
                                          : fftMarkerPosition(m_g.TraceStart, m_s.FftMarkerX, L, m_s.FftStep);
    kursoridb();
    kursoritaajuus();
    refreshImage();
}
