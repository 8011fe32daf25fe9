// The generator window's creation and close, its transfers and tables, and
// its menus.

#include "tform1_fgen.h"

#include "curve.h"
#include "genstate.h"
#include "morefunctions.h"
#include "synthesis.h"
#include "wavetables.h"

#include "controls/windowplace.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/settingsfile.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <utility>


// ---- Life ----

void TForm1_fgen::FormCreate(const QString &iniPath)
{
    // Every creation value, then the tables.
    const BodeIniValues bode = m_s.Bode;
    // The assignment replaces the whole state, so Bode is copied out before it and put back after
    // it. The tables are allocated only then, because an allocation made earlier would be
    // overwritten too.
    m_s = GeneratorState{};
    m_s.Bode = bode;
    m_s.allocateTables();
    m_s.GenLibFileName.clear();
    m_random.seed(static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch()));
    // A source that was set before the creation is kept, so a caller can supply its own numbers.
    // Otherwise values from 0 up to, but not including, 1 are drawn from the generator seeded
    // above.
    if (!uniform)
        uniform = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); };
    Timer8.setEnabled(false);

    m_ini = std::make_unique<FGenIni>(iniPath);
    // The places of the windows as they stand go into the read as starting values, and the windows
    // are then placed from what p holds after it.
    FGenPlaces p = places();
    m_ini->read(m_s, p);
    platform::setOuterGeometry(this, boundedWindowRect(p.main.left(), p.main.top(), p.main.width(), p.main.height()));
    if (moreFunctions)
        platform::moveOuter(moreFunctions, p.more);
    // A window is moved only if it exists and has a place; places() leaves the place of an absent
    // window unset.
    for (const auto &[window, place] : {std::pair{bodePlotter, p.bode}, std::pair{waveEditor, p.editor},
                                        std::pair{waveSequence, p.sequence}})
        if (window && place)
            platform::setOuterGeometry(window, boundedWindowRect(place->left(), place->top(), place->width(), place->height()));
    if (m_g.Form8)
        m_g.Form8->showCalibration();

    RangeButtons[3]->setDown(true); // "1k"
    setFrequencyPosition();
    setAmplitudePosition();
    setOffsetPosition();
    drawFrequency();
    drawOffset(0);
    drawAmplitude();
    drawVrms();
    sine_count();
    m_s.GenOutputOff = true;
    m_s.GenRunBit = 0;
    // Called once by hand, since the timer itself was switched off above.
    Timer8Timer();
    if (m_g.HideScope && hooks.showScope)
        hooks.showScope(false);
    HideOscilloscope1->setChecked(m_g.HideScope);
    BodePlot1->setEnabled(static_cast<bool>(hooks.showBodePlotter));
    // Started last, when the settings are read, the sine table is computed and the controls show
    // their values.
    Timer6.setEnabled(true);
    m_created = true;
}

// Used in both directions: FormCreate() takes it as the starting values for the settings read, and
// closeNow() writes it out. normalState is false for a minimised or maximised window, whose
// geometry is then not the one the user gave it.
FGenPlaces TForm1_fgen::places() const
{
    FGenPlaces p;
    p.main = platform::outerGeometry(this);
    if (moreFunctions)
        p.more = platform::outerGeometry(moreFunctions).topLeft();
    if (waveEditor)
        p.editor = platform::outerGeometry(waveEditor);
    if (waveSequence)
        p.sequence = platform::outerGeometry(waveSequence);
    if (bodePlotter)
        p.bode = platform::outerGeometry(bodePlotter);
    p.normalState = !(isMinimized() || isMaximized());
    return p;
}

