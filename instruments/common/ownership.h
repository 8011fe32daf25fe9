#pragma once

// Who drives the function generator's output and who drives the
// oscilloscope's acquisition: one owner of each at a time. The user holds
// both unless a run takes them: a Bode sweep (both, for its run), the wave
// sequence (the generator, while it plays), a settings recall (both, while
// it applies), a remote command (the acquisition, while it applies) or the
// transient recorder (the acquisition, while it has the hardware).
//
// Each setting of an output is written in one place, which takes who
// writes and asks mayWrite(): the owner's own writes pass, and so do the
// few an owner lets others make (allowances()). The windows watch the
// record and hold their controls for an output another owner drives
// (disabled, each container keeping its children's own states); a path that
// is no control is refused with refusalText(), which names the owner, or
// ends the owner's run with endRun(), which tells the run why.

#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class ScopeDialogs;

enum class Owner { User, Sweep, Sequence, Recall, Remote, Recorder };

// ---- Who writes ----
// A writer names itself with its owner's key, and only the run that holds
// an owner's hold can make that key: the key types have private
// constructors and befriend their holder's code alone. So no other code
// can write, take or give back as another owner (a writer copied from a key
// is lent by its holder). OwnershipTestKeys exists in the tests only.
class BodeSweep;
class ScopeAdapter;
class GeneratorAdapter;
class TForm900;
class FgenSequenceOps;
class ScopeSetupBinding;
class GeneratorSetupKeys;
class RemoteCommands;
class TForm1_rec;
class TForm1;
class TForm1_fgen;
class TForm5;
class TBode_plot;
class Calibration;
struct OwnershipTestKeys;

// The user's: the windows' handlers.
class UserKey
{
    UserKey() = default;
    friend class TForm1;
    friend class TForm1_fgen;
    friend class TForm5;
    friend class TBode_plot;
    friend class ScopeAdapter; // the plotter's "V Range", the user's own click
    friend class TForm1_rec;   // the recorder's own panel before a recording
    friend class Calibration;  // the user's calibration
    friend struct OwnershipTestKeys;
};
// The Bode plotter's sweep.
class SweepKey
{
    SweepKey() = default;
    friend class BodeSweep;
    friend class ScopeAdapter;
    friend class GeneratorAdapter;
    friend struct OwnershipTestKeys;
};
// The wave sequence.
class SequenceKey
{
    SequenceKey() = default;
    friend class TForm900;
    friend class FgenSequenceOps;
    friend struct OwnershipTestKeys;
};
// A settings recall.
class RecallKey
{
    RecallKey() = default;
    friend class ScopeSetupBinding;
    friend class GeneratorSetupKeys;
    friend struct OwnershipTestKeys;
};
// A remote control command.
class RemoteKey
{
    RemoteKey() = default;
    friend class RemoteCommands;
    friend struct OwnershipTestKeys;
};
// The transient recorder.
class RecorderKey
{
    RecorderKey() = default;
    friend class TForm1_rec;
    friend struct OwnershipTestKeys;
};

// Who writes, made from a key only.
class Writer
{
public:
    Writer(UserKey) : m_who(Owner::User) {}
    Writer(SweepKey) : m_who(Owner::Sweep) {}
    Writer(SequenceKey) : m_who(Owner::Sequence) {}
    Writer(RecallKey) : m_who(Owner::Recall) {}
    Writer(RemoteKey) : m_who(Owner::Remote) {}
    Writer(RecorderKey) : m_who(Owner::Recorder) {}
    Owner who() const { return m_who; }
    operator Owner() const { return m_who; }

private:
    Owner m_who;
};

// The settings written to the outputs, each in one place.
enum class Setting {
    VoltsCh1,
    VoltsCh2,
    PositionCh1,
    PositionCh2,
    CouplingCh1,
    CouplingCh2,
    TimeBase,
    Trigger, // on/off, source, edge and level
    RunSingle,
    GeneratorOutput, // everything the generator plays
};

class Ownership
{
public:
    // The outputs, as flags.
    enum Output : unsigned { Generator = 1, Acquisition = 2, Both = 3 };

    // The owner of `output`.
    Owner holder(Output output) const { return output == Acquisition ? m_acquisition : m_generator; }
    // An owner other than the user drives one of `outputs`: that owner
    // (the generator's first); the user otherwise.
    Owner heldBy(unsigned outputs) const;
    bool held(unsigned outputs) const { return heldBy(outputs) != Owner::User; }

