/*
 * Fades the window this control sits on: each timer tick passes the control to the fade as its
 * LayeredWindow, whose overrides act on the host's top-level window.
 */
#include "formtransparancy.h"

FormTransparancy::FormTransparancy(QWidget *host, bool runMode)
    : QWidget(host)
    , m_runMode(runMode)
{
    hide(); // the control itself draws nothing at run time
    m_timer.setInterval(10);
    m_timer.onTimer = [this] { m_fade.tick(this); };
    m_timer.setEnabled(m_runMode);
}

void FormTransparancy::ReadProperties(const TransparencyFade::Bag &bag)
{
    m_fade.readProperties(bag, this);
    m_timer.setEnabled(m_runMode);
}

bool FormTransparancy::makeLayered()
{
    return window() != nullptr;
}

// Scales 0..255 to Qt's 0.0..1.0, so 51 gives 0.2. Without a host the control is its own window,
// and the call reports failure.
bool FormTransparancy::setAlpha(uint8_t alpha)
{
    QWidget *w = window();
    if (!w || w == this)
        return false;
    w->setWindowOpacity(alpha / 255.0);
    return true;
}

void FormTransparancy::hideWindow()
{
    if (QWidget *w = window(); w && w != this)
        w->hide();
}

void FormTransparancy::closeWindow()
{
    // Stopped before the close, so no later tick acts on a closed window.
    m_timer.setEnabled(false);
    if (QWidget *w = window(); w && w != this)
        w->close();
}
