// The full Open of the big show on the real main window: New first, the
// file read and checked, the 512-channel group patched (about 3,600
// controls), 100 grid rows and scene buttons, and scene 1, step 1 sent
// through all 512 faders.

#include "bigshow.h"

#include "library/fixturefile.h"
#include "model/showmodule.h"
#include "patch/faderstrip.h"
#include "scenes/sceneeditor.h"
#include "services/dmxdriver.h"
#include "shell/mainwindow.h"
#include "services/sharedstate.h"
#include "shell/showfiles.h"

#include "controls/datagrid.h"
#include "controls/workarea.h"
#include "runtime/filelookup.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

// Needs no device: it only counts SetData calls. Channel and level are dropped, so the benchmark
// can check how many sends an open makes but not what they carried.
class CountingDriver : public DmxDriver
{
public:
    void StartDevice() override {}
    void SetChannelCount(int) override {}
    void SetData(int, int) override { ++sends; }
    void StopDevice() override {}
    long long sends = 0;
};

// Answers the open dialog at once with the path in file, which must be set before the Open button
// is clicked.
class OpenAnswer : public ShowFileDialogs
{
public:
    QString file;
    QString chooseSaveFile(QWidget *, const QString &) override { return {}; }
    QString chooseOpenFile(QWidget *, const QString &) override { return file; }
};

// Our dimmer's channel 512 times over: one fixture fills the universe.
std::optional<FixtureDefinition> wall512()
{
    const QString dimmer = QStringLiteral(BENCH_ASSETS "/DMXlibrary/Dimmer.dmx");
    FixtureReadResult read = readFixtureFile(dimmer);
    // An empty channel list is turned away here because front() below needs at least one entry.
    if (!read.ok() || read.definition.ChannelList.empty())
        return std::nullopt;
    FixtureDefinition d = read.definition;
    d.Name = QStringLiteral("Wall512");
    // The model channel is read from read.definition, not from d, so it stays intact while d's own
    // list is being refilled.
    d.ChannelList.assign(MaxFixtureChannels, read.definition.ChannelList.front());
    return d;
}

// The program's surroundings for the window, put back on the way out.
struct Program
{
    CountingDriver driver;
    explicit Program(const QString &folder)
    {
        resetShared();
        showdeck::resetShowModule();
        setDmx(&driver);
        platform::setWorkAreaOverride(QRect(0, 0, 1024, 738));
        rt::setProgramFolder(folder);
    }
    // The driver is unhooked in the destructor body, while the member still exists; members are
    // destroyed only after the body has run.
    ~Program()
    {
        setDmx(nullptr);
        rt::setProgramFolder(QString());
        platform::clearWorkAreaOverride();
        showdeck::resetShowModule();
        resetShared();
    }
};

void BM_WindowOpen(benchmark::State &st)
{
    QTemporaryDir folder;
    // The library folder has to exist before the fixture is written into it. The file name must
    // stay Wall512.dmx, since that is the fixture bigShow() refers to.
    QDir(folder.path()).mkpath(QStringLiteral("DMXlibrary"));
    const auto fixture = wall512();
    if (!fixture || !writeFixtureFile(folder.filePath(QStringLiteral("DMXlibrary/Wall512.dmx")), *fixture)) {
        st.SkipWithError("fixture file not written");
        return;
    }
    const showdeck::ShowFile show = bigShow();
    const QString path = folder.filePath(QStringLiteral("big.shw"));
    if (!showdeck::writeShowFile(path, show.fixtures, show.scenes)) {
        st.SkipWithError("show not written");
        return;
    }

    // Declared before the window and so destroyed after it: the window goes while the driver, work
    // area and program folder are still in place.
    Program program(folder.path());
    Main main;
    main.endProgram = [] {};
    main.Form_Load();
    OpenAnswer answer;
    answer.file = path;
    ShowFiles *files = ShowFiles::of(main);
    SceneEditor *editor = SceneEditor::of(main);
    if (!files || !editor) {
        st.SkipWithError("the window lacks its parts");
        return;
    }
    files->setDialogs(&answer);
    for (auto _ : st) {
        // Reset on every pass, so the check below sees the sends of this open alone.
        program.driver.sends = 0;
        files->btnOpen_Click(true);
        // The counts follow from bigShow(): 512 channels give 512 faders and exactly one send
        // each, and 100 scenes give 100 buttons and 100 grid rows. A pass that falls short or
        // sends twice is reported as an error, not as a fast time.
        if (files->lastResult() != showdeck::CommandResult::Done || main.Channel.size() != 512 ||
            program.driver.sends != 512 || showdeck::ShowScenes().Count() != 100 || editor->btnScene.size() != 100 ||
            editor->Grid->rows() != 100)
            st.SkipWithError("the show did not open whole");
    }
    st.counters["faders"] = static_cast<double>(main.Channel.size());
    // Holds the sends of the last pass, not a total over all five.
    st.counters["sends"] = static_cast<double>(program.driver.sends);
}
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
