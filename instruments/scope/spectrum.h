#pragma once

// The spectrum analyser engine: turns one channel's 4096-sample record into
// levels of 2048 frequency bins and writes them into that channel's display
// half of Samples (two display entries per bin), so the ordinary trace
// drawing, the markers and the shared-memory publication show the spectrum.
// It also keeps the RMS average, the maximum hold, the vector average, the
// logarithmic frequency axis and the frequency finder of the waveform
// parameters. Widget-free; the scope window owns one and drives it.
//
// Levels: a bin's magnitude m becomes L = round((log10(m + 0.0001) + 2) * 64),
// 64 units per decade; the display value is L - 210 clamped to 0..255.
//
// The transform is our own: the 4096 real samples are packed as 2048
// complex points, transformed by a single-precision radix-2/radix-4 FFT
// whose twiddles come from the angle table (slot round(1000 a) holds cos a
// and sin a), and unpacked into the 2048 bins of the real record.

#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct InstrumentGlobals;

// ---- Window functions ----

enum class FftWindowKind { Rectangle, Bartlett, Hamming, Hanning, Blackman, FlatTop };

struct FftWindowInfo
{
    double ampCorrection; // FftAmpCorrection
    double noiseDb;       // WindowNoiseDb
};
FftWindowInfo fftWindowInfo(FftWindowKind kind);
// Coefficient n (0..4095) of the window, in extended precision.
long double fftWindowCoefficient(FftWindowKind kind, int n);

// ---- Levels ----

// The level of a magnitude (64 per decade, 0 at 0.01).
int32_t fftLevel(double magnitude);
// The display value of a level: level - 210 clamped to 0..255.
int32_t fftDisplay(int32_t level);

// The frequency finder's peak with its interpolation, over the finder's
// 2048 levels; empty when no bin 1..2046 has a level above 0.
std::optional<double> fftPeakPosition(const std::vector<int32_t> &bins);

// ---- Marker conversion between the axes (0 stays 0) ----
uint16_t linKursLog(uint16_t pos);
uint16_t logKursLin(uint16_t pos);

// ---- The transform ----

// A 4096-point real transform, 2048 bins out. Tables are built once.
class RealFft4096
{
public:
    static constexpr int kPoints = 4096;
    static constexpr int kBins = 2048;

    // twiddle: the angle table, 4096 slots of (cos, sin), slot
    // round(1000 a) for a = 2 pi j / 4096, j = 0..2047.
    explicit RealFft4096(const std::vector<std::array<float, 2>> &twiddle);

    // in: 4096 samples; re/im: 2048 bins each (bin 0 = DC).
    void transform(const float *in, float *re, float *im);
    // Magnitudes of the 2048 bins.
    void magnitudes(const float *in, float *mag);

private:
    struct Stage4
    {
        int quarter;
        std::vector<float> w; // per j: w1re w1im w2re w2im w3re w3im, blocked by four
    };
    std::vector<float> m_re, m_im;     // 2048 working points (aligned use)
    std::vector<float> m_w2re, m_w2im; // first (radix-2) stage
    std::vector<Stage4> m_stages;
    std::vector<float> m_unpackRe, m_unpackIm; // W4096^b, b = 0..1024
    std::vector<int32_t> m_where;              // position of frequency f after the stages
};

// ---- The engine ----

// State of the engine that the marker readouts read. The engine fills
// these; until it runs they keep their creation values (linear axis, no
// spectrum computed, Hamming window).
struct SpectrumState
{
    bool FftLogScale = false;   // logarithmic frequency axis
    int32_t FftTimeValue = 0;   // TimeValue of the spectrum on the screen
    double WindowNoiseDb = 1.0; // noise bandwidth of the window in dB
};

class SpectrumEngine
{
public:
    static constexpr int kHalf = 4096;
    static constexpr int kLogEntries = 2560; // display entries on the log axis
    static constexpr int kLogTable = 7335;   // expanded table of the log axis

    SpectrumEngine(InstrumentGlobals &g, SpectrumState &state);
    ~SpectrumEngine();
    SpectrumEngine(const SpectrumEngine &) = delete;
    SpectrumEngine &operator=(const SpectrumEngine &) = delete;

    SpectrumState &state() { return m_st; }

    double FftAmpCorrection = 1.0;
    FftWindowKind Window = FftWindowKind::Hamming;

    // ---- Options (the FFT Options items) ----
    bool FftVectorAverageOn = false;
    bool FftAverageOn = false;
    bool FftMaxHoldOn = false;

    // ---- Averaging state ----
    int32_t RmsAvgSlot = 0;
    std::vector<float> VecAvgAccumulator;            // 4096
    std::vector<std::array<float, 8>> RmsAvgHistory; // 2048 bins x 8
    std::vector<float> FftWindowTable;               // 4096
    std::vector<int32_t> FftRawDb;                   // 8192, halves as Samples
    std::vector<int32_t> FreqBins;                   // 2048
    std::vector<uint16_t> FftHoldBuffer;             // 8192
    double LogAxisScale = 0.0;                       // 14670 / log10(2048)
    std::vector<std::array<float, 2>> Twiddle;       // 4096 slots (cos, sin)

    // ---- What the mode change keeps of the mode not shown ----
    int32_t ScopeTraceStart = 1024;
    int32_t FftTraceStart = 0;
    int32_t ScopeScrollPos = 32;
    int32_t FftScrollPos = 0;
    std::array<bool, 2> FftChannelsSaved{true, true}; // Ch1On, Ch2On
    std::vector<int32_t> ScopeSaveBuffer;             // 8192: the scope's Samples

    // ---- Routines ----
    void Sin_Cosf();
    void selectWindow(FftWindowKind kind);
    // The input stage: vector average, mean removal, window (4096 out).
    void window(float *out);
    void FFT();
    void average_fft();
    void maximize_fft();
    void refresh_fft();
    void LinToLog();
    void LogToLin();
    std::optional<double> FFT_freq(int channel);

    // One pass of the Run loop in the engine's order.
    void runPass();
    // The Single loop's pass.
    void singlePass();

    // First entry of the analysed half of Samples / FftRawDb.
    int analysedStart() const;

private:
    // A bin's level and display value into both of its entries.
    void putBin(int start, int b, int32_t level);
    void logHalf(std::vector<int32_t> &arr, std::vector<int32_t> &saved, std::vector<int32_t> &table);
    RealFft4096 &fft();

    InstrumentGlobals &m_g;
    SpectrumState &m_st;
    RealFft4096 *m_fft = nullptr; // built with the twiddle table
    std::vector<float> m_input;
    std::vector<int32_t> m_linDisplay, m_linRaw; // saved by the last LinToLog
    std::vector<int32_t> m_logScratch;
};

// ---- The spectrum export ----

struct FftExportParams
{
    int traceStart = 0;
    int fftStep = 16;
    int traceLength = 4096;
    bool logAxis = false;
    int32_t timeValue = 100000;
    uint8_t att = 13; // volts/div code of the analysed channel
};

// Range correction in dB of a volts/div code (0.5V: 0).
double fftRangeCorrection(uint8_t att);
// The export lines of the analysed half of FftRawDb (4096 entries), head
// first.
QStringList fftExportLines(const std::vector<int32_t> &rawHalf, const FftExportParams &p);
