/*
 * Turns a 4096-sample record of one channel into 2048 spectrum levels on a logarithmic scale, and
 * serves the markers, the peak search and the text export. A pass averages and windows the record,
 * transforms it as a half-length complex FFT, and writes each bin twice into the channel's half of
 * the display samples and of the raw levels. RMS averaging, the logarithmic axis and maximum hold
 * then rework those arrays in place, so their order in a pass matters. The restart counters and
 * the sample buffers live in the shared instrument globals; the angle table must be filled before
 * the transform is built from it.
 */
#include "spectrum.h"

#include "globals.h"

#include "runtime/numbers.h"
#include "runtime/textformat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr int kBins = 2048;
constexpr int kTwiddleSlots = 4096;

// Four floats at once. Loads and stores go through memcpy, so nothing needs
// to be aligned and nothing breaks aliasing; GCC turns them into one move.
typedef float v4 __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));

// Lanes I0..I3 of the pair (a, b): 0..3 from a, 4..7 from b. GCC and clang
// (the fuzzing build) spell the built-in apart.
template <int I0, int I1, int I2, int I3>
inline v4 shuffle(v4 a, v4 b)
{
#if defined(__clang__)
    return __builtin_shufflevector(a, b, I0, I1, I2, I3);
#else
    return __builtin_shuffle(a, b, v4i{I0, I1, I2, I3});
#endif
}

inline v4 load(const float *p)
{
    v4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float *p, v4 v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// Lane 0 of the four inputs ends up in a, lane 1 in b, and so on. Applying it twice restores the
// inputs, which the last transform stage uses to get its results back into memory order.
inline void transpose(v4 &a, v4 &b, v4 &c, v4 &d)
{
    const v4 t0 = shuffle<0, 4, 1, 5>(a, b);
    const v4 t1 = shuffle<2, 6, 3, 7>(a, b);
    const v4 t2 = shuffle<0, 4, 1, 5>(c, d);
    const v4 t3 = shuffle<2, 6, 3, 7>(c, d);
    a = shuffle<0, 1, 4, 5>(t0, t2);
    b = shuffle<2, 3, 6, 7>(t0, t2);
    c = shuffle<0, 1, 4, 5>(t1, t3);
    d = shuffle<2, 3, 6, 7>(t1, t3);
}

// The angle table's slot of 2 pi j / 4096.
int twiddleSlot(int j)
{
    // Neighbouring angles lie about 1.534 slots apart, so no two j below 2048 share a slot. The
    // largest, j = 2047, lands in slot 3140, inside the 4096 slots.
    return static_cast<int>(rt::roundHalfEven(static_cast<double>(1000.0L * 2 * kPi * j / 4096)));
}

// W4096^e = exp(-2 pi i e / 4096) from the angle table, e = 0..4095; the
// second half of the circle is the first negated.
void unitRoot(const std::vector<std::array<float, 2>> &table, int e, float &re, float &im)
{
    // Half a turn flips both signs. For e = 3072 the slot of 1024 holds (0, 1), and the result is
    // +i, which is exp(-3 pi i / 2).
    const bool neg = e >= 2048;
    const auto &slot = table[twiddleSlot(neg ? e - 2048 : e)];
    re = neg ? -slot[0] : slot[0];
    im = neg ? slot[1] : -slot[1];
}

// Position of frequency f after the radix-4 stages of a block of size len.
int radix4Position(int f, int len)
{
    // Reverses the base-4 digits of f, because each stage leaves its four outputs in consecutive
    // quarters of the block. For f = 6, len = 16: digit 2 gives 2 * 4 = 8, then f = 1, len = 4
    // adds 1, so position 9.
    return len == 1 ? 0 : (f % 4) * (len / 4) + radix4Position(f / 4, len / 4);
}

int32_t roundInt(double v)
{
    return static_cast<int32_t>(rt::roundHalfEven(v));
}

double log2048()
{
    return std::log10(2048.0);
}

} // namespace

// ---------------------------------------------------------------------------
// Windows and levels
// ---------------------------------------------------------------------------

