#pragma once

#include <QString>

namespace rt {

// Finds `name` inside `folder` without regard to letter case, the way the
// original file system matched names stored in user files. `name` may hold
// sub-folders separated by '/' or '\'. Returns the full path of the match
// (an exact match first), or an empty string when there is none.
QString findFileNoCase(const QString &folder, const QString &name);

// The folder of the running program (where plug-in libraries and the folders
// beside the program live). Tests may point it elsewhere.
QString programFolder();
void setProgramFolder(const QString &folder); // empty: back to the real one

} // namespace rt
