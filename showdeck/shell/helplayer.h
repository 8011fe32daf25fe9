#pragma once

// Opens help: a compiled help file cannot be shown on Linux, so the topic
// is first looked for as an HTML page in a folder named after the help file
// ("help/DMXShowdeck/introduction.htm" for "help/DMXShowdeck.chm"), then the
// help file itself is handed to the desktop (platform::openUrl, which tests
// replace through platform::setUrlOpener). When neither opened, the result
// names the topic page for the message (platform::helpNotOpenedText).

#include "controls/helppage.h"

#include <QString>

platform::HelpOpening showHelpTopic(const QString &helpFile, const QString &topic);
