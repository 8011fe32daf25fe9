#pragma once

// Set-up files (".set"): the front-panel state of the scope, spectrum,
// recorder and generator windows as a profile file. Saving reads the
// controls; recalling puts each control into its stored state and runs the
// control's own handler, in a fixed order, through a SetupBinding, so the
// codec knows no widgets.

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace scope {

enum class SetupRule {
    Toggle,   // raisable button: invert and run only when the stored flag differs
    Group,    // set the down state, run the handler when the button is down
    Function, // generator waveform button: as Group; one that was down and that
              // its section leaves with none down runs its handler (the release)
    Menu,     // run the item's handler when the stored tick differs
    Track,    // set the clamped position, run the change handler once
    Range,    // spectrum range button: down state only, no handler
    Device,   // window and mode state, handled by the recall steps
    Real,     // generator frequency and amplitude
};

enum class SetupWindow { Scope, Recorder, Generator };

struct SetupKey
{
    const char *section;
    const char *key;
    const char *control;   // the control's name in its window
    SetupRule rule;
    SetupWindow window;
    int minimum = 0;       // track bars only
    int maximum = 0;
};

// Every key in the order it is written.
std::span<const SetupKey> setupKeys();
const SetupKey *findSetupKey(const QString &section, const QString &key);

// The whole-window steps of the recall.
enum class SetupStep {
    RecorderScope,     // the recorder's "Oscilloscope" button
    ScopeMode,         // "Oscilloscope" (SpeedButton22Click)
    ScopeModeDown,     // set "Oscilloscope" down
    ShowRecorder,      // "Transient Recorder" (SpeedButton27Click)
    RecClearPending,
    RecorderSpectrum,  // the recorder's "Spectrum Analyzer" button
    SpectrumMode,      // set "Spectrum Analyzer" down and run fft1Click
    ScopeClearPending,
    ShowGenerator,     // "Function Generator" (SpeedButton25Click)
    ApplyGenerator,    // the generator's keys are in: one whole apply
};

class SetupBinding
{
public:
    virtual ~SetupBinding() = default;

    // Whether the recorder or generator window is part of this program run;
    // the keys of a window that is not are neither written nor read.
    virtual bool connected(SetupWindow window) const = 0;

    // Button down or menu item ticked.
    virtual bool flag(const SetupKey &key) const = 0;
    // What saving writes for a flag: the control's state as the recall
    // will meet it (the scope's channels in spectrum mode: their
    // scope-mode state, which the recall returns to).
    virtual bool savedFlag(const SetupKey &key) const { return flag(key); }
    // Sets a button's down state; a button of an exclusive group ignores "up".
    virtual void setFlag(const SetupKey &key, bool down) = 0;
    virtual int position(const SetupKey &key) const = 0;
    // Moves a track bar without running its handler.
    virtual void setPosition(const SetupKey &key, int value) = 0;
    // Runs the control's click or change handler.
    virtual void run(const SetupKey &key) = 0;

    virtual void step(SetupStep step) = 0;

    virtual bool scopeVisible() const = 0;
    virtual bool spectrumMode() const = 0;
    virtual bool recorderVisible() const = 0;
    virtual bool genCreated() const = 0;
    virtual double genFrequency() const = 0;
    virtual double genAmplitude() const = 0;
    virtual void setGenerator(double frequency, double offset, double amplitude) = 0;
};

// The set-up keys of one of the other windows (generator, recorder),
// bound where that window is built. The scope window's binding hands their
// keys and steps on; without one, that window counts as not connected. The
// defaults fit a window that has no such part.
class SetupWindowKeys
{
public:
    virtual ~SetupWindowKeys() = default;

    virtual bool flag(const SetupKey &key) const = 0;
    virtual void setFlag(const SetupKey &key, bool down) = 0;
    virtual int position(const SetupKey &) const { return 0; }
    // Moves a track bar without running its handler.
    virtual void setPosition(const SetupKey &, int) {}
    virtual void run(const SetupKey &key) = 0;

    // The recorder and the generator: their whole-window steps; whether
    // the recorder shows.
    virtual void step(SetupStep) {}
    virtual bool visible() const { return false; }

    // The generator: whether its window exists, its frequency (in the
    // selected range's unit) and amplitude, and set_fg.
    virtual bool created() const { return false; }
    virtual double frequency() const { return 1000; }
    virtual double amplitude() const { return 1; }
    virtual void setSignal(double /*frequency*/, double /*offset*/, double /*amplitude*/) {}
};

// Reals as set-ups keep them: "." always, up to 15 significant digits, no
// trailing zeros, exponent form below 1e-5 and from 1e15.
QString formatSetupReal(double value);
// Accepts "." or ","; nullopt for anything else.
std::optional<double> parseSetupReal(const QString &text);
// Decimal, or hexadecimal after "0x"/"0X" when longer than two characters.
std::optional<int> parseSetupInteger(const QString &text);

// Writes the set-up into path, keeping every other section and key there.
// The file is written whole or not at all; the message names the file.
bool saveSetup(const QString &path, const SetupBinding &binding, QString *error = nullptr);

// Applies the set-up in path (a missing file reads as empty). Returns the
// messages of values that could not be read; the rest is applied.
QStringList recallSetup(const QString &path, SetupBinding &binding);

} // namespace scope
