#pragma once

// The instrument globals of benchscope: one state object that the program
// owns for its whole run and hands by reference to every window and to the
// hardware layer. The instrument windows (oscilloscope, generator, Bode
// plotter, recorder, remote control) cooperate through these plain fields
// instead of through each other's objects, so the fields keep the system's
// own names. Everything is touched on the user-interface thread only; a
// request between handlers (StopRun, StopSingle, ...) is a plain store that
// the running loop sees at its next test.
//
// Types follow the instrument's own widths: bool for its one-byte Booleans,
// uint8_t for Byte (code that relies on byte wrap uses rt::byteWrap),
// uint16_t for Word and int32_t for Integer. The member initialisers are the
// creation values; reset() puts them all back (the window creation does so
// before "Oscivue.ini" is read, so a creation value is also the key's
// default). No hidden statics: two objects never share anything.

#include "common/ownership.h"
#include "scope/acquisitiondoor.h"
#include "scope/held.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The windows the globals refer to. Each is created once by the program and
// owned by it; the pointers here only name them.
class TForm1;
class TForm8;
class TForm9;
class TForm_9;
class TForm_99;
class TForm5;
class TBtnBottomDlg;
class TBtnBottomDlg1;
class TBtnBottomDlg2;
class TBtnBottomDlg3;
class TBtnBottomDlg_33;
class TPreviewForm;
class TAboutBox;
class TFormx1;
class TForm1_fgen;
class TBode_plot;
class TForm1_rec;
struct GeneratorState;

// Input coupling of one channel: the two bits that go into the control word.
struct Coupling
{
    uint8_t AC = 0;     // 1 = AC coupled
    uint8_t NotGnd = 1; // 0 = input grounded
};

// Trigger calibration, CalTrigger[], in the instrument's own order.
enum CalTriggerIndex : int {
    TrgCh1Min = 0,
    TrgCh1Max = 1,
    TrgCh1Mid = 2,
    TrgExtMid = 3,
    TrgCh2Min = 4,
    TrgCh2Max = 5,
    TrgCh2Mid = 6,
};

// Offset DAC centres and the range and time-base offset corrections; the
// field names are the "Oscivue.ini" keys.
struct CalOffsetSet
{
    int32_t offs_1 = 128;
    int32_t offs_2 = 128;
    int32_t v5_offs1 = 0;
    int32_t v5_offs2 = 0;
    int32_t v15mv_offs1 = 0;
    int32_t v15mv_offs2 = 0;
    int32_t v5mv_offs1 = 0;
    int32_t v5mv_offs2 = 0;
    int32_t f5us_offs1 = 0;
    int32_t f10us_offs1 = 0;
    int32_t f20us_offs1 = 0;
    int32_t f5us_offs2 = 0;
    int32_t f10us_offs2 = 0;
    int32_t f20us_offs2 = 0;

    bool operator==(const CalOffsetSet &) const = default;
};

// The three-point zero-level fit of each channel, CalPositions[], in the
// order pos1, ad1, pos0, ad0, pos2, ad2 for CH1, then the same for CH2.
// "pos" is the raw ADC reading reached, "ad" the position DAC value that
// gave it (that is how the calibration fills them and the zero-level fit
// reads them). Use calPosIndex() rather than counting.
inline constexpr int calPosIndex(int channel, int point, bool ad)
{
    // point 1 comes first, then 0, then 2
    const int slot = point == 1 ? 0 : (point == 0 ? 1 : 2);
    return (channel == 2 ? 6 : 0) + slot * 2 + (ad ? 1 : 0);
}

// Screen colours (Windows BGR integers) in the instrument's order.
enum ScopeColorIndex : int {
    ColBackground = 0,
    ColCh1,
    ColCh2,
    ColMath1,
    ColMath2,
    ColDarkGrid,
    ColBrightGrid,
    ColTimeMarker,
};

struct InstrumentGlobals
{
    static constexpr int kSampleCount = 8193;   // Samples, SpectrumSamples
    static constexpr int kHalf = 4096;          // CH2 at 0.., CH1 at kHalf..
    static constexpr int kFrameSize = 8192;     // one frame of both channels
    static constexpr int kGsBufferSize = 16384; // 65536-byte work block, 32-bit entries
    static constexpr int kPhaseSlots = 21;      // PhaseSlotFresh, 0..19 used
    static constexpr uint16_t kDefaultLptAddress = 888;

    InstrumentGlobals();
    // Every field back to its creation value; buffers cleared, not resized.
    void reset();

