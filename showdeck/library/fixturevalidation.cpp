#include "library/fixturevalidation.h"

#include "runtime/numbers.h"

#include <algorithm>

namespace {

// A level box converted to a whole number; an unusable text leaves the
// value it had.
void takeLevel(const QString &text, int &value)
{
    if (const auto v = rt::wholeNumber32(text.toLatin1().toStdString()))
        value = *v;
}

} // namespace

QStringList fixtureProblems(const FixtureDefinition &d)
{
    using namespace fixturetables;
    QStringList problems;
    bool hasDimmer = false;
    bool hasShutter = false;
    int first = 0;
    int last = 0;
    int ch = 0;
    for (const FixtureChannel &channel : d.ChannelList) {
        ++ch;
        hasDimmer = hasDimmer || channel.Function == FunctionDimmer;
        hasShutter = hasShutter || channel.Function == FunctionShutter;
        int p = 0;
        for (const ChannelPreset &preset : channel.PresetList) {
            ++p;
            const int prevFirst = first;
            const int prevLast = last;
            takeLevel(preset.FirstLevel, first);
            takeLevel(preset.LastLevel, last);
            // Some level of this preset lies within the preset just before it.
            if (p > 1 && std::max(first, prevFirst) <= std::min(last, prevLast))
                problems << QStringLiteral("Channel %1: The DMX level for Preset %2 is overlapping with Preset %3!")
                                .arg(ch)
                                .arg(p)
                                .arg(p - 1);
        }
        if (p > 0 && last < 255)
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
