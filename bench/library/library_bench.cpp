// The fixture library window with a fixture of a whole universe: 512
// channels of four presets each (2,048 presets, 18,438 lines) that passes
// the checks. Open reads the file, rebuilds 512 rows (4,096 controls) and
// replays every channel and preset through the window; Save checks and
// writes it; the test strip makes 512 fader sets.

#include "library/fixturefile.h"
#include "library/fixturefiledialogs.h"
#include "library/librarywindow.h"
#include "services/dmxdriver.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "runtime/filelookup.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

// Times three actions of the library window on one large generated fixture: opening it, saving it
// and showing its test strip. Window writes the fixture to a temporary folder and gives the
// library dialogs that answer with that path, so a button set by setValue(true) runs through
// without a user. Each benchmark also checks the outcome, because a refused file or a missing
// fader set would otherwise pass as a fast result.
class NullDriver : public DmxDriver
{
public:
    void StartDevice() override {}
    void SetChannelCount(int) override {}
    void SetData(int, int) override {}
    void StopDevice() override {}
};

// Both choosers give the same path, so a save overwrites the file that open reads.
class FixedDialogs : public FixtureFileDialogs
{
public:
    QString file;
    QString chooseOpenFile(QWidget *, const QString &, const QString &) override { return file; }
    QString chooseSaveFile(QWidget *, const QString &, const QString &) override { return file; }
};

// Must build an equal value on every call: BM_OpenUniverse compares the loaded fixture with a
// fresh one.
FixtureDefinition universe()
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Universe");
    for (int c = 0; c < MaxFixtureChannels; ++c) {
        FixtureChannel ch;
        // The function runs from 3 to 8 and then wraps: c = 5 gives 8, c = 6 gives 3 again.
        ch.Function = 3 + c % 6; // Dimmer .. Gobo Rotation: all take presets
        ch.Name = QStringLiteral("Channel %1").arg(c + 1);
        for (int p = 0; p < 4; ++p) {
            ChannelPreset preset;
            preset.EffectKind = 2;
            preset.Picture = p + 1;
            preset.EffectCode = p + 1;
            preset.Name = QStringLiteral("Step %1").arg(p + 1);
            // The four presets split 0 to 255 without gap or overlap. For p = 1 the levels are 64
            // to 127 with default 95; p = 3 ends at 255.
            preset.FirstLevel = QString::number(64 * p);
            preset.LastLevel = QString::number(64 * p + 63);
            preset.DefaultLevel = QString::number(64 * p + 31);
            ch.PresetList.push_back(preset);
        }
        d.ChannelList.push_back(ch);
    }
    return d;
}

struct Window
{
    QTemporaryDir dir;
    NullDriver driver;
    FixedDialogs dialogs;
    std::unique_ptr<ScriptedMessages> messages = std::make_unique<ScriptedMessages>();
    std::unique_ptr<Library> lib;

    Window()
    {
        // Shared state, driver and program folder are process-wide, so only one Window may exist
        // at a time. They are set before the library is created, so that Form_Load already finds
        // them.
        resetShared();
        setDmx(&driver);
        rt::setProgramFolder(dir.path());
        dialogs.file = dir.filePath(QStringLiteral("Universe.dmx"));
        writeFixtureFile(dialogs.file, universe());
        lib = std::make_unique<Library>();
        lib->setDialogs(&dialogs);
        lib->Form_Load();
        lib->show();
    }
    ~Window()
    {
        // The window goes first, while the driver, dialogs and messages it may use still exist.
        // The global driver pointer is cleared before the driver member itself dies.
        lib.reset();
        messages.reset();
        destroyMessageForm();
        setDmx(nullptr);
        rt::setProgramFolder(QString());
        resetShared();
    }
    void open()
    {
        lib->btnOpen->setValue(true);
        // No event loop runs here: let the posted events of the last build go.
        QCoreApplication::sendPostedEvents();
    }
};

void BM_OpenUniverse(benchmark::State &state)
{
    Window w;
    for (auto _ : state)
        w.open();
    // Checked after the loop, so the comparison is not timed; it sees the result of the last open.
    if (w.lib->rowCount() != MaxFixtureChannels || w.lib->currentFixture() != universe())
        state.SkipWithError("the fixture was not taken whole");
}
BENCHMARK(BM_OpenUniverse)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ValidateAndSaveUniverse(benchmark::State &state)
{
    Window w;
    // Opened once before timing; nothing edits the fixture between passes, so each save handles
    // the same content.
    w.open();
    for (auto _ : state)
        w.lib->btnSave->setValue(true);
    if (!w.messages->asked().empty() || shared().LibraryModified)
        state.SkipWithError("the save asked or failed");
}
BENCHMARK(BM_ValidateAndSaveUniverse)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ShowTestStripOfUniverse(benchmark::State &state)
{
    Window w;
    w.open();
    for (auto _ : state) {
        w.lib->btnSlider->setValue(true); // show
        state.PauseTiming();
        if (w.lib->Channel.size() != size_t(MaxFixtureChannels))
            state.SkipWithError("not every fader set was made");
        // The same button shows and hides the strip. Without this second press the next pass would
        // time a hide instead of a show.
        w.lib->btnSlider->setValue(true); // hide
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowTestStripOfUniverse)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
