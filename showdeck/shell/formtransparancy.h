#pragma once

// The form transparency control: placed on a window, it fades that window
// in or out from its own 10 ms timer (see TransparencyFade). No window of
// the program places it; it is kept as a reusable control.

#include "shell/transparency.h"

#include "runtime/timer.h"

#include <QWidget>

class FormTransparancy : public QWidget, private LayeredWindow
{
    Q_OBJECT

public:
    // runMode: the host runs (the timer starts); false while it is designed.
    explicit FormTransparancy(QWidget *host, bool runMode = true);

    int32_t TransparencyLevel() const { return m_fade.TransparencyLevel(); }
    int32_t TransparencyDirection() const { return m_fade.TransparencyDirection(); }
    bool setTransparencyLevel(int32_t value) { return m_fade.setTransparencyLevel(value); }
    bool setTransparencyDirection(int32_t value) { return m_fade.setTransparencyDirection(value); }

    // A control loaded with its host: applies the saved level at once.
    void ReadProperties(const TransparencyFade::Bag &bag);
    TransparencyFade::Bag WriteProperties() const { return m_fade.writeProperties(); }

    rt::Timer &myTimer() { return m_timer; }

private:
    bool makeLayered() override;
    bool setAlpha(uint8_t alpha) override;
    void hideWindow() override;
    void closeWindow() override;

    TransparencyFade m_fade;
    rt::Timer m_timer;
    bool m_runMode;
};
