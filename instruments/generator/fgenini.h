#pragma once

// "FGen.ini": the function generator's settings between runs - the places
// of the generator window and its tool windows, the port speed, the Bode
// plotter's phase-plot switch and colours, and the Fine Tune calibration.
// Read when the generator window is created, written when it closes,
// through one profile file whose path is fixed when this object is made.

#include "runtime/profile.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

struct GeneratorState;

// The places of the windows built here. The window fills in its current
// values before a read (they are the defaults) and applies what it finds.
struct FGenPlaces
{
    QRect main;              // the generator window
    QPoint more;             // "More Functions"
    bool normalState = true; // the generator window neither minimised nor maximised
    std::optional<QRect> bode;     // the Bode plotter, when there is one
    std::optional<QRect> editor;   // the wave editor, when there is one
    std::optional<QRect> sequence; // the wave sequence window, when there is one
};

class FGenIni
{
public:
    explicit FGenIni(const QString &fileName);

    QString path() const { return m_file.path(); }

    // Reads everything into s; the places only when the file was written by
    // an earlier close (MainForm/Status non-zero). Never fails: what is
    // missing or unreadable keeps the default.
    void read(GeneratorState &s, FGenPlaces &places) const;
    // Writes in the file's own order. Stops at the first write that fails
    // and gives "Unable to write to <path>".
    std::optional<QString> write(const GeneratorState &s, const FGenPlaces &places);

    // The stored gain text as a calibration gain: a decimal comma is
    // accepted; not a number gives 0.95; bounded to 0.90..1.00.
    static double parseGain(const QString &text);
    static QString gainText(double gain);
    // Fine Tune's trackbar positions for a gain and an offset (unbounded:
    // the trackbar takes its nearer end).
    static int gainPosition(double gain);
    static int offsetPosition(int offset);

private:
    rt::ProfileFile m_file;
};
