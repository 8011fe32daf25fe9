#pragma once

// Opens help: a compiled help file cannot be shown on Linux, so the topic
// is first looked for as an HTML page in a folder named after the help file
// ("help/DMXShowdeck/introduction.htm" for "help/DMXShowdeck.chm"), then the
// help file itself is handed to the desktop (platform::openUrl, which tests
// replace through platform::setUrlOpener); false when neither opened.

#include <QString>

bool showHelpTopic(const QString &helpFile, const QString &topic);
