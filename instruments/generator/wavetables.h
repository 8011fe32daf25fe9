#pragma once

// The built-in waveform tables of the function generator. Each builder
// overwrites the table (32768 signed 16-bit entries, full scale +-32766) and
// sets or clears GenSineTableReady. Periodic tables fill entries 0..32000
// (one period is 0..31999); noise and sweep fill all 32768 entries, which
// the synthesis reads straight through. Computed in extended precision,
// rounded halves to even.

#include <functional>

struct GeneratorState;

namespace wavetables {

// A uniform random number in [0, 1).
using Uniform = std::function<double()>;

void sine_count(GeneratorState &s);
// A clipped triangle whose zero crossings set the duty cycle GenDutyCycle.
void skew_count(GeneratorState &s);
void sinxx_count(GeneratorState &s);
// Normally distributed, three standard deviations to full scale.
void noise_count(GeneratorState &s, const Uniform &uniform);
// A linear chirp from GenSweepStart to GenSweepStop (Hz, over GenSweepMin).
void sweep_count(GeneratorState &s);
void dcp_count(GeneratorState &s);
void dcn_count(GeneratorState &s);

} // namespace wavetables
