#pragma once

// The stage of fixture previews and its pictures. A fade hands every
// picture in view a new one on every frame. Were each picture a widget
// drawn by Qt, each would cost a paint of its own, and Qt would look
// through its siblings for every one: the stage draws them all in one
// paint, each as a label would draw it.
//
// Pictures of neighbouring fixtures overlap. A picture is light on black:
// where pictures overlap, the stage shows the lighter of them, so the dark
// parts of one never hide the light of another, in whatever order they lie
// and wherever they move. A fade gives every dimmer a new picture on every
// frame, and dimmer pictures overlap their neighbours': the stage composes
// each part it draws itself, the lighter of each pixel's pictures, in an
// image of its own, and hands the painter that one image. Qt's composition
// of one picture over another costs several times more per pixel and splits
// large ones over its pool threads, woken on every frame.
//
// Pan and tilt move pictures on every tick of a fade. Once a picture has
// moved, and while no two shown pictures overlap, every picture draws
// itself as a label: Qt then copies a moved picture to its new place
// instead of drawing it and the stage beneath it again. While two overlap
// (checked as pictures move, come and go), and from a new patch until a
// picture moves, the stage draws them all.
//
// A PreviewPicture is a label that keeps a fixture's picture, its place,
// its size and its order on the stage. Drawn by the stage, Qt neither draws
// it nor counts it as opaque, and whatever changes how it looks (its
// picture, place, size, order, visibility, palette) has the stage draw its
// place again. On another parent it is a label of fixed size, copied
// straight to the screen when its picture is its size.

#include <QImage>
#include <QLabel>

class QPainter;
class QRegion;

class PreviewPicture : public QLabel
{
    Q_OBJECT

public:
    explicit PreviewPicture(QWidget *parent);

    // Puts the picture at `area`, at that size (laying out the stage, not a
    // move on it). A picture of fixed size does not ask its parent to lay
    // out again for every new picture.
    void place(const QRect &area);

    // As the label's, and the stage draws the place again (the label's own
    // calls are not virtual: call these through a PreviewPicture).
    void setPixmap(const QPixmap &picture);
    void setScaledContents(bool scaled);

    // Whether the stage draws it (else Qt does).
    bool drawnByStage() const { return m_byStage; }

    // Draws the picture within `part` (in the parent's coordinates).
    void drawOn(QPainter &painter, const QRegion &part) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class PreviewStage;
    // Who draws it, after its parent or its stage's rule changed.
    void settle();
    // Opaque to Qt when it draws itself and its picture covers it.
    void updateOpaque();
    void redrawOnStage(const QRect &place) const;
    // How it looks, as an opaque image of its place in device pixels at
    // `ratio`: its picture itself when that is what it shows, else drawn
    // once as a label draws it and kept until it looks otherwise.
    const QImage &face(qreal ratio) const;

    bool m_byStage = false;
    mutable QImage m_face;
    mutable qint64 m_faceOf = 0; // the picture's key when the face was made, 0: none
    mutable qreal m_faceRatio = 0;
    mutable Qt::Alignment m_faceAlignment;
};

class PreviewStage : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewStage(QWidget *parent);

    // Moves a picture of the stage: from now on its pictures draw themselves
    // while no two of them overlap.
    void movePicture(PreviewPicture &picture, const QPoint &to);
    // The stage draws its pictures again (a new patch).
    void drawPictures();
    bool drawsPictures() const { return m_drawsPictures; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class PreviewPicture;
    // Who draws the pictures, after a picture moved, changed its size, or
    // came or went.
    void rearranged();
    bool anyOverlap() const;

    bool m_moved = false;
    bool m_drawsPictures = true;
    QImage m_composed; // where a paint composes its parts, kept for the next
};