FftWindowInfo fftWindowInfo(FftWindowKind kind)
{
    // The first number scales the windowed samples back up for what the window takes away: Hanning
    // averages 0.5, hence 2.0, and the flat top averages 0.2810639, hence 3.5579.
    switch (kind) {
    case FftWindowKind::Rectangle:
        return {1.0, 0.0};
    case FftWindowKind::Bartlett:
        return {2.0, 1.0};
    case FftWindowKind::Hamming:
        return {1.852, 1.0};
    case FftWindowKind::Hanning:
        return {2.0, 1.3};
    case FftWindowKind::Blackman:
        return {2.381, 1.75};
    case FftWindowKind::FlatTop:
        return {3.5579097849279115, 3.65};
    }
    // A value outside the enumerators counts as Rectangle, as it does in fftWindowCoefficient.
    return {1.0, 0.0};
}

long double fftWindowCoefficient(FftWindowKind kind, int n)
{
    // Both cosines are 1 at n = 0 and c1 is -1 at the centre, n = 2048, so Hanning runs from 0 to
    // 1. The flat top starts slightly negative, at about -0.042.
    const long double c1 = std::cos(2 * kPi * n / 4096);
    const long double c2 = std::cos(4 * kPi * n / 4096);
    switch (kind) {
    case FftWindowKind::Rectangle:
        return 1;
    case FftWindowKind::Bartlett:
        return static_cast<long double>(std::min(n, 4095 - n)) / 2048;
    case FftWindowKind::Hamming:
        return 0.54L - 0.46L * c1;
    case FftWindowKind::Hanning:
        return 0.5L - 0.5L * c1;
    case FftWindowKind::Blackman:
        return 0.426L - 0.496L * c1 + 0.0768L * c2;
    case FftWindowKind::FlatTop:
        return 0.2810639L - 0.5208972L * c1 + 0.1980399L * c2;
    }
    return 1;
}

namespace {

// fftLevel with the rounding given: a pass over the bins holds the rounding
// mode once and rounds each bin directly.
template<typename Round>
int32_t levelOf(double magnitude, Round round)
{
    // A decade of magnitude is 64 levels. The small addend keeps the logarithm finite: magnitude 0
    // gives (-4 + 2) * 64 = -128, and magnitude 2048 gives 340 after rounding.
    const double l = (std::log10(magnitude + 0.0001) + 2) * 64;
    if (!(l > -32768)) // also NaN
        return -32768;
    // An infinite magnitude ends here. Both limits are tested before rounding, so the conversion
    // to an integer stays in range.
    if (l > 32767)
        return 32767;
    return round(l);
}

int32_t rintInt(double v)
{
    // std::rint follows the rounding mode in force, so the loops that pass this function keep an
    // rt::NearestRounding object alive around it.
    return static_cast<int32_t>(std::rint(v));
}

} // namespace

int32_t fftLevel(double magnitude)
{
    return levelOf(magnitude, roundInt);
}

int32_t fftDisplay(int32_t level)
{
    // Level 210 is the bottom of the display and 465 the top; level 340 shows as 130.
    return std::clamp(level - 210, 0, 255);
}

std::optional<double> fftPeakPosition(const std::vector<int32_t> &b)
{
    if (b.size() < static_cast<size_t>(kBins))
        return std::nullopt;
    // The search stops at 2046 so that p + 1 is still a bin. Since max starts at 0, a spectrum
    // without a positive level there leaves p at 0 and has no peak.
    int p = 0;
    int32_t max = 0;
    for (int i = 1; i <= 2046; ++i)
        if (b[i] > max) {
            max = b[i];
            p = i;
        }
    if (p == 0)
        return std::nullopt;
    // p holds the first largest level of 1..2046, so both denominators are
    // above 0 (bin 0 only ever appears as the left neighbour).
    double f = p;
    // The position leans towards the higher neighbour. Levels 100, 200, 150 around p = 10 give 10
    // + 0.5 * 50 / 100 = 10.25.
    if (b[p + 1] > b[p - 1])
        f = p + 0.5 * (b[p + 1] - b[p - 1]) / static_cast<double>(b[p] - b[p - 1]);
    else if (b[p - 1] > b[p + 1])
        f = p - 0.5 * (b[p - 1] - b[p + 1]) / static_cast<double>(b[p] - b[p + 1]);
    // Bins 0 and 2047 are not searched and may be higher than the peak beside them, which would
    // push the result too far. Levels 300, 200, 100 in bins 0 to 2 give 0 before the clamp and 0.5
    // after it.
    return std::clamp(f, p - 0.5, p + 0.5);
}

