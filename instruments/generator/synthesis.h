#pragma once

// Waveform synthesis: the generator's settings and its current table become
// the 32768-sample memory image, the loop length (N samples holding P whole
// periods), the attenuator step and the two setup words, then go to the
// generator. Widget-free: the window passes what it does around the
// computation (keep-alive pulses, the preview and one message pump) as hooks.

#include <functional>

struct GeneratorState;
class GenPort;

namespace synthesis {

struct Hooks
{
    // Every 1000th memory location: the generator's keep-alive pulse.
    std::function<void()> keepAlive;
    // After the image is computed, before the words are sent: redraw the
    // preview and process pending messages once.
    std::function<void()> beforeTransfer;
};

// The clock factor of a range index 1..8 (the frequency in clock units is
// GenFrequency times it); 0 for an index outside the table.
long double clockFactor(int rangeIndex);

// The loop search: N and P for f clock units, the smallest deviation first,
// then the fewest periods. Leaves both as they were when nothing fits.
void searchLoop(GeneratorState &s, long double f);

// Attenuator step (1..7) and waveform scale for an amplitude in Vpp.
struct Attenuation
{
    int step = 1;
    long double scale = 0;
};
Attenuation attenuation(double amplitude);

// Computes the memory image and the loop (laske's steps up to the preview).
void computeImage(GeneratorState &s, const Hooks &hooks);

// laske: computes the image, then sends it (timer77) or, with the output
// off, resets the generator (timer99). GenBusy is cleared by the transfer.
void laske(GeneratorState &s, GenPort &port, const Hooks &hooks);

// laske_1: the wave editor's table as a memory image for its preview; no
// scale, no dither, no port access.
void laske_1(GeneratorState &s, const std::function<void()> &keepAlive);

} // namespace synthesis
