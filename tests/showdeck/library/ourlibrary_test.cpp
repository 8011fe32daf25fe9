/*
 * Holds the fixture files in the shipped DMXlibrary folder against the definitions that
 * ourfixtures builds in code. The first test writes each definition to a temporary folder,
 * compares the bytes with the shipped file and reads that file back. The others run the checks
 * made before saving, compare the folder's listing with the known file names, and look at which
 * functions and preset effects the fixtures cover.
 */
#include "library/fixturefile.h"
#include "library/fixturevalidation.h"
#include "showdeck/support/ourfixtures.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <set>

using namespace fixturetables;

namespace {

const QString libraryDir = QStringLiteral(ASSETS_DIR "/DMXlibrary");

} // namespace

// The shipped files are exactly what our writer makes of the definitions.
// With WRITE_FIXTURE_LIBRARY=1 the test writes them first.
TEST(OurLibrary, ShippedFilesAreWrittenByOurWriter)
{
    // When this is set, both sides of the byte comparison come from the same writer in the same
    // run, so only a run without the variable tells whether the files on disk are up to date.
    const bool write = qEnvironmentVariableIntValue("WRITE_FIXTURE_LIBRARY") == 1;
    QTemporaryDir dir;
    for (const auto &f : ourfixtures::all()) {
        const QString shipped = libraryDir + QLatin1Char('/') + f.fileName;
        if (write) {
            QDir().mkpath(libraryDir);
            ASSERT_TRUE(writeFixtureFile(shipped, f.definition));
        }
        const QString fresh = dir.filePath(f.fileName);
        ASSERT_TRUE(writeFixtureFile(fresh, f.definition));
        EXPECT_EQ(testutil::readBytes(shipped), testutil::readBytes(fresh)) << f.fileName.toStdString();
        // Equal bytes say nothing about the reader, so the shipped file is also read back and must
        // give the same definition.
        const FixtureReadResult r = readFixtureFile(shipped);
        ASSERT_TRUE(r.ok()) << f.fileName.toStdString() << ": " << r.error.toStdString();
        EXPECT_EQ(r.definition, f.definition);
    }
}

TEST(OurLibrary, EveryFixturePassesTheChecksBeforeSaving)
{
    for (const auto &f : ourfixtures::all()) {
        EXPECT_EQ(fixtureProblems(f.definition), QStringList{}) << f.fileName.toStdString();
        // A channel whose function takes no presets must have an empty preset list.
        for (const FixtureChannel &ch : f.definition.ChannelList)
            if (!presetsAllowed(ch.Function)) {
                EXPECT_TRUE(ch.PresetList.empty());
            }
    }
}

// Whatever lies in the shipped folder reads whole and passes the checks,
// and the folder holds exactly our fixtures.
TEST(OurLibrary, EveryShippedFileReadsAndPassesTheChecks)
{
    const QStringList files = QDir(libraryDir).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name);
    QStringList ours;
    for (const auto &f : ourfixtures::all())
        ours << f.fileName;
    // The lists are compared element by element, so ours needs the name order that entryList was
    // asked for. A missing, extra or renamed file then fails.
    ours.sort();
    EXPECT_EQ(files, ours);
    for (const QString &file : files) {
        const FixtureReadResult r = readFixtureFile(libraryDir + QLatin1Char('/') + file);
        ASSERT_TRUE(r.ok()) << file.toStdString() << ": " << r.error.toStdString();
        EXPECT_EQ(fixtureProblems(r.definition), QStringList{}) << file.toStdString();
    }
}

TEST(OurLibrary, TheMovingHeadUsesEveryFunctionAndSpeedEffect)
{
    std::set<int> functions;
    std::set<int> effects;
    for (const FixtureChannel &ch : ourfixtures::movingHead().ChannelList) {
        functions.insert(ch.Function);
        for (const ChannelPreset &p : ch.PresetList)
            effects.insert(p.EffectCode);
    }
    // Sets drop repeats, so a function passes when at least one channel has it.
    for (int f = 1; f <= 9; ++f)
        EXPECT_TRUE(functions.count(f)) << "function " << f;
    for (int e : {46, 47, 48, 49, 50, 52, 54, 55, 56})
        EXPECT_TRUE(effects.count(e)) << "effect " << e;
    EXPECT_EQ(ourfixtures::dimmer().ChannelList.size(), 1u);
}

TEST(OurLibrary, EachFixtureHasTheChannelsOfItsKind)
{
    struct Case
    {
        FixtureDefinition definition;
        std::set<int> functions;
        std::set<int> effects;
    };
    // The functions must match exactly, while the effects listed are a minimum: a fixture may have
    // further effects without failing.
    const Case cases[] = {
        {ourfixtures::dimmer(), {FunctionDimmer}, {56}},
        {ourfixtures::colorChanger(), {FunctionColor, FunctionShutter, FunctionDimmer}, {1, 7, 49, 46, 47, 48, 56}},
        {ourfixtures::scanner(),
         {FunctionPan, FunctionTilt, FunctionColor, FunctionGobo, FunctionShutter},
         {7, 24, 46, 47, 48}},
    };
    for (const Case &c : cases) {
        std::set<int> functions;
        std::set<int> effects;
        for (const FixtureChannel &ch : c.definition.ChannelList) {
            functions.insert(ch.Function);
            for (const ChannelPreset &p : ch.PresetList)
                effects.insert(p.EffectCode);
        }
        EXPECT_EQ(functions, c.functions) << c.definition.Name.toStdString();
        for (int e : c.effects)
            EXPECT_TRUE(effects.count(e)) << c.definition.Name.toStdString() << " effect " << e;
    }
}
