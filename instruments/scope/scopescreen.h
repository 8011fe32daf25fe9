#pragma once

// The oscilloscope screen on the window: paints the display's picture
// itself, so that a frame repaints only what it changed (a label's pixmap
// would be copied whole and repainted whole every frame).

#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

class ScopeScreen : public QLabel
{
public:
    ScopeScreen(const QImage &picture, QWidget *parent)
        : QLabel(parent)
        , m_picture(picture)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The picture as it is now, whole or where it changed.
    void showChanged(const QRect &changed)
    {
        if (!changed.isEmpty())
            update(changed);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        const QRect r = e->rect() & m_picture.rect();
        p.drawImage(r.topLeft(), m_picture, r);
    }

private:
    const QImage &m_picture;
};
