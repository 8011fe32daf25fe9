#include "patch/levelreadout.h"

#include "repaintonce.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

ReadoutFaces::ReadoutFaces(const QFont &font, const QString &styleSheet, Qt::Alignment alignment)
{
    m_template.setFont(font);
    m_template.setAlignment(alignment);
    m_template.setStyleSheet(styleSheet);
}

void ReadoutFaces::setBackdrop(const QImage &backdrop)
{
    m_backdrop = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_faces.clear();
    m_prepared.clear();
}

bool ReadoutFaces::opaqueOver(const QRect &area) const
{
    if (area.isEmpty() || !m_backdrop.rect().contains(area))
        return false;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(m_backdrop.pixel(x, y)) != 255)
                return false;
    return true;
}

QPixmap ReadoutFaces::face(const QString &text, const QRect &area, qreal pixelRatio)
{
    const FaceKey key{area, pixelRatio, text};
    auto it = m_faces.constFind(key);
    if (it != m_faces.constEnd())
        return *it;
    const std::pair<QRect, qreal> place{area, pixelRatio};
    if (!m_commonTexts.empty() && std::find(m_prepared.begin(), m_prepared.end(), place) == m_prepared.end()) {
        m_prepared.push_back(place);
        for (const QString &common : m_commonTexts)
            if (!m_faces.contains({area, pixelRatio, common}))
                m_faces.insert({area, pixelRatio, common}, make(common, area, pixelRatio));
        it = m_faces.constFind(key);
        if (it != m_faces.constEnd())
            return *it;
    }
    const QPixmap made = make(text, area, pixelRatio);
    m_faces.insert(key, made);
    return made;
}

QPixmap ReadoutFaces::make(const QString &text, const QRect &area, qreal pixelRatio)
{
    QImage picture((area.size().toSizeF() * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.drawImage(QPoint(0, 0), m_backdrop, area);
        // The label paints itself as it would on the screen, its background
        // left to what lies beneath.
        m_template.resize(area.size());
        m_template.setText(text);
        m_template.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return QPixmap::fromImage(picture);
}

LevelReadout::LevelReadout(std::shared_ptr<ReadoutFaces> faces, QWidget *parent)
    : QWidget(parent)
    , m_faces(std::move(faces))
{
}

void LevelReadout::setText(const QString &text)
{
    if (storeText(text))
        requestPaint();
}

bool LevelReadout::storeText(const QString &text)
{
    if (text == m_text)
        return false;
    m_text = text;
    m_faceValid = false;
    return true;
}

void LevelReadout::requestPaint()
{
    oscroller::repaintOnce(*this, m_paintPending);
}

void LevelReadout::setBackdropArea(const QRect &area)
{
    // Worked out at every placing: the backdrop may have come after the
    // readout was first placed.
    setAttribute(Qt::WA_OpaquePaintEvent, m_faces && m_faces->opaqueOver(area));
    if (area == m_area)
        return;
    m_area = area;
    m_faceValid = false;
    update();
}

void LevelReadout::paintEvent(QPaintEvent *)
{
    m_paintPending = false;
    if (!m_faces)
        return;
    const qreal ratio = devicePixelRatio();
    if (!m_faceValid || m_face.devicePixelRatio() != ratio) {
        // Outside the backdrop (not placed yet) the face is the text alone.
        m_face = m_faces->face(m_text, m_area.isEmpty() ? QRect(QPoint(-size().width(), 0), size()) : m_area, ratio);
        m_faceValid = true;
    }
    // Qt clips the painting to the region being repainted.
    QPainter p(this);
    p.drawPixmap(0, 0, m_face);
}
