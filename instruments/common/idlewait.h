#pragma once

// The sleep of benchscope's wait loops. A loop that waits for the
// instrument, a timer or the user pumps once, polls, and when the poll found
// nothing ready calls its idle hook, which by default is this: the thread
// sleeps until the next event arrives (and handles it) or until about a
// millisecond has passed, whichever comes first. Never call it before a poll:
// a flag that is ready is read at once.

#include <chrono>
#include <optional>

// The longest sleep between two polls: short enough that a trigger flag
// set by the instrument is noticed within about a millisecond.
inline constexpr std::chrono::milliseconds kIdleBound{1};

void sleepUntilEvent();
// The same sleep with another bound; without one it lasts until the next
// event, for a caller whose own timer is sure to come. Each wake-up costs
// far more than a poll, so a wait that knows when it is due sleeps until then.
void sleepUntilEvent(std::optional<std::chrono::milliseconds> bound);
