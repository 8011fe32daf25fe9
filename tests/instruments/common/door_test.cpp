// The outputs' doors: who writes is a key only its holder makes; the
// acquisition's settings and the generator's output are each written
// through one door, which asks the record of owners and counts every write
// with its writer. What must not compile is checked at compile time.

#include "common/ownership.h"
#include "generator/genstate.h"
#include "generator/tform1_fgen.h"
#include "hardware/scopehardware.h"
#include "instruments/support/appwindowsrig.h"
#include "instruments/support/testkeys.h"
#include "scope/globals.h"
#include "scope/speedbutton.h"
#include "scope/tform1.h"

#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

// ---- No code names itself an owner ----
static_assert(!std::is_default_constructible_v<UserKey>);
static_assert(!std::is_default_constructible_v<SweepKey>);
static_assert(!std::is_default_constructible_v<SequenceKey>);
static_assert(!std::is_default_constructible_v<RecallKey>);
static_assert(!std::is_default_constructible_v<RemoteKey>);
static_assert(!std::is_default_constructible_v<RecorderKey>);
static_assert(!std::is_constructible_v<Writer, Owner>);
static_assert(!std::is_invocable_v<decltype(&Ownership::give), Ownership &, Owner, unsigned>);
static_assert(!std::is_invocable_v<decltype(&Ownership::take), Ownership &, Owner, unsigned,
                                   std::function<void(const QString &)>>);
static_assert(!std::is_constructible_v<TForm1_fgen::WriteAs, TForm1_fgen *, Owner>);
static_assert(!std::is_constructible_v<Ownership::Run, Ownership &, Owner, unsigned>);

// ---- The acquisition's settings: read by all, written through the door ----
static_assert(!std::is_assignable_v<Held<uint8_t> &, uint8_t>);
static_assert(!std::is_assignable_v<Held<int32_t> &, int32_t>);
static_assert(!std::is_assignable_v<Held<bool> &, bool>);
static_assert(!std::is_assignable_v<Held<Coupling> &, Coupling>);
static_assert(!std::is_constructible_v<Held<uint8_t>, uint8_t>);
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<TForm1 &>().globals())>>);
static_assert(!std::is_default_constructible_v<DoorPass>);

namespace {

// The routines that send what the door set: reachable from the door and the
// runs that drive the instrument themselves, not from a window's code or
// remote control's.
template <typename T> concept SendsScopeSettings = requires(T &t) { t.Set220(); } || requires(T &t) {
    t.Set_DACs();
} || requires(T &t) { t.Reset2200(); } || requires(T &t) { t.asetus(QString(), uint8_t(0)); };
static_assert(!SendsScopeSettings<TForm1>);
static_assert(!SendsScopeSettings<ScopeHardware>);

// The generator's: its state is a view, its port routines behind the door.
template <typename T> concept SendsGeneratorOutput = requires(T &t) { t.asetus(); } || requires(T &t) {
    t.timer66();
} || requires(T &t) { t.Timer6Timer(); } || requires(T &t) { t.laske(); };
static_assert(!SendsGeneratorOutput<TForm1_fgen>);
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<TForm1_fgen &>().state())>>);
static_assert(std::is_const_v<std::remove_pointer_t<decltype(InstrumentGlobals::Generator)>>);

using testsupport::AppRig;

constexpr Owner kOthers[] = {Owner::Sweep, Owner::Sequence, Owner::Recall, Owner::Remote, Owner::Recorder};
constexpr Setting kSettings[] = {Setting::VoltsCh1,    Setting::VoltsCh2,    Setting::PositionCh1, Setting::PositionCh2,
                                 Setting::CouplingCh1, Setting::CouplingCh2, Setting::TimeBase,    Setting::Trigger,
                                 Setting::RunSingle,   Setting::GeneratorOutput};

// One of the user's handlers and the setting it writes.
struct UserWrite
{
    const char *name;
    Setting setting;
    std::function<void(AppRig &)> act;
};

// A bar of the scope moved to `value`, then its handler.
std::function<void(AppRig &)> moved(QSlider *TForm1::*bar, void (TForm1::*change)(), int value)
{
    return [bar, change, value](AppRig &r) {
        (r.scope().*bar)->setValue(value);
        (r.scope().*change)();
    };
}

std::vector<UserWrite> userWrites()
{
    return {
        {"5V CH1", Setting::VoltsCh1, [](AppRig &r) { r.scope().SpeedButton5v1Click(); }},
        {"5V CH2", Setting::VoltsCh2, [](AppRig &r) { r.scope().SpeedButton5v2Click(); }},
        {"position CH1", Setting::PositionCh1, moved(&TForm1::TrackBar1, &TForm1::TrackBar1Change, 30)},
        {"position CH2", Setting::PositionCh2, moved(&TForm1::TrackBar2, &TForm1::TrackBar2Change, -30)},
        {"AC CH1", Setting::CouplingCh1, [](AppRig &r) { r.scope().SpeedButton_ac1Click(); }},
        {"GND CH2", Setting::CouplingCh2, [](AppRig &r) { r.scope().SpeedButton_gnd2Click(); }},
        {"5ms", Setting::TimeBase, [](AppRig &r) { r.scope().SpeedButton5msClick(); }},
        {"falling edge", Setting::Trigger, [](AppRig &r) { r.scope().SpeedButton6Click(); }},
        {"trigger level", Setting::Trigger, moved(&TForm1::TrackBar3, &TForm1::TrackBar3Change, 40)},
        {"Run released", Setting::RunSingle,
         [](AppRig &r) {
             r.scope().SpeedButtonRun->setDown(false);
             r.scope().SpeedButtonRunClick();
         }},
        {"generator sine", Setting::GeneratorOutput,
         [](AppRig &r) {
             r.gen().SpeedButton10->setDown(true);
             r.gen().SpeedButton10Click();
         }},
    };
}

