#include "patch/previewpicture.h"

#include <QMoveEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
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
    // The face of the last picture is let go with it.
    m_face = QImage();
    m_faceOf = 0;
    QLabel::setPixmap(picture);
    updateOpaque();
    redrawOnStage(geometry());
}

void PreviewPicture::setScaledContents(bool scaled)
{
    if (scaled == hasScaledContents())
        return;
    QLabel::setScaledContents(scaled);
    m_faceOf = 0;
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
        m_faceOf = 0;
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
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        m_faceOf = 0; // it looks otherwise
        redrawOnStage(geometry());
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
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

const QImage &PreviewPicture::face(qreal ratio) const
{
    const QPixmap shown = pixmap();
    const qint64 key = shown.isNull() ? -1 : shown.cacheKey();
    if (m_faceOf == key && m_faceRatio == ratio && m_faceAlignment == alignment())
        return m_face;
    m_faceOf = key;
    m_faceRatio = ratio;
    m_faceAlignment = alignment();
    // Its own picture, opaque, of its size and covering it: that one as it
    // is, shared, not copied.
    if (!shown.isNull() && contentsRect() == rect() && !shown.hasAlphaChannel() && isEnabled() &&
        shown.deviceIndependentSize().toSize() == size() && shown.devicePixelRatio() == ratio) {
        m_face = shown.toImage();
        if (m_face.format() != QImage::Format_RGB32)
            m_face.convertTo(QImage::Format_RGB32);
        return m_face;
    }
    m_face = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    m_face.setDevicePixelRatio(ratio);
    QPainter painter(&m_face);
    painter.translate(-pos());
    drawOn(painter, QRegion(geometry()));
    return m_face;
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

namespace {

// Rows of pixels from a picture into the composed part: copied, or the
// lighter of each byte (for opaque pixels the lighter of each colour, as
// Lighten composes them). Rows are a few dozen pixels: 32 bytes at a time,
// then 16, then a pixel at a time; wider registers where the processor has
// them.
enum class Put { Copy, Lighter };

template <Put put, typename Bytes> inline void putBytes(uchar *into, const uchar *from)
{
    Bytes a, b;
    std::memcpy(&b, from, sizeof b);
    if constexpr (put == Put::Lighter) {
        std::memcpy(&a, into, sizeof a);
        b = a > b ? a : b;
    }
    std::memcpy(into, &b, sizeof b);
}

template <Put put>
inline __attribute__((always_inline)) void putRowsOf(uchar *into, qsizetype intoLine, const uchar *from,
                                                     qsizetype fromLine, qsizetype bytes, int rows)
{
    using Bytes32 = uchar __attribute__((vector_size(32)));
    using Bytes16 = uchar __attribute__((vector_size(16)));
    using Bytes4 = uchar __attribute__((vector_size(4)));
    for (int y = 0; y < rows; ++y, into += intoLine, from += fromLine) {
        qsizetype i = 0;
        for (; i + 32 <= bytes; i += 32)
            putBytes<put, Bytes32>(into + i, from + i);
        for (; i + 16 <= bytes; i += 16)
            putBytes<put, Bytes16>(into + i, from + i);
        for (; i + 4 <= bytes; i += 4)
            putBytes<put, Bytes4>(into + i, from + i);
    }
}

// One function per way of putting, each made for the processor it runs on
// (clang multiversions no templates).
#if defined(__GNUC__) && defined(__x86_64__)
#define PUT_ROWS_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PUT_ROWS_CLONES
#endif
PUT_ROWS_CLONES void copyRows(uchar *into, qsizetype intoLine, const uchar *from, qsizetype fromLine, qsizetype bytes,
                              int rows)
{
    putRowsOf<Put::Copy>(into, intoLine, from, fromLine, bytes, rows);
}
PUT_ROWS_CLONES void lightenRows(uchar *into, qsizetype intoLine, const uchar *from, qsizetype fromLine,
                                 qsizetype bytes, int rows)
{
    putRowsOf<Put::Lighter>(into, intoLine, from, fromLine, bytes, rows);
}
#undef PUT_ROWS_CLONES

// A part in device pixels.
QRect inDevicePixels(const QRect &r, qreal ratio)
{
    if (ratio == 1)
        return r;
    const QPoint from(qRound(r.left() * ratio), qRound(r.top() * ratio));
    const QPoint to(qRound((r.right() + 1) * ratio), qRound((r.bottom() + 1) * ratio));
    return QRect(from, to - QPoint(1, 1));
}

// A picture as the stage composes it: its face, its place in device
// pixels, and the part of that within the part being drawn.
struct Placed
{
    const QImage *face;
    QRect at;
    QRect within;
};

} // namespace

void PreviewStage::paintEvent(QPaintEvent *event)
{
    const QRegion region = event->region();
    const QRect bounds = region.boundingRect();
    const qreal ratio = devicePixelRatio();
    std::vector<Placed> touching, inPart;
    for (const QObject *child : children()) {
        // Pictures are of this class alone: told by their class, without a
        // walk through the class tree of every child on every frame.
        if (child->metaObject() != &PreviewPicture::staticMetaObject)
            continue;
        const auto *picture = static_cast<const PreviewPicture *>(child);
        if (picture->isHidden() || !picture->drawnByStage() || !picture->geometry().intersects(bounds))
            continue;
        const QImage &face = picture->face(ratio);
        touching.push_back({&face, QRect(inDevicePixels(picture->geometry(), ratio).topLeft(), face.size()), {}});
    }
    const QBrush ground = palette().window();
    const bool plainGround = ground.style() == Qt::SolidPattern && ground.color().alpha() == 255;
    // A ground that is not one opaque colour is drawn beneath, and shows
    // where the composed part is left clear.
    const QRgb bareRgb = plainGround ? ground.color().rgb() : 0;
    std::vector<int> edges;
    QPainter painter(this);
    for (const QRect &part : region) {
        // Each part composed in one image, row band by row band (the rows
        // between the pictures' top and bottom edges): left to right, a
        // picture is copied where none lay before it and lightens what
        // lies there where one did; where none lies, the ground.
        const QRect at = inDevicePixels(part, ratio);
        if (m_composed.width() < at.width() || m_composed.height() < at.height())
            m_composed = QImage(std::max(at.width(), m_composed.width()), std::max(at.height(), m_composed.height()),
                                QImage::Format_RGB32);
        uchar *const bits = m_composed.bits();
        const qsizetype perLine = m_composed.bytesPerLine();
        auto pixelAt = [&](int x, int y) { return bits + (y - at.top()) * perLine + qsizetype(x - at.left()) * 4; };
        inPart.clear();
        edges.assign({at.top(), at.bottom() + 1});
        for (const Placed &p : touching) {
            const QRect within = at & p.at;
            if (within.isEmpty())
                continue;
            inPart.push_back({p.face, p.at, within});
            edges.push_back(within.top());
            edges.push_back(within.bottom() + 1);
        }
        std::stable_sort(inPart.begin(), inPart.end(),
                         [](const Placed &a, const Placed &b) { return a.within.left() < b.within.left(); });
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        bool bare = false;
        auto fillBare = [&](int from, int to, int top, int bottom) {
            if (from > to)
                return;
            bare = true;
            for (int y = top; y <= bottom; ++y)
                std::fill_n(reinterpret_cast<QRgb *>(pixelAt(from, y)), to - from + 1, bareRgb);
        };
        for (size_t e = 0; e + 1 < edges.size(); ++e) {
            const int top = edges[e], bottom = edges[e + 1] - 1;
            int next = at.left(); // every pixel left of it is drawn
            for (const Placed &p : inPart) {
                if (p.within.top() > top || p.within.bottom() < bottom)
                    continue;
                const int left = p.within.left(), right = p.within.right();
                fillBare(next, left - 1, top, bottom);
                next = std::max(next, left);
                // Left of `next` a picture lay already: lightened; right of
                // it none did: copied.
                const int rows = bottom - top + 1;
                const qsizetype faceLine = p.face->bytesPerLine();
                const uchar *from = p.face->constBits() + (top - p.at.top()) * faceLine;
                auto fromAt = [&](int x) { return from + qsizetype(x - p.at.left()) * 4; };
                if (const int lightenTo = std::min(right, next - 1); lightenTo >= left)
                    lightenRows(pixelAt(left, top), perLine, fromAt(left), faceLine,
                                          qsizetype(lightenTo - left + 1) * 4, rows);
                if (right >= next)
                    copyRows(pixelAt(next, top), perLine, fromAt(next), faceLine,
                                       qsizetype(right - next + 1) * 4, rows);
                next = std::max(next, right + 1);
            }
            fillBare(next, at.right(), top, bottom);
        }
        // Within a region of several parts, each is drawn clipped to itself:
        // the painter then copies it row by row, where the region's clip
        // would have it blend the image span by span, a large one split
        // over Qt's pool threads.
        if (region.rectCount() > 1)
            painter.setClipRect(part);
        if (bare && !plainGround)
            painter.fillRect(part, ground);
        QImage composed(m_composed.constBits(), at.width(), at.height(), perLine,
                        bare && !plainGround ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        composed.setDevicePixelRatio(ratio);
        painter.drawImage(QRectF(part), composed, QRectF(composed.rect()));
    }
}
