// The buttons that open the other instruments, the exits, "Open DSO
// Data..." and the About box. The other windows are reached through their
// entries only: each is connected by the part that builds it.

#include "tform1.h"

#include "channels.h"
#include "globals.h"
#include "tform_99.h"

#include "common/aboutbox.h"
#include "common/ownership.h"
#include "common/tform_9.h"
#include "controls/windowplace.h"

#include <QAction>
#include <QSignalBlocker>
#include <QTimer>
#include <QPointer>
#include <QMenu>
#include <QSlider>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <tuple>
#include <utility>

void TForm1::instrumentButtons()
{
    const ScopeEntryPoints &e = m_entries;
    SpeedButton25->setEnabled(!m_g.NoGen && e.createGenerator && e.showGenerator);
    SpeedButton26->setEnabled(!m_g.NoGen && e.createGenerator && e.showGenerator && e.showBode);
    SpeedButton27->setEnabled(static_cast<bool>(e.recorderShow));
    OpenData1->setEnabled(static_cast<bool>(e.loadDsoData));
}

void TForm1::SpeedButton25Click()
{
    // The current directory never changes here: the generator's files
    // resolve against AppFolder.
    if (!m_entries.createGenerator)
        return;
    if (!m_g.GenCreated) {
        m_entries.createGenerator();
        m_g.GenCreated = true;
    }
    callEntry(m_entries.setGeneratorHardware, m_g.DemoMode);
    callEntry(m_entries.showGenerator, true);
}

void TForm1::SpeedButton26Click()
{
    if (!m_entries.createGenerator || !m_entries.showBode)
        return;
    if (!m_g.GenCreated) {
        // The plotter measures the generator's output on CH2.
        SpeedButton1p5v2Click();
        m_entries.createGenerator();
        for (size_t row = 0; row < VoltsCh1.size() && row < kVoltsDivRows.size(); ++row)
            if (VoltsCh1[row]->isDown())
                callEntry(m_entries.bodeRange, QString::fromLatin1(kVoltsDivRows[row].caption));
    }
    // The generator keeps the hardware it read from its settings.
    m_g.GenCreated = true;
    callEntry(m_entries.showGenerator, false);
    m_entries.showBode();
    hideScopeNote();
    callEntry(m_entries.dockBodeNote);
}

void TForm1::SpeedButton27Click()
{
    showRecorder(false);
}

void TForm1::showRecorder(bool passing)
{
    if (!m_entries.recorderShow || m_recorderWaits)
        return;
    // A running sweep would fight the recorder for the hardware: it ends,
    // and says so. It ends at its next check, and the recorder writes its
    // settings only after that, so that no point is measured with settings
    // the sweep did not set. The recall's walk leaves the plotter as it is.
    const Owner owner = m_g.Owners.holder(Ownership::Acquisition);
    const QString why = QStringLiteral("the Transient Recorder took the oscilloscope");
    if (!passing && m_g.Owners.endable(Ownership::Acquisition)) {
        m_recorderWaits = true;
        m_g.Owners.endRun(Ownership::Acquisition, why, [form = QPointer<TForm1>(this)] {
            if (form)
                form->recorderTakesOver(false);
        });
        m_dialogs.message(Ownership::endedText(owner, why), QStringLiteral("Oscilloscope"),
                          ScopeDialogs::Kind::Information, dialogAt(125, 200));
        return;
    }
    recorderTakesOver(passing);
}

