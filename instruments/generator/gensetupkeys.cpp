/*
 * Ties the generator's keys in a set-up file to the buttons and sliders of its window. button()
 * and bar() turn a section and key into a control, and a key that neither knows is ignored. A
 * recall has to place a control with setFlag() or setPosition() before run(), which calls that
 * control's handler. Changes of the signal go through writer(), which is empty while the window
 * does not exist.
 */
#include "gensetupkeys.h"

#include "genstate.h"
#include "tform1_fgen.h"

#include "scope/globals.h"

#include <QSignalBlocker>
#include <QSlider>

#include <cstring>

namespace {

bool is(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

} // namespace

TForm1_fgen::WriteAs GeneratorSetupKeys::writer() const
{
    return {m_g.GenCreated ? m_g.Form1_fgen : nullptr, RecallKey{}};
}

SpeedButton *GeneratorSetupKeys::button(const scope::SetupKey &k) const
{
    TForm1_fgen *w = m_g.GenCreated ? m_g.Form1_fgen : nullptr;
    if (!w)
        return nullptr;
    if (is(k.section, "Freq")) {
        const char *const keys[] = {"1MHz", "100kHz", "10kHz", "1kHz", "100Hz", "10Hz", "1Hz", "0.1Hz"};
        // The position in the key list is also the row in RangeButtons, so both must keep the same
        // order: "1kHz" is row 3.
        for (size_t row = 0; row < std::size(keys) && row < w->RangeButtons.size(); ++row)
            if (is(k.key, keys[row]))
                return w->RangeButtons[row];
    } else if (is(k.section, "Wave")) {
        if (is(k.key, "Sine"))
            return w->SpeedButton10;
        if (is(k.key, "Square"))
            return w->SpeedButton11;
        if (is(k.key, "Triangle"))
            return w->SpeedButton12;
    }
    return nullptr;
}

QSlider *GeneratorSetupKeys::bar(const scope::SetupKey &k) const
{
    TForm1_fgen *w = m_g.GenCreated ? m_g.Form1_fgen : nullptr;
    if (!w || !is(k.section, "Signal"))
        return nullptr;
    if (is(k.key, "Offset"))
        return w->TrackBar2;
    if (is(k.key, "Symmetry"))
        return w->TrackBar4;
    return nullptr;
}

bool GeneratorSetupKeys::flag(const scope::SetupKey &k) const
{
    const SpeedButton *b = button(k);
    return b && b->isDown();
}

void GeneratorSetupKeys::setFlag(const scope::SetupKey &k, bool down)
{
    if (SpeedButton *b = button(k))
        b->setDown(down);
}

int GeneratorSetupKeys::position(const scope::SetupKey &k) const
{
    const QSlider *s = bar(k);
    // An unknown key or a missing window reads as 0, the same as a slider standing at 0.
    return s ? s->value() : 0;
}

void GeneratorSetupKeys::setPosition(const scope::SetupKey &k, int value)
{
    // The handler runs once, from the recall, not from the slider.
    if (QSlider *s = bar(k)) {
        const QSignalBlocker block(s);
        s->setValue(value);
    }
}

void GeneratorSetupKeys::run(const scope::SetupKey &k)
{
    // Made before the button's handler is called and kept until the return, so the click runs
    // while the recall is the writer.
    auto w = writer();
    if (SpeedButton *b = button(k)) {
        if (b->onClick)
            b->onClick();
        return;
    }
    if (!w || !bar(k))
        return;
    // bar() has let only "Offset" and "Symmetry" through, so the other branch is the symmetry bar.
    if (is(k.key, "Offset"))
        w->TrackBar2Change();
    else
        w->TrackBar4Change();
}

void GeneratorSetupKeys::step(scope::SetupStep step)
{
    auto w = writer();
    if (w && step == scope::SetupStep::ApplyGenerator)
        w->applyWhole();
}

bool GeneratorSetupKeys::created() const
{
    return m_g.GenCreated && m_g.Form1_fgen;
}

double GeneratorSetupKeys::frequency() const
{
    // Read from the settings, not the window, and in the unit of the current range, so the number
    // alone does not give Hz.
    return m_g.Generator ? m_g.Generator->GenFrequency : 1000;
}

double GeneratorSetupKeys::amplitude() const
{
    return m_g.Generator ? m_g.Generator->GenAmplitude : 1;
}

void GeneratorSetupKeys::setSignal(double frequency, double offset, double amplitude)
{
    if (auto w = writer())
        w->set_fg(frequency, offset, amplitude);
}
