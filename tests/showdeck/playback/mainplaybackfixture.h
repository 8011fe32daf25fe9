#pragma once

// The real main window with playback attached, our fixture files in its
// library folder, and a show written from memory and opened with the
// toolbar's Open.

#include "showdeck/showfiles/showfilesfixture.h"
#include "showdeck/support/ourlibraryfixture.h"

#include "playbyhand.h"

#include "model/showfile.h"
#include "model/showmodule.h"
#include "playback/mainplayback.h"
#include "scenes/sceneeditor.h"
#include "shell/showfiles.h"

#include "controls/datagrid.h"
#include "controls/dropdown.h"

#include <vector>

class MainPlaybackTest : public OurLibraryTest
{
protected:
    void SetUp() override
    {
        OurLibraryTest::SetUp();
        pb = playbackOf(*main);
        ASSERT_TRUE(pb);
    }
    void TearDown() override
    {
        pb = nullptr;
        strip = nullptr;
        OurLibraryTest::TearDown();
    }

    // A show made by makeShow in a fresh show module, opened: its scene
    // editor.
    SceneEditor *openAfresh(void (*makeShow)())
    {
        showdeck::resetShowModule();
        makeShow();
        openShow();
        return SceneEditor::of(*main);
    }

    // The show in memory written to a show file and opened with the
    // toolbar's Open: groups patched, grid rows and scene buttons built,
    // scene 1, step 1 out on the faders.
    void openShow()
    {
        const QString path = folder.filePath(QStringLiteral("demo.shw"));
        ASSERT_TRUE(showdeck::writeShowFile(path, showdeck::ShowFixtures(), showdeck::ShowScenes()));
        showdeck::resetShowModule();
        ShowFiles *files = ShowFiles::of(*main);
        ASSERT_NE(files, nullptr);
        files->setDialogs(&dialogs);
        dialogs.openAnswers.push_back(path);
        main->btnOpen->setValue(true);
        ASSERT_EQ(files->lastResult(), showdeck::CommandResult::Done);
    }

    // The levels sent on one channel, in order.
    std::vector<int> levelsSent(int channel) const
    {
        std::vector<int> out;
        const QString prefix = QStringLiteral("SetData %1 ").arg(channel);
        for (const QString &call : driver.calls)
            if (call.startsWith(prefix))
                out.push_back(call.mid(prefix.size()).toInt());
        return out;
    }

    void fireNext() { playbyhand::fireNext(*pb); }
    // Picks step 2 of the scene in grid row `row` from its drop-down: the
    // wizard opens on that step.
    static void openSecondStep(SceneEditor &e, int row)
    {
        e.Grid->setRow(row);
        ASSERT_TRUE(e.Grid->openDropDown());
        e.StepCombo[0]->choose(1);
        e.StepCombo[0]->hide();
    }
    int play(int limit = 10000) { return playbyhand::play(*pb, limit); }

    ScriptedFileDialogs dialogs;
    MainPlayback *pb = nullptr;
};