bool allowed(Owner holder, Setting s, Owner writer)
{
    for (const Ownership::Allowance &a : Ownership::allowances())
        if (a.holder == holder && a.setting == s && a.writer == writer)
            return true;
    return false;
}

// Writes counted for anybody but `owner` and what it allows, as text.
QString strangers(const Ownership &o, Owner owner)
{
    QStringList out;
    for (Owner w : {Owner::User, Owner::Sweep, Owner::Sequence, Owner::Recall, Owner::Remote, Owner::Recorder})
        for (Setting s : kSettings)
            if (w != owner && o.writes(w, s) > 0 && !allowed(owner, s, w))
                out << QStringLiteral("%1 wrote %2").arg(int(w)).arg(int(s));
    return out.join(QStringLiteral(", "));
}

} // namespace

// Only the holder gives back its hold: another owner's key, or the user's,
// leaves it where it is.
TEST(Door, OnlyTheHolderGivesBack)
{
    Ownership o;
    ASSERT_TRUE(o.take(writerOf(Owner::Sweep), Ownership::Both));
    for (Owner other : {Owner::User, Owner::Sequence, Owner::Recall, Owner::Remote, Owner::Recorder}) {
        o.give(writerOf(other));
        EXPECT_EQ(o.holder(Ownership::Generator), Owner::Sweep) << int(other);
        EXPECT_EQ(o.holder(Ownership::Acquisition), Owner::Sweep) << int(other);
    }
    o.give(writerOf(Owner::Sweep));
    EXPECT_FALSE(o.held(Ownership::Both));
}

// Each setting's writer, as the user: the door counts the write with its
// writer, and nobody else's. Under a sweep the same writes are refused,
// counted as refusals, and the message names the sweep; only what the sweep
// allows (CH1's range) is written.
TEST(Door, CountsEveryWriteWithItsWriter)
{
    for (const UserWrite &w : userWrites()) {
        SCOPED_TRACE(w.name);
        AppRig rig;
        Ownership &o = rig.g.Owners;
        o.clearCounts();
        w.act(rig);
        EXPECT_GT(o.writes(Owner::User, w.setting), 0);
        EXPECT_EQ(strangers(o, Owner::User).toStdString(), "");

        rig.dialogs.messages.clear();
        o.clearCounts();
        bool inSweep = false;
        rig.sweepWith([&] {
            inSweep = o.heldBy(Ownership::Both) == Owner::Sweep;
            w.act(rig);
        });
        ASSERT_TRUE(inSweep);
        EXPECT_EQ(strangers(o, Owner::Sweep).toStdString(), "");
        if (allowed(Owner::Sweep, w.setting, Owner::User)) {
            EXPECT_GT(o.writes(Owner::User, w.setting), 0);
            continue;
        }
        EXPECT_EQ(o.writes(Owner::User, w.setting), 0);
        EXPECT_GT(o.refusals(Owner::User, w.setting), 0);
        ASSERT_FALSE(rig.dialogs.messages.empty());
        EXPECT_TRUE(rig.dialogs.messages.front().contains(Ownership::ownerName(Owner::Sweep)))
            << rig.dialogs.messages.front().toStdString();
    }
}

// A writer added later can only go through the door, with its own key: one
// that sets CH1's coupling as the user, or the trigger level as remote
// control, is refused under a sweep with a message naming it, and nothing
// changes.
TEST(Door, ANewWriterThroughTheDoorIsRefusedUnderARun)
{
    AppRig rig;
    const Coupling before = rig.g.CouplingCh1;
    const uint8_t level = rig.g.TrigLevel;
    bool couplingWritten = true, levelWritten = true;
    rig.sweepWith([&] {
        Coupling dc;
        dc.AC = 0;
        dc.NotGnd = 1;
        couplingWritten = rig.g.Door.setCoupling(writerOf(Owner::User), 1, dc);
        levelWritten = rig.g.Door.setTrigLevel(writerOf(Owner::Remote), uint8_t(level + 20));
    });
    EXPECT_FALSE(couplingWritten);
    EXPECT_FALSE(levelWritten);
    EXPECT_EQ(rig.g.CouplingCh1->AC, before.AC);
    EXPECT_EQ(rig.g.TrigLevel, level);
    const auto naming = std::count_if(rig.dialogs.messages.begin(), rig.dialogs.messages.end(), [](const QString &m) {
        return m.contains(Ownership::ownerName(Owner::Sweep));
    });
    EXPECT_EQ(naming, 2);
}