uint16_t linKursLog(uint16_t pos)
{
    if (pos == 0)
        return 0;
    // The linear axis has two positions per bin. Position 200 is bin 100, which gives r = 4430 and
    // the result (4430 - 2215) / 2 = 1107.
    const int b = pos / 2;
    // Bin 0 has no place on the logarithmic axis: it goes to its start.
    int r = b == 0 ? 0 : roundInt(7335 * std::log10(static_cast<double>(b)) / log2048());
    // The logarithmic axis starts at 2215, where bin 10 lies, so the lower bins are held at
    // position 0 and the unsigned result cannot wrap.
    r = std::max(r, 2215);
    return static_cast<uint16_t>((r - 2215) / 2);
}

uint16_t logKursLin(uint16_t pos)
{
    if (pos == 0)
        return 0;
    // Inverts linKursLog up to rounding: position 1107 gives about 99.87, so bin 100, and the
    // result is position 200 again.
    const double bin = rt::roundHalfEven(std::pow(10.0, (2.0 * pos + 2215) * log2048() / 7335));
    // Beyond a Word the marker is off every axis; held there, not wrapped.
    if (!(2 * bin <= 65535))
        return 65535;
    return static_cast<uint16_t>(2 * bin);
}

// ---------------------------------------------------------------------------
// The transform
// ---------------------------------------------------------------------------

RealFft4096::RealFft4096(const std::vector<std::array<float, 2>> &twiddle)
    : m_re(kBins)
    , m_im(kBins)
    , m_w2re(1024)
    , m_w2im(1024)
    , m_unpackRe(1025)
    , m_unpackIm(1025)
    , m_where(kBins)
{
    // First stage: radix 2 over the whole 2048 points, W2048^n = W4096^2n.
    for (int n = 0; n < 1024; ++n)
        unitRoot(twiddle, 2 * n, m_w2re[n], m_w2im[n]);
    // Then radix 4 on blocks of 1024, 256, 64 and 16; blocks of 4 need no
    // twiddles.
    for (int len = 1024; len >= 16; len /= 4) {
        Stage4 st;
        st.quarter = len / 4;
        st.w.resize(static_cast<size_t>(st.quarter) * 6);
        // Turns a power of W for this block size into one of W4096. The largest exponent stays
        // below 3 * 1024, within the range unitRoot accepts.
        const int unit = 4096 / len;
        for (int j0 = 0; j0 < st.quarter; j0 += 4)
            for (int r = 1; r <= 3; ++r)
                for (int k = 0; k < 4; ++k) {
                    float re, im;
                    unitRoot(twiddle, (j0 + k) * r * unit, re, im);
                    // Each group of four butterflies owns 24 floats: for r = 1, 2, 3 four real
                    // parts, then four imaginary parts. transform reads them in exactly this
                    // layout.
                    float *w = &st.w[static_cast<size_t>(j0) * 6 + (r - 1) * 8];
                    w[k] = re;
                    w[4 + k] = im;
                }
        m_stages.push_back(std::move(st));
    }
    // The unpacking loop includes bin 1024, hence 1025 entries.
    for (int b = 0; b <= 1024; ++b)
        unitRoot(twiddle, b, m_unpackRe[b], m_unpackIm[b]);
    // The stages leave their output scrambled, and this table finds each frequency. Odd ones went
    // to the upper half in the radix-2 stage: f = 3 is at 1024 + 256 = 1280.
    for (int f = 0; f < kBins; ++f)
        m_where[f] = (f % 2) * 1024 + radix4Position(f / 2, 1024);
}

