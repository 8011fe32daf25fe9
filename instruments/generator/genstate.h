#pragma once

// The function generator's process-wide settings: what the generator window,
// its tool windows, the Bode plotter, the wave sequence and the oscilloscope's
// set-up files read and write. One object, owned by the program and reached
// through InstrumentGlobals::Generator; the member initialisers are the
// values at the generator window's creation. Touched on the user-interface
// thread only.

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What "FGen.ini" keeps for the Bode plotter: its phase-plot switch and its
// colours. The generator hands them on unchanged until the plotter reads
// them itself.
struct BodeIniValues
{
    bool PhasePlot = false;
    // Background, Grid, Text, Trace, Border, F_Marker, V_Marker.
    std::array<uint32_t, 7> Colors{0xFFFFFF, 0xC0C0C0, 0, 0, 0, 0xFF0000, 0xFF0000};
    std::array<uint32_t, 5> TraceColors{0, 0xFF0000, 0xFF, 0xFF00, 0xFF00FF};
    // The marker pens derived from the colours: NOT(marker XOR background).
    uint32_t FMarkerPen = 0xFF0000;
    uint32_t VMarkerPen = 0xFF0000;

    bool operator==(const BodeIniValues &) const = default;
};

struct GeneratorState
{
    static constexpr int kMemorySize = 32768;  // sample memory and tables
    static constexpr int kPeriod = 32000;      // entries of one table period
    static constexpr int kFullScale = 32766;   // table full scale
    static constexpr int kWholeMemory = 32769; // GenSampleCount for noise, sweep

    // The tables exist from the window's creation on.
    void allocateTables()
    {
        GenWaveTable.assign(kMemorySize, 0);
        GenSecondBuffer.assign(kMemorySize, 0);
    }

    // ---- Tables and memory images ----
    std::vector<int16_t> GenWaveTable;
    std::vector<int16_t> GenSecondBuffer; // the wave editor's table
    std::vector<int32_t> GenSamples = std::vector<int32_t>(kMemorySize, 127);
    std::vector<int32_t> GenPreviewSamples = std::vector<int32_t>(kMemorySize, 127);
    int32_t GenSampleCount = 32000; // N
    int32_t GenPeriodCount = 1;     // P

    // ---- Function and frequency ----
    int32_t GenFunctionType = 0; // 0 off .. 9 DC
    double GenFrequency = 1000;  // in the range's unit
    int32_t GenRangeIndex = 5;
    int32_t GenRangeBit = 1;
    double GenRangeMin = 100;
    double GenRangeMax = 1000;
    int32_t GenFreqDecimals = 2;
    QString GenUnitText = QStringLiteral(" Hz       ");
    double GenSweepMin = 100;
    double GenSweepMax = 5000;
    double GenSweepStart = 1000; // Hz
    double GenSweepStop = 2000;
    int32_t GenSeqCount = 0;
    QString GenLibFileName;

    // ---- Output ----
    double GenAmplitude = 5;     // Vpp
    int32_t GenOffsetByte = 127; // 127 = 0 V
    int32_t GenDutyCycle = 50;
    int32_t GenTableDuty = 0;
    int32_t GenFilterOn = 1;
    int32_t GenModeBit9 = 0;
    int32_t GenRunBit = 1;
    int32_t GenAttenuatorStep = 1;
    bool GenGainCapped = false;
    bool GenPeakOffset = false;
    bool GenAutoOffset = false;
    bool GenOffsetOnly = false;
    bool GenSineTableReady = false;
    bool GenOutputOff = true;
    bool GenShowDisplay = true;

    // ---- Transfer ----
    bool GenBusy = false;
    uint8_t GenEndMode = 0; // 0 or 255
    int32_t GenExtraSample = 0;
    uint16_t GenControlWord = 0;
    uint16_t GenFrequencyWord = 0;
    int32_t GenHardware = 3391; // > 0: the port routines drive the hardware
    bool GenLptSlow = false;

    // ---- Fine Tune ----
    double GenCalGain = 0.95;
    int32_t GenCalOffset = 0;

    // ---- Neighbours ----
    bool WaveEditorMayClose = true;
    // The library file of the last wave sequence step that named one.
    QString SeqLibraryFile;
    BodeIniValues Bode;
    // Places of the tool windows the generator window was not given (a
    // generator on its own), as read from "FGen.ini", written back unchanged.
    std::optional<QRect> BodePlace, SequencePlace, EditorPlace;
};
