#pragma once

#include <QString>

#include <cstdint>

namespace platform {
class SharedBlock;
}
struct InstrumentGlobals;

namespace remote {

// Slot layout of the DSO block.
inline constexpr int kSlotRate2 = 0;
inline constexpr int kSlotScale2 = 1;
inline constexpr int kSlotZero2 = 2;
inline constexpr int kSlotSamples2 = 3;
inline constexpr int kSlotRate1 = 4099;
inline constexpr int kSlotScale1 = 4100;
inline constexpr int kSlotZero1 = 4101;
inline constexpr int kSlotSamples1 = 4102;
inline constexpr int kSlotPresent = 8198;
inline constexpr int kPublishedSlots = 8199;

// Samples per second for a time-base code, 1 GS/s in that mode; 0 for a code
// outside the time base's table.
int32_t sampleRateFor(uint8_t timeCode, bool gsMode);
// Eight divisions in millivolts for an attenuator code; 0 for an unknown code.
int32_t fullScaleMillivolts(uint8_t attenuatorCode);

struct ShareBlocksOpened
{
    enum State {
        Open,      // both blocks in use
        NoRemote,  // a name belongs to another user, or another copy of the
                   // program serves the blocks: neither block is used
        Failed,    // a block could not be made: the start stops
    };
    State state = Failed;
    // For NoRemote: which block belongs to whom, for the user.
    QString notice;
};

// Opens the DSO block, then the command block, as the program starts, and
// claims the command block: one copy of the program serves both blocks, the
// first one started. The copy that serves zeroes the DSO block's published
// slots: a dead run's data (its data-present flag too) is not this run's. A
// copy started while another serves, and a copy that finds a block of
// another user's, uses neither: it runs without remote control (polls and
// publications find both blocks closed and do nothing), and the notice
// says why.
ShareBlocksOpened openShareBlocks(platform::SharedBlock &dso, platform::SharedBlock &mailbox);

// Writes the last acquisition and its scaling; the data-present slot last.
void publishShareData(const InstrumentGlobals &g, platform::SharedBlock &block);

} // namespace remote
