/*
 * Moves the instrument's settings between the profile file and the two structures that hold them,
 * InstrumentGlobals and ScopeWindowState, checking ports and geometry on the way in. readAtCreate
 * does most of the reading, readAtStartup adds the secondary windows, and writeAtClose stores the
 * values again. Nearly every read passes the present value as its default, so the callers must
 * fill both structures first. The Running key ties the sessions together: it is set on creation
 * and cleared on close, so finding it set at a start means the last session has not closed
 * normally.
 */
#include "settingsfile.h"

#include "globals.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace {

// The section names are part of the file format: after a change here, values stored under the old
// name are no longer found and the defaults apply.
const QString kCal = QStringLiteral("Calibration_220");
const QString kMain = QStringLiteral("ScopeMainForm_220");
const QString kEdit = QStringLiteral("EditForm_220");
const QString kEditRec = QStringLiteral("EditForm_220rec");
const QString kWave = QStringLiteral("Wave_Parameters");
const QString kMenu = QStringLiteral("Menu_220");
const QString kHardware = QStringLiteral("Hardware");
const QString kColors = QStringLiteral("Colors_220");
const QString kStatus = QStringLiteral("Status");

// The order is that of g.ScopeColors: the loops below pair name i with colour i, so "Dark_Grid" is
// entry 5.
const char *const kColorKeys[8] = {"Background", "Ch1",       "Ch2",         "Math1",
                                   "Math2",      "Dark_Grid", "Bright_Grid", "Time_Marker"};

// The calibration keys with their variables, in the file's order.
template <typename Int> struct CalKey
{
    const char *key;
    // A reference into the globals: assigning to it while reading changes the setting itself, and
    // the table must not outlive the object it was built from.
    Int &value;
};

// G is InstrumentGlobals or const InstrumentGlobals.
template <typename G> auto calibrationKeys(G &g)
{
    using Int = std::conditional_t<std::is_const_v<G>, const int32_t, int32_t>;
    // Int is const when G is, so this one table serves both reading into the globals and writing
    // from const ones.
    auto &t = g.CalTrigger;
    auto &o = g.CalOffsets;
    auto pos = [&g](int ch, int point) -> Int & { return g.CalPositions[calPosIndex(ch, point, false)]; };
    auto ad = [&g](int ch, int point) -> Int & { return g.CalPositions[calPosIndex(ch, point, true)]; };
    // The 33 rows are 7 trigger values, 14 offsets and 12 position values (2 channels, 3 points, 2
    // kinds). A missing row does not compile, since its reference would stay unbound.
    return std::array<CalKey<Int>, 33>{{
        {"trg_ch1_min", t[TrgCh1Min]},  {"trg_ch1_mid", t[TrgCh1Mid]},  {"trg_ch1_max", t[TrgCh1Max]},
        {"trg_ch2_min", t[TrgCh2Min]},  {"trg_ch2_mid", t[TrgCh2Mid]},  {"trg_ch2_max", t[TrgCh2Max]},
        {"trg_ext_mid", t[TrgExtMid]},  {"offs_1", o.offs_1},           {"offs_2", o.offs_2},
        {"v5_offs1", o.v5_offs1},       {"v5_offs2", o.v5_offs2},       {"v15mv_offs1", o.v15mv_offs1},
        {"v15mv_offs2", o.v15mv_offs2}, {"v5mv_offs1", o.v5mv_offs1},   {"v5mv_offs2", o.v5mv_offs2},
        {"f5us_offs1", o.f5us_offs1},   {"f10us_offs1", o.f10us_offs1}, {"f20us_offs1", o.f20us_offs1},
        {"f5us_offs2", o.f5us_offs2},   {"f10us_offs2", o.f10us_offs2}, {"f20us_offs2", o.f20us_offs2},
        {"Ch1_pos0", pos(1, 0)},        {"Ch1_pos1", pos(1, 1)},        {"Ch1_pos2", pos(1, 2)},
        {"Ch2_pos0", pos(2, 0)},        {"Ch2_pos1", pos(2, 1)},        {"Ch2_pos2", pos(2, 2)},
        {"Ch1_ad0", ad(1, 0)},          {"Ch1_ad1", ad(1, 1)},          {"Ch1_ad2", ad(1, 2)},
        {"Ch2_ad0", ad(2, 0)},          {"Ch2_ad1", ad(2, 1)},          {"Ch2_ad2", ad(2, 2)},
    }};
}

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// A port base address as the hardware set-up accepts it: 3 or 4 hex digits.
bool plausibleAddress(int v)
{
    // The upper bound also lets the caller narrow the value to uint16_t without loss.
    return v >= 0x100 && v <= 0xFFFF;
}

