#pragma once

// Our fixture library beside a program folder of its own, the patching of
// its fixtures and the report of the times, for the benchmarks on the main
// window's strip.

#include "model/showmodule.h"
#include "patch/faderstrip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

inline bool libraryFolder(const QTemporaryDir &dir)
{
    const QString assets = QStringLiteral(BENCH_ASSETS "/DMXlibrary");
    const QString target = dir.filePath(QStringLiteral("DMXlibrary"));
    if (!QDir().mkpath(target))
        return false;
    for (const QString &name : {QStringLiteral("Moving Head.dmx"), QStringLiteral("Dimmer.dmx")})
        if (!QFile::copy(assets + QLatin1Char('/') + name, target + QLatin1Char('/') + name))
            return false;
    return true;
}

// count fixtures of a library file patched after the strip's last channel.
inline void patch(FaderStrip &strip, const QString &file, int count)
{
    showdeck::ShowFixtures().Add(QString::number(showdeck::ShowFixtures().Count()), file, 0,
                                 static_cast<int16_t>(count), static_cast<int16_t>(strip.channelCount() + 1));
    strip.PatchFixture(file, count);
}

// Median, p90 and maximum of the times (ms), each run counted as `unit`.
inline void reportTimes(const char *what, std::vector<double> ms, const char *unit)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))]; };
    std::printf("  %-28s median %.3f ms   p90 %.3f ms   max %.3f ms   (%zu %s)\n", what, at(0.5), at(0.9),
                ms.back(), ms.size(), unit);
}
