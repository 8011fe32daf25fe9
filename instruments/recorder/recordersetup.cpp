/*
 * Translates the section and key names of a set-up into the recorder window's controls, so that
 * their state can be read, set and acted on by name. The keyed methods all go through control(),
 * which returns an entry holding a button, a menu item or a track bar, and they act on whichever
 * part is filled. Setting a bar does not run its handler; run() does that, so a recall sets the
 * value first and runs the key afterwards. A key that names no control gives an empty entry, which
 * reads as false or 0 and is otherwise passed over.
 */
#include "recordersetup.h"

#include "tform1_rec.h"

#include <QAction>
#include <QSlider>

namespace {

// A control of the recorder named by a key.
struct Control
{
    SpeedButton *button = nullptr;
    QAction *item = nullptr;
    QSlider *bar = nullptr;
    int channel = 0;
};

// The time and volts buttons are found by their caption, so a key has to equal the button's text
// exactly, as "0.5V" does; the order of the lists plays no part.
Control control(TForm1_rec &f, const scope::SetupKey &k)
{
    const QString section = QString::fromLatin1(k.section);
    const QString key = QString::fromLatin1(k.key);
    if (section == QLatin1String("Rec_Time")) {
        for (SpeedButton *b : f.TimeDivButtons)
            if (b->text() == key)
                return {b};
        return {};
    }
    // Any key of this section other than "Markers_1" gives the second marker item.
    if (section == QLatin1String("Rec_Markers"))
        return {nullptr, key == QLatin1String("Markers_1") ? f.Markers1 : f.MarkersVdt1};
    if (section != QLatin1String("Rec_CH1") && section != QLatin1String("Rec_CH2"))
        return {};
    const bool one = section == QLatin1String("Rec_CH1");
    if (key == QLatin1String("On"))
        return {one ? f.CH1on : f.CH2on};
    if (key == QLatin1String("AC"))
        return {one ? f.SpeedButton_ac1 : f.SpeedButton__ac2};
    if (key == QLatin1String("DC"))
        return {one ? f.SpeedButton_dc1 : f.SpeedButton_dc2};
    if (key == QLatin1String("GND"))
        return {one ? f.SpeedButton_gnd1 : f.SpeedButton_gnd2};
    // Only this entry fills in the channel. A channel other than 0 therefore means a bar, and
    // run() picks the handler by it.
    if (key == QLatin1String("Position"))
        return {nullptr, nullptr, one ? f.TrackBar1 : f.TrackBar2, one ? 1 : 2};
    for (SpeedButton *b : one ? f.VoltsCh1 : f.VoltsCh2)
        if (b->text() == key)
            return {b};
    return {};
}

} // namespace

bool RecorderSetupBinding::flag(const scope::SetupKey &k) const
{
    const Control c = control(m_f, k);
    return c.button ? c.button->isDown() : c.item && c.item->isChecked();
}

void RecorderSetupBinding::setFlag(const scope::SetupKey &k, bool down)
{
    // Only buttons are set here. A marker item changes through run(), which triggers it.
    if (const Control c = control(m_f, k); c.button)
        c.button->setDown(down);
}

int RecorderSetupBinding::position(const scope::SetupKey &k) const
{
    const Control c = control(m_f, k);
    return c.bar ? c.bar->value() : 0;
}

void RecorderSetupBinding::setPosition(const scope::SetupKey &k, int value)
{
    // The handler runs once, from the recall.
    if (const Control c = control(m_f, k); c.bar)
        m_f.setPosition(c.channel, value);
}

void RecorderSetupBinding::run(const scope::SetupKey &k)
{
    const Control c = control(m_f, k);
    // A button without a handler falls through to the end: its entry has no item and its channel
    // is 0.
    if (c.button && c.button->onClick)
        c.button->onClick();
    else if (c.item)
        c.item->trigger();
    else if (c.channel == 1)
        m_f.TrackBar1Change();
    else if (c.channel == 2)
        m_f.TrackBar2Change();
}

void RecorderSetupBinding::step(scope::SetupStep s)
{
    using S = scope::SetupStep;
    switch (s) {
    case S::RecorderScope:
        m_f.SpeedButton5Click();
        break;
    case S::RecorderSpectrum:
        m_f.SpeedButton7Click();
        break;
    case S::RecClearPending:
        m_f.screen().state().clearPending = true;
        break;
    case S::ShowRecorder:
        // The callback stays empty until the owner of the windows connects it.
        if (showRecorder)
            showRecorder();
        break;
    default:
        break; // the scope's own steps
    }
}

bool RecorderSetupBinding::visible() const
{
    return m_f.isVisible();
}
