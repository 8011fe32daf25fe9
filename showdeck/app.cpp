/*
 * Shows a splash window first and hands it a function that builds the main window, then runs the
 * event loop and tears the windows down in order.
 */
#include "app.h"

#include "services/artwork.h"
#include "shell/mainwindow.h"
#include "services/messagedialog.h"
#include "shell/splash.h"

#include "controls/guiapp.h"

#include <QApplication>
#include <QScreen>

#include <memory>

int showdeckMain(int argc, char **argv)
{
    if (!platform::checkDisplay("DMX_Showdeck"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DMX_Showdeck"));
    QApplication::setWindowIcon(artwork::programIcon());
    // The main window ends the program itself (its close path).
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<Main> main;
    Splash splash;
    // The splash gets a plain pointer; ownership stays with the local variable, which outlives the
    // splash.
    splash.loadMain = [&main]() -> QWidget * {
        main = std::make_unique<Main>();
        main->Form_Load();
        return main.get();
    };
    splash.move(splash.screen()->availableGeometry().center() - splash.rect().center());
    splash.show();
    const int result = QApplication::exec();
    // Widgets must be gone before the QApplication, which is destroyed on return.
    main.reset();
    destroyMessageForm();
    return result;
}