void TForm1::recorderTakesOver(bool passing)
{
    m_recorderWaits = false;
    if (!m_entries.recorderShow)
        return;
    m_g.HistoryFillCount = 0;
    // A calibration moved the zero levels: the recorder's positions follow.
    if (m_g.RecPosRefresh) {
        callEntry(m_entries.recorderRefreshPositions);
        m_g.RecPosRefresh = false;
    }
    // Given back by the recorder when the scope takes the hardware again.
    m_g.SavedTimeCode = m_g.TimeCode;
    m_g.SavedTrigOff = m_g.TrigOff;
    callEntry(m_entries.recorderApplyPanel);
    callEntry(m_entries.recorderPlace, platform::outerGeometry(this));
    if (!passing) {
        callEntry(m_entries.bodeStop);
        callEntry(m_entries.hideBode);
    }
    if (m_g.GenCreated)
        callEntry(m_entries.generatorRecorderMenus, false);
    m_g.RecSwitch = false;
    m_entries.recorderShow();
    // The note stays away when the scope comes back.
    hideScopeNote();
    hide();
    // The parameters window waits, ticked, for the scope's return.
    TForm_99 *parameters = m_g.Form_99;
    const bool parametersShown = parameters && parameters->isVisible();
    MoreData1->setChecked(parametersShown);
    if (parametersShown)
        parameters->hide();
    if (m_g.DemoMode && !m_g.RecDemoReady) {
        m_g.RecDemoReady = true;
        callEntry(m_entries.recorderDemoTables);
    }
}

void TForm1::applyShownPanel(Writer who)
{
    // Trigger first, so that a grounded channel's coupling turns it off as
    // it does by hand, keeping the wish for AC or DC.
    if (SpeedButton7->isDown()) {
        triggerOnOff(true, who);
    } else {
        const bool wanted = m_g.TrigWanted;
        triggerOnOff(false, who);
        m_g.TrigWanted = wanted;
    }
    for (int channel : {1, 2}) {
        const auto &volts = channel == 1 ? VoltsCh1 : VoltsCh2;
        for (size_t row = 0; row < volts.size(); ++row)
            if (volts[row] && volts[row]->isDown())
                voltsDivClick(channel, int(row), who);
    }
    using K = CouplingKind;
    const std::tuple<SpeedButton *, int, K> coupling[] = {{SpeedButton_ac1, 1, K::AC},   {SpeedButton__ac2, 2, K::AC},
                                                          {SpeedButton_dc1, 1, K::DC},   {SpeedButton_dc2, 2, K::DC},
                                                          {SpeedButton_gnd1, 1, K::GND}, {SpeedButton_gnd2, 2, K::GND}};
    for (const auto &[button, channel, kind] : coupling)
        if (button && button->isDown())
            couplingClick(channel, kind, who);
    applyShownTimeBase(who);
    // The positions last, on the offsets of the range and time base: the
    // recorder moved the bars alone, so the zero marks follow here.
    positionChange(1, who);
    positionChange(2, who);
}

void TForm1::holdForOwner()
{
    const Ownership &o = m_g.Owners;
    const bool on = o.held(Ownership::Acquisition);
    // Each container gives its buttons back with their own states.
    for (QWidget *w : {m_mathButtonBox, m_modeButtons, m_timeBasePanel, m_triggerPanel, m_autosetBoxes[0],
                       m_autosetBoxes[1]})
        w->setEnabled(!on);
    m_runButtons->setEnabled(!on && !m_stepHold);
    HFReject1->setEnabled(!on);
    // A math trace or the XY plot changes what the channels show.
    if (Math1)
        Math1->menuAction()->setEnabled(!on);
    // The channels' settings as the owner lets the user write them.
    const auto free = [&o](Setting s) { return o.mayWrite(Owner::User, s); };
    for (SpeedButton *b : VoltsCh1)
        b->setEnabled(free(Setting::VoltsCh1));
    for (SpeedButton *b : VoltsCh2)
        b->setEnabled(free(Setting::VoltsCh2));
    for (SpeedButton *b : {SpeedButton_ac1, SpeedButton_dc1, SpeedButton_gnd1})
        b->setEnabled(free(Setting::CouplingCh1));
    for (SpeedButton *b : {SpeedButton__ac2, SpeedButton_dc2, SpeedButton_gnd2})
        b->setEnabled(free(Setting::CouplingCh2));
    TrackBar1->setEnabled(free(Setting::PositionCh1));
    TrackBar2->setEnabled(free(Setting::PositionCh2));
    // Showing or hiding a trace is the owner's too.
    channelButtonsFollow();
}

