// benchscope's settings file "Oscivue.ini": what the window reads at
// creation (with its running marker written in place) and at start-up. The
// close's many updates in place are left to the profile harness: here they
// would slow every run down to a few a second.

#include "fuzzinput.h"

#include "scope/globals.h"
#include "scope/settingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static InstrumentGlobals g;
    g.reset();
    const QString path = fuzzinput::writeFile(data, size, QStringLiteral("Oscivue.ini"));
    OscivueIni ini(path);
    ScopeWindowState w;
    (void)ini.readAtCreate(g, w);
    ini.readAtStartup(w);
    (void)w.mainRect();
    return 0;
}
