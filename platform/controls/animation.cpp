/*
 * Shows an AVI clip centred in a widget and loops it. Open loads the frames and sets the timer's
 * interval, but only Play starts the timer, whose ticks call advance to step m_frame and request a
 * repaint.
 */
#include "animation.h"

#include <QPainter>

namespace platform {

Animation::Animation(QWidget *parent)
    : QWidget(parent)
{
    m_timer.onTimer = [this] { advance(); };
}

bool Animation::Open(const QString &path)
{
    // Closing first means a failed load leaves the widget empty, not on the old clip.
    Close();
    auto clip = AviClip::load(path);
    if (!clip)
        return false;
    m_clip = std::move(*clip);
    m_timer.setInterval(m_clip.frameMilliseconds);
    update();
    return true;
}

void Animation::Close()
{
    Stop();
    m_clip = AviClip{};
    m_frame = 0;
    update();
}

void Animation::Play()
{
    if (!isOpen())
        return;
    m_timer.setEnabled(true);
}

void Animation::Stop()
{
    m_timer.setEnabled(false);
}

QImage Animation::currentFrame() const
{
    if (m_frame < 0 || m_frame >= frameCount())
        return {};
    return m_clip.frames[static_cast<size_t>(m_frame)];
}

void Animation::advance()
{
    if (!isOpen())
        return;
    // Wraps to the start: with 10 frames, 9 is followed by 0.
    m_frame = (m_frame + 1) % frameCount();
    update();
}

void Animation::paintEvent(QPaintEvent *)
{
    const QImage frame = currentFrame();
    if (frame.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint((width() - frame.width()) / 2, (height() - frame.height()) / 2), frame);
}

} // namespace platform
