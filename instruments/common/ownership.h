#pragma once

// Who drives the function generator's output and who drives the
// oscilloscope's acquisition: one owner of each at a time. The user holds
// both unless a run takes them: a Bode sweep (both, for its run), the wave
// sequence (the generator, while it plays), a settings recall (both, while
// it applies) or a remote command (the acquisition, while it applies).
//
// Every path that writes either output asks here. The windows watch the
// record and hold their controls for an output another owner drives
// (disabled, each container keeping its children's own states); a path that
// is no control is refused with refusalText(), which names the owner, or
// ends the owner's run with endRun(), which tells the run why. The owner's
// own writes go through the windows' handlers and are not asked.

#include <QPoint>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class ScopeDialogs;

enum class Owner { User, Sweep, Sequence, Recall, Remote };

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
    bool take(Owner who, unsigned outputs, std::function<void(const QString &why)> end = {});
    // `who` gives back all it holds.
    void give(Owner who);
    // Ends the run of the owner of `output` (not the user's), telling it
    // why; false when the user holds it or the run cannot be ended.
    bool endRun(Output output, const QString &why);
    // Whether the owner of `output` is not the user and its run can be ended.
    bool endable(Output output) const;

    // Runs `changed` after every take and give; `key` names the watcher for
    // unwatch (windows go before the record).
    void watch(const void *key, std::function<void()> changed);
    void unwatch(const void *key);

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
        Run(Ownership &o, Owner who, unsigned outputs)
            : m_o(o)
            , m_who(who)
            , m_nested(o.heldBy(outputs) == who)
            , m_taken(o.take(who, outputs))
        {}
        ~Run()
        {
            // A run inside one of the same owner leaves the outer its hold.
            if (m_taken && !m_nested)
                m_o.give(m_who);
        }
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;
        bool taken() const { return m_taken; }

    private:
        Ownership &m_o;
        Owner m_who;
        bool m_nested;
        bool m_taken;
    };

private:
    void changed();

    Owner m_generator = Owner::User;
    Owner m_acquisition = Owner::User;
    std::vector<std::pair<Owner, std::function<void(const QString &)>>> m_ends;
    std::vector<std::pair<const void *, std::function<void()>>> m_watchers;
};

// A path that is no control, under another owner of `outputs`: tells so
// (refusalText, `then` what can be done after) and is true; false while the
// user holds them.
bool refusedByOwner(const Ownership &owners, unsigned outputs, ScopeDialogs &dialogs, const QString &then,
                    const QString &caption, QPoint at);
