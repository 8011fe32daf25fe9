#pragma once

// Hands a file or address to the desktop (QDesktopServices), the way both
// programs show their help. Tests install their own opener to see what would
// have been opened and to say whether the viewer took it.

#include <QUrl>

#include <functional>

namespace platform {

// Returns true when the viewer took the address.
using UrlOpener = std::function<bool(const QUrl &)>;

// Opens url through the installed opener, else through the desktop.
bool openUrl(const QUrl &url);
// Installs an opener; an empty one goes back to the desktop's.
void setUrlOpener(UrlOpener opener);

} // namespace platform