// Returns true only when every question of the plan let the close go on. m_closing is set while
// closeNow() works, so a second close that arrives during its messages is turned away here.
bool TForm1_fgen::FormClose()
{
    if (m_closing)
        return false;
    // A close that ends the program ends the wave sequence window and the
    // Bode plotter too: what they hold unsaved is asked about.
    QuitPlan plan;
    // The other windows' questions of the program's end come first, as in
    // the scope's quit.
    if (m_g.HideScope && hooks.programQuit)
        hooks.programQuit(plan);
    // This only fills the plan. The questions are put by run(), and a refusal there returns before
    // the scope is told to close.
    closeSteps(plan, m_g.HideScope);
    if (!plan.run())
        return false;
    // Nothing else is shown: the program ends. The window and its tables
    // stay until then (the scope's close may still wait for a sweep).
    if (m_g.HideScope && hooks.closeScope)
        hooks.closeScope();
    return true;
}

// Queues the steps in the order they must be asked: the owner of the generator, the wave editor,
// at the program's end also the wave sequence and the Bode plotter, and closeNow() at the very
// end. An owner that cannot be ended comes first, so that the user is not asked about saving for a
// close that cannot happen.
void TForm1_fgen::closeSteps(QuitPlan &plan, bool programEnds)
{
    plan.ask([this](QuitPlan::Answer &) { return !ownerRefusesClose(); });
    // The wave editor first; after a Cancel nothing else may have happened
    // (output, settings, windows) and it stays in front with its text.
    if (hooks.waveEditorQuestion)
        plan.ask([this](QuitPlan::Answer &answer) {
            m_s.WaveEditorMayClose = hooks.waveEditorQuestion(answer);
            // The editor may already have left an action of its own for a close that is given up.
            // It is wrapped, not replaced: it runs first, then the editor is shown.
            if (!m_s.WaveEditorMayClose)
                answer.kept = [this, asked = std::move(answer.kept)] {
                    if (asked)
                        asked();
                    if (hooks.showWaveEditor)
                        hooks.showWaveEditor();
                };
            return m_s.WaveEditorMayClose;
        });
    else
        m_s.WaveEditorMayClose = true;
    if (programEnds) {
        plan.ask(hooks.waveSequenceQuestion);
        plan.ask(hooks.bodePlotterQuestion);
    }
    plan.then([this, programEnds] { closeNow(programEnds); });
}

// Three cases: a free generator lets the close go on, and so does an owner that can be ended,
// because endOwnersRun() ends it later in closeNow(). Only an owner that is held and not endable
// refuses, with a message.
bool TForm1_fgen::ownerRefusesClose()
{
    // A recall applies its file to the generator: it stays until then.
    if (!m_g.Owners.held(Ownership::Generator) || m_g.Owners.endable(Ownership::Generator))
        return false;
    refusedByOwner(m_g.Owners, Ownership::Generator, m_dialogs, QStringLiteral("The generator can be closed"),
                   QStringLiteral("Function Generator"), pos() + QPoint(125, 200));
    return true;
}

// Asks the owners whether m_writer may change the output now. A granted write is counted and a
// refused one is recorded and reported, so call this once for each write and not as a mere query.
bool TForm1_fgen::mayWrite()
{
    if (m_g.Owners.mayWrite(m_writer, Setting::GeneratorOutput)) {
        m_g.Owners.counted(m_writer, Setting::GeneratorOutput);
        return true;
    }
    m_g.Owners.refusedWrite(m_writer, Setting::GeneratorOutput);
    refusedByOwner(m_g.Owners, Ownership::Generator, m_dialogs, QStringLiteral("The output can be changed"),
                   QStringLiteral("Function Generator"), pos() + QPoint(125, 200));
    return false;
}

// Gives out the state for a change only after mayWrite() agreed, so callers must test for null.
// Each call that succeeds counts as one write.
GeneratorState *TForm1_fgen::output()
{
    return mayWrite() ? &m_s : nullptr;
}

// A refused write leaves the output as it is; a granted one returns only after wait() has seen the
// transfer through.
void TForm1_fgen::recompute()
{
    if (!mayWrite())
        return;
    laske();
    wait();
}

