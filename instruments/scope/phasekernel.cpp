// The phase correlation's inner loop, built with -O3 in every build type
// (see the CMake file): the products fit 32 bits exactly (|w| <= 255000,
// T <= 2550, sums below 2^31), so the loop vectorises without changing a
// bit of the result.

#include "phase.h"

namespace {

// Always inlined, so each version below compiles the loop for its own
// instruction set (clang would otherwise call one shared copy).
[[gnu::always_inline]] inline int32_t dotShifted(const int32_t *__restrict w, const int32_t *__restrict t)
{
    int32_t sum = 0;
    for (int n = 0; n < PhaseCorrelator::kTaps; ++n)
        sum += (w[n] * t[n]) >> 11;
    return sum;
}

[[gnu::always_inline]] inline void block(const int32_t *w, const int32_t *tables, int q0, int q1, int lastLag, int32_t *out)
{
    for (int q = q0; q < q1; ++q)
        for (int j = 0; j < 10; ++j) {
            if (10 * q + j > lastLag)
                return;
            out[(q - q0) * 10 + j] = dotShifted(w, tables + j * 4096 + q);
        }
}

} // namespace

// The processor is asked once which version to run. Chosen by hand rather
// than by the compiler's multiversioning, whose symbols gcc and clang make
// differently (a declaration without the attribute does not link with clang).
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) static void kernelAvx2(const int32_t *w, const int32_t *tables, int q0, int q1,
                                                       int lastLag, int32_t *out)
{
    block(w, tables, q0, q1, lastLag, out);
}
#endif

namespace {

using Kernel = void (*)(const int32_t *, const int32_t *, int, int, int, int32_t *);

struct Chosen
{
    Kernel kernel;
    const char *name;
};

Chosen choose()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return {kernelAvx2, "avx2"};
#endif
    return {phaseKernelPlain, "plain"};
}

const Chosen &chosen()
{
    static const Chosen c = choose();
    return c;
}

} // namespace

void phaseKernelDispatched(const int32_t *w, const int32_t *tables, int q0, int q1, int lastLag, int32_t *out)
{
    chosen().kernel(w, tables, q0, q1, lastLag, out);
}

const char *phaseKernelDispatchedName()
{
    return chosen().name;
}

void phaseKernelPlain(const int32_t *w, const int32_t *tables, int q0, int q1, int lastLag, int32_t *out)
{
    block(w, tables, q0, q1, lastLag, out);
}
