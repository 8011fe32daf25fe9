// The function generator's settings file "FGen.ini", read when the
// generator window is made: every setting and the windows' places.

#include "fuzzinput.h"

#include "generator/fgenini.h"
#include "generator/genstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeFile(data, size, QStringLiteral("FGen.ini"));
    const FGenIni ini(path);
    // Without the tool windows (their places kept for the next write) and
    // with them (their places applied).
    GeneratorState s;
    FGenPlaces places;
    ini.read(s, places);
    (void)FGenIni::gainPosition(s.GenCalGain);
    FGenPlaces given;
    given.bode = given.editor = given.sequence = QRect(10, 20, 640, 480);
    ini.read(s, given);
    return 0;
}
