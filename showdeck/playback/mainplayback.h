#pragma once

// Playback in the main window: the window's PlayTimer, WaitTimer and
// TimeTimer, the clock, loop and speed labels in Picture7, and the engine
// behind the six transport buttons, the speed fader and the scene buttons.
// Every level goes out through the channel faders' Value, so the window's
// fader event sends it.

#include "controls/hourglass.h"
#include "playback/playback.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>

class Main;
class OrnScroller;
class QLabel;

namespace platform {
class PictureButton;
}

class MainPlayback : public QObject, public showdeck::playback::PlaybackHost
{
    Q_OBJECT

public:
    explicit MainPlayback(Main &main);
    ~MainPlayback() override;

    showdeck::playback::Playback &engine() { return *m_engine; }

    rt::Timer *PlayTimer;
    rt::Timer *WaitTimer;
    rt::Timer *TimeTimer;
    QLabel *lblTime;
    QLabel *lblLoop;
    QLabel *lblSpeed;

    // The scene buttons' handler (element Index plays scene Index + 1); the
    // scene buttons connect their Click here.
    void btnScene_Click(int Index, bool Value);
    // Element k of the scene buttons, or nullptr; set by the scene buttons'
    // owner. Without it a scene start from code runs the handler directly.
    std::function<platform::PictureButton *(int index)> sceneButton;

    // ---- PlaybackHost ----
    int faderCount() const override;
    int16_t faderValue(int index) const override;
    void setFaderValue(int index, int16_t value) override;
    void updateFader(int index) override;
    int16_t speedValue() const override;
    void setScenePressed(int index, bool pressed) override;
    void setButtonPressed(showdeck::playback::TransportButton button, bool pressed) override;
    void setButtonEnabled(showdeck::playback::TransportButton button, bool enabled) override;
    void restoreButtonPicture(showdeck::playback::TransportButton button) override;
    void setTimeText(const QString &text) override;
    void setLoopText(const QString &text) override;
    void setSpeedText(const QString &text) override;
    void setBusy(bool busy) override;
    int64_t nowMs() const override;
    double nowMsPrecise() const override;
    void commitFrame() override;
    void markFrame() override;
    double frameSpacingMs() const override;
    bool faderHeld(int index) const override;
    int unfinishedScenes() const override;
    bool mayTakeFaders() override;

private:
    const OrnScroller *fader(int index) const;
    platform::PictureButton *button(showdeck::playback::TransportButton b) const;

    Main &m_main;
    QElapsedTimer m_clock;
    platform::Hourglass m_hourglass;
    std::unique_ptr<showdeck::playback::Playback> m_engine;
};

// Creates the window's playback (once) and hooks it to the window and to
// the scene editor's scene buttons.
MainPlayback *attachPlayback(Main &main);
// The window's playback, or nullptr before it is attached.
MainPlayback *playbackOf(const Main &main);
