#include "patch/previewpicture.h"

#include <QMoveEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

PreviewPicture::PreviewPicture(QWidget *parent)
    : QLabel(parent)
{
    // Drawn by the stage only: Qt neither draws it nor repaints it, and,
    // never opaque, it hides nothing of the stage from Qt.
    setUpdatesEnabled(false);
    setAutoFillBackground(false);
}

void PreviewPicture::place(const QRect &area)
{
    setFixedSize(area.size());
    move(area.topLeft());
}

void PreviewPicture::setPixmap(const QPixmap &picture)
{
    QLabel::setPixmap(picture);
    redrawOnStage(geometry());
}

void PreviewPicture::setScaledContents(bool scaled)
{
    if (scaled == hasScaledContents())
        return;
    QLabel::setScaledContents(scaled);
    redrawOnStage(geometry());
}

bool PreviewPicture::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
        redrawOnStage(QRect(static_cast<QMoveEvent *>(event)->oldPos(), size()));
        redrawOnStage(geometry());
        break;
    case QEvent::Resize:
        redrawOnStage(QRect(pos(), static_cast<QResizeEvent *>(event)->oldSize()));
        redrawOnStage(geometry());
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        redrawOnStage(geometry());
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

void PreviewPicture::paintEvent(QPaintEvent *)
{
    // The stage draws it.
}

void PreviewPicture::redrawOnStage(const QRect &place) const
{
    // Hidden, it shows nothing; the hide itself draws its place again.
    if (auto *stage = qobject_cast<PreviewStage *>(parentWidget()); stage && !place.isEmpty())
        stage->update(place);
}

void PreviewPicture::drawOn(QPainter &painter, const QRegion &part) const
{
    const QRect at = geometry();
    const QPixmap shown = pixmap();
    const QRect within = contentsRect().translated(at.topLeft());
    // A picture of the label's own size that covers it is copied as it is,
    // part by part: no backdrop under it, no clipping.
    if (!shown.isNull() && within == at && !shown.hasAlphaChannel() && isEnabled() &&
        shown.deviceIndependentSize().toSize() == at.size()) {
        const qreal ratio = shown.devicePixelRatio();
        for (const QRect &r : part) {
            const QRectF from = r.translated(-at.topLeft());
            painter.drawPixmap(r, shown, QRectF(from.topLeft() * ratio, from.size() * ratio));
        }
        return;
    }
    // Anything else as a label draws it.
    painter.save();
    painter.setClipRegion(part);
    for (const QRect &r : part)
        painter.fillRect(r, palette().window());
    if (!shown.isNull()) {
        QPixmap drawn = shown;
        if (hasScaledContents()) {
            const QSize size = within.size() * devicePixelRatio();
            drawn = QPixmap::fromImage(
                shown.toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            drawn.setDevicePixelRatio(devicePixelRatio());
        }
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            drawn = style()->generatedIconPixmap(QIcon::Disabled, drawn, &option);
        }
        style()->drawItemPixmap(&painter, within, QStyle::visualAlignment(layoutDirection(), alignment()), drawn);
    }
    painter.restore();
}

PreviewStage::PreviewStage(QWidget *parent)
    : QWidget(parent)
{
    // It draws its backdrop itself, where no picture covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewStage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Top picture first: each draws what is left of the region within its
    // place, and hides that part from the pictures below it.
    QRegion left = event->region();
    const QObjectList &children = this->children();
    for (qsizetype i = children.size() - 1; i >= 0 && !left.isEmpty(); --i) {
        const auto *picture = qobject_cast<const PreviewPicture *>(children.at(i));
        if (!picture || picture->isHidden())
            continue;
        const QRect at = picture->geometry();
        if (!left.intersects(at))
            continue;
        picture->drawOn(painter, left & at);
        left -= at;
    }
    for (const QRect &r : left)
        painter.fillRect(r, palette().window());
}
