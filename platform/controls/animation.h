#pragma once

#include "controls/aviclip.h"
#include "runtime/timer.h"

#include <QWidget>

namespace platform {

// The animation control: opens an AVI clip and plays it, frame by frame,
// from a timer. A clip that cannot be read leaves the control empty.
class Animation : public QWidget
{
    Q_OBJECT

public:
    explicit Animation(QWidget *parent = nullptr);

    // Opens a clip; false (and an empty control) when it cannot be played.
    bool Open(const QString &path);
    void Close();
    // Plays the whole clip, repeated without end.
    void Play();
    void Stop();

    bool isOpen() const { return !m_clip.frames.empty(); }
    bool isPlaying() const { return m_timer.isEnabled(); }
    int frameIndex() const { return m_frame; }
    int frameCount() const { return static_cast<int>(m_clip.frames.size()); }
    QImage currentFrame() const;
    rt::Timer &timer() { return m_timer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();

    AviClip m_clip;
    int m_frame = 0;
    rt::Timer m_timer;
};

} // namespace platform
