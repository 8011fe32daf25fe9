/*
 * Finds the phase of two channels by correlating a windowed piece of CH1 with CH2 at lags of a
 * tenth of a sample. prepare must fill the window and the interpolation tables before computeLags
 * can write a block of lags. calculate scans these blocks in order and stops once it has three
 * peaks and three troughs, which estimate turns into degrees. All of this lives in member buffers,
 * so one object handles one calculation at a time.
 */
#include "phase.h"

#include <algorithm>
#include <cstdlib>

PhaseCorrelator::PhaseCorrelator()
    : m_w(kTaps, 0)
    , m_tables(10 * 4096, 0)
    , m_c(kLags, 0)
{}

void PhaseCorrelator::prepare(const ChannelSamples &ch1, const ChannelSamples &ch2)
{
    int64_t total = 0;
    for (int32_t v : ch1)
        total += v;
    const int32_t m1 = static_cast<int32_t>(total / 4096);
    // The triangular window over samples 0..2000; W(2000) is 0 and unused.
    for (int n = 0; n < kTaps; ++n)
        m_w[n] = (ch1[n] - m1) * (n <= 1000 ? n : 2000 - n);
    // CH2 sample 4096 is the buffer's next entry, CH1's first.
    for (int i = 0; i < 4096; ++i) {
        const int32_t a = ch2[i];
        const int32_t b = i + 1 < 4096 ? ch2[i + 1] : ch1[0];
        // Linear interpolation kept in integers by scaling with ten: between 20 and 30, j = 3
        // gives 230, which stands for 23.0.
        for (int j = 0; j < 10; ++j)
            m_tables[j * 4096 + i] = 10 * a + j * (b - a);
    }
}

void PhaseCorrelator::computeLags(int k0, int k1, Kernel kernel)
{
    const int q0 = k0 / 10;
    // q1 is exclusive: lags 1000 to 1999 use q from 100 to 199. The last block is the single lag
    // 20000, where only the limit k1 stops the kernel from writing nine entries past m_c.
    const int q1 = k1 / 10 + 1;
    // k0 is a multiple of 10: the block starts at j = 0.
    auto *out = m_c.data() + k0;
    if (kernel == Kernel::Plain)
        phaseKernelPlain(m_w.data(), m_tables.data(), q0, q1, k1, out);
    else
        phaseKernelDispatched(m_w.data(), m_tables.data(), q0, q1, k1, out);
}

std::vector<int32_t> PhaseCorrelator::correlation(const ChannelSamples &ch1, const ChannelSamples &ch2, Kernel kernel)
{
    prepare(ch1, ch2);
    for (int k0 = 0; k0 < kLags; k0 += kBlock)
        computeLags(k0, std::min(k0 + kBlock - 1, kLags - 1), kernel);
    return m_c;
}

std::vector<int32_t> PhaseCorrelator::referenceCorrelation(const ChannelSamples &ch1, const ChannelSamples &ch2)
{
    auto ch2At = [&](int i) { return i < 4096 ? ch2[i] : ch1[0]; };
    int64_t total = 0;
    for (int32_t v : ch1)
        total += v;
    const int32_t m1 = static_cast<int32_t>(total / 4096);
    std::vector<int32_t> c(kLags, 0);
    for (int k = 0; k < kLags; ++k) {
        int32_t sum = 0;
        for (int n = 0; n < kTaps; ++n) {
            const int32_t w = (ch1[n] - m1) * (n <= 1000 ? n : 2000 - n);
            const int at = k + 10 * n;
            const int i = at / 10, j = at % 10;
            const int32_t t = 10 * ch2At(i) + j * (ch2At(i + 1) - ch2At(i));
            // Everything fits 32 bits: w is at most 255 * 1000 and t at most 2550, a product near
            // 650 million. After the shift, 2000 terms stay below about 636 million.
            sum += (w * t) >> 11;
        }
        c[k] = sum;
    }
    return c;
}

