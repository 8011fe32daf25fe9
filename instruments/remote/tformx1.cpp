#include "remote/tformx1.h"

#include "common/ownership.h"
#include "recorder/tform1_rec.h"
#include "remote/remotemailbox.h"
#include "scope/globals.h"
#include "scope/speedbutton.h"
#include "scope/tform1.h"
#include "sharedmem/sharedblock.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <array>
#include <utility>

namespace {

template <typename Window> void press(SpeedButton *button, void (Window::*handler)(), Window &window)
{
    if (button)
        button->setDown(true);
    (window.*handler)();
}

// A button of the scope pressed by the remote control.
void press(SpeedButton *button, TForm1 &scope, Writer asRemote)
{
    if (!button)
        return;
    button->setDown(true);
    scope.runAs(button, asRemote);
}

// Remote time/div 0..14 against the time base's rows: the row the scope
// keeps between 20us and 10us has no remote index.
int timeBaseRowFor(int index)
{
    return index <= 11 ? index : index + 1;
}

// The recorder, when it has the screen and the hardware.
TForm1_rec *recorderHolding(TForm1 &scope)
{
    TForm1_rec *recorder = scope.globals().Form1_rec;
    return recorder && recorder->isVisible() ? recorder : nullptr;
}

// While the recorder holds the hardware, a setting of the scope only shows on
// its panel; the scope puts it into effect when it gets the hardware back.
// Run and Single say how the scope comes back: running, with one Single, or
// stopped. The positions wait on the scope's bars: a record holds what was
// measured as it was measured. False for the commands that act as always
// (the trigger level, source and edge do nothing while the recorder runs
// with the trigger off).
bool applyWhileRecorderHolds(TForm1 &scope, TForm1_rec &recorder, const remote::RemoteAction &a)
{
    using K = remote::RemoteAction::Kind;
    const auto show = [](SpeedButton *button) {
        if (button)
            button->setDown(true);
    };
    const auto volts = [](const std::vector<SpeedButton *> &buttons, int value) {
        const size_t row = size_t(7 - value);
        return row < buttons.size() ? buttons[row] : nullptr;
    };
    switch (a.kind) {
    case K::Ch1VoltsDiv:
        show(volts(scope.VoltsCh1, a.value));
        return true;
    case K::Ch2VoltsDiv:
        show(volts(scope.VoltsCh2, a.value));
        return true;
    case K::TimeDiv:
        show(scope.timeBaseButton(timeBaseRowFor(a.value)));
        return true;
    case K::Run:
    case K::Single: {
        using Back = TForm1_rec::ScopeReturn;
        if (a.on)
            recorder.setScopeReturn(a.kind == K::Run ? Back::Running : Back::Single);
        else if (a.kind == K::Run || recorder.scopeReturn() == Back::Single)
            recorder.setScopeReturn(Back::Stopped);
        return true;
    }
    case K::Ch1Position:
    case K::Ch2Position: {
        QSlider *bar = a.kind == K::Ch1Position ? scope.TrackBar1 : scope.TrackBar2;
        const QSignalBlocker quiet(bar);
        bar->setValue(a.value);
        return true;
    }
    case K::Trigger:
        show(a.on ? scope.SpeedButton7 : scope.SpeedButton8);
        scope.panelTriggerWish(a.on);
        return true;
    case K::Ch1Coupling:
        show(std::array{scope.SpeedButton_ac1, scope.SpeedButton_dc1, scope.SpeedButton_gnd1}[a.value]);
        return true;
    case K::Ch2Coupling:
        show(std::array{scope.SpeedButton__ac2, scope.SpeedButton_dc2, scope.SpeedButton_gnd2}[a.value]);
        return true;
    default:
        return false;
    }
}

} // namespace

void applyRemoteAction(TForm1 &scope, const remote::RemoteAction &a)
{
    RemoteCommands::apply(scope, a);
}

void applyOwnedRemoteAction(TForm1 &scope, const remote::RemoteAction &a)
{
    RemoteCommands::applyOwned(scope, a);
}

