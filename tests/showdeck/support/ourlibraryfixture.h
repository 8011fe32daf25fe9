#pragma once

// The main window loaded beside a library folder that holds our fixtures,
// as the program finds them when installed, with the shell's clean start.

#include "showdeck/shell/shellfixture.h"
#include "showdeck/support/ourfixtures.h"

#include "library/fixturefile.h"
#include "model/showmodule.h"
#include "patch/faderstrip.h"

#include "runtime/filelookup.h"

#include <QDir>
#include <QTemporaryDir>

class OurLibraryTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        showdeck::resetShowModule();
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("DMXlibrary"))));
        for (const auto &f : ourfixtures::all())
            ASSERT_TRUE(writeFixtureFile(library(f.fileName), f.definition));
        rt::setProgramFolder(folder.path());
        loadMain();
        strip = FaderStrip::of(*main);
        ASSERT_TRUE(strip);
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        showdeck::resetShowModule();
        rt::setProgramFolder(QString());
    }

    QString library(const QString &name) const { return folder.filePath(QStringLiteral("DMXlibrary/") + name); }

    QTemporaryDir folder;
    FaderStrip *strip = nullptr;
};
