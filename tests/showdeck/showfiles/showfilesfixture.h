#pragma once

// The main window with New, Open and Save attached, its file dialogs
// answered from a script, fixture files for the golden shows in its
// library folder, and (where a test asks for it) the fader strip and the
// scene editor replaced by recorders.

#include "showdeck/shell/shellfixture.h"
#include "showdeck/support/ourfixtures.h"

#include "library/fixturefile.h"
#include "model/showmodule.h"
#include "shell/showfiles.h"

#include "ornscroller.h"

#include "runtime/filelookup.h"

#include <QDir>
#include <QTemporaryDir>

#include <deque>
#include <map>

class ScriptedFileDialogs : public ShowFileDialogs
{
public:
    // Empty answers cancel; with no answer queued the dialog is cancelled.
    std::deque<QString> saveAnswers;
    std::deque<QString> openAnswers;
    QStringList asked; // "save <start folder>" / "open <start folder>"

    QString chooseSaveFile(QWidget *, const QString &startFolder) override
    {
        asked << QStringLiteral("save ") + startFolder;
        return next(saveAnswers);
    }
    QString chooseOpenFile(QWidget *, const QString &startFolder) override
    {
        asked << QStringLiteral("open ") + startFolder;
        return next(openAnswers);
    }

private:
    static QString next(std::deque<QString> &answers)
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

class ShowFilesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        showdeck::resetShowModule();
        rt::setProgramFolder(dir.path());
        // Fixture files whose channel counts match the golden shows.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DMXlibrary")));
        for (const auto &[name, channels] : channelsOf) {
            FixtureDefinition d = ourfixtures::dimmer();
            d.ChannelList.assign(static_cast<size_t>(channels), d.ChannelList.front());
            ASSERT_TRUE(writeFixtureFile(dir.filePath(QStringLiteral("DMXlibrary/") + name), d));
        }
        loadMain();
        files = ShowFiles::of(*main);
        ASSERT_NE(files, nullptr);
        files->setDialogs(&dialogs);
        // The fader event of this window's one fader is logged.
        QObject::connect(main->Channel.at(0), &OrnScroller::Scroll, main.get(),
                         [this](qint16 value) { log << QStringLiteral("scroll 0=%1").arg(value); });
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        showdeck::resetShowModule();
        rt::setProgramFolder(QString());
    }

    // Patching and the scene editor as recorders: a patched group gets the
    // channel count its fixture file would give (channelsOf).
    void recordParts()
    {
        files->parts.patchFixture = [this](const QString &fileName, int16_t count) {
            auto &groups = showdeck::ShowFixtures();
            const auto group = groups.Item(groups.Count());
            log << QStringLiteral("patch %1 x%2 at %3%4")
                       .arg(fileName)
                       .arg(count)
                       .arg(group ? group->StartChannel : -1)
                       .arg(shared().Loading ? QStringLiteral(" loading") : QString());
            const auto it = channelsOf.find(fileName);
            const int16_t channels = it == channelsOf.end() ? 0 : it->second;
            if (group)
                group->Channels = channels;
            usedChannels = static_cast<int16_t>(usedChannels + channels * count);
        };
        files->parts.clearStrip = [this] {
            log << QStringLiteral("clear strip");
            usedChannels = 0;
        };
        files->parts.usedChannels = [this]() -> int16_t & { return usedChannels; };
        files->parts.clearScenes = [this] { log << QStringLiteral("clear scenes"); };
        files->parts.showScenes = [this] {
            log << QStringLiteral("show scenes %1").arg(showdeck::ShowScenes().Count());
        };
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ScriptedFileDialogs dialogs;
    ShowFiles *files = nullptr;
    QStringList log;
    std::map<QString, int16_t> channelsOf{{QStringLiteral("Par.dmx"), 2}, {QStringLiteral("Spot.dmx"), 4}};
    int16_t usedChannels = 0;
};
