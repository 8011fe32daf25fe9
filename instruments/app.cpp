#include "app.h"

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/colordialog.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/tform1.h"

#include "controls/guiapp.h"

#include <QApplication>

int benchscopeMain(int argc, char **argv)
{
    if (!platform::checkDisplay("benchscope"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Oscilloscope"));

    // The process-wide instrument state and the port outlive every window.
    InstrumentGlobals g;
    PortDriver driver;
    ScopeHardware hw(g, driver);
    QtScopeDialogs dialogs;
    ScopeEntryPoints entries;

    // The oscilloscope window comes first: it is the main window.
    TForm1 form(g, driver, hw, dialogs, entries);
    dialogs.setParent(&form);
    TBtnBottomDlg2 colours(&form);
    form.runColorDialog = [&colours](const std::array<uint32_t, 8> &c) { return colours.run(c); };
    form.connectHardwareHooks();
    form.onClosed = [] { QCoreApplication::quit(); };

    form.FormCreate();
    if (!g.HideScope)
        form.show();
    if (form.isClosed())
        return 0;
    return QApplication::exec();
}
