// The oscilloscope window: the math display modes (sum, difference, XY,
// inverted CH2) and the math button that switches between the math trace
// and the channels as measured.

#include "tform1.h"

#include "globals.h"
#include "timebase.h"

#include <QAction>
#include <QLabel>

// The button starts pressed, meaning the math trace is shown, and hidden, until mathClick switches
// a mode on. Its group is its own and is kept alive by m_groups.
SpeedButton *TForm1::buildMathButton()
{
    m_groups.push_back(std::make_unique<SpeedGroup>(true));
    SpeedButton21 = new SpeedButton(QStringLiteral("XY Plot"), m_groups.back().get(), this);
    SpeedButton21->onClick = [this] { SpeedButton21Click(); };
    SpeedButton21->setLeastWidth(70);
    SpeedButton21->setDown(true);
    SpeedButton21->hide();
    return SpeedButton21;
}

// The unconverted colour is kept as a property, so that SpeedButton21Click can tell coloured
// captions from untouched ones; 0 counts as untouched.
void TForm1::colourCaption(SpeedButton *button, uint32_t bgr)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, QColor::fromRgb(bgrToRgb(bgr)));
    button->setPalette(pal);
    button->setProperty("bgr", static_cast<qulonglong>(bgr));
}

// CH1on and CH2on show the reverse of SpeedButtonCh1 and SpeedButtonCh2, so this has to run after
// those two have been set.
void TForm1::channelButtonsFollow()
{
    // Greyed also while a run drives the acquisition: a math trace that the
    // run ends must not give them back to the user.
    const bool held = m_g.Owners.held(Ownership::Acquisition);
    CH1on->setEnabled(!held && SpeedButtonCh1->isEnabled());
    CH2on->setEnabled(!held && SpeedButtonCh2->isEnabled());
    CH1on->setDown(!SpeedButtonCh1->isDown());
    CH2on->setDown(!SpeedButtonCh2->isDown());
}

void TForm1::mathClick(MathKind kind)
{
    MathMode &m = m_s.Math;
    auto &pens = m_g.XorPens;
    const auto &c = m_g.ScopeColors;
    // These three tables are indexed by the value of MathKind and must stay in its order.
    QAction *const items[4] = {XYplot1, CH1CH21, CH1CH22, InvertCH21};
    bool *const flags[4] = {&m.MathXY, &m.MathSum, &m.MathDiff, &m.MathInvert};
    static const char *const captions[4] = {"XY Plot", "CH1+CH2", "CH1-CH2", "Invert CH2"};
    const int k = static_cast<int>(kind);
    const bool sumOrDiff = kind == MathKind::Sum || kind == MathKind::Diff;

    // The flag, not the menu tick, decides: choosing the active mode again ends it, while choosing
    // another one switches over directly.
    const bool own = !*flags[k];
    *flags[k] = own;
    items[k]->setChecked(own);
    // Holds for sum, difference and XY; the plain and inverted cases replace it further down.
    pens.XorPenCh1 = pens.XorPenMath1;
    pens.XorPenCh2 = pens.XorPenCh2Base;
    SpeedButton21->setVisible(own);
    SpeedButton21->setText(QString::fromLatin1(captions[k]));
    SpeedButton21->setDown(true);
    for (SpeedButton *b : {SpeedButtonCh1, SpeedButtonCh2}) {
        if (kind == MathKind::Invert) {
            b->setEnabled(true);
            b->setDown(false);
        } else {
            b->setDown(own);
            b->setEnabled(!own);
        }
    }
    // Choosing the sum disables both time bases, and choosing it again to end it gives them back.
    // XY and Invert leave them enabled.
    for (const char *caption : {"0.2us", "0.1us"})
        TimeDivButtons[timeBaseIndex(caption)]->setEnabled(sumOrDiff ? !own : true);
    for (int i = 0; i < 4; ++i) {
        if (i != k) {
            items[i]->setChecked(false);
            *flags[i] = false;
        }
    }
    m.MathPlain = !own;
    // Sum and difference are never drawn with the interpolated time bases.
    if (sumOrDiff && (timeDown("0.2us") || timeDown("0.1us"))) {
        TimeDivButtons[timeBaseIndex("0.5us")]->setDown(true);
        SpeedButton05usClick();
    }
    if (m.MathPlain) {
        pens.XorPenCh1 = pens.XorPenCh1Base;
        pens.XorPenCh2 = pens.XorPenCh2Base;
        colourLabel(LabelCh1, c[ColCh1]);
        colourLabel(LabelCh2, c[ColCh2]);
    } else if (kind == MathKind::Invert) {
        pens.XorPenCh1 = pens.XorPenCh1Base;
        pens.XorPenCh2 = pens.XorPenMath2;
        colourLabel(LabelCh1, c[ColCh1]);
        colourLabel(LabelCh2, c[ColMath2]);
    }
    // Inverting changes the colour of CH2, and the trigger label may be showing that colour.
    if (kind == MathKind::Invert && m_g.TrigOff == 0)
        colourLabel(Label3, triggerColour());
    // Both channels count as on in every mode, even where the buttons above were just pressed and
    // disabled.
    m_g.Ch1On = true;
    m_g.Ch2On = true;
    // Leaving XY enables the menu item again but does not bring the markers back; the user has to
    // tick it.
    if (kind == MathKind::XY && own) {
        m_s.DsoMarkersOn = false;
        Markers1->setChecked(false);
        Markers1->setEnabled(false);
    } else {
        Markers1->setEnabled(true);
    }
    m_g.ScopeClearPending = true;
    putsataanko();
    if ((kind == MathKind::Sum || kind == MathKind::XY) && m_g.TrigOff == 0 && m_g.TrigSource == 0)
        colourLabel(Label3, c[ColCh2]);
    channelButtonsFollow();
    if (kind != MathKind::XY)
        kursorivoltit();
    // A stopped or loaded trace comes back in the new mode.
    piirrot();
}

