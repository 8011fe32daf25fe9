/*
 * Sends addresses through one replaceable opener, shared by both functions and looked up afresh at
 * each call.
 */
#include "urlopener.h"

#include <QDesktopServices>

namespace platform {

namespace {
UrlOpener &installed()
{
    // Built empty on first use, so it tests false until set.
    static UrlOpener opener;
    return opener;
}
} // namespace

bool openUrl(const QUrl &url)
{
    if (installed())
        return installed()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener opener)
{
    installed() = std::move(opener);
}

} // namespace platform
