/*
 * Checks a fixture definition and collects one sentence per problem, without changing the
 * definition. fixtureProblems goes through channels and presets in list order and numbers them
 * from 1; an empty result means nothing was found. fixtureProblemsQuestion wraps such a list in a
 * heading and a closing question. It does so for an empty list too, so the caller has to test for
 * that first.
 */
#include "library/fixturevalidation.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A level as the check compares it, or nothing when it is no 16-bit whole
// number (patching refuses such a file).
std::optional<int> levelOf(const QString &text)
{
    if (const auto v = rt::wholeNumber(text.toLatin1().toStdString()))
        return *v;
    return std::nullopt;
}

} // namespace

QStringList fixtureProblems(const FixtureDefinition &d)
{
    using namespace fixturetables;
    QStringList problems;
    bool hasDimmer = false;
    bool hasShutter = false;
    int ch = 0;
    for (const FixtureChannel &channel : d.ChannelList) {
        ++ch;
        hasDimmer = hasDimmer || channel.Function == FunctionDimmer;
        hasShutter = hasShutter || channel.Function == FunctionShutter;
        // The preset before, when both its levels are numbers.
        std::optional<std::pair<int, int>> previous;
        // Lives outside the preset loop so that it ends up as the final preset's end level. A
        // channel without presets leaves it empty and gets no complaint.
        std::optional<int> last;
        int p = 0;
        for (const ChannelPreset &preset : channel.PresetList) {
            ++p;
            const auto first = levelOf(preset.FirstLevel);
            last = levelOf(preset.LastLevel);
            if (!first || !last)
                problems << QStringLiteral("Channel %1: The DMX level for Preset %2 is not a number!").arg(ch).arg(p);
            // Some level of this preset lies within the preset just before it.
            else if (previous && std::max(*first, previous->first) <= std::min(*last, previous->second))
                problems << QStringLiteral("Channel %1: The DMX level for Preset %2 is overlapping with Preset %3!")
                                .arg(ch)
                                .arg(p)
                                .arg(p - 1);
            // A preset with an unreadable level leaves nothing to compare with, so the next one is
            // not tested for overlap.
            previous.reset();
            if (first && last)
                previous = std::make_pair(*first, *last);
        }
        if (last && *last < 255)
            problems << QStringLiteral("Channel %1: Your last Preset must end on 255!").arg(ch);
    }
    if (!hasDimmer && !hasShutter)
        problems << QStringLiteral("This Fixture doesn't show any light! You must have a Shutter and/or a Dimmer.");
    return problems;
}

QString fixtureProblemsQuestion(const QStringList &problems)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Following errors occurred:") + crlf + crlf;
    for (const QString &line : problems)
        text += line + crlf;
    return text + crlf + QStringLiteral("In order to make a correct show you have to solve these problems.") + crlf +
           QStringLiteral("Do you want to make this changes?");
}
