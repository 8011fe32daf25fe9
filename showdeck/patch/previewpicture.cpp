#include "patch/previewpicture.h"

#include <QMoveEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <vector>

PreviewPicture::PreviewPicture(QWidget *parent)
    : QLabel(parent)
{
    // Its place is its picture's, whatever a window's safe area would say;
    // so its contents rectangle is found without a walk up to the window
    // on every new picture.
    setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea, false);
    setAutoFillBackground(true);
    settle();
}

void PreviewPicture::place(const QRect &area)
{
    setFixedSize(area.size());
    move(area.topLeft());
}

void PreviewPicture::setPixmap(const QPixmap &picture)
{
    QLabel::setPixmap(picture);
    updateOpaque();
    redrawOnStage(geometry());
}

void PreviewPicture::setScaledContents(bool scaled)
{
    if (scaled == hasScaledContents())
        return;
    QLabel::setScaledContents(scaled);
    updateOpaque();
    redrawOnStage(geometry());
}

void PreviewPicture::settle()
{
    const auto *stage = qobject_cast<const PreviewStage *>(parentWidget());
    const bool byStage = stage && stage->drawsPictures();
    if (byStage == m_byStage)
        return;
    m_byStage = byStage;
    // Drawn by the stage, Qt does not draw it, and it hides nothing of the
    // stage from Qt; drawn by itself, it fills its place with its palette's
    // colour where its picture leaves any.
    setUpdatesEnabled(!byStage);
    setAutoFillBackground(!byStage);
    updateOpaque();
    if (!isHidden())
        redrawOnStage(geometry());
}

void PreviewPicture::updateOpaque()
{
    // An opaque picture that covers the label hides its background: that is
    // then not filled first.
    const QPixmap shown = pixmap();
    const bool covers = !m_byStage && !shown.isNull() && !shown.hasAlphaChannel() && contentsRect() == rect() &&
                        shown.deviceIndependentSize().toSize() == size();
    if (covers != testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

bool PreviewPicture::event(QEvent *event)
{
    auto *stage = qobject_cast<PreviewStage *>(parentWidget());
    switch (event->type()) {
    case QEvent::ParentChange:
        settle();
        break;
    case QEvent::Resize:
        if (stage)
            stage->rearranged();
        updateOpaque();
        redrawOnStage(QRect(pos(), static_cast<QResizeEvent *>(event)->oldSize()));
        redrawOnStage(geometry());
        break;
    case QEvent::Move:
        if (stage)
            stage->rearranged();
        redrawOnStage(QRect(static_cast<QMoveEvent *>(event)->oldPos(), size()));
        redrawOnStage(geometry());
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (stage)
            stage->rearranged();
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

void PreviewPicture::paintEvent(QPaintEvent *event)
{
    if (m_byStage)
        return; // the stage draws it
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

// Only while the stage draws the picture: drawn by itself, Qt repaints it.
void PreviewPicture::redrawOnStage(const QRect &place) const
{
    QWidget *stage = parentWidget(); // a stage while m_byStage holds
    if (m_byStage && stage && !place.isEmpty())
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
    // Anything else as a label draws it, over its palette's colour.
    painter.save();
    painter.setClipRegion(part);
    for (const QRect &r : part)
        painter.fillRect(r, palette().window());
    if (!shown.isNull()) {
        QPixmap drawn = shown;
        if (hasScaledContents()) {
            const QSize size = within.size() * devicePixelRatio();
            drawn = QPixmap::fromImage(shown.toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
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

// ---------------------------------------------------------------------------

PreviewStage::PreviewStage(QWidget *parent)
    : QWidget(parent)
{
    // It fills what no picture covers with its palette's colour itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewStage::movePicture(PreviewPicture &picture, const QPoint &to)
{
    m_moved = true;
    picture.move(to);
    // Shown, its move event settles who draws the pictures; Qt holds that
    // event back while the stage is hidden.
    if (picture.parentWidget() == this && !picture.isVisible())
        rearranged();
}

void PreviewStage::drawPictures()
{
    m_moved = false;
    rearranged();
}

void PreviewStage::rearranged()
{
    const bool draws = !m_moved || anyOverlap();
    if (draws == m_drawsPictures)
        return;
    m_drawsPictures = draws;
    for (QObject *child : children())
        if (auto *picture = qobject_cast<PreviewPicture *>(child))
            picture->settle();
}

bool PreviewStage::anyOverlap() const
{
    std::vector<QRect> shown;
    for (const QObject *child : children())
        if (child->metaObject() == &PreviewPicture::staticMetaObject && !static_cast<const QWidget *>(child)->isHidden())
            shown.push_back(static_cast<const QWidget *>(child)->geometry());
    std::sort(shown.begin(), shown.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size() && shown[j].left() <= shown[i].right(); ++j)
            if (shown[i].intersects(shown[j]))
                return true;
    return false;
}

bool PreviewStage::event(QEvent *event)
{
    if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::Show)
        rearranged();
    return QWidget::event(event);
}

void PreviewStage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Each part of the region is copied from the first picture that lies
    // there; where later pictures overlap it, each only lightens what is
    // drawn. What no picture covers is filled.
    const QRegion region = event->region();
    QRegion bare = region;
    for (const QObject *child : children()) {
        // Pictures are of this class alone: told by their class, without a
        // walk through the class tree of every child on every frame.
        if (child->metaObject() != &PreviewPicture::staticMetaObject)
            continue;
        const auto *picture = static_cast<const PreviewPicture *>(child);
        if (picture->isHidden() || !picture->drawnByStage())
            continue;
        const QRect at = picture->geometry();
        if (!region.intersects(at))
            continue;
        const QRegion part = region & at;
        const QRegion fresh = bare.intersects(at) ? part & bare : QRegion();
        if (!fresh.isEmpty())
            picture->drawOn(painter, fresh);
        if (const QRegion over = part - fresh; !over.isEmpty()) {
            painter.setCompositionMode(QPainter::CompositionMode_Lighten);
            picture->drawOn(painter, over);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        bare -= at;
    }
    for (const QRect &r : bare)
        painter.fillRect(r, palette().window());
}
