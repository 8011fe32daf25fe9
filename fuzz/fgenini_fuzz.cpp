// The function generator's settings file "FGen.ini", read when the
// generator window is made: every setting and the windows' places.

#include "fuzzinput.h"

#include "generator/fgenini.h"
#include "generator/genstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeFile(data, size, QStringLiteral("FGen.ini"));
    GeneratorState s;
    FGenPlaces places;
    FGenIni(path).read(s, places);
    (void)FGenIni::gainPosition(s.GenCalGain);
    return 0;
}
