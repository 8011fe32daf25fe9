// Each part of the program that attaches to the main window adds one call
// here (its hooks, its controls in the panels).

#include "shell/mainwindow.h"

#include "patch/insertpanel.h"
#include "playback/mainplayback.h"
#include "preview/previewwindow.h"
#include "scenes/sceneeditor.h"
#include "shell/showfiles.h"

void attachSubsystems(Main &main)
{
    attachPatching(main);
    attachPreview(main);
    attachScenes(main);
    attachShowFiles(main);
    attachPlayback(main);
}
