// The recorder screen's handlers: channels on and off, the markers and their
// readouts, the mouse, colours, grid brightness, the rate text and the
// white-background rendering of images and printouts.

#include "tform1_rec.h"

#include "scope/globals.h"
#include "scope/tform1.h"

#include <QAction>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kOx = recorder::RecorderScreen::OriginX;
constexpr int kOy = recorder::RecorderScreen::OriginY;
// Also marks a channel that is off: Colors2Click() recolours a label only when its stored colour
// differs from this.
constexpr uint32_t kGrey = 0x808080;
} // namespace

void TForm1_rec::putsataanko()
{
    m_screen.putsataanko();
}

void TForm1_rec::kursoriaika()
{
    m_screen.kursoriaika(m_timeDivText, m_timeScale, m_recordedScale, m_nextLine);
}

void TForm1_rec::kursorivoltit()
{
    m_screen.kursorivoltit();
}

// Brings one channel's trace, cursors and label in line with its button, changing the picture in
// place instead of repainting through piirrot().
void TForm1_rec::channelOnClick(int channel)
{
    const bool one = channel == 1;
    auto &s = m_screen.state();
    const bool on = (one ? CH1on : CH2on)->isDown();
    m_screen.y_viivat();
    putsataanko();
    bool &drawn = one ? s.ch1Drawn : s.ch2Drawn;
    // The same piirra() call draws a trace and removes it, so it may run only when the button and
    // the drawn flag disagree. With the button down and the trace already drawn, one more call
    // would wipe it.
    if (!on && drawn) {
        m_screen.piirra(channel);
        drawn = false;
    } else if (on && !drawn) {
        m_screen.piirra(channel);
        drawn = true;
    }
    // One kursorit() runs under the old on flag and the next under the new one, so the flag has to
    // change between them.
    m_screen.kursorit();
    (one ? s.ch1On : s.ch2On) = on;
    m_screen.kursorit();
    const QString &text = one ? s.ch1DivText : s.ch2DivText;
    const int x = kOx + (one ? 10 : 70);
    QLabel *label = one ? LabelCh1 : LabelCh2;
    if (!on) {
        m_screen.eraseText(text, x, 3);
        colourLabel(label, kGrey);
    } else {
        const uint32_t colour = s.colours[one ? ColCh1 : ColCh2];
        m_screen.TulostaTeksti(text, x, 3, colour);
        colourLabel(label, colour);
    }
    kursorivoltit();
    m_screen.y_viivat();
    Image1->update();
}

// ---- Markers ----

void TForm1_rec::Markers1Click()
{
    markersClick(true);
}

void TForm1_rec::MarkersVdt1Click()
{
    markersClick(false);
}

// The two menu items exclude each other, but both may be off: choosing the checked one turns the
// markers off, choosing the other switches the time mode and keeps them on.
void TForm1_rec::markersClick(bool absolute)
{
    QAction *own = absolute ? Markers1 : MarkersVdt1;
    own->setChecked(!own->isChecked());
    (absolute ? MarkersVdt1 : Markers1)->setChecked(false);
    auto &s = m_screen.state();
    s.markersOn = (absolute ? Markers1 : MarkersVdt1)->isChecked();
    s.absoluteTime = absolute;
    s.clearPending = true;
    // Off the screen, the first marker gives the time from the screen's start.
    if (s.markersOn)
        s.timeMarker1 = absolute ? -600 : kOx + 16;
    putsataanko();
    if (s.markersOn) {
        kursorivoltit();
        kursoriaika();
    }
    m_screen.piirrot();
}