void TForm1_fgen::endOwnersRun(bool programEnds)
{
    // Read before endRun(), because the message has to name the owner and the run may no longer
    // hold the generator afterwards.
    const Owner owner = m_g.Owners.holder(Ownership::Generator);
    const QString why = QStringLiteral("the function generator was closed");
    if (!m_g.Owners.endRun(Ownership::Generator, why))
        return;
    // A sweep or a sequence ends, saying why; the program's end needs no word.
    if (!programEnds)
        m_dialogs.message(Ownership::endedText(owner, why), QStringLiteral("Function Generator"),
                          ScopeDialogs::Kind::Information, pos() + QPoint(125, 200));
}

void TForm1_fgen::closeNow(bool programEnds)
{
    // The run ends before Disable(), so that a sequence or sweep does not drive the output again
    // after it was switched off.
    endOwnersRun(programEnds);
    m_closing = true;
    Timer8.setEnabled(false);
    Disable();
    // A failed write of the settings is only reported; the close goes on.
    if (m_ini) {
        if (const auto error = m_ini->write(m_s, places()))
            m_dialogs.message(*error, QStringLiteral("Function Generator"), ScopeDialogs::Kind::Warning,
                              pos() + QPoint(125, 200));
    }
    if (moreFunctions)
        moreFunctions->hide();
    if (hooks.closeBodePlotter)
        hooks.closeBodePlotter();
    // The scope comes back only if it is not hidden by choice and no recorder is in view. With
    // HideScope set the program is ending, so there is nothing to bring back.
    const bool recorder = hooks.recorderVisible && hooks.recorderVisible();
    if (!m_g.HideScope && !recorder && hooks.showScope)
        hooks.showScope(true);
    hide();
    m_closing = false;
    // At the program's end the periodic work stops too. After an ordinary close Timer6 runs on
    // behind the hidden window, and m_closing is false again so that the window can be closed
    // another time.
    if (m_g.HideScope) {
        Timer6.setEnabled(false);
        m_g.GenCreated = false;
    }
}

// ---- Transfers ----

void TForm1_fgen::wait()
{
    // Every transfer clears GenBusy before it returns; the bound only keeps
    // a flag that nothing clears from holding the window.
    for (int round = 0; m_s.GenBusy && round < 1000; ++round)
        processMessages();
    // Cleared in both cases. If the flag were left set after 1000 rounds, the next wait() would go
    // through the whole count again.
    m_s.GenBusy = false;
}

void TForm1_fgen::Disable()
{
    m_port.Disable();
    Curve();
}

void TForm1_fgen::Curve()
{
    Image6->image() = curve::Curve(m_s);
    Image6->refresh();
}

