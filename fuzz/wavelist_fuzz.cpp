// The wave sequence list: each line through the step parser and the step's
// range, units and timing; the bytes through the serial line receiver, fed
// whole and in two parts.

#include "generator/wavelist.h"

#include "fuzzinput.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzinput::bytes(data, size);
    for (const QString &text : QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'))) {
        const wavelist::StepLine line = wavelist::parseLine(text);
        if (line.status != wavelist::StepLine::Status::Ok)
            continue;
        const int range = wavelist::rangeIndexFor(line.frequency);
        if (range < 1 || range > 8)
            std::abort();
        (void)wavelist::settingsFor(line, range);
        if (wavelist::timingFor(line.time, 50).intervalMs < 1)
            std::abort();
    }
    wavelist::LineReceiver whole, parts;
    const auto all = whole.feed(bytes);
    auto first = parts.feed(bytes.left(bytes.size() / 2));
    const auto rest = parts.feed(bytes.mid(bytes.size() / 2));
    first.insert(first.end(), rest.begin(), rest.end());
    if (all != first)
        std::abort();
    for (const QByteArray &l : all)
        if (l.size() < wavelist::LineReceiver::kMinLine || l.size() > wavelist::LineReceiver::kMaxLine)
            std::abort();
    return 0;
}
