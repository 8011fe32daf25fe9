/*
 * Holds the library window's rules as functions on plain values, so the window asks for an answer
 * and applies it to its controls itself. Library::UpDown4_Change, for one, carries out the plan
 * that planCountChange returns. Presets pass between fixture and list through presetItem and
 * presetOfItem, which share one layout of tags. Going the other way, replayFixture feeds a stored
 * fixture back as a fixed series of calls on LibraryOperations.
 */
#include "library/librarylogic.h"

#include "runtime/numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace fixturetables;

namespace librarylogic {

namespace {

std::string latin(const QString &text)
{
    return text.toLatin1().toStdString();
}

// A number as the window writes it into a box: whole numbers without a
// fraction, others as short as they are exact.
QString numberText(double v)
{
    // The bound keeps the cast within long long and below 2^53, up to which a double holds every
    // whole number exactly.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 15);
}

} // namespace

CountChangePlan planCountChange(int rows, int count, bool setByNewOrOpen)
{
    CountChangePlan plan;
    plan.rowsAfter = rows;
    plan.firstCreated = rows;
    // New and Open rebuild the rows separately, so their count must neither ask nor create or
    // delete anything.
    if (setByNewOrOpen || count == rows)
        return plan;
    plan.changesRows = true;
    plan.rowsAfter = count;
    // Going from 5 rows to 3 sets rowsAfter and firstCreated to 3, so the range of new rows is
    // empty. Going from 3 to 5 leaves firstCreated at 3, and rows 3 and 4 are new.
    if (count < rows) {
        plan.ask = true;
        plan.firstCreated = count;
        plan.row0Goes = count == 0;
    }
    return plan;
}

LevelTexts proposeLevels(bool rowHasPresets, int lastPresetFirst, int lastPresetLast, const QString &currentFirst)
{
    if (!rowHasPresets)
        return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // After a preset 0 to 99 the width is 99 and the proposal is 100 to 199; 100 lies above half
    // of 199, so the default is 199. After 0 to 199 the next would end at 399, so last and default
    // both become 255.
    const int w = lastPresetLast - lastPresetFirst;
    LevelTexts t;
    // The first level is not capped at 255; only the box's 16-bit range holds it.
    const long long next = static_cast<long long>(lastPresetLast) + 1;
    t.first = next > std::numeric_limits<int16_t>::max() ? currentFirst : QString::number(next);
    const double first = rt::val(latin(t.first));
    if (first + w > 255) {
        t.last = QStringLiteral("255");
        t.deflt = QStringLiteral("255");
        return t;
    }
    t.last = numberText(first + w);
    const double last = rt::val(latin(t.last));
    t.deflt = first > std::floor(last / 2) ? numberText(std::floor(last)) : numberText(std::floor(first));
    return t;
}

std::optional<QString> firstLevelRule(bool rowHasPresets)
{
    if (rowHasPresets)
        return std::nullopt;
    return QStringLiteral("0");
}

std::optional<QString> defaultForLast(const QString &lastText)
{
    const double half = std::floor(rt::val(latin(lastText)) / 2);
    // An infinite or undefined number must not reach the box as text.
    if (!std::isfinite(half))
        return std::nullopt;
    return numberText(half);
}

bool levelKeyPasses(int c)
{
    if (c == 8)
        return true;
    // The range from ',' to '9' also holds the hyphen, full stop and slash; taking out three
    // leaves the full stop and the digits.
    return c >= ',' && c <= '9' && c != ',' && c != '-' && c != '/';
}

QString levelText(const QString &typed)
{
    // The lookahead keeps one digit before the end or the full stop: "000" becomes "0", and "0.5"
    // does not match and stays.
    static const QRegularExpression number(QStringLiteral("^0+(?=\\d)(\\d*(\\.\\d*)?)$"));
    const QRegularExpressionMatch m = number.match(typed);
    return m.hasMatch() ? m.captured(1) : typed;
}

QString firstLineOf(const QString &text)
{
    const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return cut < 0 ? text : text.left(cut);
}

std::optional<int> levelNumber(const QString &text)
{
    if (const auto v = rt::wholeNumber(latin(text)))
        return *v;
    return std::nullopt;
}

platform::ListItem presetItem(const ChannelPreset &p, const QString &number)
{
    platform::ListItem item;
    item.text = number;
    item.smallIcon = p.EffectCode;
    item.tag = QString::number(p.EffectKind);
    // The tags carry the values that presetOfItem reads back; the shown range is only for the eye.
    // A change of a column here needs the same change there.
    item.sub(1) = {p.Name, p.FirstLevel};
    item.sub(2) = {p.FirstLevel + QStringLiteral(" --> ") + p.LastLevel, p.LastLevel};
    item.sub(3) = {QString(), p.DefaultLevel};
    item.sub(4) = {QString(), QString::number(p.Picture)};
    item.sub(5) = {QString(), QString::number(p.EffectCode)};
    return item;
}

ChannelPreset presetOfItem(const platform::ListItem &item)
{
    ChannelPreset p;
    p.EffectKind = item.tag.toInt();
    p.Name = item.sub(1).text;
    p.FirstLevel = item.sub(1).tag;
    p.LastLevel = item.sub(2).tag;
    p.DefaultLevel = item.sub(3).tag;
    p.Picture = item.sub(4).tag.toInt();
    p.EffectCode = item.sub(5).tag.toInt();
    return p;
}

QString proposedPresetName(int effectKind, int picture, const ChannelPreset *edited)
{
    if (edited && edited->EffectKind == effectKind && edited->Picture == picture)
        return edited->Name;
    const auto code = effectCodeOf(effectKind, picture);
    return code ? effectPictureName(*code) : QString();
}

FixtureDefinition fixtureFromRows(const HeaderContent &h, const std::vector<RowContent> &rows)
{
    FixtureDefinition d;
    d.Name = h.name;
    d.Type = h.type;
    d.TiltAngle = h.tilt;
    d.PanAngle = h.pan;
    d.BeamAngle = h.beam;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    const size_t n = std::min(rows.size(), size_t(std::max(h.count, 0)));
    d.ChannelList.reserve(n);
    for (size_t r = 0; r < n; ++r) {
        FixtureChannel ch;
        ch.Function = rows[r].functionTag.toInt();
        ch.Name = rows[r].name;
        ch.PresetList.reserve(rows[r].items.size());
        for (const platform::ListItem &item : rows[r].items)
            ch.PresetList.push_back(presetOfItem(item));
        d.ChannelList.push_back(std::move(ch));
    }
    return d;
}

void replayFixture(const FixtureDefinition &d, LibraryOperations &w)
{
    w.setFixtureName(d.Name);
    w.chooseType(d.Type);
    w.setAngles(d.TiltAngle, d.PanAngle, d.BeamAngle);
    w.setChannelCount(int(d.ChannelList.size()));
    w.setReplaying(true);
    int row = 0;
    for (const FixtureChannel &ch : d.ChannelList) {
        // The function goes before the name, since choosing one in Library::Image6_Click writes
        // the function's own name into the box.
        w.chooseFunction(row, ch.Function);
        w.setChannelName(row, ch.Name);
        for (const ChannelPreset &p : ch.PresetList) {
            w.selectEffect(row, p.EffectKind);
            w.step1Next();
            w.selectPicture(p.Picture);
            // The stored name and levels go in last before finish, after the effect and picture
            // are chosen, so they are what stands in the boxes.
            w.setPresetBoxes(p.Name, p.FirstLevel, p.LastLevel, p.DefaultLevel);
            w.finish();
        }
        ++row;
    }
    w.setReplaying(false);
}

} // namespace librarylogic
