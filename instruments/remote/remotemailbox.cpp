#include "remote/remotemailbox.h"

#include "sharedmem/sharedblock.h"

namespace remote {

RemoteAction takeRemoteCommand(platform::SharedBlock &mailbox)
{
    // Only the copy that serves the block takes its commands.
    if (!mailbox.claim())
        return {};
    const int32_t command = mailbox.slot(0);
    const int32_t argument = mailbox.slot(1);
    (void)mailbox.slot(2); // read by every poll, never used
    mailbox.setSlot(0, 0);
    return decodeRemoteCommand(command, argument);
}

RemoteAction peekRemoteCommand(platform::SharedBlock &mailbox)
{
    if (!mailbox.claim())
        return {};
    return decodeRemoteCommand(mailbox.slot(0), mailbox.slot(1));
}

} // namespace remote