void TForm1::runAs(SpeedButton *b, Writer who)
{
    if (!b)
        return;
    const auto row = [b](const std::vector<SpeedButton *> &buttons) {
        const auto it = std::find(buttons.begin(), buttons.end(), b);
        return it == buttons.end() ? -1 : int(it - buttons.begin());
    };
    using K = CouplingKind;
    const std::tuple<SpeedButton *, int, K> coupling[] = {{SpeedButton_ac1, 1, K::AC},   {SpeedButton__ac2, 2, K::AC},
                                                          {SpeedButton_dc1, 1, K::DC},   {SpeedButton_dc2, 2, K::DC},
                                                          {SpeedButton_gnd1, 1, K::GND}, {SpeedButton_gnd2, 2, K::GND}};
    if (const int r = row(TimeDivButtons); r >= 0)
        timeBaseClick(r, who);
    else if (const int r = row(RangeButtons); r >= 0)
        timeBaseClick(r, who);
    else if (const int r = row(GsButtons); r >= 0)
        gsClick(r, who);
    else if (const int r = row(VoltsCh1); r >= 0)
        voltsDivClick(1, r, who);
    else if (const int r = row(VoltsCh2); r >= 0)
        voltsDivClick(2, r, who);
    else if (b == SpeedButton7 || b == SpeedButton8)
        triggerOnOff(b == SpeedButton7, who);
    else if (b == SpeedButton3)
        triggerSource(16, SpeedButton3, who);
    else if (b == SpeedButton4)
        triggerSource(0, nullptr, who);
    else if (b == SpeedButton_ext)
        triggerSource(1, nullptr, who);
    else if (b == SpeedButton5 || b == SpeedButton6)
        triggerEdge(b == SpeedButton5, who);
    else if (b == SpeedButtonRun)
        runClick(who);
    else if (b == SpeedButtonSingle)
        singleClick(who);
    else if (b == SpeedButton22)
        oscilloscopeModeClick(who);
    else if (b == SpectrumButton)
        spectrumModeClick(who);
    else if (const auto c = std::find_if(std::begin(coupling), std::end(coupling),
                                         [b](const auto &e) { return std::get<0>(e) == b; });
             c != std::end(coupling))
        couplingClick(std::get<1>(*c), std::get<2>(*c), who);
    else if (b->onClick)
        b->onClick();
}

void TForm1::holdRunSingle(bool held)
{
    m_stepHold = held;
    holdForOwner();
}

bool TForm1::ownerRefuses(unsigned outputs, const QString &then)
{
    return refusedByOwner(m_g.Owners, outputs, m_dialogs, then, QStringLiteral("Oscilloscope"), dialogAt(125, 200));
}

Ownership &TForm1::owners()
{
    return m_g.Owners;
}

void TForm1::panelTriggerWish(bool on)
{
    m_g.TrigWanted = on;
}

bool TForm1::mayWrite(Writer who, Setting setting)
{
    // The door counts the write and tells a refusal (connected at creation).
    return m_g.Door.admit(who, setting);
}

void TForm1::hideScopeNote()
{
    if (QWidget *w = m_g.Form_9)
        w->hide();
}

void TForm1::ExitClick()
{
    close();
}

QString TForm1::suiteLauncher(const QString &folder)
{
    const QString name = QStringLiteral("Voltbench.EXE");
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return name; // then looked up on PATH
}

void TForm1::ExittoMenu1Click()
{
    // Started once the quit goes through (every question answered, the runs
    // ended); a missing launcher is not reported: the program closes all the
    // same.
    m_launchAtQuit = suiteLauncher(QCoreApplication::applicationDirPath());
    close();
}

void TForm1::OpenData1Click()
{
    // A loaded file would stand in for the sweep's acquisitions.
    if (ownerRefuses(Ownership::Acquisition, QStringLiteral("Data files can be opened")))
        return;
    callEntry(m_entries.loadDsoData);
}

void TForm1::About2Click()
{
    TAboutBox box(QStringLiteral("Oscilloscope"), QStringLiteral("Software for Korvane PC oscilloscope VSA220"),
                  windowIcon(), this);
    box.run();
}