    // ---- Port and hardware state ----
    uint16_t LptBase = kDefaultLptAddress; // data at base, status +1, control +2
    uint16_t LptAddress = kDefaultLptAddress;
    uint16_t LptPortSelect = 1; // 1..3 standard ports, 4 typed address
    bool LptSlow = false;
    bool DemoMode = true;
    bool NoPortDriver = false; // the port could not be opened
    bool HwTestFailed = false;
    bool FirstRunCal = true;
    bool ExtendCalTime = false;
    bool Calibrating = false;
    // Who drives the generator's output and the oscilloscope's acquisition
    // (common/ownership.h).
    Ownership Owners;
    // The one writer of the acquisition's settings (the Held fields below).
    AcquisitionDoor Door{*this};
    bool CalInvalid = false;
    bool RecPosRefresh = false;

    // ---- Control-word inputs ----
    // Held: written through Door only.
    Held<uint8_t> AttCh1{11}; // 5V
    Held<uint8_t> AttCh2{11};
    Held<Coupling> CouplingCh1{Coupling{}};
    Held<Coupling> CouplingCh2{Coupling{}};
    Held<uint8_t> TimeCode{0x58};
    uint8_t HwTimeCode = 0;
    Held<uint8_t> TrigSource{16}; // 16 CH1, 0 CH2, 1 EXT
    Held<uint8_t> TrigEdge{32};   // 32 rising, 0 falling
    Held<uint8_t> TrigOff{64};    // 0 on, 64 off
    bool TrigWanted = false;
    uint8_t AcqCtrlA = 0;
    uint8_t AcqCtrlB = 0;
    uint8_t DacPhase = 1;
    uint8_t PowerOffBit = 0;
    std::array<uint16_t, 2> ControlWord{0, 0}; // [0] low half, [1] high half

    // ---- DAC values and calibration ----
    Held<uint8_t> TrigLevel{128};
    uint8_t TrigDac = 0;
    std::array<int32_t, 4> TrigEdgeCorr{0, 0, 0, 0}; // CH1 rise, CH1 fall, CH2 rise, CH2 fall
    std::array<int32_t, 7> CalTrigger{100, 156, 128, 85, 100, 156, 128};
    CalOffsetSet CalOffsets;
    static constexpr std::array<int32_t, 12> kDefaultCalPositions{32, 62, 128, 128, 224, 192,
                                                                  32, 62, 128, 128, 224, 192};
    std::array<int32_t, 12> CalPositions = kDefaultCalPositions;
    int32_t RangeOffsCh1 = 0;
    int32_t RangeOffsCh2 = 0;
    int32_t TimeOffsCh1 = 0;
    int32_t TimeOffsCh2 = 0;
    int32_t PosOffsCh1 = 0;
    int32_t PosOffsCh2 = 0;
    Held<int32_t> PositionCh1{0}; // set from TrackBar1 by the window
    Held<int32_t> PositionCh2{0};
    int32_t OffsetDacCh1 = 128; // offs_1 + PosOffsCh1
    int32_t OffsetDacCh2 = 128;
    int32_t FittedZeroCh1 = 128;
    int32_t FittedZeroCh2 = 128;
    int32_t ZeroCh1 = 128;
    int32_t ZeroCh2 = 128;

    // ---- Time base and display mode ----
    Held<int32_t> TimeValue{100000};
    int32_t ShownTimeValue = 100000;
    std::array<uint16_t, 2> HorizScale{10, 2};
    Held<bool> GsMode{false};
    int32_t GsPhase = 0; // twice the phase slot, 0..38
    bool GsRefresh = false;
    Held<bool> SpectrumMode{false};
    bool Ch1On = true;
    bool Ch2On = true;
    int32_t TraceStart = 1024;

    // ---- Acquisition ----
    std::vector<int32_t> Samples;         // kSampleCount entries
    std::vector<int32_t> SpectrumSamples; // kSampleCount entries
    bool StopRun = false;
    bool StopSingle = false;
    bool AcqIdle = true;
    bool FileData = false;
    bool FileDataShown = false;
    int32_t FileZeroCh1 = 10000; // 10000 = no file zero
    int32_t FileZeroCh2 = 10000;
    QString DataFileName;
    bool SaveDataReady = false;
    int32_t HistoryFillCount = 0;
    bool FftRestart = false;

    // Frame history of the read-out ("Noise Reject").
    bool NoiseReject = false;
    std::vector<int32_t> RawFrame;                    // kSampleCount entries
    std::array<std::vector<int32_t>, 3> FrameHistory; // kFrameSize entries each
    int32_t HistoryWriteSlot = 0;
    int32_t HistoryReadSlot = 0;
    int32_t EdgeStepPrev = 0;

    // Spectrum averaging state; the read-out restarts it on FftRestart.
    int32_t VecAvgRestart = 0;
    int32_t RmsAvgRestart = 0;
    double VecAvgWeight = 0.0;
    double VecAvgKeep = 0.0;

