#pragma once

// The phase between the two channels: CH1's first 2001 samples, less their
// mean and under a triangular window, slide along a ten-times interpolated
// CH2; the first three peaks and troughs of the smoothed correlation give
// the period and the delay. Integer arithmetic throughout, so a result is
// the same on every machine and in every build.

#include "measurement.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class PhaseCorrelator
{
public:
    static constexpr int kLags = 20001; // k = 0..20000, tenths of a sample step
    static constexpr int kTaps = 2000;  // n = 0..1999
    static constexpr int kBlock = 1000; // lags between two keep-alive calls

    // The correlation kernel: chosen by the processor at run time, or the
    // plain x86-64 one (for comparing the two).
    enum class Kernel { Dispatched, Plain };

    PhaseCorrelator();

    // Degrees of CH2 behind CH1, within +-180; 0 when no period was found.
    // keepAlive (may be empty) runs at the first lag of every block of 1000.
    double calculate(const ChannelSamples &ch1, const ChannelSamples &ch2, const std::function<void()> &keepAlive,
                     Kernel kernel = Kernel::Dispatched);

    // c(k) for every lag, all computed (no early stop).
    std::vector<int32_t> correlation(const ChannelSamples &ch1, const ChannelSamples &ch2,
                                     Kernel kernel = Kernel::Dispatched);
    // The same by the plain definition, one product at a time.
    static std::vector<int32_t> referenceCorrelation(const ChannelSamples &ch1, const ChannelSamples &ch2);

    // Lags computed by the last calculate().
    int lagsComputed() const { return m_lagsComputed; }

private:
    void prepare(const ChannelSamples &ch1, const ChannelSamples &ch2);
    // c(k) for k in [k0, k1] into m_c.
    void computeLags(int k0, int k1, Kernel kernel);

    std::vector<int32_t> m_w;      // window template, kTaps entries
    std::vector<int32_t> m_tables; // T_j[i] at j * 4096 + i
    std::vector<int32_t> m_c;      // kLags entries
    int m_lagsComputed = 0;
};

// The kernel: out[(q - q0) * 10 + j] = sum over n of (w[n] * T_j[q + n]) >> 11
// for q in [q0, q1) and j = 0..9 with 10 * q + j <= lastLag.
// The dispatched one runs the processor's best version: "avx2" where the
// processor has it, else "plain" (what phaseKernelDispatchedName says).
void phaseKernelDispatched(const int32_t *w, const int32_t *tables, int q0, int q1, int lastLag, int32_t *out);
const char *phaseKernelDispatchedName();
void phaseKernelPlain(const int32_t *w, const int32_t *tables, int q0, int q1, int lastLag, int32_t *out);
