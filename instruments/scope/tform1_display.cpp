// The oscilloscope window: screen clearing, colours and display options.

#include "tform1.h"

#include "globals.h"

#include <QAction>
#include <QLabel>

void TForm1::putsataanko()
{
    m_display.putsataanko();
    const bool autoset = m_s.Math.MathPlain && !m_g.SpectrumMode && !m_g.GsMode;
    Autoset1->setEnabled(autoset);
    Autoset2->setEnabled(autoset);
}

void TForm1::BrightGrid1Click()
{
    BrightGrid1->setChecked(!BrightGrid1->isChecked());
    m_g.BrightGridDso = BrightGrid1->isChecked();
    m_g.XorPens.GridColor = m_g.BrightGridDso ? m_g.XorPens.BrightGridColor : m_g.XorPens.DarkGridColor;
    m_g.ScopeClearPending = true;
    putsataanko();
    piirrot();
    m_display.tekstit();
    refreshImage();
}

void TForm1::DotJoin1Click()
{
    poisto();
    DotJoin1->setChecked(!DotJoin1->isChecked());
    m_g.DotJoin = DotJoin1->isChecked();
    piirrot();
}

void TForm1::SpeedButton23Click()
{
    m_s.Persist = SpeedButton23->isDown();
    if (!m_s.Persist) {
        m_g.ScopeClearPending = true;
        putsataanko();
        piirrot();
    }
}

void TForm1::applyColours(const ColorDialogResult &r)
{
    const std::array<uint32_t, 8> shown = m_g.ScopeColors;
    const uint32_t background = shown[ColBackground];
    m_g.ScopeColors = r.colours;
    // The recorder gets the colours the scope shows.
    if (!r.ok && !r.defaults)
        m_g.ScopeColors[ColBackground] = background;
    callEntry(m_entries.recorderColors, m_g.ScopeColors, r.ok, r.defaults);
    if (r.defaults) {
        const InstrumentGlobals fresh;
        m_g.ScopeColors = fresh.ScopeColors;
        m_g.XorPens = fresh.XorPens;
        m_g.DefaultColors = true;
        m_g.ColorDialogOK = false;
    } else {
        m_g.ColorDialogOK = r.ok;
        if (r.ok)
            m_g.DefaultColors = false;
        // Cancel keeps the picked colours; the pens follow them so that
        // traces and texts agree. A Cancel with nothing picked leaves the
        // pens alone (the pale default pens are not the rule's).
        if (r.ok || m_g.ScopeColors != shown)
            m_g.recomputePens();
    }
    // The pens in use by the display mode.
    if (m_s.Math.mathTrace())
        m_g.XorPens.XorPenCh1 = m_g.XorPens.XorPenMath1;
    if (m_s.Math.invertShown())
        m_g.XorPens.XorPenCh2 = m_g.XorPens.XorPenMath2;
    m_g.XorPens.GridColor = m_g.BrightGridDso ? m_g.XorPens.BrightGridColor : m_g.XorPens.DarkGridColor;
    for (auto [label, index] : {std::pair{LabelCh1, ColCh1}, std::pair{LabelCh2, ColCh2}})
        if (label->property("bgr").toULongLong() != 8421504)
            colourLabel(label, m_g.ScopeColors[index]);
    m_g.ScopeClearPending = true;
    putsataanko();
    piirrot();
}

void TForm1::Colors1Click()
{
    if (!runColorDialog)
        return;
    applyColours(runColorDialog(m_g.ScopeColors));
}