// Stores the number of the marker nearest the click: 1 and 2 for time, 3 and 4 for volts, a tie
// going to the lower number. A click at x 200, y 80 with time markers at 150 and 300 and volt
// markers at 90 and 200 has distances 50, 100, 10 and 120, so it picks 3.
void TForm1_rec::pickMarker(int x, int y)
{
    auto &s = m_screen.state();
    const int dt1 = std::abs(x - s.timeMarker1), dt2 = std::abs(x - s.timeMarker2);
    const int dv1 = std::abs(y - s.voltMarker1), dv2 = std::abs(y - s.voltMarker2);
    const int timeCandidate = dt2 < dt1 ? 2 : 1;
    const int voltCandidate = dv2 < dv1 ? 4 : 3;
    m_dragMarker = std::min(dv1, dv2) < std::min(dt1, dt2) ? voltCandidate : timeCandidate;
    if (m_dragMarker <= 2) {
        const int mx = m_dragMarker == 1 ? s.timeMarker1 : s.timeMarker2;
        // Marker 1 can stand at -600 in absolute mode, where it has no line on the plot to switch.
        if (mx >= kOx) {
            // Swaps the resting form of the line (true) for the dragging form (false).
            // Image1MouseMove() handles only the false form, and Image1MouseUp() swaps it back.
            m_screen.markerLineX(mx, true);
            m_screen.markerLineX(mx, false);
        }
    } else {
        const int my = m_dragMarker == 3 ? s.voltMarker1 : s.voltMarker2;
        if (my >= kOy) {
            m_screen.markerLineY(my, true);
            m_screen.markerLineY(my, false);
        }
    }
}

void TForm1_rec::Image1MouseDown(Qt::MouseButton button, int x, int y)
{
    auto &s = m_screen.state();
    if (button == Qt::LeftButton && s.markersOn) {
        putsataanko();
        m_dragging = true;
        pickMarker(x, y);
        Image1->update();
    } else if (button == Qt::RightButton && m_store.idle) {
        showNoteAt(x, y);
    }
}

void TForm1_rec::Image1MouseMove(int x, int y)
{
    if (!m_dragging)
        return;
    auto &s = m_screen.state();
    if (m_dragMarker <= 2) {
        int &mx = m_dragMarker == 1 ? s.timeMarker1 : s.timeMarker2;
        if (x == mx)
            return;
        // mx refers into the screen's state, so the old line must go before the assignment below
        // overwrites its position.
        if (mx >= kOx)
            m_screen.markerLineX(mx, false);
        // A drag past the plot sticks to its edge: kOx + 600 becomes kOx + 544. The lower limit
        // also brings a marker parked at -600 onto the plot.
        mx = std::clamp(x, kOx, kOx + 544);
        m_screen.markerLineX(mx, false);
        kursoriaika();
    } else {
        int &my = m_dragMarker == 3 ? s.voltMarker1 : s.voltMarker2;
        if (y == my)
            return;
        if (my > 0)
            m_screen.markerLineY(my, false);
        my = std::clamp(y, kOy, kOy + 256);
        m_screen.markerLineY(my, false);
        kursorivoltit();
    }
    Image1->update();
}

