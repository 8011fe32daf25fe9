// Markers and math traces: one mouse move of a held marker (the line
// moved, the readout rewritten, the picture repainted) in scope and
// spectrum mode, and one Run pass's erase and draw of a math trace on a
// demo frame.

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/demosource.h"
#include "scope/display.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/scopestate.h"
#include "scope/tform1.h"
#include "scope/timebase.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "../benchscope.h"
#include "../../tests/instruments/support/testkeys.h"

#include <benchmark/benchmark.h>

namespace {

void sendMouse(QWidget *w, QEvent::Type type, QPoint p)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

const char *kTargets[] = {"time marker", "voltage marker", "frequency marker"};

// One move with the left button held, until the picture is repainted.
void BM_MarkerDragMove(benchmark::State &state)
{
    BenchWindow w;
    TForm1 &form = *w.form;
    InstrumentGlobals &g = w.g;
    form.pump = [] {};
    w.start();
    form.show();
    const int L = form.display().ScreenLeft;
    const int T = form.display().ScreenTop;
    const int which = static_cast<int>(state.range(0));
    QPoint a, b;
    if (which == 2) {
        held(g.SpectrumMode) = true;
        form.MarkersFFT1->setEnabled(true);
        form.MarkersFFT1Click();
        a = {L + 16, T + 128};
        b = {L + 40, T + 128};
    } else {
        form.Markers1Click();
        a = which == 0 ? QPoint(L + 16, T + 128) : QPoint(L + 250, T + 16);
        b = which == 0 ? QPoint(L + 40, T + 128) : QPoint(L + 250, T + 40);
    }
    sendMouse(form.Image1, QEvent::MouseButtonPress, a);
    bool there = false;
    for (auto _ : state) {
        sendMouse(form.Image1, QEvent::MouseMove, there ? a : b);
        form.Image1->repaint();
        there = !there;
    }
    sendMouse(form.Image1, QEvent::MouseButtonRelease, a);
    state.SetLabel(kTargets[which]);
}
BENCHMARK(BM_MarkerDragMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

const char *kModes[] = {"CH1+CH2", "CH1-CH2", "XY Plot", "Invert CH2"};
const char *kBases[] = {"1ms", "0.5us"};

// Erase and draw the traces of a math mode on a demo frame, as one Run
// pass does.
void BM_MathFrame(benchmark::State &state)
{
    InstrumentGlobals g;
    ScopeState s;
    ScopeDisplay display(g, s);
    DemoSource demo([] { return 0; });
    demo.buildBaseTables();
    const char *base = kBases[state.range(1)];
    const TimeBaseRow &row = kTimeBaseRows[timeBaseIndex(base)];
    held(g.TimeValue) = row.timeValue;
    g.HorizScale = {row.magnification, row.interp};
    s.DrawZoom = row.magnification;
    MathMode &m = s.Math;
    m.MathPlain = false;
    switch (state.range(0)) {
    case 0:
        m.MathSum = true;
        break;
    case 1:
        m.MathDiff = true;
        break;
    case 2:
        m.MathXY = true;
        break;
    default:
        m.MathInvert = true;
        break;
    }
    g.XorPens.XorPenCh1 = m.MathInvert ? g.XorPens.XorPenCh1Base : g.XorPens.XorPenMath1;
    g.XorPens.XorPenCh2 = m.MathInvert ? g.XorPens.XorPenMath2 : g.XorPens.XorPenCh2Base;
    drawDemoFrames(state, demo, g, display);
    state.SetLabel(std::string(kModes[state.range(0)]) + ", " + base);
}
BENCHMARK(BM_MathFrame)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
