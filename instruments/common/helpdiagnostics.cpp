/*
 * Collects facts about the help environment at program start and, when debugging is switched on,
 * writes them as a header to a text log. systemEnv gathers the system's values into an Env, which
 * the constructor completes with defaults. start then works out the folders, the log's name and
 * the switch, and has to run before DebugOut, which appends to the file named there. The version
 * functions turn four-part numbers into release names through two tables and supply the header's
 * version items.
 */
#include "helpdiagnostics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdlib>

namespace {

struct Friendly
{
    FileVersion version;
    const char *text;
};

// Newest first: lowerBound takes the first entry that is not newer than the version, so an entry
// out of order would hide those after it.
const Friendly kHh[] = {
    {{4, 74, 8857, 0}, "1.32"}, {{4, 74, 8793, 0}, "1.31"},  {{4, 74, 8702, 0}, "1.3"}, {{4, 73, 8561, 0}, "1.22"},
    {{4, 73, 8474, 0}, "1.21a"}, {{4, 73, 8412, 0}, "1.21"}, {{4, 73, 8252, 0}, "1.2"}, {{4, 72, 8164, 0}, "1.1b"},
    {{4, 72, 7325, 0}, "1.1a"}, {{4, 72, 7323, 0}, "1.1"},   {{4, 72, 7290, 0}, "1.0"},
};

// Newest first, as in kHh. The 4.40 and 4.70 entries hold the build in the third place, the form
// ieAdjustedVersion produces.
const Friendly kIe[] = {
    {{6, 0, 2479, 6}, "Internet Explorer 6 Public Preview (Beta) Refresh"},
    {{6, 0, 2462, 0}, "Internet Explorer 6 Public Preview (Beta)"},
    {{5, 50, 4807, 2300}, "Internet Explorer 5.5 Service Pack 2"},
    {{5, 50, 4522, 1800}, "Internet Explorer 5.5 Service Pack 1"},
    {{5, 50, 4308, 2900}, "Internet Explorer 5.5 Advanced Security Privacy Beta"},
    {{5, 50, 4134, 600}, "Internet Explorer 5.5"},
    {{5, 50, 4134, 100}, "Internet Explorer 5.5 for Windows Me (4.90.3000)"},
    {{5, 50, 4030, 2400}, "Internet Explorer 5.5 & Internet Tools Beta"},
    {{5, 50, 3825, 1300}, "Internet Explorer 5.5 Developer Preview"},
    {{5, 0, 2919, 6307}, "Internet Explorer 5.01"},
    {{5, 0, 2919, 3800}, "Internet Explorer 5.01 (Windows 2000 RC2, build 5.00.2128)"},
    {{5, 0, 2919, 800}, "Internet Explorer 5.01 (Windows 2000 RC1, build 5.00.2072)"},
    {{5, 0, 2721, 1400}, "Internet Explorer 5.0 updated"},
    {{5, 0, 2614, 0}, "Internet Explorer 5.0b"},
    {{5, 0, 2314, 0}, "Internet Explorer 5.0a"},
    {{5, 0, 2014, 0}, "Internet Explorer 5.0"},
    {{5, 0, 910, 0}, "Internet Explorer 5 Beta (Beta 2)"},
    {{5, 0, 518, 0}, "Internet Explorer 5 Developer Preview (Beta 1)"},
    {{4, 72, 3612, 0}, "Internet Explorer 4.01 Service Pack 2 (SP2)"},
    {{4, 72, 3110, 0}, "Internet Explorer 4.01 Service Pack 1 (SP1)"},
    {{4, 72, 2106, 0}, "Internet Explorer 4.01"},
    {{4, 71, 1712, 0}, "Internet Explorer 4.0"},
    {{4, 71, 1008, 0}, "Internet Explorer 4.0 Platform Preview 2.0 (PP2)"},
    {{4, 71, 544, 0}, "Internet Explorer 4.0 Platform Preview 1.0 (PP1)"},
    {{4, 70, 1300, 0}, "Internet Explorer 3.02"},
    {{4, 70, 1215, 0}, "Internet Explorer 3.01"},
    {{4, 70, 1158, 0}, "Internet Explorer 3.0 (OSR2)"},
    {{4, 70, 1155, 0}, "Internet Explorer 3.0"},
    {{4, 40, 520, 0}, "Internet Explorer 2.0"},
    {{4, 40, 308, 0}, "Internet Explorer 1.0 (Plus!)"},
};

// Arrays compare part by part from the left, so a version between two entries gets the older one's
// name: 4.74.8800.0 is below 8857 and stops at 8793, giving "1.31". What is older than the last
// entry gets the text in below.
QString lowerBound(const FileVersion &v, const Friendly *first, const Friendly *last, const char *below)
{
    for (const Friendly *f = first; f != last; ++f)
        if (v >= f->version)
            return QString::fromLatin1(f->text);
    return QString::fromLatin1(below);
}

QString noTrailingSlash(QString folder)
{
    // The size check keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Finds out by creating a file, which is then removed so that the probe leaves nothing behind.
bool tryWrite(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/$_Temp_$.$$$"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

QString kernelVersion(const QString &release)
{
    // The leading major.minor.patch of the release ("6.1.0-18-amd64").
    int parts[3] = {0, 0, 0};
    int i = 0;
    for (int p = 0; p < 3; ++p) {
        int v = 0;
        bool any = false;
        // The bound on v keeps the number at 999999 or less, so a long run of digits cannot
        // overflow an int.
        while (i < release.size() && release[i].isDigit() && v < 100000) {
            v = v * 10 + release[i].digitValue();
            ++i;
            any = true;
        }
        if (!any)
            break;
        // Parts that are not reached stay 0: "6.1-rc2" stops at the dash and gives "6.1.0".
        parts[p] = v;
        if (i < release.size() && release[i] == QLatin1Char('.'))
            ++i;
        else
            break;
    }
    return QStringLiteral("%1.%2.%3").arg(parts[0]).arg(parts[1]).arg(parts[2]);
}

QString longTimeFormat(const QLocale &locale)
{
    // The time without its zone, as the system's long time showed it.
    QString f = locale.timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

} // namespace

// Each part must fit 16 bits, 0 to 65535. Empty parts are kept by the split and then fail as
// numbers, so "4..72.0" is refused, as is "4.72.7290" with its three parts.
std::optional<FileVersion> parseFileVersion(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    FileVersion v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > 65535)
            return std::nullopt;
    }
    return v;
}

QString versionText(const FileVersion &v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

// The table starts below 1.33, so that version and newer ones are settled first. 4.74.9000.0 goes
// on to the table and gives "1.32".
QString hhFriendlyVersion(const QString &version)
{
    const auto v = parseFileVersion(version);
    if (!v)
        return {};
    constexpr FileVersion v133{4, 74, 9273, 0};
    if (*v > v133)
        return QStringLiteral("> 1.33");
    if (*v == v133)
        return QStringLiteral("1.33");
    return lowerBound(*v, std::begin(kHh), std::end(kHh), "< 1.0");
}

// Moves the build to its usual place: 4.70.0.1300 becomes 4.70.1300.0. As this needs a zero third
// part, adjusting a second time changes nothing, which matters because writeHeader passes an
// adjusted version to ieFriendlyVersion. Unreadable text comes back as it was.
QString ieAdjustedVersion(const QString &version)
{
    auto v = parseFileVersion(version);
    if (!v)
        return version;
    FileVersion &f = *v;
    if (f[0] == 4 && f[1] <= 70 && f[2] == 0) {
        f[2] = f[3];
        f[3] = 0;
    }
    return versionText(f);
}

QString ieFriendlyVersion(const QString &version)
{
    const auto v = parseFileVersion(ieAdjustedVersion(version));
    if (!v)
        return {};
    // Just this build is named as the Windows XP release; 6.0.2500.0 falls through to the table
    // and is named after 6.0.2479.6.
    constexpr FileVersion xp{6, 0, 2600, 0};
    if (*v > xp)
        return QStringLiteral("> Internet Explorer 6");
    if (*v == xp)
        return QStringLiteral("Internet Explorer 6 (Windows XP)");
    return lowerBound(*v, std::begin(kIe), std::end(kIe), "< Internet Explorer 1.0 (Plus!)");
}

HelpDiagnostics::Env HelpDiagnostics::systemEnv(int argc, char **argv)
{
    Env env;
    for (int i = 0; i < argc; ++i)
        env.arguments << QString::fromLocal8Bit(argv[i]);
    // The link names the running file however the program was called; argument 0 is the fallback
    // where the link cannot be read.
    env.programFile = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (env.programFile.isEmpty() && !env.arguments.isEmpty())
        env.programFile = QFileInfo(env.arguments[0]).absoluteFilePath();
    env.tempFolder = QDir::tempPath();
    env.kernelRelease = QSysInfo::kernelVersion();
    // The POSIX order of precedence: the first variable that is set and not empty wins, and "C"
    // stands in when none is.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString v = QString::fromLocal8Bit(qgetenv(name));
        if (!v.isEmpty()) {
            env.localeName = v;
            break;
        }
    }
    if (env.localeName.isEmpty())
        env.localeName = QStringLiteral("C");
    env.locale = QLocale::system();
    env.now = [] { return QDateTime::currentDateTime(); };
    return env;
}

// Fills in the two functions when they are empty, since start and DebugOut call them without a
// check and an empty std::function throws.
HelpDiagnostics::HelpDiagnostics(Env env)
    : m_env(std::move(env))
{
    if (!m_env.canWrite)
        m_env.canWrite = tryWrite;
    if (!m_env.now)
        m_env.now = [] { return QDateTime::currentDateTime(); };
}

void HelpDiagnostics::start()
{
    const QFileInfo module(m_env.programFile);
    m_moduleName = module.fileName();
    m_moduleDir = noTrailingSlash(module.absolutePath());
    const QString arg0 = m_env.arguments.value(0);
    // Taken from the path the program was called by, so it can differ from m_moduleDir, for
    // instance when started through a symbolic link.
    m_runDir = noTrailingSlash(QFileInfo(arg0).absolutePath());

    if (m_env.canWrite(m_moduleDir))
        m_folder = m_moduleDir;
    else if (QFileInfo(m_env.tempFolder).isDir())
        m_folder = noTrailingSlash(m_env.tempFolder);
    else
        m_folder = QDir::rootPath();
    // filePath adds a slash only where needed, so the root folder gives "/HHDebug.txt".
    m_fileName = QDir(m_folder).filePath(QStringLiteral("HHDebug.txt"));

    m_debug = QFileInfo::exists(m_moduleDir + QStringLiteral("/debug.debug"));
    // Starts at 1 because argument 0 is the program path, and is skipped when the file has already
    // set the switch.
    for (int i = 1; i < m_env.arguments.size() && !m_debug; ++i) {
        const QString a = m_env.arguments[i];
        m_debug = a.compare(QLatin1String("/debug"), Qt::CaseInsensitive) == 0 ||
                  a.compare(QLatin1String("-debug"), Qt::CaseInsensitive) == 0;
    }

    // Must come before writeHeader: DebugOut appends, so the new header would otherwise follow the
    // lines of an earlier run. It happens with the switch off too.
    if (QFileInfo::exists(m_fileName))
        QFile::remove(m_fileName);
    if (m_debug)
        writeHeader();
}

// Does not look at the debug switch itself. The file is opened and closed for each line, so none
// is held open between calls.
void HelpDiagnostics::DebugOut(const QString &text) const
{
    QString line = text;
    // A lone mark is widened before the test below, which then strips one character of the 80 as
    // the prefix.
    if (line == QLatin1String("-") || line == QLatin1String("="))
        line = QString(80, line[0]);
    if (line.startsWith(QLatin1Char('!')) || line.startsWith(QLatin1Char('-')) || line.startsWith(QLatin1Char('=')))
        line.remove(0, 1);
    else
        line = m_env.locale.toString(m_env.now().time(), longTimeFormat(m_env.locale)) + QStringLiteral("   ") + line;
    // A line that cannot be written is skipped without a word.
    QFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The file is not opened in text mode, so the line ending is written exactly as given.
    f.write(line.toLocal8Bit() + "\r\n");
}

void HelpDiagnostics::writeHeader() const
{
    const QLocale &loc = m_env.locale;
    const QDateTime now = m_env.now();
    // The labels begin with "!", which makes DebugOut leave out the time and drop the mark.
    auto item = [this](const char *label, const QString &value) {
        DebugOut(QString::fromLatin1(label) + QLatin1Char('\t') + value);
    };
    // Cuts the encoding and the modifier: "de_DE.UTF-8" becomes "de_DE", from which the items
    // below take "de" and "DE". A plain "C" leaves the second one empty.
    const QString localeBase = m_env.localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    item("!Filename:             ", m_fileName);
    item("!Date:                 ", loc.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                        loc.toString(now.time(), longTimeFormat(loc)));
    item("!Operating System:      ", QStringLiteral("Linux ") + kernelVersion(m_env.kernelRelease));
    item("!SysLocale.DefaultLCID: ", m_env.localeName);
    item("!SysLocale.PriLangID:   ", localeBase.section(QLatin1Char('_'), 0, 0));
    item("!SysLocale.SubLangID:   ", localeBase.section(QLatin1Char('_'), 1, 1));
    item("!DecimalSeparator:      ", loc.decimalPoint());
    DebugOut(QStringLiteral("-"));
    item("!EXE Path =          ", m_env.arguments.value(0));
    item("!Cmdline Param(s) =  ", m_env.arguments.mid(1).join(QStringLiteral(" | ")));
    item("!_RunDir =           ", m_runDir);
    item("!_ModuleName =       ", m_moduleName);
    item("!_ModuleDir =        ", m_moduleDir);
    DebugOut(QStringLiteral("-"));
    // Installed means no more than that a version text is present, whether or not it can be
    // parsed.
    const auto installed = [](const QString &v) { return v.isEmpty() ? QStringLiteral("NO") : QStringLiteral("YES"); };
    item("!_hhInstalled =      ", installed(m_env.hhVersion));
    item("!_hhVerStr =         ", m_env.hhVersion);
    item("!_hhFriendlyVerStr = ", hhFriendlyVersion(m_env.hhVersion));
    DebugOut(QStringLiteral("-"));
    const QString ie = m_env.ieVersion.isEmpty() ? QString() : ieAdjustedVersion(m_env.ieVersion);
    item("!_ieInstalled =      ", installed(ie));
    item("!_ieVerStr =         ", ie);
    item("!_ieFriendlyVerStr = ", ieFriendlyVersion(ie));
    DebugOut(QStringLiteral("="));
}
