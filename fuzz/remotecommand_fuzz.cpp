// The remote command mailbox: whatever an outside program leaves in the
// block, a poll clears the command slot and decodes to an in-range action.

#include "remote/remotecommand.h"
#include "remote/remotemailbox.h"
#include "sharedmem/sharedblock.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so one block serves every run; the process id in the name keeps parallel processes
    // apart.
    static platform::SharedBlock box("/fuzz_remote_" + std::to_string(::getpid()), remote::kRemoteBlockSize);
    if (!box.isOpen() && !box.open())
        std::abort();
    // Input shorter than 12 bytes leaves the rest zero: 5 bytes fill slot 0 and one byte of slot
    // 1.
    int32_t slots[3] = {0, 0, 0};
    std::memcpy(slots, data, size < sizeof slots ? size : sizeof slots);
    // The command slot is written last, when both of its arguments are already in place.
    box.setSlot(2, slots[2]);
    box.setSlot(1, slots[1]);
    box.setSlot(0, slots[0]);
    const remote::RemoteAction a = remote::takeRemoteCommand(box);
    if (box.slot(0) != 0)
        std::abort();
    using K = remote::RemoteAction::Kind;
    const auto inRange = [&](int32_t lo, int32_t hi) { return a.value >= lo && a.value <= hi; };
    bool ok = true;
    // Kinds that carry no checked range fall to the default and keep ok true.
    switch (a.kind) {
    case K::Ch1VoltsDiv: case K::Ch2VoltsDiv: ok = inRange(0, 7); break;
    case K::TimeDiv: ok = inRange(0, 14); break;
    case K::Ch1Position: case K::Ch2Position: ok = inRange(-128, 127); break;
    case K::TrigLevel: ok = inRange(0, 254); break;
    case K::TrigSource: case K::Ch1Coupling: case K::Ch2Coupling: ok = inRange(0, 2); break;
    default: break;
    }
    // An action other than None must come from a command number of 1 to 14.
    if (!ok || (a.kind != K::None && (slots[0] < 1 || slots[0] > 14)))
        std::abort();
    return 0;
}
