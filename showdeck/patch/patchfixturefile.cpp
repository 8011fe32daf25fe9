/*
 * Turns the lines of a fixture file into one checked record, or into nothing at the first line
 * that does not fit. readPatchFixture finds and loads the file, then readPatchFixtureLines walks
 * it with a cursor that only moves forward. Values are known by their position alone, so each skip
 * must match the file layout exactly or all later reads land on wrong lines.
 */
#include "patch/patchfixturefile.h"

#include "library/fixturedefinition.h"
#include "library/linecursor.h"
#include "model/showactions.h"
#include "runtime/textfile.h"

bool patchReadsPresets(int function)
{
    using namespace fixturetables;
    return function != FunctionPan && function != FunctionTilt && function != FunctionPanTiltSpeed;
}

namespace {

std::nullopt_t fail(QString *problem, int line, const char *what)
{
    if (problem)
        *problem = QStringLiteral("line %1: %2").arg(line).arg(QLatin1String(what));
    return std::nullopt;
}

} // namespace

std::optional<PatchFixtureRecord> readPatchFixtureLines(const QStringList &lines, QString *problem)
{
    LineCursor in(lines);
    PatchFixtureRecord rec;

    const auto name = in.text();
    if (!name)
        return fail(problem, in.lineNumber(), "the file is empty");
    rec.Name = *name;
    if (!in.skip(4))
        return fail(problem, in.lineNumber(), "the header ends too early");
    // Noted before the read, so the message can name the line where the count was expected.
    const int countLine = in.lineNumber();
    const auto count = in.wholeNumber();
    if (!count)
        return fail(problem, countLine, "the channel count is missing or not a number");
    // Checked before the resize, where a negative count would turn into a huge size.
    if (*count < 1 || *count > MaxFixtureChannels)
        return fail(problem, countLine, "the channel count must be 1 to 512");
    rec.Channels.resize(size_t(*count));

    for (PatchChannelRecord &ch : rec.Channels) {
        in.skip();
        const int functionLine = in.lineNumber();
        const auto function = in.wholeNumberDown();
        if (!function)
            return fail(problem, functionLine, "the channel function is missing or not a number");
        ch.Function = *function;
        const auto chName = in.text();
        if (!chName)
            return fail(problem, in.lineNumber(), "the channel name is missing");
        ch.Name = *chName;
        const int presetLine = in.lineNumber();
        const auto presets = in.wholeNumber();
        if (!presets || *presets < 0)
            return fail(problem, presetLine, "the preset count is missing or not a count");
        // A preset takes 8 lines: 4 skipped, 2 levels, 1 skipped and the effect. Three presets
        // therefore need 24 remaining lines. Testing this before the resize keeps a wrong count
        // from allocating records the file cannot fill.
        if (qsizetype(*presets) * 8 > in.remaining())
            return fail(problem, presetLine, "the file ends before the channel's presets");
        if (!patchReadsPresets(ch.Function)) {
            // Stray presets under pan, tilt or speed: skipped, the file stays in step.
            in.skip(qsizetype(*presets) * 8);
            continue;
        }
        ch.Presets.resize(size_t(*presets));
        for (PatchPresetRecord &p : ch.Presets) {
            in.skip(4);
            // The order matters: the start level stands before the end level in the file.
            for (int16_t *level : {&p.StartLevel, &p.EndLevel}) {
                const int levelLine = in.lineNumber();
                const auto v = in.wholeNumber();
                if (!v)
                    return fail(problem, levelLine, "a preset level is not a number");
                *level = *v;
            }
            in.skip();
            // Read without a test because the check of the remaining lines already covers this
            // last line of the preset.
            p.Effect = *in.text();
        }
    }
    return rec;
}

std::optional<PatchFixtureRecord> readPatchFixture(const QString &folder, const QString &fileName, QString *problem)
{
    // Shows and the insert panel name bare files inside the library folder.
    const QString path = showdeck::bareFileIn(folder, fileName);
    // An empty path means the lookup found no such file, so nothing is opened.
    if (path.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("not found");
        return std::nullopt;
    }
    const auto lines = rt::readLines(path, problem);
    if (!lines)
        return std::nullopt;
    return readPatchFixtureLines(*lines, problem);
}
