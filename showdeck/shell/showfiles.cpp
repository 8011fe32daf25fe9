#include "shell/showfiles.h"

#include "patch/faderstrip.h"
#include "playback/mainplayback.h"
#include "scenes/sceneeditor.h"
#include "shell/mainwindow.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "controls/filechoice.h"

#include "ornscroller.h"


using showdeck::CommandResult;
using showdeck::ShowCommands;
using showdeck::ShowFlags;

// ---------------------------------------------------------------------------
// File dialogs
// ---------------------------------------------------------------------------

QString QtShowFileDialogs::chooseSaveFile(QWidget *owner, const QString &startFolder)
{
    return choose(owner, startFolder, true);
}

QString QtShowFileDialogs::chooseOpenFile(QWidget *owner, const QString &startFolder)
{
    return choose(owner, startFolder, false);
}

QString QtShowFileDialogs::choose(QWidget *owner, const QString &startFolder, bool save)
{
    // Open takes any name: a file that is not there gets its message.
    const platform::FileChoice choice{QStringLiteral("Show Files (*.shw)"), QStringLiteral("shw"), startFolder, save,
                                      false};
    return platform::chooseFile(owner, choice, m_lastFile);
}

// ---------------------------------------------------------------------------
// The window side of New, Open and Save
// ---------------------------------------------------------------------------

ShowFiles::ShowFiles(Main &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("ShowFiles"));
}

ShowFiles::~ShowFiles() = default;

ShowFiles *ShowFiles::of(const Main &main)
{
    return main.findChild<ShowFiles *>(QStringLiteral("ShowFiles"), Qt::FindDirectChildrenOnly);
}

void ShowFiles::setDialogs(ShowFileDialogs *dialogs)
{
    m_dialogs = dialogs;
}

CommandResult ShowFiles::run(CommandResult (ShowCommands::*command)())
{
    SharedModule &s = shared();
    int16_t &used = usedChannels();
    ShowCommands commands(*this, ShowFlags{s.Modified, s.Loading, used, s.Playing}, m_lastShowFile);
    m_lastResult = (commands.*command)();
    return m_lastResult;
}

int16_t &ShowFiles::usedChannels()
{
    if (parts.usedChannels)
        return parts.usedChannels();
    if (FaderStrip *strip = FaderStrip::of(m_main))
        return strip->state.UsedChannels;
    return m_usedChannels;
}

void ShowFiles::release(int k, CommandResult result)
{
    platform::PictureButton *button = m_main.toolbarButton(k);
    if (!button)
        return;
    // A refused command leaves the picture as it is.
    if (result != CommandResult::Refused)
        button->setPicture(m_main.ImageList3.picture(2 * k - 1));
    button->setValue(false);
}

// A scene being recorded or edited holds the faders and steps not yet in
// the show: New and Open would throw both away, so they wait for the run.
bool ShowFiles::refusedUnderWizard()
{
    if (m_main.faderOwner().holder() != showdeck::FaderWriter::Wizard)
        return false;
    messageDialog(QStringLiteral("OK"), QString::fromLatin1(showdeck::FinishSceneBeforeAnotherShow));
    m_lastResult = showdeck::CommandResult::Refused;
    return true;
}

void ShowFiles::btnNew_Click(bool value)
{
    if (!value)
        return;
    release(1, refusedUnderWizard() ? CommandResult::Refused : run(&ShowCommands::newShow));
}

void ShowFiles::btnOpen_Click(bool value)
{
    if (!value)
        return;
    release(2, refusedUnderWizard() ? CommandResult::Refused : run(&ShowCommands::open));
}

void ShowFiles::btnSave_Click(bool value)
{
    if (!value)
        return;
    release(3, run(&ShowCommands::save));
}

bool ShowFiles::messageDialog(const QString &kind, const QString &text)
{
    return MessageDialog(kind, text);
}

ShowFileDialogs &ShowFiles::dialogs()
{
    if (m_dialogs)
        return *m_dialogs;
    if (!m_desktopDialogs)
        m_desktopDialogs = std::make_unique<QtShowFileDialogs>();
    return *m_desktopDialogs;
}

QString ShowFiles::chooseSaveFile(const QString &startFolder)
{
    return dialogs().chooseSaveFile(&m_main, startFolder);
}

QString ShowFiles::chooseOpenFile(const QString &startFolder)
{
    return dialogs().chooseOpenFile(&m_main, startFolder);
}

void ShowFiles::clearShowWindow()
{
    // A paused show's place means nothing in the next show.
    if (MainPlayback *playback = playbackOf(m_main))
        playback->engine().endPause();
    if (parts.clearStrip)
        parts.clearStrip();
    else if (FaderStrip *strip = FaderStrip::of(m_main))
        strip->clearStrip();
    if (parts.clearScenes)
        parts.clearScenes();
    else if (SceneEditor *editor = SceneEditor::of(m_main))
        editor->clearScenes();
    m_usedChannels = 0;
}

void ShowFiles::patchFixture(const QString &fileName, int16_t count)
{
    if (parts.patchFixture) {
        parts.patchFixture(fileName, count);
    } else if (FaderStrip *strip = FaderStrip::of(m_main)) {
        strip->PatchFixture(fileName, count);
        // A refused group hides the strip for the insert panel to decide;
        // Open has no panel and goes on, so the strip stays in view.
        if (strip->state.InsertFailed) {
            strip->state.InsertFailed = false;
            strip->showStrip();
        }
    }
}

void ShowFiles::showScenes()
{
    if (parts.showScenes)
        parts.showScenes();
    else if (SceneEditor *editor = SceneEditor::of(m_main))
        editor->showScenes();
}

// The new show's levels, as File: New and Open do not run under the wizard.
void ShowFiles::setFaderValue(int index, int16_t value)
{
    if (FaderStrip *strip = FaderStrip::of(m_main))
        strip->writeFader(showdeck::FileKey(), index, value);
}

void ShowFiles::raiseFaderEvent(int index)
{
    if (const OrnScroller *f = m_main.Channel.find(index))
        setFaderValue(index, f->Value());
}

// The strip's hourglass: patching ends it after the first group, as it
// always did, and it never stays on after Open.
void ShowFiles::setBusy(bool busy)
{
    if (FaderStrip *strip = FaderStrip::of(m_main))
        strip->setBusy(busy);
}

// ---------------------------------------------------------------------------

void attachShowFiles(Main &main)
{
    auto *files = new ShowFiles(main);
    main.hooks.btnNew_Click = [files](bool value) { files->btnNew_Click(value); };
    main.hooks.btnOpen_Click = [files](bool value) { files->btnOpen_Click(value); };
    main.hooks.btnSave_Click = [files](bool value) { files->btnSave_Click(value); };
}