void TForm1::xyplot1Click()
{
    mathClick(MathKind::XY);
}

void TForm1::CH1CH21Click()
{
    mathClick(MathKind::Sum);
}

void TForm1::CH1CH22Click()
{
    mathClick(MathKind::Diff);
}

void TForm1::InvertCH21Click()
{
    mathClick(MathKind::Invert);
}

// Switches only MathPlain and what depends on it. The mode flags and menu ticks stay, so pressing
// the button again brings back the same math trace.
void TForm1::SpeedButton21Click()
{
    MathMode &m = m_s.Math;
    auto &pens = m_g.XorPens;
    const auto &c = m_g.ScopeColors;
    const bool sourceCh2On = m_g.TrigOff == 0 && m_g.TrigSource == 0;
    // Used for both button states: with sum or difference the fast time bases stay disabled even
    // while the plain channels are shown. Only ending the mode through mathClick enables them.
    auto fastEnabled = [&] {
        if (m.MathXY)
            return;
        for (const char *caption : {"0.2us", "0.1us"})
            TimeDivButtons[timeBaseIndex(caption)]->setEnabled(m.MathInvert);
    };
    m_g.Ch2On = true;
    // Inverting concerns CH2 alone, so CH1 keeps the on or off state the user gave it.
    if (!m.MathInvert)
        m_g.Ch1On = true;
    if (!SpeedButton21->isDown()) {
        // The channels as measured.
        m.MathPlain = true;
        pens.XorPenCh1 = pens.XorPenCh1Base;
        pens.XorPenCh2 = pens.XorPenCh2Base;
        SpeedButtonCh1->setEnabled(true);
        SpeedButtonCh2->setEnabled(true);
        SpeedButtonCh2->setDown(false);
        if (!m.MathInvert) {
            SpeedButtonCh1->setDown(false);
            colourLabel(LabelCh1, c[ColCh1]);
        }
        colourLabel(LabelCh2, c[ColCh2]);
        // Only captions that already carry a colour are changed; the others keep their default
        // look.
        for (SpeedButton *b : {SpeedButton__ac2, SpeedButton_dc2, SpeedButton_gnd2})
            if (b->property("bgr").toULongLong() != 0)
                colourCaption(b, c[ColCh2]);
        if (sourceCh2On)
            colourLabel(Label3, c[ColCh2]);
        fastEnabled();
        // The plain channels can carry markers even when the mode behind them is XY.
        Markers1->setEnabled(true);
    } else {
        // The math trace again.
        m.MathPlain = false;
        if (m.MathInvert) {
            pens.XorPenCh1 = pens.XorPenCh1Base;
            pens.XorPenCh2 = pens.XorPenMath2;
            colourLabel(LabelCh2, c[ColMath2]);
            for (SpeedButton *b : {SpeedButton__ac2, SpeedButton_dc2, SpeedButton_gnd2})
                if (b->property("bgr").toULongLong() != 0)
                    colourCaption(b, c[ColMath2]);
            if (sourceCh2On)
                colourLabel(Label3, c[ColMath2]);
        } else {
            pens.XorPenCh1 = pens.XorPenMath1;
            pens.XorPenCh2 = pens.XorPenCh2Base;
            SpeedButtonCh1->setDown(false);
        }
        SpeedButtonCh2->setDown(false);
        // An inverted CH2 can still be switched like a normal channel, but the other modes lock
        // both buttons.
        SpeedButtonCh1->setEnabled(m.MathInvert);
        SpeedButtonCh2->setEnabled(m.MathInvert);
        fastEnabled();
        // The XY plot carries no DSO markers.
        if (m.MathXY) {
            m_s.DsoMarkersOn = false;
            Markers1->setChecked(false);
            Markers1->setEnabled(false);
        }
    }
    kursorivoltit();
    m_g.ScopeClearPending = true;
    putsataanko();
    channelButtonsFollow();
    piirrot();
}

// Acts as if the user had released the math button: SpeedButton21Click reads the button state, so
// it must be up before the call. The mode stays selected and its button visible.
void TForm1::endMathMode()
{
    SpeedButton21->setDown(false);
    SpeedButton21Click();
}
