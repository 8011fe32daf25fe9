/*
 * Moves the generator's settings between GeneratorState, FGenPlaces and a profile file. read lays
 * the file's values over the caller's places and the built-in defaults; write puts them back in a
 * fixed order. The stored place of a window the caller does not have travels through
 * GeneratorState, so that a later write keeps it. The static helpers convert the calibration
 * values to and from text and to trackbar positions.
 */
#include "fgenini.h"

#include "genstate.h"

#include "scope/globals.h"
#include "scope/settingsfile.h"

#include "runtime/numbers.h"
#include "runtime/textformat.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

const QString kMain = QStringLiteral("MainForm");
const QString kBode = QStringLiteral("Bode_Plotter");
const QString kSeq = QStringLiteral("Wave_Sequence");
const QString kEditor = QStringLiteral("Wave_Editor");
const QString kMore = QStringLiteral("More_Functions");
const QString kMenu = QStringLiteral("Menu");
const QString kColors = QStringLiteral("Colors");
const QString kCal = QStringLiteral("Calibration");
const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

// The order is the index into Bode.Colors, for reading and writing alike; read also relies on 0, 5
// and 6 for the marker pens.
const char *const kColorKeys[7] = {"Background", "Grid", "Text", "Trace", "Border", "F_Marker", "V_Marker"};

// current supplies the default for each value; a negative size becomes 0.
QRect readRect(const rt::ProfileFile &f, const QString &section, const QRect &current)
{
    const int top = readWindowCoordinate(f, section, kTop, current.top());
    const int left = readWindowCoordinate(f, section, kLeft, current.left());
    const int width = readWindowCoordinate(f, section, kWidth, current.width());
    const int height = readWindowCoordinate(f, section, kHeight, current.height());
    return QRect(left, top, std::max(width, 0), std::max(height, 0));
}

// A window not built in this program: its stored place, when there is one.
std::optional<QRect> readStored(const rt::ProfileFile &f, const QString &section)
{
    // Without the section the result is empty, which leaves write no kept place to store.
    if (!f.sectionExists(section))
        return std::nullopt;
    return readRect(f, section, QRect());
}

} // namespace

FGenIni::FGenIni(const QString &fileName)
    : m_file(fileName)
{}

double FGenIni::parseGain(const QString &text)
{
    // Looks at no more than 20 characters and replaces the first comma: "0,97" gives 0.97, and
    // "1.3" is bounded to 1.00.
    QString t = text.left(20);
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    const auto v = rt::parseNumber(t.toStdString());
    // Beyond 1.00 the samples passed 255 and wrapped; 0 divided the Auto
    // Offset display by zero.
    if (!v || !std::isfinite(*v))
        return 0.95;
    return std::clamp(*v, 0.90, 1.00);
}

QString FGenIni::gainText(double gain)
{
    return rt::fixed(gain, 4, 5);
}

// One position is 0.0025 of gain: 0.90 gives 0, 0.95 gives 20 and 1.00 gives 40. A gain that is
// not finite gets the middle, 20.
int FGenIni::gainPosition(double gain)
{
    const double p = rt::roundHalfEven((gain - 0.95) * 20 * 20 + 20);
    return std::isfinite(p) ? static_cast<int>(std::clamp(p, -1e6, 1e6)) : 20;
}

int FGenIni::offsetPosition(int offset)
{
    // Offset 0 sits at position 3. The sum is done in 64 bits, so an offset near the int limit
    // cannot overflow.
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(offset) + 3, -1000000, 1000000));
}

