/*
 * Holds one screen of raw samples for both channels and copies each pair to the autosave file
 * while one is armed. start() empties the arrays, store() takes one pair per tick and reports a
 * wrap or the end in its Tick, and stop() writes the trailer and closes the file. A failed write
 * closes the file and is reported once, since later writes find it closed and do nothing.
 */
#include "recorderstore.h"

#include <algorithm>

RecorderStore::RecorderStore()
{
    ch1.fill(recfile::NoSample);
    ch2.fill(recfile::NoSample);
}

bool RecorderStore::armAutosave(const QString &path, QString *error)
{
    // Arming again replaces the earlier file; if the new one cannot be opened, none stays armed.
    m_autosave.close();
    if (!m_autosave.open(path)) {
        if (error)
            *error = m_autosave.error();
        m_autosaveName.clear();
        return false;
    }
    m_autosaveName = path;
    return true;
}

std::optional<QString> RecorderStore::writeAutosave(const QStringList &lines)
{
    // Unarmed counts as success, so store() raises autosaveCount without a file too;
    // beginAutosave() sets it back to 0.
    if (!m_autosave.isOpen())
        return std::nullopt;
    for (const QString &line : lines) {
        if (!m_autosave.writeLine(line)) {
            // The first failure ends autosave; the file keeps its whole
            // lines, and the recording goes on.
            const QString reason = m_autosave.reason();
            m_autosave.close();
            m_autosaveName.clear();
            return reason;
        }
    }
    return std::nullopt;
}

std::optional<QString> RecorderStore::start(const recfile::Header &header)
{
    ch1.fill(recfile::NoSample);
    ch2.fill(recfile::NoSample);
    idle = false;
    sampleIndex = 0;
    screenFirst = 0;
    return beginAutosave(header);
}

std::optional<QString> RecorderStore::beginAutosave(const recfile::Header &header)
{
    autosaveCount = 0;
    return writeAutosave(recfile::autosaveHeaderLines(header));
}

RecorderStore::Tick RecorderStore::store(int rawCh1, int rawCh2, bool noData)
{
    Tick tick;
    if (sampleIndex < 0 || sampleIndex > ScreenEnd)
        sampleIndex = 0;
    ch1[size_t(sampleIndex)] = rawCh1 & 0xff;
    ch2[size_t(sampleIndex)] = rawCh2 & 0xff;
    // The line carries the count before it is raised: the first pair after the header is number 0.
    tick.autosaveError = writeAutosave({recfile::dataLine(autosaveCount, ch1[size_t(sampleIndex)], ch2[size_t(sampleIndex)])});
    if (!tick.autosaveError)
        ++autosaveCount;
    // With index 1700 the pair is copied to entry 0 and the index ends at 1, so the next pair goes
    // to entry 1 and screenFirst grows by 1700.
    if (sampleIndex == ScreenEnd) {
        // Run: the sample past the screen opens the next one.
        ch1[0] = ch1[ScreenEnd];
        ch2[0] = ch2[ScreenEnd];
        sampleIndex = 0;
        screenFirst += ScreenEnd;
        tick.wrapped = true;
    }
    ++sampleIndex;
    // Moving the index to the end makes the test below true at once, wherever the recording stood.
    if (noData) {
        stopAtEnd = true;
        sampleIndex = ScreenEnd;
    }
    tick.finished = stopAtEnd && sampleIndex == ScreenEnd;
    return tick;
}

std::optional<QString> RecorderStore::stop(const QString &stopText, const recfile::Note *note)
{
    std::optional<QString> error = writeAutosave(recfile::autosaveTrailerLines(stopText, note));
    // A failed trailer write has already closed the file, so its reason is the one returned.
    if (m_autosave.isOpen() && !m_autosave.close() && !error)
        error = m_autosave.reason();
    m_autosaveName.clear();
    // The index is also the number of samples kept: at 500, entries 0..499 stay and 500..1702 are
    // emptied. At 0 or 1 the arrays and shownCount are left alone.
    if (sampleIndex > 1) {
        shownCount = std::min(sampleIndex, recfile::PageSamples);
        for (int i = sampleIndex; i < Entries; ++i) {
            ch1[size_t(i)] = recfile::NoSample;
            ch2[size_t(i)] = recfile::NoSample;
        }
    }
    stopAtEnd = false;
    idle = true;
    return error;
}
