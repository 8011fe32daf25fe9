// Each part of the program that attaches to the main window adds one call
// here (its hooks, its controls in the panels).

#include "shell/mainwindow.h"

#include "playback/mainplayback.h"

void attachSubsystems(Main &main)
{
    attachPlayback(main);
}
