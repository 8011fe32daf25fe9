#include "app.h"

#include "controls/guiapp.h"

#include <QApplication>
#include <QMainWindow>

int showdeckMain(int argc, char **argv)
{
    if (!platform::checkDisplay("DMX_Showdeck"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DMX_Showdeck"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("DMX-Showdeck"));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
