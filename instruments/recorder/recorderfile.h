#pragma once

// The recorder's data text files: "Save Data" files of one screen and the
// autosave stream of a whole recording, and the paged reader that serves
// both (their line numbers agree: header fields on lines 5, 8 and 9, samples
// from line 13). Values in the files are 255 - raw sample, so higher means
// more voltage. No widgets: the recorder window calls these and draws.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace recfile {

constexpr int PageSamples = 1700;
constexpr int HeaderLines = 12;
// A raw entry that holds no sample.
constexpr int NoSample = 255;

struct Header
{
    QString startText; // short date, TAB, long time
    QString stopText;
    QString timeCaption; // "1s", "50ms", ...
    QString ch1Volts; // "5V", "0.15V", ...
    QString ch2Volts;
    bool ch1Ac = false;
    bool ch2Ac = false;
};

// The note placed on the screen.
struct Note
{
    QStringList lines;
    int x = 0;
    int y = 0;
    bool transparent = false;
};

// "100 = " .. "2 = " for a time/div caption, followed by the caption.
QString timeStepLine(const QString &timeCaption);
// "COMMENT", count, x, y, transparency, the lines and an empty line; none
// for a note without lines.
QStringList noteBlock(const Note &note);
// The lines of a Save Data file: the screen's samples of index below
// sampleIndex (at most a page), numbered from 1 at the header's start, which
// dates the first of them; then, when that is short of a page,
// an empty line that ends the data. (Files written before hold lines "N, 0, 0" up to 1700
// instead; they read back as they always did.)
QStringList saveDataLines(const Header &header, const int *rawCh1, const int *rawCh2, int sampleIndex,
                          const Note *note);
// An autosave file's first 12 lines, written at the start.
QStringList autosaveHeaderLines(const Header &header);
// One data line: n, TAB, 255 - CH1, TAB, 255 - CH2.
QString dataLine(int n, int rawCh1, int rawCh2);
// Written at the stop: an empty line, the stop text and the note.
QStringList autosaveTrailerLines(const QString &stopText, const Note *note);

// The last caption of the time/div (or volts/div) list found in a header
// line, empty when none is.
QString timeCaptionIn(const QString &line);
QString voltsCaptionIn(const QString &line);
// The number at the head of a line: its first character one of 1..9.
std::optional<int> numberAtHead(const QString &line);

struct Page
{
    enum class Status
    {
        Ok,
        CannotOpen, // the file could not be read
        NotValid, // no time/div or volts/div caption in the header
        Damaged, // a data line did not read: the page's data ends before it
    };
    Status status = Status::Ok;
    int damagedLine = 0; // 1-based line of the file
    std::array<int, PageSamples> ch1{}; // raw samples, NoSample where none
    std::array<int, PageSamples> ch2{};
    int samples = PageSamples; // lines of data read before the data ended
    int nextLine = 0; // RecNextLine after the page
    bool nextEnabled = false; // ">>"
    bool previousEnabled = false; // "<<"
    // First page only.
    QString timeCaption, ch1Volts, ch2Volts;
    // From an accepted first page with a note; x, y and the flag are absent
    // when their lines hold no number.
    struct LoadedNote
    {
        QStringList lines;
        std::optional<int> x, y;
        std::optional<bool> transparent;
    };
    std::optional<LoadedNote> note;
};

// The three loaders. nextLine is the RecNextLine of the page on screen.
Page readFirstPage(const QString &path);
Page readNextPage(const QString &path, int nextLine);
Page readPreviousPage(const QString &path, int nextLine);

} // namespace recfile
