#pragma once

#include "remote/remotecommand.h"
#include "runtime/timer.h"

#include <QWidget>

#include <memory>

class TForm1;
namespace platform {
class SharedBlock;
}

// Carries out one decoded command on the scope's front panel, through the
// same handlers the user's clicks run.
void applyRemoteAction(TForm1 &scope, const remote::RemoteAction &action);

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
};
