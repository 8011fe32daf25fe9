#pragma once

// A clean start for tests of the shell's windows: shared flags reset, a
// recording DMX driver, a fixed work area, message answers scripted and
// the program's end recorded instead of happening.

#include "services/dmxdriver.h"
#include "shell/mainwindow.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "controls/workarea.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetShared();
        setDmx(&driver);
        platform::setWorkAreaOverride(QRect(0, 0, 1024, 738));
        messages = std::make_unique<ScriptedMessages>();
    }

    void TearDown() override
    {
        main.reset();
        messages.reset();
        destroyMessageForm();
        setDmx(nullptr);
        platform::clearWorkAreaOverride();
        resetShared();
    }

    Main &loadMain()
    {
        main = std::make_unique<Main>();
        main->endProgram = [this] { ++ended; };
        main->Form_Load();
        return *main;
    }

    RecordingDmxDriver driver;
    std::unique_ptr<ScriptedMessages> messages;
    std::unique_ptr<Main> main;
    int ended = 0;
};
