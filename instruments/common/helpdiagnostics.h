#pragma once

// The help diagnostics: at start-up, before any window, the program looks
// at its help environment and, when the debug switch is on (a file
// "debug.debug" beside the program, or an argument "/debug" or "-debug" in
// any letter case), writes a header to "HHDebug.txt" in the program folder
// (the temporary folder when the program folder cannot be written). An old
// "HHDebug.txt" is deleted at every start. The HTML help viewer and the
// browser component of the other platform do not exist here: both are
// reported as not installed.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// ---- Versions of the help viewer and the browser component ----
using FileVersion = std::array<int, 4>; // major, minor, build, revision

// "a.b.c.d" with four whole numbers, else nullopt.
std::optional<FileVersion> parseFileVersion(const QString &text);
QString versionText(const FileVersion &v);
// The help viewer's friendly version; "" for an empty or unreadable version.
QString hhFriendlyVersion(const QString &version);
// The browser's version as read (4.70 and older builds kept the build in
// the revision) and its friendly text.
QString ieAdjustedVersion(const QString &version);
QString ieFriendlyVersion(const QString &version);

class HelpDiagnostics
{
public:
    // Everything it reads from the system; tests give their own.
    struct Env
    {
        QStringList arguments; // argument 0 is the program path
        QString programFile;   // the running program's file
        QString tempFolder;
        QString kernelRelease; // "6.1.0-18-amd64"
        QString localeName;    // POSIX name, "de_DE.UTF-8"
        QLocale locale;        // separator, date and time formats
        std::function<QDateTime()> now;
        // Can a file be created in folder? Empty: tries it.
        std::function<bool(const QString &folder)> canWrite;
        QString hhVersion; // no help viewer here: empty
        QString ieVersion; // no browser component here: empty
    };

    static Env systemEnv(int argc, char **argv);

    explicit HelpDiagnostics(Env env);

    // Works out the items, deletes an old diagnostics file and, with the
    // switch on, writes the header.
    void start();

    // Appends one line (see the class comment of the file format): a text
    // starting with "!", "-" or "=" loses that character, "-" and "=" alone
    // become 79 of it; any other text gets the time and three blanks.
    void DebugOut(const QString &text) const;

    bool debug() const { return m_debug; }
    QString fileName() const { return m_fileName; }
    QString moduleName() const { return m_moduleName; }
    QString moduleDir() const { return m_moduleDir; }
    QString runDir() const { return m_runDir; }

private:
    void writeHeader() const;

    Env m_env;
    bool m_debug = false;
    QString m_moduleName, m_moduleDir, m_runDir, m_folder, m_fileName;
};
