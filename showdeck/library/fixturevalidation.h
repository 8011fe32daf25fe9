#pragma once

// The checks run on a fixture before it is saved: preset ranges that
// overlap the preset before them, a channel whose last preset does not end
// on 255, and a fixture without a shutter or dimmer channel. The check only
// reports; it never changes the fixture.

#include "library/fixturedefinition.h"

#include <QString>
#include <QStringList>

// One line per problem, in channel order, the light line last. Empty when
// the fixture passes.
QStringList fixtureProblems(const FixtureDefinition &definition);

// The question put to the user for a non-empty problem list.
QString fixtureProblemsQuestion(const QStringList &problems);
