#pragma once

#include "remote/remotecommand.h"

namespace platform {
class SharedBlock;
}

namespace remote {

// One poll of the command mailbox: reads command, argument and the unused
// third slot, clears the command slot whatever it held, and decodes.
RemoteAction takeRemoteCommand(platform::SharedBlock &mailbox);
// The command waiting in the mailbox, left there.
RemoteAction peekRemoteCommand(const platform::SharedBlock &mailbox);

} // namespace remote
