#pragma once

// Our fixture library beside a program folder of its own, the patching of
// its fixtures and the report of the times, for the benchmarks on the main
// window's strip.

#include "model/showmodule.h"
#include "patch/faderstrip.h"

#include "runtime/filelookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// Our fixture library copied into a program folder of its own while this
// lives; afterwards the show is reset and the folder given up.
class OurLibrary
{
public:
    OurLibrary()
    {
        const QString assets = QStringLiteral(BENCH_ASSETS "/DMXlibrary");
        const QString target = m_dir.filePath(QStringLiteral("DMXlibrary"));
        m_found = QDir().mkpath(target);
        for (const QString &name : {QStringLiteral("Moving Head.dmx"), QStringLiteral("Dimmer.dmx")})
            m_found = m_found && QFile::copy(assets + QLatin1Char('/') + name, target + QLatin1Char('/') + name);
        if (m_found)
            rt::setProgramFolder(m_dir.path());
    }
    ~OurLibrary()
    {
        showdeck::resetShowModule();
        rt::setProgramFolder(QString());
    }
    OurLibrary(const OurLibrary &) = delete;
    OurLibrary &operator=(const OurLibrary &) = delete;

    bool found() const { return m_found; }

private:
    QTemporaryDir m_dir;
    bool m_found = false;
};

// count fixtures of a library file patched after the strip's last channel.
inline void patch(FaderStrip &strip, const QString &file, int count)
{
    showdeck::ShowFixtures().Add(QString::number(showdeck::ShowFixtures().Count()), file, 0,
                                 static_cast<int16_t>(count), static_cast<int16_t>(strip.channelCount() + 1));
    strip.PatchFixture(file, count);
}

// The calling thread's processor time, ms.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Median, p90 and maximum of the times (ms), each run counted as `unit`.
inline void reportTimes(const char *what, std::vector<double> ms, const char *unit)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))]; };
    std::printf("  %-28s median %.3f ms   p90 %.3f ms   max %.3f ms   (%zu %s)\n", what, at(0.5), at(0.9),
                ms.back(), ms.size(), unit);
}
