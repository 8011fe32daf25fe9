// Set-up and data files: a DSO data file of a full acquisition saved from
// and loaded into the real window (demo mode, offscreen), and a set-up
// saved and recalled through a binding that does nothing, so the codec's
// own time shows; the real window's recall for comparison.

#include "scope/setupfile.h"
#include "scope/tform5.h"

#include "../benchscope.h"

#include <benchmark/benchmark.h>

namespace {

// Every key reads as up / zero; nothing happens when set or run.
class NullBinding : public scope::SetupBinding
{
public:
    bool connected(scope::SetupWindow) const override { return true; }
    bool flag(const scope::SetupKey &) const override { return false; }
    void setFlag(const scope::SetupKey &, bool) override {}
    int position(const scope::SetupKey &) const override { return 0; }
    void setPosition(const scope::SetupKey &, int) override {}
    void run(const scope::SetupKey &) override {}
    void step(scope::SetupStep) override {}
    bool scopeVisible() const override { return true; }
    bool spectrumMode() const override { return false; }
    bool recorderVisible() const override { return false; }
    bool genCreated() const override { return true; }
    double genFrequency() const override { return 1000; }
    double genAmplitude() const override { return 1; }
    void setGenerator(double, double, double) override {}
};

// The window with one demo acquisition on the screen.
struct AcquiredWindow : BenchWindow
{
    AcquiredWindow()
    {
        form->pump = [] {};
        start();
        form->SpeedButtonSingle->setDown(true);
        form->SpeedButtonSingleClick();
        path = dir.filePath(QStringLiteral("data.txt"));
    }
    QString path;
};

void BM_DsoDataSave(benchmark::State &state)
{
    AcquiredWindow w;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.form->saveDsoDataTo(w.path));
}
BENCHMARK(BM_DsoDataSave)->Unit(benchmark::kMillisecond);

void BM_DsoDataLoad(benchmark::State &state)
{
    AcquiredWindow w;
    w.form->saveDsoDataTo(w.path);
    TForm5 loader(*w.form, w.dialogs);
    for (auto _ : state) {
        if (!loader.loadFrom(w.path))
            state.SkipWithError("refused");
    }
}
BENCHMARK(BM_DsoDataLoad)->Unit(benchmark::kMillisecond);

void BM_SetupSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.set"));
    NullBinding b;
    for (auto _ : state)
        benchmark::DoNotOptimize(scope::saveSetup(path, b));
}
BENCHMARK(BM_SetupSave)->Unit(benchmark::kMillisecond);

void BM_SetupRecall(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.set"));
    NullBinding b;
    scope::saveSetup(path, b);
    for (auto _ : state)
        benchmark::DoNotOptimize(scope::recallSetup(path, b));
}
BENCHMARK(BM_SetupRecall)->Unit(benchmark::kMillisecond);

void BM_SetupRecallWindow(benchmark::State &state)
{
    AcquiredWindow w;
    const QString path = w.dir.filePath(QStringLiteral("w.set"));
    w.form->saveSetupTo(path);
    for (auto _ : state)
        w.form->recallSetupFrom(path);
}
BENCHMARK(BM_SetupRecallWindow)->Unit(benchmark::kMillisecond);

} // namespace