// Reads 4096 samples and writes 2048 bins to each output, unscaled. The work arrays belong to the
// object, so two calls on one object must not overlap in time.
void RealFft4096::transform(const float *in, float *outRe, float *outIm)
{
    float *re = m_re.data();
    float *im = m_im.data();
    // Pack z[k] = x[2k] + i x[2k+1] and run the radix-2 stage on the way in.
    for (int n = 0; n < 1024; n += 4) {
        // Eight consecutive samples make four complex points; the y loads lie 2048 samples further
        // on, which is 1024 points.
        const v4 x0 = load(in + 2 * n), x1 = load(in + 2 * n + 4);
        const v4 y0 = load(in + 2 * n + 2048), y1 = load(in + 2 * n + 2052);
        const v4 ar = shuffle<0, 2, 4, 6>(x0, x1);
        const v4 ai = shuffle<1, 3, 5, 7>(x0, x1);
        const v4 br = shuffle<0, 2, 4, 6>(y0, y1);
        const v4 bi = shuffle<1, 3, 5, 7>(y0, y1);
        store(re + n, ar + br);
        store(im + n, ai + bi);
        const v4 dr = ar - br, di = ai - bi;
        const v4 wr = load(&m_w2re[n]), wi = load(&m_w2im[n]);
        // The difference times W2048^n carries the odd frequencies, the sum stored above the even
        // ones.
        store(re + n + 1024, dr * wr - di * wi);
        store(im + n + 1024, dr * wi + di * wr);
    }
    // Radix-4 decimation in frequency, four butterflies at a time.
    for (const Stage4 &st : m_stages) {
        const int q = st.quarter;
        for (int s = 0; s < kBins; s += 4 * q) {
            for (int j = 0; j < q; j += 4) {
                float *r0 = re + s + j, *i0 = im + s + j;
                const v4 ar = load(r0), ai = load(i0);
                const v4 br = load(r0 + q), bi = load(i0 + q);
                const v4 cr = load(r0 + 2 * q), ci = load(i0 + 2 * q);
                const v4 dr = load(r0 + 3 * q), di = load(i0 + 3 * q);
                const v4 t0r = ar + cr, t0i = ai + ci;
                const v4 t1r = ar - cr, t1i = ai - ci;
                const v4 t2r = br + dr, t2i = bi + di;
                const v4 t3r = bi - di, t3i = dr - br; // (b - d) times -i
                const float *w = &st.w[static_cast<size_t>(j) * 6];
                const v4 w1r = load(w), w1i = load(w + 4);
                const v4 w2r = load(w + 8), w2i = load(w + 12);
                const v4 w3r = load(w + 16), w3i = load(w + 20);
                store(r0, t0r + t2r);
                store(i0, t0i + t2i);
                const v4 y1r = t1r + t3r, y1i = t1i + t3i;
                const v4 y2r = t0r - t2r, y2i = t0i - t2i;
                const v4 y3r = t1r - t3r, y3i = t1i - t3i;
                store(r0 + q, y1r * w1r - y1i * w1i);
                store(i0 + q, y1r * w1i + y1i * w1r);
                store(r0 + 2 * q, y2r * w2r - y2i * w2i);
                store(i0 + 2 * q, y2r * w2i + y2i * w2r);
                store(r0 + 3 * q, y3r * w3r - y3i * w3i);
                store(i0 + 3 * q, y3r * w3i + y3i * w3r);
            }
        }
    }
    // Blocks of 4: four blocks side by side, transposed into lanes.
    for (int s = 0; s < kBins; s += 16) {
        v4 ar = load(re + s), br = load(re + s + 4), cr = load(re + s + 8), dr = load(re + s + 12);
        v4 ai = load(im + s), bi = load(im + s + 4), ci = load(im + s + 8), di = load(im + s + 12);
        // After this ar holds the first point of each of the four blocks, br the second, so one
        // butterfly in vector form handles all four.
        transpose(ar, br, cr, dr);
        transpose(ai, bi, ci, di);
        const v4 t0r = ar + cr, t0i = ai + ci;
        const v4 t1r = ar - cr, t1i = ai - ci;
        const v4 t2r = br + dr, t2i = bi + di;
        const v4 t3r = bi - di, t3i = dr - br;
        v4 y0r = t0r + t2r, y0i = t0i + t2i;
        v4 y1r = t1r + t3r, y1i = t1i + t3i;
        v4 y2r = t0r - t2r, y2i = t0i - t2i;
        v4 y3r = t1r - t3r, y3i = t1i - t3i;
        transpose(y0r, y1r, y2r, y3r);
        transpose(y0i, y1i, y2i, y3i);
        store(re + s, y0r);
        store(re + s + 4, y1r);
        store(re + s + 8, y2r);
        store(re + s + 12, y3r);
        store(im + s, y0i);
        store(im + s + 4, y1i);
        store(im + s + 8, y2i);
        store(im + s + 12, y3i);
    }
    // Unpack the real record's bins b and 2048 - b from Z[b] and Z[2048 - b]:
    // X[b] = E + W^b O, X[2048 - b] = conj(E - W^b O).
    for (int b = 0; b <= 1024; ++b) {
        const int p = m_where[b];
        // The mask pairs bin 0 with itself, as 2048 wraps to 0; bin 1024 is its own partner too.
        const int m = m_where[(kBins - b) & (kBins - 1)];
        // E is the spectrum of the even samples, (Z[b] + conj Z[2048 - b]) / 2, and O that of the
        // odd ones, (Z[b] - conj Z[2048 - b]) / 2i.
        const float er = 0.5f * (re[p] + re[m]);
        const float ei = 0.5f * (im[p] - im[m]);
        const float orr = 0.5f * (im[p] + im[m]);
        const float oi = -0.5f * (re[p] - re[m]);
        const float wr = m_unpackRe[b], wi = m_unpackIm[b];
        const float pr = wr * orr - wi * oi;
        const float pi = wr * oi + wi * orr;
        outRe[b] = er + pr;
        outIm[b] = ei + pi;
        // The mirror of bin 0 would be index 2048, past the end of the outputs, and bin 1024
        // mirrors onto itself.
        if (b > 0 && b < 1024) {
            outRe[kBins - b] = er - pr;
            outIm[kBins - b] = pi - ei;
        }
    }
}