// Window sizes and positions beyond the largest window side Qt allows
// (QWIDGETSIZE_MAX) would overflow the window geometry: such a value keeps
// what the window had.
int geometry(const rt::ProfileFile &f, const QString &section, const QString &k, int current)
{
    constexpr int kLargestSide = (1 << 24) - 1;
    const int v = f.readInteger(section, k, current);
    // An outlier is refused, not clamped: 20000000 gives `current`. Negative values pass, as a
    // window may lie left of or above the main screen; a negative size is raised to 0 in
    // boundedRect.
    return v >= -kLargestSide && v <= kLargestSide ? v : current;
}

} // namespace

namespace {

// With both parts bounded, left + width is at most 33554430, far below the int limit, so QRect can
// compute its right and bottom edges.
QRect boundedRect(int left, int top, int width, int height)
{
    // Qt's own limit for a widget's size; positions get the same bound.
    const int max = 16777215;
    const auto bound = [max](int v, int lo) { return std::clamp(v, lo, max); };
    return {bound(left, -max), bound(top, -max), bound(width, 0), bound(height, 0)};
}

} // namespace

QRect ScopeWindowState::mainRect() const
{
    return boundedRect(left, top, width, height);
}

QRect ScopeWindowState::waveRect() const
{
    return boundedRect(waveLeft, waveTop, waveWidth, waveHeight);
}

OscivueIni::OscivueIni(const QString &fileName)
    : m_file(fileName)
{}

QString OscivueIni::writeError() const
{
    return QStringLiteral("Unable to write to %1").arg(m_file.path());
}

void OscivueIni::checkCalibration(InstrumentGlobals &g)
{
    // Cleared first, so the flag reflects this check alone and not an earlier one.
    g.CalInvalid = false;
    for (int ch : {1, 2}) {
        // The three points of a channel must differ pairwise; 50, 128, 128 fails because a1 equals
        // a2.
        const int a0 = g.calAd(ch, 0), a1 = g.calAd(ch, 1), a2 = g.calAd(ch, 2);
        if (a0 == a1 || a0 == a2 || a1 == a2)
            g.CalInvalid = true;
    }
    // One bad channel is enough to reset the pairs of both, since they share the CalPositions
    // array.
    if (!g.CalInvalid)
        return;
    // The fit would divide by zero: fall back to the default pairs.
    g.CalPositions = InstrumentGlobals::kDefaultCalPositions;
}

