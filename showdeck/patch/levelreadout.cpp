/*
 * Draws short texts as ready-made pictures taken from a shared cache. A new text only marks the
 * readout's face as stale and asks for a repaint, through its row if it has one and otherwise by
 * itself; the face is fetched when the paint comes. Readout and row point at each other without
 * ownership, so each destructor clears the other's pointer. The backdrop has to be set before
 * readouts are given their areas, and the areas before a row is given its readouts, because a row
 * accepts only those already found opaque.
 */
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
    // The faces and the list of prepared areas belong to the old picture and go together. If
    // m_prepared stayed, the common texts would not be made ahead again for those areas.
    m_backdrop = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_faces.clear();
    m_prepared.clear();
}

bool ReadoutFaces::opaqueOver(const QRect &area) const
{
    // An area that sticks out of the backdrop cannot count as opaque, since nothing would fill the
    // part outside.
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
    // The first miss for an area and pixel ratio makes all the common texts there, then looks
    // again because the wanted text may be among them. A text outside that list falls through and
    // is made alone.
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
    // The size is in device pixels: an area of 20 by 10 at ratio 1.5 gives 30 by 15, while the
    // painter still works in units of the area. A new QImage holds undefined pixels, hence the
    // transparent fill.
    QImage picture((area.size().toSizeF() * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is converted.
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

LevelReadout::~LevelReadout()
{
    // Otherwise the row would go on painting through a dangling pointer.
    if (m_row)
        m_row->release(*this);
}

void LevelReadout::setVisible(bool visible)
{
    // The base call comes first because fit() reads isHidden() to decide which places belong to
    // the row.
    QWidget::setVisible(visible);
    if (m_row)
        m_row->fit();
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
    if (m_row)
        m_row->redraw(*this);
    else
        oscroller::repaintOnce(*this, m_paintPending);
}

void LevelReadout::setBackdropArea(const QRect &area)
{
    // Worked out at every placing: the backdrop may have come after the
    // readout was first placed.
    setAttribute(Qt::WA_OpaquePaintEvent, m_faces && m_faces->opaqueOver(area));
    // A row draws opaque readouts only.
    if (m_row && !opaque())
        m_row->release(*this);
    if (area == m_area)
        return;
    m_area = area;
    m_faceValid = false;
    if (m_row)
        m_row->redraw(*this);
    else
        update();
}

const QPixmap &LevelReadout::face(qreal ratio)
{
    // A changed text, area or pixel ratio makes the held face unusable. A readout 30 wide without
    // an area asks for x -30 to -1, wholly left of the backdrop, so no part of the strip gets into
    // its face.
    if (m_faces && (!m_faceValid || m_face.devicePixelRatio() != ratio)) {
        // Outside the backdrop (not placed yet) the face is the text alone.
        m_face = m_faces->face(m_text, m_area.isEmpty() ? QRect(QPoint(-size().width(), 0), size()) : m_area, ratio);
        m_faceValid = true;
    }
    return m_face;
}

void LevelReadout::paintEvent(QPaintEvent *)
{
    // Cleared even when there are no faces to draw, since the requested paint has now happened.
    m_paintPending = false;
    if (!m_faces)
        return;
    // Qt clips the painting to the region being repainted.
    QPainter p(this);
    p.drawPixmap(0, 0, face());
}

// ---------------------------------------------------------------------------

ReadoutRow::ReadoutRow(QWidget *parent)
    : QWidget(parent)
{
    // It paints every pixel of its mask: the faces are opaque.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

ReadoutRow::~ReadoutRow()
{
    for (LevelReadout *r : m_readouts)
        r->m_row = nullptr;
}

void ReadoutRow::setReadouts(const std::vector<LevelReadout *> &readouts)
{
    // All old links are cut first; a readout that is listed again gets its link back in the loop
    // below.
    for (LevelReadout *r : m_readouts)
        r->m_row = nullptr;
    m_readouts.clear();
    QWidget *over = parentWidget();
    for (LevelReadout *r : readouts) {
        // mapTo() in fit() needs the row's parent to be an ancestor, and a readout that is not
        // opaque would break the promise to paint every pixel of the mask.
        if (!r || !r->opaque() || !over || !over->isAncestorOf(r))
            continue;
        // Taken out of its former row first, so that two rows never draw the same readout.
        if (r->m_row && r->m_row != this)
            r->m_row->release(*r);
        r->m_row = this;
        m_readouts.push_back(r);
    }
    fit();
}

void ReadoutRow::release(LevelReadout &readout)
{
    readout.m_row = nullptr;
    // Removed before fit() runs, so a readout being destroyed is no longer asked for its place.
    m_readouts.erase(std::remove(m_readouts.begin(), m_readouts.end(), &readout), m_readouts.end());
    fit();
}

void ReadoutRow::fit()
{
    QWidget *over = parentWidget();
    QRect span;
    for (LevelReadout *r : m_readouts) {
        // Places are first taken in the parent's coordinates, then shifted to the row's own. Two
        // readouts of 30 by 12 at (40,100) and (90,100) span 80 by 12 from (40,100), and their
        // places become (0,0) and (50,0). Hidden ones widen neither span nor mask.
        r->m_placeInRow = QRect(r->mapTo(over, QPoint(0, 0)), r->size());
        if (!r->isHidden())
            span |= r->m_placeInRow;
    }
    QRegion mask;
    for (LevelReadout *r : m_readouts) {
        r->m_placeInRow.translate(-span.topLeft());
        if (!r->isHidden())
            mask += r->m_placeInRow;
    }
    if (mask.isEmpty()) {
        hide();
        return;
    }
    setGeometry(span);
    setMask(mask);
    // Above the columns, which may have come after it.
    raise();
    show();
}

void ReadoutRow::redraw(const LevelReadout &readout)
{
    // Out of sight (a column scrolled away) Qt would drop it anyway.
    if (!readout.isVisible() || !readout.parentWidget() || !readout.parentWidget()->updatesEnabled())
        return;
    // Only the place is marked; the face is fetched in paintEvent, so several changes before the
    // next paint cost one drawing.
    update(readout.m_placeInRow);
}

void ReadoutRow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const qreal ratio = devicePixelRatio(); // the readouts' too: one window
    // Testing the region itself, not its bounding rectangle, passes over unchanged readouts that
    // lie between two changed ones.
    for (LevelReadout *r : m_readouts)
        if (!r->isHidden() && event->region().intersects(r->m_placeInRow))
            p.drawPixmap(r->m_placeInRow.topLeft(), r->face(ratio));
}
