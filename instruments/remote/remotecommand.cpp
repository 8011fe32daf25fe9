/*
 * Turns a command number and its argument into a RemoteAction without touching any state.
 * Arguments that pick a volts or time row are refused when out of range, the other numeric ones
 * are limited, and switches become a bool.
 */
#include "remote/remotecommand.h"

#include <algorithm>

namespace remote {

RemoteAction decodeRemoteCommand(int32_t command, int32_t a)
{
    using K = RemoteAction::Kind;
    // A bad index gives None, not the nearest row: time index 15 is dropped.
    auto indexed = [](K kind, int32_t a, int32_t count) {
        return a >= 0 && a < count ? RemoteAction{kind, a, false} : RemoteAction{};
    };
    auto clamped = [](K kind, int32_t a, int32_t lo, int32_t hi) {
        return RemoteAction{kind, std::clamp(a, lo, hi), false};
    };
    switch (command) {
    case rcCh1VoltsDiv: return indexed(K::Ch1VoltsDiv, a, 8);
    case rcCh2VoltsDiv: return indexed(K::Ch2VoltsDiv, a, 8);
    case rcTimeDiv: return indexed(K::TimeDiv, a, 15);
    // Only 1 means on here, whereas rcTrigger and rcTrigEdge take any nonzero argument.
    case rcRun: return {K::Run, 0, a == 1};
    case rcSingle: return {K::Single, 0, a == 1};
    case rcCh1Position: return clamped(K::Ch1Position, a, -128, 127);
    case rcCh2Position: return clamped(K::Ch2Position, a, -128, 127);
    case rcTrigger: return {K::Trigger, 0, a != 0};
    // 255 stays out of reach: the level track bar's top is not a remote value.
    case rcTrigLevel: return {K::TrigLevel, a > 254 ? 254 : (a < 1 ? 0 : a), false};
    case rcTrigSource: return clamped(K::TrigSource, a, 0, 2);
    case rcTrigEdge: return {K::TrigEdge, 0, a != 0};
    // The limit matters: applying a coupling indexes three-entry arrays with this value.
    case rcCh1Coupling: return clamped(K::Ch1Coupling, a, 0, 2);
    case rcCh2Coupling: return clamped(K::Ch2Coupling, a, 0, 2);
    case rcShowScope: return {K::ShowScope, 0, a == 1};
    default: return {};
    }
}

} // namespace remote