    // `who` takes `outputs` for its run; `end` stops that run, told why.
    // False, and nothing taken, while another owner holds one of them.
    bool take(Writer who, unsigned outputs, std::function<void(const QString &why)> end = {});
    // `who` gives back what it holds of `outputs` (all by default): only
    // the holder has its key.
    void give(Writer who, unsigned outputs = Both);

    // The output a setting belongs to.
    static Output outputOf(Setting s) { return s == Setting::GeneratorOutput ? Generator : Acquisition; }
    // Whether `who` may write `s` now: its output is the user's or `who`'s,
    // or its owner lets `who` write it (allowances()).
    bool mayWrite(Owner who, Setting s) const;
    // What an owner lets another writer do during its run, by design.
    struct Allowance
    {
        Owner holder;
        Setting setting;
        Owner writer;
        const char *why;
    };
    static const std::vector<Allowance> &allowances();
    // Ends the run of the owner of `output` (not the user's), telling it
    // why; false when the user holds it or the run cannot be ended. A run
    // ends at its next check, so `then` (what the path writes in its
    // place) runs once the run has given back all it held.
    bool endRun(Output output, const QString &why, std::function<void()> then = {});
    // Whether the owner of `output` is not the user and its run can be ended.
    bool endable(Output output) const;

    // ---- Writes, counted ----
    // The doors of the outputs count every write they let through, by
    // writer and setting, and every one they refuse: what a run's walk
    // reads to see that nobody but the owner and its allowances wrote.
    void counted(Owner who, Setting s);
    void refusedWrite(Owner who, Setting s);
    int writes(Owner who, Setting s) const;
    int refusals(Owner who, Setting s) const;
    void clearCounts();

    // Runs `changed` after every take and give; `key` names the watcher for
    // unwatch (windows go before the record).
    void watch(const void *key, std::function<void()> changed);
    void unwatch(const void *key);

    // ---- What a run found ----
    // An instrument registers how its output's settings are captured; a
    // capture returns what puts them back. A run that gives back what it
    // found (givesBack()) has each output captured as it takes it from the
    // user; its last give puts them back, written by the run itself as its
    // last act (so what it lent counts as its own writes), before what waited
    // for its end (a remote setting, endRun's `then`) writes over them.
    using Restore = std::function<void(Writer run)>;
    void keep(const void *key, Output output, std::function<Restore()> capture);
    void unkeep(const void *key);
    static bool givesBack(Owner who);

    // ---- Texts ----
    // What the owner is ("The Bode Plotter's sweep").
    static QString ownerName(Owner who);
    // The refusal of a path while `who` drives `outputs`; `then` says what
    // can be done once the run has ended ("Settings can be saved").
    static QString refusalText(Owner who, const QString &then);
    // A run ended by another path: `why` names that path.
    static QString endedText(Owner who, const QString &why);

    // Holds `who` on `outputs` for a scope (a recall, a remote command);
    // taken() is false when another owner held one of them.
    class Run
    {
    public:
        Run(Ownership &o, Writer who, unsigned outputs)
            : m_o(o)
            , m_who(who)
            , m_outputs(outputs)
            , m_nested(o.heldBy(outputs) == who)
            , m_taken(o.take(who, outputs))
        {}
        ~Run()
        {
            // A run inside one of the same owner leaves the outer its hold.
            if (m_taken && !m_nested)
                m_o.give(m_who, m_outputs);
        }
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;
        bool taken() const { return m_taken; }

    private:
        Ownership &m_o;
        Writer m_who;
        unsigned m_outputs;
        bool m_nested;
        bool m_taken;
    };

private:
    void changed();

    Owner m_generator = Owner::User;
    Owner m_acquisition = Owner::User;
    std::vector<std::pair<Owner, std::function<void(const QString &)>>> m_ends;
    std::vector<std::pair<Owner, std::function<void()>>> m_afterEnds;
    std::vector<std::pair<const void *, std::function<void()>>> m_watchers;
    struct Keeper
    {
        const void *key;
        Output output;
        std::function<Restore()> capture;
    };
    std::vector<Keeper> m_keepers;
    std::vector<std::pair<Owner, Restore>> m_found;
    static constexpr int kOwners = 6;
    static constexpr int kSettings = 10;
    std::array<std::array<int, kSettings>, kOwners> m_writes{};
    std::array<std::array<int, kSettings>, kOwners> m_refusals{};
};

// A path that is no control, under another owner of `outputs`: tells so
// (refusalText, `then` what can be done after) and is true; false while the
// user holds them.
bool refusedByOwner(const Ownership &owners, unsigned outputs, ScopeDialogs &dialogs, const QString &then,
                    const QString &caption, QPoint at);