std::optional<QString> OscivueIni::readAtCreate(InstrumentGlobals &g, ScopeWindowState &w)
{
    rt::ProfileFile &f = m_file;
    auto keys = calibrationKeys(g);
    for (auto &k : keys)
        k.value = f.readInteger(kCal, key(k.key), k.value);

    w.top = geometry(f, kMain, QStringLiteral("Top"), w.top);
    w.left = geometry(f, kMain, QStringLiteral("Left"), w.left);
    w.width = geometry(f, kMain, QStringLiteral("Width"), w.width);
    w.height = geometry(f, kMain, QStringLiteral("Height"), w.height);

    g.RecBrightGrid = f.readBool(kMenu, QStringLiteral("BrightGrid_rec"), g.RecBrightGrid);
    g.BrightGridDso = f.readBool(kMenu, QStringLiteral("BrightGrid_dso"), g.BrightGridDso);
    g.DotJoin = f.readBool(kMenu, QStringLiteral("Dot_Join"), g.DotJoin);
    g.FirstRunCal = f.readBool(kMenu, QStringLiteral("HWdialog"), g.FirstRunCal);
    g.HideScope = f.readBool(kMenu, QStringLiteral("Hide_scope"), g.HideScope);
    g.NoScope = f.readBool(kMenu, QStringLiteral("No_scope"), g.NoScope);
    g.RmsOn = f.readBool(kMenu, QStringLiteral("RMS_on"), g.RmsOn);
    g.DbmOn = f.readBool(kMenu, QStringLiteral("dBm_on"), g.DbmOn);
    g.RateOn = f.readBool(kMenu, QStringLiteral("Rate_on"), g.RateOn);
    g.NoNoteNow = f.readBool(kMenu, QStringLiteral("NoNote"), g.NoNoteNow);
    // One key feeds both flags. writeAtClose stores NoNoteNever, so a later change to NoNoteNow
    // alone lasts for this session only.
    g.NoNoteNever = g.NoNoteNow;
    g.NoGen = f.readBool(kMenu, QStringLiteral("No_Gen"), g.NoGen);
    g.LptSlow = f.readBool(kMenu, QStringLiteral("LPT_Speed_Slow"), g.LptSlow);

    g.DemoMode = f.readBool(kHardware, QStringLiteral("DemoMode"), g.DemoMode);
    // Read as int and tested before the cast: 65537 narrowed first would turn into port 1 and
    // pass.
    const int portSelect = f.readInteger(kHardware, QStringLiteral("LPT_Port"), g.LptPortSelect);
    if (portSelect >= 1 && portSelect <= 4)
        g.LptPortSelect = static_cast<uint16_t>(portSelect);
    const int address = f.readInteger(kHardware, QStringLiteral("LPT4"), g.LptAddress);
    if (plausibleAddress(address))
        g.LptAddress = static_cast<uint16_t>(address);
    g.ExtendCalTime = f.readBool(kHardware, QStringLiteral("ExtendCalTime"), g.ExtendCalTime);

    g.DefaultColors = f.readBool(kColors, QStringLiteral("DefaultColors"), g.DefaultColors);
    // Stored colours are read only when the default ones are off. The mask keeps 24 bits, so -1
    // becomes 0xFFFFFF, and the pens are recomputed once all eight are in.
    if (!g.DefaultColors) {
        for (int i = 0; i < 8; ++i)
            g.ScopeColors[i] =
                static_cast<uint32_t>(f.readInteger(kColors, key(kColorKeys[i]), static_cast<int>(g.ScopeColors[i]))) &
                0xFFFFFFu;
        g.recomputePens();
    }

    // Has to follow the calibration reads above, whose values are taken over without a range
    // check.
    checkCalibration(g);

    // This must come before the write below, which replaces the old value. The default is plain
    // false here, so a new file does not look like an unfinished session.
    g.PrevSessionRunning = f.readBool(kStatus, QStringLiteral("Running"), false);
    g.SessionRunning = true;
    // By now all settings are in place, so the caller can carry on with them even when the error
    // text comes back.
    if (!f.writeBool(kStatus, QStringLiteral("Running"), true))
        return writeError();
    return std::nullopt;
}

// Only reads, and leaves the running marker alone.
void OscivueIni::readAtStartup(ScopeWindowState &w) const
{
    const rt::ProfileFile &f = m_file;
    w.editWidth = geometry(f, kEdit, QStringLiteral("Width"), w.editWidth);
    w.editHeight = geometry(f, kEdit, QStringLiteral("Height"), w.editHeight);
    w.editRecWidth = geometry(f, kEditRec, QStringLiteral("Width"), w.editRecWidth);
    w.editRecHeight = geometry(f, kEditRec, QStringLiteral("Height"), w.editRecHeight);
    w.waveTop = geometry(f, kWave, QStringLiteral("Top"), w.waveTop);
    w.waveLeft = geometry(f, kWave, QStringLiteral("Left"), w.waveLeft);
    w.waveWidth = geometry(f, kWave, QStringLiteral("Width"), w.waveWidth);
    w.waveHeight = geometry(f, kWave, QStringLiteral("Height"), w.waveHeight);
}

