// The oscilloscope emulator of the tests, built into this benchmark too.
#include "../../tests/instruments/support/vsa220emulator.cpp"
