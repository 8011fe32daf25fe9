#pragma once

// The show program's main window on the display, loaded as at start-up, with
// a recording DMX driver and a program folder of its own whose fixture
// library holds our dimmer.

#include "wm/wmsupport.h"

#include "model/showmodule.h"
#include "services/dmxdriver.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"
#include "shell/mainwindow.h"

#include "runtime/filelookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ShowOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wmtest::requireWindowManager();
        resetShared();
        showdeck::resetShowModule();
        setDmx(&driver);
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("DMXlibrary"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ASSETS_DIR "/DMXlibrary/Dimmer.dmx"), dimmerFile()));
        rt::setProgramFolder(folder.path());
        main = std::make_unique<Main>();
        main->endProgram = [] {};
        main->Form_Load();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_TRUE(wmtest::activate(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        destroyMessageForm();
        setDmx(nullptr);
        rt::setProgramFolder(QString());
        showdeck::resetShowModule();
        resetShared();
    }

    QString dimmerFile() const { return folder.filePath(QStringLiteral("DMXlibrary/Dimmer.dmx")); }

    RecordingDmxDriver driver;
    QTemporaryDir folder;
    std::unique_ptr<Main> main;
};