    // Equivalent-time sampling.
    std::array<int32_t, 256> PhaseHist{};
    std::array<int32_t, kPhaseSlots> PhaseSlotFresh{};
    uint16_t PhaseLowEdge = 50;
    uint16_t PhaseHighEdge = 150;
    std::vector<int32_t> GsBuffer; // kGsBufferSize entries, zeroed

    // ---- Results read outside the measurements ----
    double RmsVolts = 0.0;
    double DcVolts = 0.0;
    double RmsCounts = 0.0;
    int32_t DcMeanCounts = 0;
    bool RmsOn = false;

    // ---- Display switches kept in "Oscivue.ini" ----
    bool DotJoin = true;
    bool DbmOn = false;
    bool RateOn = false;
    bool BrightGridDso = false; // tick of the scope's "Bright &Grid"
    bool RecBrightGrid = false;
    bool DefaultColors = true;
    std::array<uint32_t, 8> ScopeColors{0, 65535, 65280, 16777215, 16711935, 8388608, 16711680, 16776960};
    bool ColorDialogOK = false;
    // Pen values of the NOT-XOR drawing and the grid colours. The defaults
    // are fixed numbers (paler versions of the default colours), not the
    // rule of recomputePens().
    struct Pens
    {
        uint32_t XorPenCh1Base = 0x800000;
        uint32_t XorPenCh2Base = 0x800080;
        uint32_t XorPenMath1 = 0;
        uint32_t XorPenMath2 = 0x8000;
        uint32_t XorPenMarker = 0x80;
        uint32_t DarkGridColor = 0x800000;
        uint32_t BrightGridColor = 0xFF0000;
        uint32_t GridColor = 0x800000;
        uint32_t XorPenCh1 = 0x800000; // pens in use
        uint32_t XorPenCh2 = 0x800080;
    } XorPens;

    // ---- Program state ----
    bool GenCreated = false;
    bool HideScope = false;
    bool NoGen = false;
    bool NoScope = false;
    bool RecSwitch = false;
    bool RecDemoReady = false; // the recorder's demo tables are built
    uint8_t SavedTimeCode = 0;
    uint8_t SavedTrigOff = 0;
    bool SessionRunning = false;
    bool PrevSessionRunning = false;
    bool NoNoteNow = false;
    bool NoNoteNever = false;
    int32_t StartTicks = 0;
    bool ScopeClearPending = false;
    QString AppFolder; // set by the window creation

    // ---- Windows (owned by the program, named here) ----
    TForm1 *Form1 = nullptr;
    TForm8 *Form8 = nullptr;
    TForm9 *Form9 = nullptr;
    TForm_9 *Form_9 = nullptr;
    TForm_9 *Form_9rec = nullptr;  // the recorder's "Add Text" window
    TForm_9 *Form_9bode = nullptr; // the Bode plotter's
    TForm_99 *Form_99 = nullptr;
    TForm5 *Form5 = nullptr;
    TBtnBottomDlg *BtnBottomDlg = nullptr;
    TBtnBottomDlg1 *BtnBottomDlg1 = nullptr;
    TBtnBottomDlg2 *BtnBottomDlg2 = nullptr;
    TBtnBottomDlg3 *BtnBottomDlg3 = nullptr;
    TBtnBottomDlg_33 *BtnBottomDlg_33 = nullptr;
    TPreviewForm *PreviewForm = nullptr;
    TAboutBox *AboutBox = nullptr;
    TFormx1 *Formx1 = nullptr;
    TForm1_fgen *Form1_fgen = nullptr; // valid only while GenCreated
    TBode_plot *Bode_plot = nullptr;
    TForm1_rec *Form1_rec = nullptr;
    // The function generator's settings, owned by the program.
    // A view: the output is written through the generator window's door
    // (TForm1_fgen::output()).
    const GeneratorState *Generator = nullptr;

    // ---- Helpers ----
    // NOT(colour XOR background), 24 bits: the pen that draws colour on the
    // background in NOT-XOR mode.
    static constexpr uint32_t xorPen(uint32_t colour, uint32_t background)
    {
        return ~(colour ^ background) & 0xFFFFFFu;
    }
    // Pens and grid colours from ScopeColors by the rule; the pens in use
    // become those of the plain display, the grid colour follows the scope's
    // "Bright Grid".
    void recomputePens();

    // The calibration position of a channel (1 or 2), point 0..2.
    int32_t &calPos(int channel, int point) { return CalPositions[calPosIndex(channel, point, false)]; }
    int32_t &calAd(int channel, int point) { return CalPositions[calPosIndex(channel, point, true)]; }
};
