#pragma once

#include <cstdint>


namespace remote {

// Block names and sizes the outside programs open.
inline constexpr const char *kDsoBlockName = "/ShareDSOData";
inline constexpr int kDsoBlockSize = 40000;
inline constexpr const char *kRemoteBlockName = "/ShareVSA220Data";
inline constexpr int kRemoteBlockSize = 400;

enum TRemoteCommand : int32_t {
    rcCh1VoltsDiv = 1,
    rcCh2VoltsDiv = 2,
    rcTimeDiv = 3,
    rcRun = 4,
    rcSingle = 5,
    rcCh1Position = 6,
    rcCh2Position = 7,
    rcTrigger = 8,
    rcTrigLevel = 9,
    rcTrigSource = 10,
    rcTrigEdge = 11,
    rcCh1Coupling = 12,
    rcCh2Coupling = 13,
    rcShowScope = 14,
};

// What a command asks of the front panel, argument already clamped.
struct RemoteAction
{
    enum Kind {
        None,
        Ch1VoltsDiv, // index 0..7: 15V .. 5mV
        Ch2VoltsDiv,
        TimeDiv,     // index 0..14: 100ms .. 2us
        Run,         // on: button down
        Single,
        Ch1Position, // value -128..127
        Ch2Position,
        Trigger,     // on: "ON", else "OFF"
        TrigLevel,   // value 0..254
        TrigSource,  // index 0 CH1, 1 CH2, 2 EXT
        TrigEdge,    // on: up (rising), else down
        Ch1Coupling, // index 0 AC, 1 DC, 2 GND
        Ch2Coupling,
        ShowScope,   // on: show, else hide
    };
    Kind kind = None;
    int32_t value = 0; // index or value
    bool on = false;

    bool operator==(const RemoteAction &) const = default;
};

RemoteAction decodeRemoteCommand(int32_t command, int32_t argument);

} // namespace remote