void RealFft4096::magnitudes(const float *in, float *mag)
{
    // The spectrum goes to local arrays first, so mag may be the same memory as in.
    float re[kBins], im[kBins];
    transform(in, re, im);
    for (int b = 0; b < kBins; ++b)
        mag[b] = std::sqrt(re[b] * re[b] + im[b] * im[b]);
}

// ---------------------------------------------------------------------------
// The engine
// ---------------------------------------------------------------------------

SpectrumEngine::SpectrumEngine(InstrumentGlobals &g, SpectrumState &state)
    : VecAvgAccumulator(kHalf, 0.0f)
    , RmsAvgHistory(kBins, std::array<float, 8>{})
    , FftWindowTable(kHalf, 0.0f)
    , FftRawDb(2 * kHalf, 0)
    , FreqBins(kBins, 0)
    , FftHoldBuffer(2 * kHalf, 0)
    , Twiddle(kTwiddleSlots, std::array<float, 2>{})
    , ScopeSaveBuffer(2 * kHalf, 0)
    , m_g(g)
    , m_st(state)
    , m_input(kHalf, 0.0f)
    , m_linDisplay(kBins, 0)
    , m_linRaw(kBins, 0)
    , m_logScratch(kLogTable, 0)
{}

SpectrumEngine::~SpectrumEngine()
{
    delete m_fft;
}

void SpectrumEngine::Sin_Cosf()
{
    // Steps of the logarithmic axis per decade, chosen so that 2048 lands on 14670. logHalf halves
    // these steps, which gives the 7335 of the marker conversions.
    LogAxisScale = 14670 / log2048();
    std::fill(Twiddle.begin(), Twiddle.end(), std::array<float, 2>{});
    // Every angle of the 12 stages is 2 pi j / 4096 for some j below 2048.
    for (int j = 0; j < 2048; ++j) {
        const long double a = 2 * kPi * j / 4096;
        Twiddle[twiddleSlot(j)] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    }
    delete m_fft;
    // Cleared before the new transform is built, so that an exception there does not leave a
    // pointer to be deleted again.
    m_fft = nullptr;
    m_fft = new RealFft4096(Twiddle);
}

RealFft4096 &SpectrumEngine::fft()
{
    // The first use builds the tables, so no caller has to run Sin_Cosf beforehand.
    if (!m_fft)
        Sin_Cosf();
    return *m_fft;
}

void SpectrumEngine::selectWindow(FftWindowKind kind)
{
    Window = kind;
    for (int n = 0; n < kHalf; ++n)
        FftWindowTable[n] = static_cast<float>(fftWindowCoefficient(kind, n));
    const FftWindowInfo info = fftWindowInfo(kind);
    FftAmpCorrection = info.ampCorrection;
    m_st.WindowNoiseDb = info.noiseDb;
}