// Brings the title and the filter label up to date, shows the busy picture, and then computes and
// transfers through synthesis::laske(). It does not ask the owners itself; recompute() does so
// before calling it.
void TForm1_fgen::laske()
{
    QString title = QStringLiteral("Function Generator ");
    if (m_s.GenFunctionType == 7)
        title += QFileInfo(m_s.GenLibFileName).fileName();
    setWindowTitle(title);
    Label22->setVisible(SpeedButton34->isVisibleTo(this));
    Label22->setText(m_s.GenFilterOn ? QStringLiteral("Filter is On") : QStringLiteral("Filter is Off"));
    if (m_s.GenFilterOn)
        Image5->hide();
    if (m_s.GenShowDisplay) {
        Image9->image().fill(QColor(0, 0, 128));
        {
            // The inner block ends the painter before the image is refreshed, so that nothing
            // still paints on it when it is shown.
            QPainter p(&Image9->image());
            QFont font(QStringLiteral("MS Sans Serif"));
            font.setPointSize(10);
            p.setFont(font);
            p.setPen(QColor(255, 255, 0));
            p.drawText(QRect(10, 10, 50, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("BUSY"));
        }
        Image9->refresh();
        Image9->show();
    }
    synthesis::Hooks h;
    // Keeps the work of Timer6 going while a long computation holds the window.
    h.keepAlive = [this] { Timer6Timer(); };
    // The new curve is drawn first and pending events are handled, so it is on the screen before
    // the transfer starts. Other handlers of the window can therefore run in the middle of
    // laske().
    h.beforeTransfer = [this] {
        Curve();
        processMessages();
    };
    synthesis::laske(m_s, m_port, h);
    Image5->setVisible(m_s.GenShowDisplay);
    Image9->hide();
}

// Gets the state and the keep-alive call but no port, so unlike laske() it computes without a
// transfer and leaves the drawing to the curve_1 hook.
void TForm1_fgen::laske_1()
{
    synthesis::laske_1(m_s, [this] { Timer6Timer(); });
    if (hooks.curve_1)
        hooks.curve_1();
}

// ---- Tables ----

void TForm1_fgen::sine_count()
{
    wavetables::sine_count(m_s);
}

void TForm1_fgen::skew_count()
{
    wavetables::skew_count(m_s);
}

void TForm1_fgen::sinxx_count()
{
    wavetables::sinxx_count(m_s);
}

void TForm1_fgen::noise_count()
{
    // Until FormCreate() has run, uniform may be empty. The constant 0.5, the middle of the range,
    // then takes its place, as calling an empty function would throw.
    wavetables::noise_count(m_s, uniform ? uniform : [] { return 0.5; });
}

void TForm1_fgen::sweep_count()
{
    wavetables::sweep_count(m_s);
}

void TForm1_fgen::dcp_count()
{
    wavetables::dcp_count(m_s);
}

void TForm1_fgen::dcn_count()
{
    wavetables::dcn_count(m_s);
}

// ---- Menus ----

void TForm1_fgen::Exit1Click()
{
    close();
}

void TForm1_fgen::HideOscilloscope1Click()
{
    // The flag is copied from the check mark, so the two stay equal. FormClose() reads the same
    // flag to decide whether closing this window ends the program.
    HideOscilloscope1->setChecked(!HideOscilloscope1->isChecked());
    m_g.HideScope = HideOscilloscope1->isChecked();
    if (hooks.showScope)
        hooks.showScope(!m_g.HideScope);
}

void TForm1_fgen::Calibrate1Click()
{
    if (hooks.showFineTune)
        hooks.showFineTune();
}

void TForm1_fgen::HardwareSetup1Click()
{
    // The port's speed changes every transfer of the run that drives it.
    if (refusedByOwner(m_g.Owners, Ownership::Generator, m_dialogs, QStringLiteral("The hardware can be set up"),
                       QStringLiteral("Function Generator"), pos() + QPoint(125, 200)))
        return;
    if (hooks.portSpeedDialog)
        hooks.portSpeedDialog();
}

void TForm1_fgen::Wavedataeditor1Click()
{
    if (hooks.showWaveEditor)
        hooks.showWaveEditor();
}

void TForm1_fgen::BodePlot1Click()
{
    if (hooks.showBodePlotter)
        hooks.showBodePlotter();
}

void TForm1_fgen::WaveSequence1Click()
{
    if (hooks.showWaveSequence)
        hooks.showWaveSequence();
}

void TForm1_fgen::Contents1Click()
{
    if (hooks.help)
        hooks.help(QStringLiteral("WFG30.chm"), 0, 0, QStringLiteral("WFG30.HLP"), QStringLiteral("Contents"));
}

void TForm1_fgen::About1Click()
{
    if (hooks.about)
        hooks.about();
}

void TForm1_fgen::holdForOwner()
{
    const bool on = m_g.Owners.held(Ownership::Generator);
    // The boxes give their controls back with their own states.
    for (QWidget *w : {m_frequencyBox, m_outputBox})
        w->setEnabled(!on);
    // These two menu entries lie outside the boxes, so disabling the boxes does not reach them.
    FixedNegativePeak1->setEnabled(!on);
    GroundFixedNegativePeak1->setEnabled(!on);
}

void TForm1_fgen::generatorRecorderMenus(bool enabled)
{
    HideOscilloscope1->setEnabled(enabled);
    // Without a plotter to show, the entry stays disabled whatever the caller asks, as in
    // FormCreate().
    BodePlot1->setEnabled(enabled && hooks.showBodePlotter);
}
