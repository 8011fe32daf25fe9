#pragma once

#include "remote/remotecommand.h"
#include "runtime/timer.h"

#include <QWidget>

#include <memory>
#include <optional>

class TForm1;
struct InstrumentGlobals;
namespace platform {
class SharedBlock;
}

// The remote control's commands: the one code that writes as remote
// control (common/ownership.h, RemoteKey).
class RemoteCommands
{
public:
    static void apply(TForm1 &scope, const remote::RemoteAction &action);
    static void applyOwned(TForm1 &scope, const remote::RemoteAction &action);
};

// Carries out one decoded command on the scope's front panel, through the
// same handlers the user's clicks run.
void applyRemoteAction(TForm1 &scope, const remote::RemoteAction &action);

// Another owner drives the acquisition (a Bode sweep, a recall, another
// command): a command that would change it (Run/Single, time base, trigger)
// waits for that run's end. The V/div, positions and couplings act at once,
// as the user's buttons do.
bool waitsForOwner(const InstrumentGlobals &g, const remote::RemoteAction &action);
// applyRemoteAction with the remote control as the acquisition's owner while
// a setting applies (common/ownership.h).
void applyOwnedRemoteAction(TForm1 &scope, const remote::RemoteAction &action);

// "VSA-I/O": never shown; polls the command mailbox every 100 ms.
class TFormx1 : public QWidget
{
public:
    TFormx1(TForm1 &scope, platform::SharedBlock &mailbox);
    ~TFormx1() override;

    void FormCreate();
    void Timer1Timer();
    bool FormCloseQuery();

    rt::Timer Timer1;

private:
    TForm1 &m_scope;
    platform::SharedBlock &m_mailbox;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Taken, then held by a Bode sweep that started before it could act.
    std::optional<remote::RemoteAction> m_waiting;
};
