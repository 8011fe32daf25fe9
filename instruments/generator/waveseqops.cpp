/*
 * Carries out the sequence engine's operations on the generator window. Operations on the
 * generator ask fgen() for access at each call, so a change of owner or a closed window takes
 * effect at the next operation, even in the middle of a step. The scope buttons and the library
 * file name do not depend on that access.
 */
#include "waveseqops.h"

#include "genstate.h"
#include "tform1_fgen.h"

#include "scope/globals.h"

#include <QLabel>
#include <QSlider>

// The globals are kept by reference and must outlive this object.
FgenSequenceOps::FgenSequenceOps(InstrumentGlobals &g, std::function<void(bool)> scopeButtons)
    : m_g(g)
    , m_scopeButtons(std::move(scopeButtons))
{}

TForm1_fgen::WriteAs FgenSequenceOps::fgen() const
{
    // The sequence writes the generator as the sequence: under another owner
    // (a sweep) neither a step nor "Exit" reaches it, and asks nothing.
    const bool writes = m_g.GenCreated && m_g.Generator && m_g.Owners.mayWrite(Owner::Sequence, Setting::GeneratorOutput);
    return {writes ? m_g.Form1_fgen : nullptr, SequenceKey{}};
}

void FgenSequenceOps::scopeButtons(bool enabled)
{
    if (m_scopeButtons)
        m_scopeButtons(enabled);
}

bool FgenSequenceOps::autoOffset() const
{
    // Access is tested first because it also proves that Generator is not null.
    return fgen() && m_g.Generator->GenAutoOffset;
}

bool FgenSequenceOps::peakOffset() const
{
    return fgen() && m_g.Generator->GenPeakOffset;
}

void FgenSequenceOps::GroundFixedNegativePeak1Click()
{
    // A step calls this only while autoOffset() is true, so the toggle switches the mode off.
    if (auto f = fgen())
        f->GroundFixedNegativePeak1Click();
}

void FgenSequenceOps::FixedNegativePeak1Click()
{
    if (auto f = fgen())
        f->FixedNegativePeak1Click();
}

void FgenSequenceOps::releaseFunctionButtons()
{
    if (auto f = fgen())
        for (SpeedButton *b : {f->SpeedButton10, f->SpeedButton11, f->SpeedButton12, f->SpeedButton1})
            b->setDown(false);
}

void FgenSequenceOps::outputOff()
{
    if (auto f = fgen())
        f->outputOff();
}

void FgenSequenceOps::setOutputOff(bool off)
{
    // Writes only the flag, unlike outputOff(); output() may give null, and then nothing changes.
    if (auto f = fgen())
        if (GeneratorState *s = f->output())
            s->GenOutputOff = off;
}

void FgenSequenceOps::pressRange(int rangeIndex)
{
    // The buttons run from "1M" (index 8) down to "0.1" (index 1).
    if (auto f = fgen())
        f->rangeClick(8 - rangeIndex);
}

int FgenSequenceOps::rangeIndex() const
{
    // With 0, settingsFor() leaves the frequency in Hz.
    return fgen() ? m_g.Generator->GenRangeIndex : 0;
}

void FgenSequenceOps::set_fg(double frequency, double offset, double amplitude)
{
    // The frequency is in the unit of the current range, so pressRange() has to come first.
    if (auto f = fgen())
        f->set_fg(frequency, offset, amplitude);
}

void FgenSequenceOps::pressFunction(int function)
{
    auto f = fgen();
    if (!f)
        return;
    switch (function) {
    case 1:
        f->SpeedButton10->setDown(true);
        f->SpeedButton10Click();
        break;
    case 2:
        f->SpeedButton11->setDown(true);
        f->SpeedButton11Click();
        break;
    case 3:
        f->SpeedButton12->setDown(true);
        f->SpeedButton12Click();
        break;
    default:
        break;
    }
}

void FgenSequenceOps::setLibraryFile(const QString &name)
{
    if (settings)
        settings->SeqLibraryFile = name;
}

bool FgenSequenceOps::file3_count()
{
    auto f = fgen();
    return f && f->file3_count();
}

void FgenSequenceOps::libraryFunction()
{
    auto f = fgen();
    if (!f)
        return;
    // Checked before any button changes, so a refused output leaves the window as it was.
    GeneratorState *const door = f->output();
    if (!door)
        return;
    GeneratorState &s = *door;
    // A step releases the function buttons beforehand only for functions 1 to 3, so the library
    // has to do it here.
    for (SpeedButton *b : {f->SpeedButton10, f->SpeedButton11, f->SpeedButton12})
        b->setDown(false);
    f->SpeedButton34->show();
    f->TrackBar1->show();
    for (QWidget *w : std::initializer_list<QWidget *>{f->TrackBar4, f->Label25, f->Label23, f->Label24})
        w->hide(); // the duty cycle's control
    s.GenOutputOff = false;
    s.GenFunctionType = 7;
    s.GenFilterOn = f->SpeedButton34->isDown() ? 1 : 0;
    s.GenModeBit9 = 0;
    // Comes last so that handlers run by the pump find the library state complete; a step tick
    // among them is turned away while the engine is applying a step.
    if (f->pump)
        f->pump();
}

void FgenSequenceOps::Timer8Timer()
{
    if (auto f = fgen())
        f->Timer8Timer();
}
