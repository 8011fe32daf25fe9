#pragma once

// The wave sequence's generator operations on the generator window and the
// oscilloscope's Run and Single buttons. The generator window exists only
// while GenCreated: without it every operation does nothing.

#include "tform1_fgen.h"
#include "wavesequence.h"

#include <functional>

struct InstrumentGlobals;

class FgenSequenceOps : public SequenceGenerator
{
public:
    // scopeButtons enables or disables the oscilloscope's Run and Single.
    FgenSequenceOps(InstrumentGlobals &g, std::function<void(bool)> scopeButtons);

    void scopeButtons(bool enabled) override;
    bool autoOffset() const override;
    bool peakOffset() const override;
    void GroundFixedNegativePeak1Click() override;
    void FixedNegativePeak1Click() override;
    void releaseFunctionButtons() override;
    void outputOff() override;
    void setOutputOff(bool off) override;
    void pressRange(int rangeIndex) override;
    int rangeIndex() const override;
    void set_fg(double frequency, double offset, double amplitude) override;
    void pressFunction(int function) override;
    void setLibraryFile(const QString &name) override;
    bool file3_count() override;
    void libraryFunction() override;
    void Timer8Timer() override;

    // The generator's settings, where the sequence's library file name is
    // kept (set by the windows that own them): not the output.
    GeneratorState *settings = nullptr;

private:
    // The generator, written as the sequence; none while it may not write.
    TForm1_fgen::WriteAs fgen() const;

    InstrumentGlobals &m_g;
    std::function<void(bool)> m_scopeButtons;
};