int SpectrumEngine::analysedStart() const
{
    // The same offset selects the input half and the half of Samples and FftRawDb that receives
    // the result.
    return m_g.Ch1On ? kHalf : 0;
}

void SpectrumEngine::window(float *out)
{
    const int32_t *src = m_g.SpectrumSamples.data() + analysedStart();
    if (m_g.SpectrumSamples.size() < static_cast<size_t>(2 * kHalf)) {
        std::fill(out, out + kHalf, 0.0f);
        return;
    }
    // With averaging off every record replaces the accumulator: the counter is set to 1 here and
    // falls back to 0 at the end.
    if (!FftVectorAverageOn)
        m_g.VecAvgRestart = 1;
    if (m_g.VecAvgRestart == 0 && m_g.VecAvgWeight > 0.02) {
        // Each record lowers the weight of new samples, until it is 0.02 or less, so the average
        // settles gradually. From 0.5 it goes to about 0.4545, and the old average keeps 0.5455.
        m_g.VecAvgWeight = m_g.VecAvgWeight * 10 / 11;
        m_g.VecAvgKeep = 1 - m_g.VecAvgWeight;
    }
    float *acc = VecAvgAccumulator.data();
    if (m_g.VecAvgRestart == 0) {
        for (int n = 0; n < kHalf; ++n)
            acc[n] = static_cast<float>(m_g.VecAvgWeight * src[n] + m_g.VecAvgKeep * acc[n]);
    } else {
        for (int n = 0; n < kHalf; ++n)
            acc[n] = static_cast<float>(src[n]);
    }
    // Summed in double: a constant record leaves exact zeros.
    double sum = 0;
    for (int n = 0; n < kHalf; ++n)
        sum += acc[n];
    const double mean = sum / kHalf;
    // The mean goes before the window is applied, since a windowed offset would spread into the
    // lowest bins. The accumulator itself stays unwindowed, so a change of window does not spoil
    // the average.
    for (int n = 0; n < kHalf; ++n)
        out[n] = static_cast<float>((acc[n] - mean) * FftAmpCorrection * FftWindowTable[n]);
    m_g.VecAvgRestart = std::max(0, m_g.VecAvgRestart - 1);
}

void SpectrumEngine::putBin(int start, int b, int32_t level)
{
    // The display gets the clamped value, while FftRawDb keeps the full level for the export. Bin
    // 5 fills entries start + 10 and start + 11.
    const int32_t shown = fftDisplay(level);
    if (m_g.Samples.size() >= static_cast<size_t>(2 * kHalf)) {
        m_g.Samples[start + 2 * b] = shown;
        m_g.Samples[start + 2 * b + 1] = shown;
    }
    FftRawDb[start + 2 * b] = level;
    FftRawDb[start + 2 * b + 1] = level;
}

void SpectrumEngine::FFT()
{
    window(m_input.data());
    RmsAvgSlot = RmsAvgSlot >= 7 || RmsAvgSlot < 0 ? 0 : RmsAvgSlot + 1;
    float re[kBins], im[kBins];
    fft().transform(m_input.data(), re, im);
    const int start = analysedStart();
    // After a restart the new magnitude fills all eight slots, so the average starts from this
    // record and not from stale ones.
    const bool all = m_g.RmsAvgRestart != 0;
    const rt::NearestRounding nearest;
    for (int b = 0; b < kBins; ++b) {
        const double m = std::sqrt(static_cast<double>(re[b]) * re[b] + static_cast<double>(im[b]) * im[b]);
        if (all)
            RmsAvgHistory[b].fill(static_cast<float>(m));
        else
            RmsAvgHistory[b][RmsAvgSlot] = static_cast<float>(m);
        putBin(start, b, levelOf(m, rintInt));
    }
    m_g.RmsAvgRestart = std::max(0, m_g.RmsAvgRestart - 1);
}

void SpectrumEngine::average_fft()
{
    const int start = analysedStart();
    const rt::NearestRounding nearest;
    for (int b = 0; b < kBins; ++b) {
        double sum = 0;
        for (float m : RmsAvgHistory[b])
            sum += static_cast<double>(m) * m;
        // Root of the mean square over the eight slots; this overwrites the levels FFT() has just
        // stored, in the linear layout.
        putBin(start, b, levelOf(std::sqrt(sum * 0.125), rintInt));
    }
}

