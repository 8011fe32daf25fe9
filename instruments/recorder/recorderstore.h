#pragma once

// The recorder's sample memory and what a recording does with it, apart from
// drawing: the start, the storing of each tick's pair with its autosave line,
// the screen wrap in Run mode, the end of a Single recording or of a missing
// instrument, and the stop. The window reads the port (or the demo source),
// calls store() and draws.

#include "recorderfile.h"

#include "runtime/textfile.h"

#include <QString>

#include <array>
#include <optional>

class RecorderStore
{
public:
    // Entries 0..1700 hold samples (1700 only for the tick that wraps);
    // 1701 and 1702 are kept at "no sample" too.
    static constexpr int Entries = 1703;
    // A full screen is a page, what Save Data writes and a page of AutoSave
    // holds: Single stops here, and in Run the next sample opens the next
    // screen. So each of AutoSave's samples is on one screen, in its place.
    static constexpr int ScreenEnd = recfile::PageSamples;

    RecorderStore();

    std::array<int, Entries> ch1; // raw samples; 255: none
    std::array<int, Entries> ch2;
    int sampleIndex = 0; // RecSampleIndex
    int shownCount = recfile::PageSamples; // RecShownCount
    bool stopAtEnd = false; // RecStopAtEnd
    bool idle = true; // RecIdle
    int autosaveCount = 0; // RecAutoSaveCount
    // The recording's count of the screen's first sample (0, 1700, 3400...).
    qint64 screenFirst = 0;

    // Arms autosave: the file is created at once and kept open for the next
    // recording. False (error set) when it cannot be created.
    bool armAutosave(const QString &path, QString *error);
    bool autosaveArmed() const { return m_autosave.isOpen(); }
    QString autosaveName() const { return m_autosaveName; }

    // Starts a recording: no older sample stays, and the autosave header is
    // written. Returns the autosave's failure (the system's reason) when that
    // write failed: autosave is then off and the recording goes on.
    std::optional<QString> start(const recfile::Header &header);
    // Starts the armed autosave file with its header: its lines count from
    // 0 with the next sample (at the start, or armed during a recording).
    std::optional<QString> beginAutosave(const recfile::Header &header);

    struct Tick
    {
        bool wrapped = false; // Run: a new screen began with this sample
        bool finished = false; // the screen is full (Single) or no data came
        std::optional<QString> autosaveError; // the system's reason; autosave is off
    };
    // Stores one tick's pair at sampleIndex. noData: the instrument never
    // signalled a sample (the pair read is stored, and the recording ends).
    Tick store(int rawCh1, int rawCh2, bool noData = false);

    // Stops: writes the autosave trailer and closes the file, keeps what was
    // recorded on the screen, its last sample included. Returns the
    // autosave's failure, if its last writes failed.
    std::optional<QString> stop(const QString &stopText, const recfile::Note *note);

private:
    std::optional<QString> writeAutosave(const QStringList &lines);

    rt::LineWriter m_autosave;
    QString m_autosaveName;
};
