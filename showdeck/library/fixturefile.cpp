/*
 * Turns a fixture definition into lines of text and back again. Writing flattens header, channels
 * and presets in one fixed order, and reading walks the same order with a LineCursor, so a change
 * on one side needs the same change on the other. Reading stops at the first line it cannot accept
 * and hands back the part already filled in, together with the line number and a sentence for the
 * user.
 */
#include "library/fixturefile.h"

#include "library/linecursor.h"
#include "runtime/textfile.h"

#include <algorithm>

using namespace fixturetables;

QStringList fixtureFileLines(const FixtureDefinition &d)
{
    QStringList out;
    // QString::number ignores the locale, so no thousands separators get into the file.
    const auto num = [](long long v) { return QString::number(v); };
    out << d.Name << num(d.Type) << num(d.TiltAngle) << num(d.PanAngle) << num(d.BeamAngle)
        << num(qsizetype(d.ChannelList.size()));
    int i = 0;
    for (const FixtureChannel &ch : d.ChannelList) {
        ++i;
        out << QStringLiteral("Channel%1").arg(i) << num(ch.Function) << ch.Name
            << num(qsizetype(ch.PresetList.size()));
        int j = 0;
        for (const ChannelPreset &p : ch.PresetList) {
            ++j;
            out << QStringLiteral("Channel%1/Preset%2").arg(i).arg(j) << num(p.EffectKind) << num(p.Picture) << p.Name
                << p.FirstLevel << p.LastLevel << p.DefaultLevel << num(p.EffectCode);
        }
    }
    return out;
}

bool writeFixtureFile(const QString &path, const FixtureDefinition &definition, QString *error)
{
    return rt::writeLines(path, fixtureFileLines(definition), error);
}

namespace {

FixtureReadResult damaged(FixtureReadResult r, int line, const QString &what)
{
    r.status = FixtureReadResult::Status::Damaged;
    r.failedLine = line;
    r.error = QStringLiteral("The fixture file is damaged at line %1: %2").arg(line).arg(what);
    return r;
}

} // namespace

FixtureReadResult readFixtureLines(const QStringList &lines)
{
    FixtureReadResult r;
    FixtureDefinition &d = r.definition;
    d = FixtureDefinition{};
    LineCursor in(lines);
    const QString missing = QStringLiteral("the file ends too early");
    const QString notNumber = QStringLiteral("a number was expected");

    // The line number is taken before each read, because the read moves the cursor on and a
    // message would then name the wrong line.
    auto line = in.lineNumber();
    const auto name = in.text();
    if (!name)
        return damaged(std::move(r), line, missing);
    d.Name = *name;

    line = in.lineNumber();
    // Asked before the read, so that a missing line and a line with unusable content get different
    // messages.
    const bool hadType = !in.atEnd();
    const auto type = in.leadingNumber();
    if (!type)
        return damaged(std::move(r), line, hadType ? QStringLiteral("unknown fixture type") : missing);
    if (!fixtureType(*type))
        return damaged(std::move(r), line, QStringLiteral("unknown fixture type"));
    d.Type = *type;

    // The order tilt, pan, beam must match the order in which fixtureFileLines writes them.
    for (int *angle : {&d.TiltAngle, &d.PanAngle, &d.BeamAngle}) {
        line = in.lineNumber();
        const bool had = !in.atEnd();
        const auto v = in.wholeNumber();
        if (!v)
            return damaged(std::move(r), line, had ? notNumber : missing);
        // The angle spinners hold 0..360 only.
        *angle = std::clamp<int>(*v, 0, 360);
    }

    line = in.lineNumber();
    bool had = !in.atEnd();
    const auto count = in.wholeNumber();
    if (!count)
        return damaged(std::move(r), line, had ? notNumber : missing);
    // Checked before the list is sized, so a damaged count cannot ask for a huge allocation.
    if (*count < 0 || *count > MaxFixtureChannels)
        return damaged(std::move(r), line, QStringLiteral("the channel count must be 0 to 512"));
    // The list gets its full length at once. After damage in channel 2 of 5 the definition
    // therefore still has five channels, the later ones at their defaults.
    d.ChannelList.assign(size_t(*count), FixtureChannel{});

    for (FixtureChannel &ch : d.ChannelList) {
        line = in.lineNumber();
        // The "Channel1" label has to be there, but its text is not compared.
        if (!in.skip())
            return damaged(std::move(r), line, missing);

        line = in.lineNumber();
        had = !in.atEnd();
        const auto function = in.wholeNumber();
        if (!function)
            return damaged(std::move(r), line, had ? notNumber : missing);
        // A code without a chooser item leaves the channel Free.
        if (channelFunction(*function)) {
            ch.Function = *function;
            // This name gives way to the one on the next line; it stays only when the file ends
            // here.
            ch.Name = functionName(*function);
        }

        line = in.lineNumber();
        const auto chName = in.text();
        if (!chName)
            return damaged(std::move(r), line, missing);
        ch.Name = *chName;

        line = in.lineNumber();
        had = !in.atEnd();
        const auto presets = in.wholeNumber();
        if (!presets)
            return damaged(std::move(r), line, had ? notNumber : missing);
        if (*presets < 0)
            return damaged(std::move(r), line, QStringLiteral("the preset count cannot be negative"));
        // Every preset takes eight lines: a count the file cannot hold is damage.
        if (qsizetype(*presets) * 8 > in.remaining())
            return damaged(std::move(r), line, QStringLiteral("the file ends before the channel's presets"));

        for (int j = 0; j < *presets; ++j) {
            ChannelPreset p;
            // The count check before the loop guarantees eight lines per preset, which is why the
            // results of skip and text are used untested here.
            in.skip();
            line = in.lineNumber();
            const auto kind = in.leadingNumber();
            if (!kind || !presetEffect(*kind))
                return damaged(std::move(r), line, QStringLiteral("unknown preset effect"));
            p.EffectKind = *kind;
            line = in.lineNumber();
            const auto picture = in.leadingNumber();
            // A picture that is no number and one that does not fit the kind both end up as an
            // empty code, so one test covers them.
            const auto code = picture ? effectCodeOf(*kind, *picture) : std::nullopt;
            if (!code)
                return damaged(std::move(r), line, QStringLiteral("unknown preset picture"));
            p.Picture = *picture;
            p.EffectCode = *code;
            p.Name = *in.text();
            p.FirstLevel = *in.text();
            p.LastLevel = *in.text();
            p.DefaultLevel = *in.text();
            in.skip(); // the effect code is worked out again from kind and picture
            // Added only once complete, so a damaged preset does not appear in the returned
            // definition.
            ch.PresetList.push_back(std::move(p));
        }
    }

    if (!in.onlyBlankLinesLeft()) {
        r.status = FixtureReadResult::Status::ExtraContent;
        r.failedLine = in.firstContentLine();
        r.error =
            QStringLiteral("The fixture file holds more than one fixture: line %1 follows the end of the fixture.")
                .arg(r.failedLine);
    }
    return r;
}

FixtureReadResult readFixtureFile(const QString &path)
{
    QString error;
    const auto lines = rt::readLines(path, &error);
    if (!lines) {
        FixtureReadResult r;
        r.status = FixtureReadResult::Status::Unreadable;
        r.error = QStringLiteral("The fixture file cannot be read: %1").arg(error);
        return r;
    }
    return readFixtureLines(*lines);
}