void SpectrumEngine::maximize_fft()
{
    const size_t n = std::min<size_t>(m_g.Samples.size(), 2 * kHalf);
    // The held values belong to display positions, not to bins, so they fit only while the axis
    // stays the same.
    for (size_t i = 0; i < n; ++i)
        if (FftHoldBuffer[i] >= static_cast<uint16_t>(m_g.Samples[i]))
            m_g.Samples[i] = FftHoldBuffer[i];
}

void SpectrumEngine::refresh_fft()
{
    // During a pass Samples already contains the held maxima, so copying it carries them on. A
    // restart with only maximum hold on empties the buffer instead, and holding begins with the
    // next pass.
    if (FftAverageOn || !m_g.FftRestart) {
        const size_t n = std::min<size_t>(m_g.Samples.size(), 2 * kHalf);
        for (size_t i = 0; i < n; ++i)
            FftHoldBuffer[i] = static_cast<uint16_t>(m_g.Samples[i]);
    } else {
        std::fill(FftHoldBuffer.begin(), FftHoldBuffer.end(), uint16_t{0});
    }
}

void SpectrumEngine::logHalf(std::vector<int32_t> &arr, std::vector<int32_t> &saved, std::vector<int32_t> &table)
{
    if (arr.size() < static_cast<size_t>(2 * kHalf))
        return;
    const int start = analysedStart();
    // One entry of each pair is enough. The copy also lets LogToLin bring the linear trace back.
    for (int b = 0; b < kBins; ++b)
        saved[b] = arr[start + 2 * b];
    int p = 0;
    for (int b = 0; b < kBins; ++b) {
        const int e = roundInt(LogAxisScale * std::log10(static_cast<double>(b + 1)));
        // Bin b fills the table up to the place of b + 1, and p carries on from bin to bin, so no
        // gaps arise. Bin 1 fills entries 0 to 666, while near the top some bins get no entry at
        // all.
        while (p < e && p / 2 < kLogTable) {
            table[p / 2] = saved[b];
            p += 2;
        }
    }
    // Entry 2215 is the first one filled from bin 10, which is where linKursLog puts position 0.
    for (int k = 0; k < kLogEntries; ++k)
        arr[start + k] = table[2215 + 2 * k];
}

void SpectrumEngine::LinToLog()
{
    if (LogAxisScale == 0.0)
        LogAxisScale = 14670 / log2048();
    // Works in place: a second call without a new FFT() would stretch the logarithmic trace again
    // and overwrite the saved linear one.
    logHalf(m_g.Samples, m_linDisplay, m_logScratch);
    logHalf(FftRawDb, m_linRaw, m_logScratch);
}

void SpectrumEngine::LogToLin()
{
    // The saved trace goes to the channel selected now, so this needs the same selection as the
    // last LinToLog.
    const int start = analysedStart();
    for (int b = 0; b < kBins; ++b) {
        if (m_g.Samples.size() >= static_cast<size_t>(2 * kHalf)) {
            m_g.Samples[start + 2 * b] = m_linDisplay[b];
            m_g.Samples[start + 2 * b + 1] = m_linDisplay[b];
        }
        FftRawDb[start + 2 * b] = m_linRaw[b];
        FftRawDb[start + 2 * b + 1] = m_linRaw[b];
    }
}

std::optional<double> SpectrumEngine::FFT_freq(int channel)
{
    // In spectrum mode Samples holds the displayed spectrum, so the signal comes from
    // SpectrumSamples.
    const std::vector<int32_t> &src = m_g.SpectrumMode ? m_g.SpectrumSamples : m_g.Samples;
    if (src.size() < static_cast<size_t>(2 * kHalf))
        return std::nullopt;
    const int32_t *s = src.data() + (channel == 1 ? kHalf : 0);
    double sum = 0;
    for (int n = 0; n < kHalf; ++n)
        sum += s[n];
    const double mean = sum / kHalf;
    // m_input is only scratch here; window() refills it in each pass. No window function is
    // applied.
    for (int n = 0; n < kHalf; ++n)
        m_input[n] = static_cast<float>(s[n] - mean);
    float re[kBins], im[kBins];
    fft().transform(m_input.data(), re, im);
    for (int b = 0; b < kBins; ++b) {
        const double m = std::sqrt(static_cast<double>(re[b]) * re[b] + static_cast<double>(im[b]) * im[b]);
        // Levels below 0 become 0, so a silent channel yields no peak. The value returned is a
        // fractional bin, not a frequency in hertz.
        FreqBins[b] = std::max(0, fftLevel(m));
    }
    return fftPeakPosition(FreqBins);
}

