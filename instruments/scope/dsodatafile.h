#pragma once

// DSO data files: one acquisition of both channels as tab-separated text,
// with its time/div and volts/div texts, the two zero levels, 4096 samples
// per channel and, optionally, the screen note. The writer and parser know
// no widgets; the loader applies a parsed record only when it is complete.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace scope {

inline constexpr int kDsoSamples = 4096;

struct DsoNote
{
    QStringList lines;
    int x = 0;
    int y = 0;
    bool transparent = false;
};

struct DsoDataOut
{
    QString timeText;     // AcqTimeDivText
    QString ch1Text;      // AcqCh1VoltsText
    QString ch2Text;      // AcqCh2VoltsText
    int zeroCh1 = 128;
    int zeroCh2 = 128;
    const int *samples = nullptr;   // Samples: CH2 at 0.., CH1 at 4096..
    std::optional<DsoNote> note;    // written when it has at least one line
};

// The whole file, CR LF line ends.
QByteArray writeDsoData(const DsoDataOut &data);

// The time/div candidates in search order (1-based state = index + 1); the
// last one is the 1 GS/s mode. Volts/div likewise, eight texts.
inline constexpr int kDsoTimeStates = 15;
inline constexpr int kDsoGsState = 15;
inline constexpr int kDsoVoltsStates = 8;
const char *dsoTimeText(int state);
const char *dsoVoltsText(int state);
// The last candidate found in the text, 0 when none.
int dsoTimeState(const QString &text);
int dsoVoltsState(const QString &text);

struct DsoNoteIn
{
    std::optional<int> x;            // nullopt: the graticule's edge
    std::optional<int> y;
    std::optional<bool> transparent; // nullopt: unchanged
    QStringList lines;
};

struct DsoDataIn
{
    int timeState = 0;
    int ch1State = 0;
    int ch2State = 0;
    std::optional<int> fileZeroCh1;   // 255 - the GND line's fields
    std::optional<int> fileZeroCh2;
    std::array<int, 2 * kDsoSamples> samples {};   // the layout of Samples
    std::optional<DsoNoteIn> note;
};

struct DsoParse
{
    enum class Error { None, NotDataFile, BadInteger };
    Error error = Error::None;
    QString badText;   // the field that is not an integer
    DsoDataIn data;
};

DsoParse parseDsoData(const QByteArray &bytes);

} // namespace scope