std::optional<QString> OscivueIni::writeAtClose(const InstrumentGlobals &g, const ScopeWindowState &w)
{
    rt::ProfileFile &f = m_file;
    // Once a write fails, `ok` stays false and both helpers below do nothing, so the long list
    // needs no test after each line.
    bool ok = true;
    auto integer = [&](const QString &section, const QString &k, int v) {
        if (ok)
            ok = f.writeInteger(section, k, v);
    };
    auto boolean = [&](const QString &section, const QString &k, bool v) {
        if (ok)
            ok = f.writeBool(section, k, v);
    };

    // A minimised or maximised window has no useful size of its own, so the file keeps the
    // previous one. The note windows' sizes are skipped along with it, but "Waveform Parameters"
    // is written in either case.
    if (w.normalState) {
        integer(kMain, QStringLiteral("Top"), w.top);
        integer(kMain, QStringLiteral("Left"), w.left);
        integer(kMain, QStringLiteral("Width"), w.width);
        integer(kMain, QStringLiteral("Height"), w.height);
        integer(kEdit, QStringLiteral("Width"), w.editWidth);
        integer(kEdit, QStringLiteral("Height"), w.editHeight);
        integer(kEditRec, QStringLiteral("Width"), w.editRecWidth);
        integer(kEditRec, QStringLiteral("Height"), w.editRecHeight);
    }
    integer(kWave, QStringLiteral("Top"), w.waveTop);
    integer(kWave, QStringLiteral("Left"), w.waveLeft);
    integer(kWave, QStringLiteral("Width"), w.waveWidth);
    integer(kWave, QStringLiteral("Height"), w.waveHeight);

    for (const auto &k : calibrationKeys(g))
        integer(kCal, key(k.key), k.value);

    boolean(kMenu, QStringLiteral("BrightGrid_rec"), g.RecBrightGrid);
    boolean(kMenu, QStringLiteral("BrightGrid_dso"), g.BrightGridDso);
    boolean(kMenu, QStringLiteral("Dot_Join"), g.DotJoin);
    boolean(kMenu, QStringLiteral("HWdialog"), g.FirstRunCal);
    boolean(kMenu, QStringLiteral("RMS_on"), g.RmsOn);
    boolean(kMenu, QStringLiteral("dBm_on"), g.DbmOn);
    boolean(kMenu, QStringLiteral("Rate_on"), g.RateOn);
    boolean(kMenu, QStringLiteral("Hide_Scope"), g.HideScope);
    // Takes back the marker set by readAtCreate; the next start reads it into PrevSessionRunning.
    boolean(kStatus, QStringLiteral("Running"), false);
    boolean(kMenu, QStringLiteral("NoNote"), g.NoNoteNever);
    boolean(kMenu, QStringLiteral("LPT_Speed_Slow"), g.LptSlow);
    integer(kMain, QStringLiteral("Status"), 1);
    integer(kHardware, QStringLiteral("LPT_Port"), g.LptPortSelect);
    integer(kHardware, QStringLiteral("LPT4"), g.LptAddress);
    boolean(kHardware, QStringLiteral("DemoMode"), g.DemoMode);
    boolean(kColors, QStringLiteral("DefaultColors"), g.DefaultColors);
    // Written even while the default colours are on, so the user's own set is still there when
    // they are turned off.
    for (int i = 0; i < 8; ++i)
        integer(kColors, key(kColorKeys[i]), static_cast<int>(g.ScopeColors[i] & 0xFFFFFFu));

    if (!ok)
        return writeError();
    return std::nullopt;
}
