#include "app.h"

#include "controls/guiapp.h"

#include <QApplication>
#include <QMainWindow>

int benchscopeMain(int argc, char **argv)
{
    if (!platform::checkDisplay("benchscope"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Oscilloscope"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Oscilloscope"));
    window.resize(736, 577);
    window.show();
    return QApplication::exec();
}
