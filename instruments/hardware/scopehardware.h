#pragma once

// The oscilloscope's hardware routines on the parallel port: the control
// word and the reset sequence, the DAC loading and the power pulse, the
// sample read-out with its frame history, the short read of the calibration,
// the trigger-flag reads, and the equivalent-time phase search and read.
//
// The routines keep the instrument's names: Set220, Reset2200, Set_DACs are
// the scope window's (the window forwards to them), asetus_1, dac,
// Power_on_off, LueData_220 and the rest are the hardware form's. They read
// and write the instrument globals and touch the port only through the port
// driver; every port routine does nothing in demo mode except where noted.
// A sequence always runs to its end without yielding, except the trigger
// wait of ReadBytes, which lets the user interface run between polls and
// sleeps briefly after a poll that found the flag clear.
//
// One acquisition, as the Run and Single loops drive it:
//   Reset2200()                         words (1,0), (0,1), (1,1): armed
//   until pollTriggerFlag() ...         no time limit; the user stops it
//   [1GS/s mode: c_voltage()]
//   AcqCtrlB = 0; Set220()              the read-out form
//   LueData_220()  (1GS/s: LueData_220_f())
//   Run:    AcqCtrlA = 0, AcqCtrlB = 1, Set220(); AcqCtrlA = 1, Set_DACs()
//   Single: AcqCtrlB = 1, Set220()

#include <cstdint>
#include <functional>
#include <optional>

namespace portio {
class PortIo;
}
class PortDriver;
struct InstrumentGlobals;

// Hardware time code of a time-base code, or nullopt for a code the
// instrument does not know (the previous hardware code then stays).
std::optional<uint8_t> hardwareTimeCode(uint8_t timeCode);

class ScopeHardware
{
public:
    // What the routines need from outside the hardware layer.
    struct Hooks
    {
        // Lets the user interface handle its pending events (trigger wait of
        // ReadBytes). Empty: nothing.
        std::function<void()> processMessages;
        // Runs after a poll of that wait found the flag clear: sleeps until
        // the next event or a short bound (the scope window's idleWait).
        // Empty: nothing.
        std::function<void()> idle;
        // A monotonic clock in milliseconds. Empty: the steady clock.
        std::function<int64_t()> nowMs;
        // Releases the scope's Run and Single buttons (power-off pulse).
        std::function<void()> releaseRunButtons;
    };

    // How long ReadBytes waits for the trigger flag before it gives up.
    static constexpr int64_t kReadBytesTimeoutMs = 2000;

    ScopeHardware(InstrumentGlobals &g, PortDriver &driver);
    ScopeHardware(InstrumentGlobals &g, PortDriver &driver, Hooks hooks);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // The clock of every wait limit (Hooks::nowMs, else the steady clock).
    int64_t nowMs() const { return now(); }

    // ---- Sample read-out ----
    // Reads the 4096 sample pairs (complemented) into Samples, or into
    // SpectrumSamples in spectrum mode, or through the frame history.
    void LueData_220();
    // Reads 65 raw sample pairs into Samples 0..64 (CH2), 4096..4160 (CH1).
    void LueBytes_220();
    // One short acquisition: CH2 mean × 256 + CH1 mean of raw samples
    // 1..64. Gives up (nullopt) when the trigger flag has not come within
    // kReadBytesTimeoutMs.
    std::optional<uint16_t> ReadBytes();
    // The trigger flag (0 or 16) after 50 status reads. Not tied to demo mode.
    uint8_t Read_trigg();
    // One poll of the trigger flag as the acquisition loops do it.
    bool pollTriggerFlag();

    // ---- Equivalent-time sampling ----
    // Measures the trigger phase against DAC channel 3; sets GsPhase.
    void c_voltage();
    // Files the acquisition into GsBuffer at slot GsPhase / 2 and, when
    // GsRefresh, rebuilds Samples from it.
    void LueData_220_f();

private:
    // What sends the acquisition's settings to the instrument: reachable
    // from the door of those settings and from the runs that drive the
    // instrument themselves (the scope's acquisition loops, the recorder,
    // the calibration), not from any other window or remote control.
    friend class AcquisitionDoor;
    friend class TForm1;
    friend class TForm1_rec;
    friend class Calibration;
    friend struct HeldTestAccess;

    // ---- Control word (ControlWord, HwTimeCode) ----
    // Builds the control word from the globals and sends it; in the
    // read-out form (AcqCtrlA 1, AcqCtrlB 0) two words with time code 0x40.
    void Set220();
    // The three words (1,0), (0,1), (1,1) of the acquisition handshake.
    void Reset2200();
    void Resetoi_220() { Reset2200(); }
    // Shifts the current ControlWord into the instrument.
    void asetus_1();

    // ---- DACs ----
    // Loads one DAC channel (low 3 bits of channel) with value.
    void dac(uint8_t value, uint8_t channel);
    // Trigger level, CH1 and CH2 offsets, then the control word with
    // DacPhase 0 and 1.
    void Set_DACs();
    // The power pulse, then Set_DACs; the caller sets PowerOffBit first.
    void Power_on_off();

    portio::PortIo &port();
    void select(int writes);
    void deselect(int writes);
    void writeData(uint8_t value, int times);
    uint8_t readStatus(int times);
    // Builds the words into ControlWord and sends them; reset selects the
    // three-word sequence instead of the normal or read-out form.
    void buildAndSend(bool reset);
    // Loads DAC 3 with single writes (the phase search ramp).
    void rampDac(int value);
    void frameHistory();
    int64_t now() const;

    InstrumentGlobals &m_g;
    PortDriver &m_driver;
    Hooks m_hooks;
    // Fields that keep their last value when their input holds none of the
    // values the instrument knows.
    uint8_t m_edgeBit = 0;
    uint8_t m_trigOffBit = 0;
    uint8_t m_sourceBits = 0;
};