void SpectrumEngine::runPass()
{
    FFT();
    // The order is fixed: averaging writes the linear layout and so precedes the axis change,
    // while maximum hold compares what is displayed and so follows it.
    if (FftAverageOn && !m_g.FftRestart)
        average_fft();
    if (m_st.FftLogScale)
        LinToLog();
    if (FftMaxHoldOn && !m_g.FftRestart)
        maximize_fft();
    if (FftAverageOn || FftMaxHoldOn)
        refresh_fft();
    // Cleared last because the steps above still read it.
    m_g.FftRestart = false;
}

void SpectrumEngine::singlePass()
{
    // Leaves the hold buffer and FftRestart alone, but still advances the averaging state inside
    // FFT().
    FFT();
    if (m_st.FftLogScale)
        LinToLog();
}

// ---------------------------------------------------------------------------
// The export
// ---------------------------------------------------------------------------

double fftRangeCorrection(uint8_t att)
{
    // The values are 20 * log10(range / 0.5 V): 5 V gives 20, 5 mV gives -40. An unknown code
    // counts as the 0.5 V range.
    switch (att) {
    case 6: // 5mV
        return -40;
    case 22: // 15mV
        return -30.45757;
    case 14: // 50mV
        return -20;
    case 30: // 0.15V
        return -10.45757;
    case 13: // 0.5V
        return 0;
    case 29: // 1.5V
        return 9.542425;
    case 11: // 5V
        return 20;
    case 27: // 15V
        return 29.542426;
    default:
        return 0;
    }
}

QStringList fftExportLines(const std::vector<int32_t> &raw, const FftExportParams &p)
{
    QStringList lines;
    const bool khz = p.timeValue > 30000;
    // Position 4096 corresponds to this frequency. A timeValue of 100 gives 62.5, so position 2048
    // is 31.25 MHz. Zero gives 0 and avoids the division.
    const double scale = p.timeValue == 0 ? 0.0 : (khz ? 6250000.0 : 6250.0) / p.timeValue;
    lines << (khz ? QStringLiteral("N\tf/[kHz]\tV/[dBV]") : QStringLiteral("N\tf/[MHz]\tV/[dBV]"));
    if (p.fftStep <= 0)
        return lines;
    const double corr = fftRangeCorrection(p.att);
    const int size = static_cast<int>(raw.size());
    int n = 0;
    for (int64_t pos = p.traceStart;
         pos < static_cast<int64_t>(p.fftStep) * 250 + p.traceStart && pos < p.traceLength - p.fftStep;
         pos += p.fftStep, ++n) {
        // On the logarithmic axis the position is first turned back into a linear one, with the
        // formula of logKursLin, so logAxis must match the layout of raw.
        const double idx = p.logAxis
                               ? 2 * rt::roundHalfEven(std::pow(10.0, (2.0 * pos + 2215) * log2048() / 7335))
                               : static_cast<double>(pos);
        const double freq = scale * idx / 4096;
        int32_t peak = 0;
        // The range includes the first entry of the next step, so neighbouring lines share one
        // entry. Indexes outside raw are skipped.
        for (int64_t i = pos; i <= pos + p.fftStep; ++i)
            if (i >= 0 && i < size)
                peak = std::max(peak, raw[i]);
        // Undoes the display scale, where 255 steps span 80 dB: level 210 is -80 and level 465 is
        // 0 before the range correction.
        const double level = (peak - 210) * 0.3137254901960784 - 80 + corr;
        lines << QString::number(n) + QLatin1Char('\t') + rt::fixed(freq, 4) + QLatin1Char('\t') + rt::fixed(level, 1);
    }
    return lines;
}
