#pragma once

// The fixtures of our own library (assets/DMXlibrary), as definitions. The
// library test writes them with the fixture file writer and checks that the
// shipped files are exactly that.

#include "library/fixturedefinition.h"

#include <QString>

#include <vector>

namespace ourfixtures {

struct LibraryFile
{
    QString fileName;
    FixtureDefinition definition;
};

// A preset of effect kind / picture over first..last, default level in the middle.
ChannelPreset preset(int kind, int picture, int first, int last);

FixtureDefinition dimmer();
FixtureDefinition colorChanger();
FixtureDefinition scanner();
FixtureDefinition movingHead();

std::vector<LibraryFile> all();

} // namespace ourfixtures
