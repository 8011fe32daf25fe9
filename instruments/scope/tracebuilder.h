#pragma once

// Trace building: turns one channel block of the sample buffer (or both, for
// the math traces) into the points of a trace on the oscilloscope screen,
// for every time base - the plain stepping with its half steps, the linear
// and sin(x)/x interpolations of the two fastest time bases, the 1GS/s
// stretch, and the spectrum's column maxima. Points are screen pixels; the
// display puts them on the picture.

#include "scopestate.h"

#include <QPoint>

#include <array>
#include <cstdint>
#include <vector>

struct TraceParams
{
    int32_t TraceStart = 1024;
    double DrawZoom = 5.0;
    std::array<uint16_t, 2> HorizScale{5, 2};
    bool DotJoin = true;
    uint8_t InterpMode = 0;
    bool LinearInterp = false;
    bool spectrum = false;
    int32_t TraceLength = 4096;
    uint16_t FftStep = 16;
    MathMode math;
    double MathMvDivCh1 = 5000.0;
    double MathMvDivCh2 = 5000.0;
    double MathRatio = 1.0;
    int screenLeft = 10;
    int screenTop = 20;
};

class TraceBuilder
{
public:
    static constexpr int kMaxPoints = 510;
    static constexpr int kSampleCount = 8193;

    static const std::array<int32_t, 95> &sincKernel();
    static const std::array<uint16_t, 15> &linearKernel();

    // piirra's choice of builder for slot 1 (CH1 or the math trace) or 2
    // (CH2). The caller clears InterpMode for math traces first, as the
    // dispatch of the instrument does. samples must hold kSampleCount
    // entries; anything shorter gives no points.
    const std::vector<QPoint> &build(const std::vector<int32_t> &samples, const TraceParams &p, int slot);

    // The builders; end is one past the block's last sample.
    void piirto(const std::vector<int32_t> &samples, const TraceParams &p, int start, int end);
    void piirto10(const std::vector<int32_t> &samples, const TraceParams &p, int start, int end, int factor);
    void piirto30(const std::vector<int32_t> &samples, const TraceParams &p, int start, int end, int factor);
    void piirto20(const std::vector<int32_t> &samples, const TraceParams &p, int start, int end, int factor);

    const std::vector<QPoint> &points() const { return m_points; }

private:
    void scopeTrace(const std::vector<int32_t> &samples, const TraceParams &p, int start, int end);
    void mathTrace(const std::vector<int32_t> &samples, const TraceParams &p);
    void spectrumTrace(const std::vector<int32_t> &samples, const TraceParams &p, int start, int end);
    void add(int x, int y);
    // Fills StretchBuffer from entries first..end-1 of from, up to limit.
    void stretch(const std::vector<int32_t> &from, int first, int end, int limit);

    std::vector<QPoint> m_points;
    std::vector<int32_t> m_interp;  // InterpBuffer
    std::vector<int32_t> m_stretch; // StretchBuffer
};