void RemoteCommands::apply(TForm1 &scope, const remote::RemoteAction &a)
{
    const Writer asRemote = RemoteKey{};
    if (TForm1_rec *recorder = recorderHolding(scope); recorder && applyWhileRecorderHolds(scope, *recorder, a))
        return;
    using K = remote::RemoteAction::Kind;
    switch (a.kind) {
    case K::None: break;
    case K::Ch1VoltsDiv: scope.voltsDivClick(1, 7 - a.value, asRemote); break;
    case K::Ch2VoltsDiv: scope.voltsDivClick(2, 7 - a.value, asRemote); break;
    case K::TimeDiv: scope.timeBaseClick(timeBaseRowFor(a.value), asRemote); break;
    case K::Run:
        scope.SpeedButtonRun->setDown(a.on);
        scope.runClick(asRemote);
        break;
    case K::Single:
        scope.SpeedButtonSingle->setDown(a.on);
        scope.singleClick(asRemote);
        break;
    case K::Ch1Position:
    case K::Ch2Position: {
        const bool one = a.kind == K::Ch1Position;
        {
            QSlider *bar = one ? scope.TrackBar1 : scope.TrackBar2;
            const QSignalBlocker quiet(bar); // the command writes once, below
            bar->setValue(a.value);
        }
        scope.positionChange(one ? 1 : 2, asRemote);
        break;
    }
    case K::Trigger: press(a.on ? scope.SpeedButton7 : scope.SpeedButton8, scope, asRemote); break;
    case K::TrigLevel: {
        {
            const QSignalBlocker quiet(scope.TrackBar3);
            scope.TrackBar3->setValue(a.value);
        }
        scope.triggerLevel(asRemote);
        break;
    }
    case K::TrigSource:
        press(a.value == 0 ? scope.SpeedButton3 : a.value == 1 ? scope.SpeedButton4 : scope.SpeedButton_ext, scope, asRemote);
        break;
    case K::TrigEdge: press(a.on ? scope.SpeedButton5 : scope.SpeedButton6, scope, asRemote); break;
    case K::Ch1Coupling: {
        static constexpr TForm1::CouplingKind kinds[] = {TForm1::CouplingKind::AC, TForm1::CouplingKind::DC,
                                                         TForm1::CouplingKind::GND};
        SpeedButton *buttons[] = {scope.SpeedButton_ac1, scope.SpeedButton_dc1, scope.SpeedButton_gnd1};
        if (buttons[a.value])
            buttons[a.value]->setDown(true);
        scope.couplingClick(1, kinds[a.value], asRemote);
        break;
    }
    case K::Ch2Coupling: {
        static constexpr TForm1::CouplingKind kinds[] = {TForm1::CouplingKind::AC, TForm1::CouplingKind::DC,
                                                         TForm1::CouplingKind::GND};
        SpeedButton *buttons[] = {scope.SpeedButton__ac2, scope.SpeedButton_dc2, scope.SpeedButton_gnd2};
        if (buttons[a.value])
            buttons[a.value]->setDown(true);
        scope.couplingClick(2, kinds[a.value], asRemote);
        break;
    }
    case K::ShowScope:
        if (a.on) {
            // One instrument at a time: the recorder hands the screen and
            // the hardware back, as its "Oscilloscope" does.
            if (TForm1_rec *recorder = recorderHolding(scope))
                press(recorder->SpeedButton5, &TForm1_rec::SpeedButton5Click, *recorder);
            scope.setWindowState(scope.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            scope.show();
        } else {
            scope.hide();
        }
        break;
    }
}

namespace {

// The setting of the acquisition a command writes; none for the others.
std::optional<Setting> settingOf(const remote::RemoteAction &a)
{
    using K = remote::RemoteAction::Kind;
    switch (a.kind) {
    case K::Ch1VoltsDiv: return Setting::VoltsCh1;
    case K::Ch2VoltsDiv: return Setting::VoltsCh2;
    case K::Ch1Position: return Setting::PositionCh1;
    case K::Ch2Position: return Setting::PositionCh2;
    case K::Ch1Coupling: return Setting::CouplingCh1;
    case K::Ch2Coupling: return Setting::CouplingCh2;
    case K::TimeDiv: return Setting::TimeBase;
    case K::Run:
    case K::Single: return Setting::RunSingle;
    case K::Trigger:
    case K::TrigLevel:
    case K::TrigSource:
    case K::TrigEdge: return Setting::Trigger;
    default: return std::nullopt;
    }
}

bool drivesAcquisition(const remote::RemoteAction &a)
{
    return settingOf(a).has_value();
}

} // namespace

bool waitsForOwner(const InstrumentGlobals &g, const remote::RemoteAction &a)
{
    // While the recorder has the screen, the scope's panel keeps what is sent
    // until the hand-back (applyRemoteAction).
    if (g.Form1_rec && g.Form1_rec->isVisible())
        return false;
    const std::optional<Setting> s = settingOf(a);
    return s && !g.Owners.mayWrite(Owner::Remote, *s);
}

void RemoteCommands::applyOwned(TForm1 &scope, const remote::RemoteAction &a)
{
    // A setting drives the acquisition while it applies; a Run or Single
    // started from here is the user's to stop, as one started by hand.
    using K = remote::RemoteAction::Kind;
    const bool loop = a.kind == K::Run || a.kind == K::Single;
    const Ownership::Run command(scope.owners(), RemoteKey{},
                                 drivesAcquisition(a) && !loop ? Ownership::Acquisition : 0u);
    apply(scope, a);
}

TFormx1::TFormx1(TForm1 &scope, platform::SharedBlock &mailbox) : m_scope(scope), m_mailbox(mailbox)
{
    setWindowTitle(QStringLiteral("VSA-I/O"));
    Timer1.setInterval(100);
    Timer1.onTimer = [this] { Timer1Timer(); };
}

TFormx1::~TFormx1()
{
    *m_alive = false;
    Timer1.setEnabled(false);
}

void TFormx1::FormCreate()
{
    Timer1.setEnabled(true);
}

void TFormx1::Timer1Timer()
{
    if (m_scope.isClosed()) {
        Timer1.setEnabled(false);
        return;
    }
    // A calibration must not see its ranges changed under it: the command
    // waits in the mailbox until it is over.
    const InstrumentGlobals &g = m_scope.globals();
    if (g.Calibrating)
        return;
    // So does one for the acquisition while another owner drives it (a Bode
    // sweep, a recall), until its run has ended.
    if (m_waiting && waitsForOwner(g, *m_waiting))
        return;
    if (!m_waiting && waitsForOwner(g, remote::peekRemoteCommand(m_mailbox)))
        return;
    const remote::RemoteAction action =
        m_waiting ? *std::exchange(m_waiting, std::nullopt) : remote::takeRemoteCommand(m_mailbox);
    if (action.kind == remote::RemoteAction::None)
        return;
    // Queued, so this poll returns first: a Run started from here would
    // otherwise keep the timer from ever firing again.
    QTimer::singleShot(0, this, [this, action, alive = m_alive] {
        if (!*alive || m_scope.isClosed())
            return;
        if (waitsForOwner(m_scope.globals(), action))
            m_waiting = action; // a run started meanwhile
        else
            applyOwnedRemoteAction(m_scope, action);
    });
}

bool TFormx1::FormCloseQuery()
{
    Timer1.setEnabled(false);
    return true;
}
