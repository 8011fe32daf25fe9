#pragma once

// The generator window with its More Functions dialog, scripted dialogs,
// a temporary folder for "FGen.ini" and the generator emulator behind a
// recording port. Messages are not pumped (the pump only counts).

#include "genrig.h"

#include "generator/morefunctions.h"
#include "generator/tform1_fgen.h"
#include "instruments/scope/windowrig.h"

#include "testutil.h"

#include <QTemporaryDir>

namespace testsupport {

struct GenWindowRig : GenRig
{
    explicit GenWindowRig(const QByteArray &ini = {})
    {
        iniPath = dir.filePath(QStringLiteral("FGen.ini"));
        if (!ini.isEmpty())
            testutil::writeBytes(iniPath, ini);
        g.Generator = &s;
        g.GenCreated = true;
        more = std::make_unique<TBtnBottomDlg1_fgen>(g);
        form = std::make_unique<TForm1_fgen>(g, s, driver, dialogs);
        g.Form1_fgen = form.get();
        form->moreFunctions = more.get();
        form->pump = [this] { ++pumps; };
        form->uniform = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
    }

    // Creation, then the hardware code as the scope's button sets it.
    void create(bool demo = false)
    {
        form->FormCreate(iniPath);
        s.GenHardware = demo ? 0 : 10;
    }

    QByteArray iniText() const { return testutil::readBytes(iniPath); }

    QTemporaryDir dir;
    QString iniPath;
    ScriptedDialogs dialogs;
    std::unique_ptr<TBtnBottomDlg1_fgen> more;
    std::unique_ptr<TForm1_fgen> form;
    std::mt19937 random{11};
    int pumps = 0;
};

} // namespace testsupport
