// bench_playback [timing|tick|repaint|frames]: the fade timing with real
// timers, the cost of one tick on a full strip, of one full repaint of the
// preview and of the frames of a small fade; all four without an argument.

#include <QApplication>

#include <cstring>

void runFadeTiming();
void runTickCost();
void runRepaint();
void runFadeFrames();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char *which = argc > 1 ? argv[1] : "";
    if (!*which || std::strcmp(which, "tick") == 0)
        runTickCost();
    if (!*which || std::strcmp(which, "repaint") == 0)
        runRepaint();
    if (!*which || std::strcmp(which, "frames") == 0)
        runFadeFrames();
    if (!*which || std::strcmp(which, "timing") == 0)
        runFadeTiming();
    return 0;
}
