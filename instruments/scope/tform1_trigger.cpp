// The oscilloscope window: trigger controls, the demo source's entry points
// and the window's hardware routines.

#include "tform1.h"

#include "globals.h"
#include "trigcorrection.h"

#include "hardware/scopehardware.h"
#include "hardware/triglevel.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

// Carries trigger settings from the controls to m_g.Door, the hardware and the screen. The methods
// that change the trigger for a Writer write through the door and then send the change on with
// asetus or Set_DACs. Drawing the level mark a second time removes it, so it is drawn once before
// a value changes and once after, and TriggerOn has to match whether it is on screen. The demo
// methods pass the same settings on to m_demo.
uint32_t TForm1::triggerColour() const
{
    const auto &c = m_g.ScopeColors;
    switch (m_g.TrigSource) {
    case 0:
        return m_s.Math.invertShown() ? c[ColMath2] : c[ColCh2];
    case 1:
        return c[ColMath1];
    default:
        return c[ColCh1];
    }
}

void TForm1::toggleTriggerLevelMark()
{
    m_display.setPen(m_display.triggerPen());
    m_display.t_viiva();
    refreshImage();
}

void TForm1::triggerOnOff(bool on, Writer who)
{
    if (!mayWrite(who, Setting::Trigger))
        return;
    if (!on) {
        triggerOff(who);
        return;
    }
    // TrigOff 0 means on and 64 off; triggerSource tests for the 0.
    m_g.Door.setTrigOff(who, 0);
    m_g.TrigWanted = true;
    m_g.Door.mapTriggerLevel();
    asetus(QString(), 0);
    setStatus(QStringLiteral("Trigger on"));
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(bgrToRgb(8421504)));
    Panel2->setPalette(pal);
    colourLabel(Label3, triggerColour());
    // Only a change from off to on draws the mark; toggling it again while on would wipe it.
    if (!m_s.TriggerOn)
        toggleTriggerLevelMark();
    m_s.TriggerOn = true;
    Timer2.setEnabled(true);
    m_s.NoTrigSeconds = 0;
}

// Does not ask mayWrite itself: triggerOnOff has done so before calling.
void TForm1::triggerOff(Writer who)
{
    SpeedButton8->setDown(true);
    m_g.Door.setTrigOff(who, 64);
    m_g.TrigWanted = false;
    asetus(QString(), 0);
    colourLabel(Label3, 0);
    Panel2->setPalette(palette());
    setStatus(QStringLiteral("Trigger off"));
    if (m_s.TriggerOn)
        toggleTriggerLevelMark();
    m_s.TriggerOn = false;
    Timer2.setEnabled(false);
    m_s.NoTrigSeconds = 0;
}

void TForm1::triggerSource(uint8_t source, SpeedButton *own, Writer who)
{
    if (!mayWrite(who, Setting::Trigger))
        return;
    if (own)
        own->setDown(true);
    putsataanko();
    if (m_g.TrigSource == source)
        return;
    // The marks come off while TrigSource still holds the old source and go back on after the
    // write, with the pen fetched again.
    m_display.setPen(m_display.triggerPen());
    if (m_s.TriggerOn)
        m_display.t_viiva();
    if (!m_g.SpectrumMode && m_s.TrigMarkDrawn)
        m_display.viiva();
    m_g.Door.setTrigSource(who, source);
    m_display.setPen(m_display.triggerPen());
    if (m_s.TriggerOn)
        m_display.t_viiva();
    if (!m_g.SpectrumMode && m_s.TrigMarkDrawn)
        m_display.viiva();
    refreshImage();
    m_g.Door.mapTriggerLevel();
    asetus(QString(), 0);
    if (m_g.TrigOff == 0)
        colourLabel(Label3, triggerColour());
}

void TForm1::triggerEdge(bool rising, Writer who)
{
    if (!mayWrite(who, Setting::Trigger))
        return;
    if (rising)
        SpeedButton5->setDown(true);
    m_g.Door.setTrigEdge(who, rising ? 32 : 0);
    asetus(QString(), 0);
}

void TForm1::triggerLevel(Writer who)
{
    if (!mayWrite(who, Setting::Trigger)) {
        // A refused change puts the slider back on the level in force; with signals blocked, that
        // does not count as another change.
        const QSignalBlocker quiet(TrackBar3);
        TrackBar3->setValue(m_g.TrigLevel);
        return;
    }
    m_g.HistoryFillCount = 0;
    putsataanko();
    m_display.setPen(m_display.triggerPen());
    if (m_s.TriggerOn)
        m_display.t_viiva();
    m_g.Door.setTrigLevel(who, static_cast<uint8_t>(std::clamp(TrackBar3->value(), 0, 255)));
    if (m_s.TriggerOn)
        m_display.t_viiva();
    refreshImage();
    m_g.Door.mapTriggerLevel();
    Set_DACs();
    // The demo's level runs the other way: a TrigLevel of 200 gives 55.
    m_s.DemoTrigLevel = static_cast<uint8_t>(255 - m_g.TrigLevel);
    m_s.TrigLevelChanged = true;
}

void TForm1::set_trig_correction(int32_t &collected, int32_t &corrections)
{
    // The :: is needed, since the member of the same name hides the free function. The DACs are
    // written only when it returns true.
    if (::set_trig_correction(m_g, m_s, collected, corrections)) {
        m_g.Door.mapTriggerLevel();
        Set_DACs();
    }
}

// ---- Demo source ----

void TForm1::tee_demo_taulut()
{
    m_g.ScopeClearPending = true;
    putsataanko();
    // setDown shows the choice and the handler called after it applies the setting, so the two go
    // in pairs.
    VoltsCh1[5]->setDown(true);
    SpeedButton1p5v1Click();
    VoltsCh2[5]->setDown(true);
    SpeedButton1p5v2Click();
    SpeedButton2msClick();
    TrackBar1->setValue(-20);
    TrackBar2->setValue(20);
    m_demo.buildBaseTables();
}

void TForm1::tee_demo()
{
    const uint32_t colour = m_g.XorPens.BrightGridColor;
    m_display.TulostaTeksti(QString::fromLatin1(DemoSource::label(m_g.TimeValue)), m_display.ScreenLeft + 232, colour,
                            3);
    // AsetaAika calls this after a time base change, because the scaling depends on TimeValue as
    // well as on the sliders and attenuations.
    m_demo.scale(TrackBar1->value(), TrackBar2->value(), m_g.AttCh1, m_g.AttCh2, m_g.TimeValue);
}

void TForm1::triggaa_demo()
{
    m_demo.trigger(m_g, m_s.DemoTrigLevel);
}

void TForm1::luedemo()
{
    m_demo.read(m_g);
}

// ---- Hardware routines of the window ----

void TForm1::Set220()
{
    m_hw.Set220();
}

void TForm1::Reset2200()
{
    m_hw.Reset2200();
}

void TForm1::Set_DACs()
{
    m_hw.Set_DACs();
}
