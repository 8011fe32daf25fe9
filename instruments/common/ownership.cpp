/*
 * Arbitrates who may drive the two outputs. take() claims what is asked or nothing, captures the
 * settings a sweep must put back and stores the function that stops the run. give() frees outputs
 * and, once the run holds none, runs those captures and then what endRun() queued. mayWrite()
 * answers for a single setting, falling back on a fixed table of exceptions. Watchers are called
 * after the owners have changed, so they read the new state.
 */
#include "ownership.h"

#include "scope/scopedialogs.h"

#include <algorithm>

Owner Ownership::heldBy(unsigned outputs) const
{
    if ((outputs & Generator) && m_generator != Owner::User)
        return m_generator;
    if ((outputs & Acquisition) && m_acquisition != Owner::User)
        return m_acquisition;
    return Owner::User;
}

// Checks the asked outputs before changing anything, so a refusal leaves nothing half taken. The
// user, or an empty set of outputs, succeeds without being recorded. A run may take again what it
// holds, or add the other output later.
bool Ownership::take(Writer writer, unsigned outputs, std::function<void(const QString &)> end)
{
    const Owner who = writer;
    if (who == Owner::User || outputs == 0)
        return true;
    const auto freeFor = [who](Owner o) { return o == Owner::User || o == who; };
    if (((outputs & Generator) && !freeFor(m_generator)) || ((outputs & Acquisition) && !freeFor(m_acquisition)))
        return false;
    // Worked out before the owners change: a run taking again what it already holds must not wake
    // the watchers.
    const bool news = ((outputs & Generator) && m_generator != who) || ((outputs & Acquisition) && m_acquisition != who);
    // Must come before the owners are set: an output is captured only while the user holds it, so
    // a sweep's second take does not record its own settings as the ones to restore.
    if (givesBack(who))
        for (const Keeper &k : m_keepers)
            if ((outputs & k.output) && holder(k.output) == Owner::User)
                m_found.emplace_back(who, k.capture());
    if (outputs & Generator)
        m_generator = who;
    if (outputs & Acquisition)
        m_acquisition = who;
    if (end)
        m_ends.emplace_back(who, std::move(end));
    if (news)
        changed();
    return true;
}

// Frees only the outputs `who` really holds. A sweep holding both that gives Generator first keeps
// its end function and its captures until it gives Acquisition as well.
void Ownership::give(Writer writer, unsigned outputs)
{
    const Owner who = writer;
    if (who == Owner::User)
        return;
    bool gave = false;
    for (const auto &[o, flag] : {std::pair{&m_generator, Generator}, std::pair{&m_acquisition, Acquisition}}) {
        if ((outputs & flag) && *o == who) {
            *o = Owner::User;
            gave = true;
        }
    }
    // The run's end goes with the last output it held; what waited for
    // that end runs then.
    std::vector<std::function<void()>> waiting;
    // Entries move to the local list before any of them runs, so a callback may call take() or
    // endRun() without disturbing these loops.
    if (m_generator != who && m_acquisition != who) {
        std::erase_if(m_ends, [who](const auto &e) { return e.first == who; });
        for (auto it = m_found.begin(); it != m_found.end();)
            if (it->first == who) {
                waiting.push_back([back = std::move(it->second), writer] { back(writer); });
                it = m_found.erase(it);
            } else {
                ++it;
            }
        for (auto it = m_afterEnds.begin(); it != m_afterEnds.end();)
            if (it->first == who) {
                waiting.push_back(std::move(it->second));
                it = m_afterEnds.erase(it);
            } else {
                ++it;
            }
    }
    // The freed outputs are already the user's here, so mayWrite() accepts the run's restoring
    // writes below.
    if (gave)
        changed();
    for (const auto &then : waiting)
        then();
}

// Exceptions are one-way and per setting. The recall rows cover the acquisition's settings but not
// GeneratorOutput, so the recorder is still refused that one while a recall holds the generator.
const std::vector<Ownership::Allowance> &Ownership::allowances()
{
    static const std::vector<Allowance> table = {
        // The plotter's "V Range" and the scope's CH1 buttons: the sweep
        // reads CH1's range at every point and plots in it.
        {Owner::Sweep, Setting::VoltsCh1, Owner::User, "the sweep reads CH1's range at every point"},
        // A recall's walk through the recorder's settings comes back through
        // its hand-back, which puts the scope's panel into effect.
        {Owner::Recall, Setting::VoltsCh1, Owner::Recorder, "the recorder's hand-back inside a recall"},
        {Owner::Recall, Setting::VoltsCh2, Owner::Recorder, "the recorder's hand-back inside a recall"},
        {Owner::Recall, Setting::PositionCh1, Owner::Recorder, "the recorder's hand-back inside a recall"},
        {Owner::Recall, Setting::PositionCh2, Owner::Recorder, "the recorder's hand-back inside a recall"},
        {Owner::Recall, Setting::CouplingCh1, Owner::Recorder, "the recorder's hand-back inside a recall"},
        {Owner::Recall, Setting::CouplingCh2, Owner::Recorder, "the recorder's hand-back inside a recall"},
        {Owner::Recall, Setting::TimeBase, Owner::Recorder, "the recorder's hand-back inside a recall"},
        {Owner::Recall, Setting::Trigger, Owner::Recorder, "the recorder's hand-back inside a recall"},
        {Owner::Recall, Setting::RunSingle, Owner::Recorder, "the recorder's hand-back inside a recall"},
    };
    return table;
}

