#pragma once

// State of the spectrum analyser engine that the marker readouts read.
// The engine itself fills these; until it runs they keep their creation
// values (linear axis, no spectrum computed, Hamming window).

#include <cstdint>

struct SpectrumState
{
    bool FftLogScale = false;   // logarithmic frequency axis
    int32_t FftTimeValue = 0;   // TimeValue of the spectrum on the screen
    double WindowNoiseDb = 1.0; // noise bandwidth of the window in dB
};
