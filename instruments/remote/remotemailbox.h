#pragma once

#include "remote/remotecommand.h"

namespace platform {
class SharedBlock;
}

namespace remote {

// One poll of the command mailbox: reads command, argument and the unused
// third slot, clears the command slot whatever it held, and decodes. Only
// the holder of the mailbox's claim (SharedBlock::claim) takes commands:
// for any other, nothing waits and the block is left alone.
RemoteAction takeRemoteCommand(platform::SharedBlock &mailbox);
// The command waiting in the mailbox, left there (nothing without the claim).
RemoteAction peekRemoteCommand(platform::SharedBlock &mailbox);

} // namespace remote