void TForm1_rec::Image1MouseUp(Qt::MouseButton button, int, int)
{
    if (button != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    auto &s = m_screen.state();
    if (m_dragMarker <= 2) {
        const int mx = m_dragMarker == 1 ? s.timeMarker1 : s.timeMarker2;
        if (mx >= kOx) {
            m_screen.markerLineX(mx, false);
            m_screen.markerLineX(mx, true);
        }
    } else {
        const int my = m_dragMarker == 3 ? s.voltMarker1 : s.voltMarker2;
        if (my >= kOy) {
            m_screen.markerLineY(my, false);
            m_screen.markerLineY(my, true);
        }
    }
    kursoriaika();
    kursorivoltit();
    Image1->update();
}

// A note not yet shown only takes the clicked position, and one on view is also redrawn there at
// once. One that is shown but not visible keeps its place; a missing noteVisible hook counts as
// not visible.
void TForm1_rec::showNoteAt(int x, int y)
{
    auto &note = m_screen.state().note;
    const bool visible = hooks.noteVisible && hooks.noteVisible();
    if (!note.shown) {
        note.x = x;
        note.y = y;
    } else if (visible) {
        note.x = x;
        note.y = y;
        redrawNote();
    }
    if (hooks.showNote)
        hooks.showNote();
}

void TForm1_rec::redrawNote()
{
    auto &s = m_screen.state();
    if (hooks.noteLines)
        s.note.lines = hooks.noteLines();
    s.clearPending = true;
    putsataanko();
    m_screen.piirrot();
}

// ---- Scroll ----

void TForm1_rec::ScrollBar2Change()
{
    putsataanko();
    // Has to run before the new scroll value is stored, so that it still works with the old
    // offset; piirrot() then uses the new one.
    m_screen.poisto();
    m_screen.state().scroll = ScrollBar2->value();
    m_screen.piirrot();
    kursoriaika();
}

// ---- Colours, grid, rate ----

void TForm1_rec::Colors1Click()
{
    m_scope.Colors1Click();
}

// The defaults win over ok, and with neither set nothing is changed or repainted.
void TForm1_rec::Colors2Click(bool ok, bool defaults)
{
    auto &s = m_screen.state();
    auto &p = m_g.XorPens;
    if (defaults) {
        s.colours = {0, 0x00FFFF, 0x00FF00, 0xFFFFFF, 0xFF00FF, 0x800000, 0xFF0000, 0xFFFF00};
        p.XorPenCh1Base = 0x800000;
        p.XorPenCh2Base = 0x800080;
        p.XorPenMarker = 0x80;
        p.DarkGridColor = 0x800000;
        p.BrightGridColor = 0xFF0000;
    } else if (ok) {
        // The XOR pens are worked out against the background, so a new background alone calls for
        // new pens.
        const uint32_t bg = s.colours[ColBackground];
        p.XorPenCh1Base = InstrumentGlobals::xorPen(s.colours[ColCh1], bg);
        p.XorPenCh2Base = InstrumentGlobals::xorPen(s.colours[ColCh2], bg);
        p.XorPenMarker = InstrumentGlobals::xorPen(s.colours[ColTimeMarker], bg);
        p.DarkGridColor = s.colours[ColDarkGrid];
        p.BrightGridColor = s.colours[ColBrightGrid];
    } else {
        return;
    }
    // BlackWhite() zeroes these two working pens but leaves the Base values, which keep the pens
    // of the chosen colours.
    p.XorPenCh1 = p.XorPenCh1Base;
    p.XorPenCh2 = p.XorPenCh2Base;
    for (auto [label, colour] : {std::pair{LabelCh1, s.colours[ColCh1]}, std::pair{LabelCh2, s.colours[ColCh2]}})
        if (label->property("bgr").toUInt() != kGrey)
            colourLabel(label, colour);
    p.GridColor = BrightGrid1->isChecked() ? p.BrightGridColor : p.DarkGridColor;
    s.clearPending = true;
    putsataanko();
    m_screen.piirrot();
}

void TForm1_rec::BrightGrid1Click()
{
    BrightGrid1->setChecked(!BrightGrid1->isChecked());
    const bool bright = BrightGrid1->isChecked();
    m_g.XorPens.GridColor = bright ? m_g.XorPens.BrightGridColor : m_g.XorPens.DarkGridColor;
    m_g.RecBrightGrid = bright;
    m_screen.state().clearPending = true;
    putsataanko();
    m_screen.piirrot();
}

void TForm1_rec::SampleRate1Click()
{
    auto &s = m_screen.state();
    SampleRate1->setChecked(!SampleRate1->isChecked());
    s.rateView = SampleRate1->isChecked();
    if (s.rateView) {
        m_screen.TulostaTeksti(m_rateText, kOx + 352, 3, m_g.ScopeColors[ColTimeMarker]);
        // Keeps the text as it was drawn, since erasing means drawing the same letters in the
        // background colour and m_rateText may have changed by then.
        m_rateShown = m_rateText;
    } else {
        m_screen.TulostaTeksti(m_rateShown, kOx + 352, 3, m_g.ScopeColors[ColBackground]);
        m_rateShown.clear();
    }
    Image1->update();
}

// ---- White-background rendering ----

void TForm1_rec::BlackWhite()
{
    auto &s = m_screen.state();
    s.clearPending = true;
    // Stays set after the repaint, until Colored() clears it.
    s.printMode = true;
    m_g.XorPens.XorPenCh1 = 0;
    m_g.XorPens.XorPenCh2 = 0;
    m_g.XorPens.XorPenMarker = 0;
    putsataanko();
    m_screen.piirrot();
}

void TForm1_rec::BlackWhite_0()
{
    // Set before BlackWhite(), which repaints at once and leaves greyGrid as it finds it.
    m_screen.state().greyGrid = true;
    BlackWhite();
}

void TForm1_rec::Colored()
{
    auto &s = m_screen.state();
    s.printMode = false;
    s.greyGrid = false;
    s.clearPending = true;
    putsataanko();
    m_screen.piirrot();
}