void FGenIni::read(GeneratorState &s, FGenPlaces &places) const
{
    const rt::ProfileFile &f = m_file;
    if (f.readInteger(kMain, QStringLiteral("Status"), 0) != 0) {
        places.main = readRect(f, kMain, places.main);
        // A window this program has takes its stored place; one it lacks
        // keeps the stored place for the next write.
        for (auto [section, place, kept] : {std::tuple{kBode, &places.bode, &s.BodePlace},
                                            std::tuple{kSeq, &places.sequence, &s.SequencePlace},
                                            std::tuple{kEditor, &places.editor, &s.EditorPlace}}) {
            if (*place)
                *place = readRect(f, section, **place);
            else
                *kept = readStored(f, section);
        }
        places.more = QPoint(readWindowCoordinate(f, kMore, kLeft, places.more.x()),
                             readWindowCoordinate(f, kMore, kTop, places.more.y()));
    }
    s.GenHardware = f.readInteger(QStringLiteral("Hardware"), QStringLiteral("HW_Gen"), 3391);
    s.GenLptSlow = f.readBool(kMenu, QStringLiteral("LPT_Speed_Slow"), false);
    // Starts from the built-in values, which serve as defaults for the keys below, and replaces
    // s.Bode as a whole once filled.
    BodeIniValues bode;
    bode.PhasePlot = f.readBool(kMenu, QStringLiteral("Phase_Plot"), false);
    for (int i = 0; i < 7; ++i)
        bode.Colors[i] = static_cast<uint32_t>(
            f.readInteger(kColors, QString::fromLatin1(kColorKeys[i]), static_cast<int>(bode.Colors[i])));
    for (int i = 0; i < 5; ++i)
        bode.TraceColors[i] = static_cast<uint32_t>(
            f.readInteger(kColors, QStringLiteral("Trace_%1").arg(i + 1), static_cast<int>(bode.TraceColors[i])));
    // The marker pens are not stored. They follow from the marker and background colours, so they
    // are worked out after those are read.
    bode.VMarkerPen = InstrumentGlobals::xorPen(bode.Colors[6], bode.Colors[0]);
    bode.FMarkerPen = InstrumentGlobals::xorPen(bode.Colors[5], bode.Colors[0]);
    s.Bode = bode;
    s.GenCalOffset = f.readInteger(kCal, QStringLiteral("Offset"), 0);
    s.GenCalGain = parseGain(f.readString(kCal, QStringLiteral("Gain"), QStringLiteral("0.95")));
}

std::optional<QString> FGenIni::write(const GeneratorState &s, const FGenPlaces &places)
{
    rt::ProfileFile &f = m_file;
    bool ok = true;
    auto integer = [&](const QString &section, const QString &k, int v) {
        // After a failure ok stays false and the remaining calls do nothing; the writes made
        // before it are not undone here.
        if (ok)
            ok = f.writeInteger(section, k, v);
    };
    auto rect = [&](const QString &section, const QRect &r) {
        integer(section, kTop, r.top());
        integer(section, kLeft, r.left());
        integer(section, kWidth, r.width());
        integer(section, kHeight, r.height());
    };
    // While the window is minimised or maximised, the places already in the file are left as they
    // are.
    if (places.normalState) {
        rect(kMain, places.main);
        // The place of a live window wins over the one kept by read; with neither, the section is
        // not written.
        for (const auto &[section, place] :
             {std::pair{kBode, places.bode ? places.bode : s.BodePlace},
              std::pair{kSeq, places.sequence ? places.sequence : s.SequencePlace},
              std::pair{kEditor, places.editor ? places.editor : s.EditorPlace}})
            if (place)
                rect(section, *place);
        integer(kMore, kTop, places.more.y());
        integer(kMore, kLeft, places.more.x());
    }
    // Comes after the places: if one of them fails in a new file, Status is not written, and the
    // next read ignores the incomplete places.
    integer(kMain, QStringLiteral("Status"), 1);
    integer(kMenu, QStringLiteral("LPT_Speed_Slow"), s.GenLptSlow ? 1 : 0);
    integer(kMenu, QStringLiteral("Phase_Plot"), s.Bode.PhasePlot ? 1 : 0);
    for (int i = 0; i < 7; ++i)
        integer(kColors, QString::fromLatin1(kColorKeys[i]), static_cast<int>(s.Bode.Colors[i]));
    for (int i = 0; i < 5; ++i)
        integer(kColors, QStringLiteral("Trace_%1").arg(i + 1), static_cast<int>(s.Bode.TraceColors[i]));
    // The gain is stored as text and so bypasses the integer helper, but it obeys the same ok
    // rule.
    if (ok)
        ok = f.writeString(kCal, QStringLiteral("Gain"), gainText(s.GenCalGain));
    integer(kCal, QStringLiteral("Offset"), s.GenCalOffset);
    if (!ok)
        return QStringLiteral("Unable to write to %1").arg(m_file.path());
    return std::nullopt;
}
