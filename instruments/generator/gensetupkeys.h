#pragma once

// The generator window's keys in the oscilloscope's set-up files: its
// range and function buttons, offset and symmetry bars, frequency and
// amplitude. The window is made on first use; until then it has no keys
// to give and takes none.

#include "scope/setupfile.h"
#include "tform1_fgen.h"

struct InstrumentGlobals;
class QSlider;
class SpeedButton;

class GeneratorSetupKeys : public scope::SetupWindowKeys
{
public:
    explicit GeneratorSetupKeys(InstrumentGlobals &g) : m_g(g) {}

    bool flag(const scope::SetupKey &key) const override;
    void setFlag(const scope::SetupKey &key, bool down) override;
    int position(const scope::SetupKey &key) const override;
    void setPosition(const scope::SetupKey &key, int value) override;
    void run(const scope::SetupKey &key) override;
    void step(scope::SetupStep step) override;
    bool created() const override;
    double frequency() const override;
    double amplitude() const override;
    void setSignal(double frequency, double offset, double amplitude) override;

private:
    // The generator, written as the recall; none when it does not exist.
    TForm1_fgen::WriteAs writer() const;
    SpeedButton *button(const scope::SetupKey &key) const;
    QSlider *bar(const scope::SetupKey &key) const;

    InstrumentGlobals &m_g;
};
