#pragma once

// Opens help: a compiled help file cannot be shown on Linux, so the topic
// is first looked for as an HTML page in a folder named after the help file
// ("help/DMXShowdeck/introduction.htm" for "help/DMXShowdeck.chm"), then the
// help file itself is handed to the desktop; false when neither opened.

#include <QString>
#include <QUrl>

#include <functional>

bool showHelpTopic(const QString &helpFile, const QString &topic);

// The desktop's opener (QDesktopServices); tests put in their own.
using UrlOpener = std::function<bool(const QUrl &)>;
void setUrlOpener(UrlOpener opener); // empty: back to the desktop's
