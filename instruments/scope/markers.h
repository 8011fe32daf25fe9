#pragma once

// The marker readouts of the oscilloscope screen, from the state to text:
// time difference and its reciprocal, voltage difference with both levels,
// frequency of the spectrum marker, and spectrum level (absolute, relative
// or as a spectral density). Each function gives what its readout routine
// writes on the bottom row; the window erases the old text and writes the
// new one. No widgets here.

#include <QString>

#include <array>
#include <cstdint>

struct InstrumentGlobals;
struct ScopeState;
struct SpectrumState;

struct MarkerReadout
{
    QString text;        // what the slot holds afterwards
    uint32_t colour = 0; // BGR colour it is written in
    bool write = false;  // written on the screen
    bool store = true;   // the slot takes text (else it keeps its old one)
};

// Volts per division of an attenuator code in the unit of its range, the
// unit, and the level at the top of the spectrum in dBV. An unknown code
// reads as 5V.
struct RangeScale
{
    double scale;
    const char *unit;
    double topDbv;
};
RangeScale rangeScale(uint8_t attenuatorCode);

// The coarser channel's attenuator code while a sum or difference is shown:
// CH1's when its millivolts per division are more than CH2's, else CH2's.
uint8_t coarserAttenuator(uint8_t attCh1, uint8_t attCh2);

// "dt: ..." and "1/dt: ..." of the two time markers. gsTimeBase: a 1GS/s
// time base is shown (the nanosecond form of dt).
std::array<MarkerReadout, 2> timeMarkerReadout(const InstrumentGlobals &g, const ScopeState &s, int screenLeft,
                                               bool gsTimeBase);

// "dV: ..." of the two voltage markers.
MarkerReadout voltMarkerReadout(const InstrumentGlobals &g, const ScopeState &s, int screenTop);

// "f: ..." of the frequency marker; empty while it lies off the screen.
MarkerReadout freqMarkerReadout(const InstrumentGlobals &g, const ScopeState &s, const SpectrumState &sp,
                                int screenLeft);

// "V: ...dBV", "V: ...dBV/sqrt(Hz)" or "dV: ...dB" of the level markers.
// spectralDensity: the spectral-density marker item is ticked.
MarkerReadout levelMarkerReadout(const InstrumentGlobals &g, const ScopeState &s, const SpectrumState &sp,
                                 int screenTop, bool spectralDensity);

// The spectrum entry under the frequency marker's x: where the marker items
// and the drop put it. Stored as a Word, so a marker left of the screen
// wraps (and the readout then reads entry 0).
uint16_t fftMarkerPosition(int32_t traceStart, int32_t markerX, int screenLeft, uint16_t fftStep);

// The colour of the voltage-marker text when the screen texts are written.
uint32_t voltMarkerTextColour(const InstrumentGlobals &g, const ScopeState &s);