namespace {

// Phase from the first three positions of peaks (or troughs, shifted by
// half a period); 0 without a period.
double estimate(const std::array<int32_t, 4> &p, bool trough)
{
    int32_t period = p[1] - p[0];
    int32_t position = p[0] + (trough ? period / 2 : 0);
    // A first extremum this close to the start is passed over in favour of the second and third.
    // Positions never found are 0, so the period then comes out as 0 or negative and the result is
    // 0.
    if (p[0] < 200) {
        period = p[2] - p[1];
        position = p[1] + (trough ? period / 2 : 0);
    }
    if (period <= 0)
        return 0;
    while (position > period)
        position -= period;
    // Picks the nearer of the two neighbouring periods: with period 1000, position 900 becomes lag
    // -100 or -36 degrees, and position 100 stays 36 degrees. An exact half gives -180.
    int32_t lag = position - period;
    if (std::abs(position - period) > std::abs(position))
        lag = position;
    return lag * 360.0 / period;
}

} // namespace

double PhaseCorrelator::calculate(const ChannelSamples &ch1, const ChannelSamples &ch2,
                                  const std::function<void()> &keepAlive, Kernel kernel)
{
    prepare(ch1, ch2);
    auto c = [this](int k) -> int64_t { return k >= 0 ? m_c[k] : 0; };
    enum class Region { None, Peak, Trough } region = Region::None;
    int peaks = 0, troughs = 0;
    std::array<int32_t, 4> peakPos{}, troughPos{};
    std::array<int64_t, 4> peakQ{}, troughQ{};
    bool done = false;
    m_lagsComputed = 0;
    // Blocks must run in ascending order, because the sums below reach back up to 298 lags into
    // earlier blocks.
    for (int k0 = 0; k0 < kLags && !done; k0 += kBlock) {
        if (keepAlive)
            keepAlive();
        const int k1 = std::min(k0 + kBlock - 1, kLags - 1);
        computeLags(k0, k1, kernel);
        for (int k = k0; k <= k1; ++k) {
            m_lagsComputed = k + 1;
            // The newest value counts twice in s1.
            int64_t s1 = c(k), s2 = 0, s3 = 0;
            for (int i = 0; i < 9; ++i)
                s1 += c(k - i);
            for (int i = 0; i < 10; ++i) {
                // s1, s2 and s3 are three short windows about 145 lags apart; a middle one above
                // both others means a peak near k - 150, below both a trough.
                s2 += c(k - 144 - i);
                s3 += c(k - 289 - i);
            }
            // A step of one kind keeps the best-centred position (the most
            // even neighbours) of the current extremum of its kind; the
            // first step of a kind completes the other kind's one.
            auto step = [&](Region kind, int &own, std::array<int32_t, 4> &pos, std::array<int64_t, 4> &best,
                            int &other) {
                const int64_t q = std::llabs(s3 - s1);
                if (own < 4 && (region != kind || q < best[own])) {
                    best[own] = q;
                    pos[own] = k - 150;
                }
                if (region != kind && region != Region::None)
                    ++other;
                region = kind;
            };
            if (k > 300) {
                if (s2 > s1 && s2 > s3)
                    step(Region::Peak, peaks, peakPos, peakQ, troughs);
                else if (s2 < s1 && s2 < s3)
                    step(Region::Trough, troughs, troughPos, troughQ, peaks);
            }
            // An extremum counts as complete only when the opposite kind begins, so the third peak
            // is final once a trough follows it.
            if (peaks > 2 && troughs > 2) {
                done = true;
                break;
            }
        }
    }
    const double a = estimate(peakPos, false);
    const double b = estimate(troughPos, true);
    // Averaged only when the signs agree: 170 and -175 degrees are almost the same phase, but
    // their mean would be -2.5.
    if (a * b > 0)
        return (a + b) / 2;
    return a == 0 ? b : a;
}
