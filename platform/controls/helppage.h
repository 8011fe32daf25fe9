#pragma once

// Help pages handed to the desktop's viewer (openUrl), and what the user is
// told when none was shown. Both programs keep their help as HTML pages
// beside the program, so with the page's full path a user whose desktop
// has no viewer can still open it by hand.

#include <QString>
#include <QStringList>

namespace platform {

// What came of handing help files to the viewer.
struct HelpOpening
{
    bool opened = false;
    // The page to name when none opened: the first of the files that was
    // there (the viewer did not take it), else the page asked for.
    QString page;
    bool pageThere = false;
};

// Hands each of `files` that exists, in turn, to openUrl until the viewer
// takes one; empty names are skipped. `wanted` is the page named when none
// of the files is there.
HelpOpening openHelpFiles(const QStringList &files, const QString &wanted);

// "The help could not be opened.", the caller's own lines, then what is
// missing (the viewer or the page) with the page's full path; one line each.
QString helpNotOpenedText(const HelpOpening &opening, const QStringList &details = {});

} // namespace platform
