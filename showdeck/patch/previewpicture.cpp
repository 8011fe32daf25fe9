#include "patch/previewpicture.h"

#include <QPainter>
#include <QPaintEvent>

PreviewPicture::PreviewPicture(QWidget *parent)
    : QLabel(parent)
{
}

void PreviewPicture::place(const QRect &area)
{
    setFixedSize(area.size());
    move(area.topLeft());
}

void PreviewPicture::paintEvent(QPaintEvent *event)
{
    const QPixmap shown = pixmap();
    const QRect within = contentsRect();
    // Anything else (another size, a frame, a disabled look) as a label
    // draws it.
    if (shown.isNull() || frameWidth() != 0 || !isEnabled() || shown.deviceIndependentSize().toSize() != within.size()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.drawPixmap(within.topLeft(), shown);
}