// While the sweep holds the acquisition, the user may write VoltsCh1 through the table, but
// VoltsCh2 has no row and is refused.
bool Ownership::mayWrite(Owner who, Setting s) const
{
    const Owner holder = this->holder(outputOf(s));
    if (holder == Owner::User || holder == who)
        return true;
    return std::any_of(allowances().begin(), allowances().end(), [&](const Allowance &a) {
        return a.holder == holder && a.setting == s && a.writer == who;
    });
}

// A run taken without an end function has no entry in m_ends, so it cannot be ended from outside.
bool Ownership::endable(Output output) const
{
    const Owner who = holder(output);
    return who != Owner::User &&
           std::any_of(m_ends.begin(), m_ends.end(), [who](const auto &e) { return e.first == who; });
}

bool Ownership::endRun(Output output, const QString &why, std::function<void()> then)
{
    if (!endable(output))
        return false;
    const Owner who = holder(output);
    const auto it = std::find_if(m_ends.begin(), m_ends.end(), [who](const auto &e) { return e.first == who; });
    // The run gives its outputs back when it has ended, which may be later
    // (a sweep ends at its next check).
    const auto end = it->second;
    // Queued before end() is called: a run that stops at once gives back inside that call, and its
    // give() must find this entry.
    if (then)
        m_afterEnds.emplace_back(who, std::move(then));
    // Calls a copy, because give() may erase the stored function while it is still running.
    end(why);
    return true;
}

// Enum values index the table directly, so kOwners and kSettings must grow with the enums:
// Recorder is row 5 of 0 to 5, GeneratorOutput column 9 of 0 to 9.
void Ownership::counted(Owner who, Setting s)
{
    ++m_writes[size_t(who)][size_t(s)];
}

void Ownership::refusedWrite(Owner who, Setting s)
{
    ++m_refusals[size_t(who)][size_t(s)];
}

int Ownership::writes(Owner who, Setting s) const
{
    return m_writes[size_t(who)][size_t(s)];
}

int Ownership::refusals(Owner who, Setting s) const
{
    return m_refusals[size_t(who)][size_t(s)];
}

void Ownership::clearCounts()
{
    m_writes = {};
    m_refusals = {};
}

void Ownership::watch(const void *key, std::function<void()> changedFn)
{
    m_watchers.emplace_back(key, std::move(changedFn));
}

void Ownership::unwatch(const void *key)
{
    std::erase_if(m_watchers, [key](const auto &w) { return w.first == key; });
}

void Ownership::keep(const void *key, Output output, std::function<Restore()> capture)
{
    m_keepers.push_back({key, output, std::move(capture)});
}

// Captures already made stay in m_found, so a run under way still puts them back.
void Ownership::unkeep(const void *key)
{
    std::erase_if(m_keepers, [key](const Keeper &k) { return k.key == key; });
}

bool Ownership::givesBack(Owner who)
{
    // The sequence ends with the output off and a recall leaves what it
    // read: that is the point of each. The recorder hands the scope back
    // from its panel when its window goes, not at each recording's end.
    return who == Owner::Sweep;
}

// A watcher added during this round is first called at the next change.
void Ownership::changed()
{
    // A copy: a watcher may watch or unwatch.
    const auto watchers = m_watchers;
    for (const auto &w : watchers)
        w.second();
}

QString Ownership::ownerName(Owner who)
{
    switch (who) {
    case Owner::User: return QStringLiteral("The user");
    case Owner::Sweep: return QStringLiteral("The Bode Plotter's sweep");
    case Owner::Sequence: return QStringLiteral("The wave sequence");
    case Owner::Recall: return QStringLiteral("The settings recall");
    case Owner::Remote: return QStringLiteral("A remote control command");
    case Owner::Recorder: return QStringLiteral("The Transient Recorder");
    }
    return {};
}

// The four pieces are filled in by one arg() call, so a percent sign in `then` is not taken for a
// placeholder. Owners without a stop button leave `ending` empty, and the sentence closes after
// "ended".
QString Ownership::refusalText(Owner who, const QString &then)
{
    QString driven, ending;
    switch (who) {
    case Owner::User:
        return {};
    case Owner::Sweep:
        driven = QStringLiteral("the oscilloscope and the function generator");
        ending = QStringLiteral("; \"Stop\" in the Bode Plotter ends it now");
        break;
    case Owner::Sequence:
        driven = QStringLiteral("the function generator");
        ending = QStringLiteral("; \"Exit\" in the Wave Sequence window ends it now");
        break;
    case Owner::Recall:
        driven = QStringLiteral("the oscilloscope and the function generator");
        break;
    case Owner::Remote:
    case Owner::Recorder:
        driven = QStringLiteral("the oscilloscope");
        break;
    }
    return QStringLiteral("%1 is driving %2.\r%3 when it has ended%4.").arg(ownerName(who), driven, then, ending);
}

QString Ownership::endedText(Owner who, const QString &why)
{
    return QStringLiteral("%1 has been stopped: %2.").arg(ownerName(who), why);
}

bool refusedByOwner(const Ownership &owners, unsigned outputs, ScopeDialogs &dialogs, const QString &then,
                    const QString &caption, QPoint at)
{
    const Owner who = owners.heldBy(outputs);
    if (who == Owner::User)
        return false;
    dialogs.message(Ownership::refusalText(who, then), caption, ScopeDialogs::Kind::Information, at);
    return true;
}