std::function<void(Writer)> TForm1::foundSettings()
{
    const auto down = [](const std::vector<SpeedButton *> &buttons) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] && buttons[i]->isDown())
                return int(i);
        return -1;
    };
    const auto first = [](std::initializer_list<SpeedButton *> buttons) -> SpeedButton * {
        for (SpeedButton *b : buttons)
            if (b && b->isDown())
                return b;
        return nullptr;
    };
    struct Found
    {
        bool spectrum, ch1Shown, running, triggerOn, triggerWanted;
        int timeRow, gsRow, rangeRow, level;
        std::array<int, 2> volts, positions;
        std::array<SpeedButton *, 2> coupling;
        SpeedButton *source, *edge;
    };
    m_voltsSetUnderRun = {};
    const Found f{m_g.SpectrumMode,
                  m_g.SpectrumMode ? m_engine.FftChannelsSaved[0] : m_g.Ch1On,
                  runActive() && SpeedButtonRun->isDown(),
                  SpeedButton7->isDown(),
                  m_g.TrigWanted,
                  down(TimeDivButtons),
                  down(GsButtons),
                  down(RangeButtons),
                  TrackBar3->value(),
                  {down(VoltsCh1), down(VoltsCh2)},
                  {TrackBar1->value(), TrackBar2->value()},
                  {first({SpeedButton_ac1, SpeedButton_dc1, SpeedButton_gnd1}),
                   first({SpeedButton__ac2, SpeedButton_dc2, SpeedButton_gnd2})},
                  first({SpeedButton3, SpeedButton4, SpeedButton_ext}),
                  first({SpeedButton5, SpeedButton6})};
    return [form = QPointer<TForm1>(this), f](Writer who) {
        if (!form || form->isClosed())
            return;
        TForm1 &s = *form;
        const auto press = [](const std::vector<SpeedButton *> &buttons, int row) {
            if (row >= 0 && size_t(row) < buttons.size() && buttons[size_t(row)])
                buttons[size_t(row)]->setDown(true);
        };
        // The panel as it was, put into effect in the oscilloscope mode the
        // run left; then the mode, which applies the spectrum's range.
        if (!s.m_g.SpectrumMode && s.m_g.Ch1On != f.ch1Shown) {
            s.SpeedButtonCh1->setDown(!f.ch1Shown);
            s.CH1on->setDown(f.ch1Shown);
            s.ch1_dso();
        }
        if (f.timeRow >= 0)
            press(s.TimeDivButtons, f.timeRow);
        else
            press(s.GsButtons, f.gsRow);
        press(s.RangeButtons, f.rangeRow);
        for (size_t c = 0; c < 2; ++c) {
            if (!std::exchange(s.m_voltsSetUnderRun[c], false))
                press(c == 0 ? s.VoltsCh1 : s.VoltsCh2, f.volts[c]);
            if (f.coupling[c])
                f.coupling[c]->setDown(true);
            QSlider *bar = c == 0 ? s.TrackBar1 : s.TrackBar2;
            const QSignalBlocker quiet(bar);
            bar->setValue(f.positions[c]);
        }
        (f.triggerOn ? s.SpeedButton7 : s.SpeedButton8)->setDown(true);
        s.m_g.TrigWanted = f.triggerWanted;
        s.applyShownPanel(who);
        if (f.spectrum && !s.m_g.SpectrumMode) {
            s.SpectrumButton->setDown(true);
            s.spectrumModeClick(who);
        } else if (!f.spectrum && s.m_g.SpectrumMode) {
            s.oscilloscopeMode(who);
        }
        for (SpeedButton *b : {f.source, f.edge})
            if (b) {
                b->setDown(true);
                s.runAs(b, who);
            }
        {
            const QSignalBlocker quiet(s.TrackBar3);
            s.TrackBar3->setValue(f.level);
        }
        s.triggerLevel(who);
        // Run as it was: a loop below the run goes on; one that has ended
        // starts once the caller has returned, never inside it.
        if (f.running == s.SpeedButtonRun->isDown() && f.running == s.runActive())
            return;
        if (!f.running || s.runActive()) {
            s.SpeedButtonRun->setDown(f.running);
            s.runClick(who);
            return;
        }
        QTimer::singleShot(0, form, [form, who] {
            if (!form || form->isClosed() || !form->isVisible() || form->runActive() ||
                form->SpeedButtonSingle->isDown())
                return;
            form->SpeedButtonRun->setDown(true);
            form->runClick(who);
        });
    };
}
