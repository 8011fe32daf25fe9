#pragma once

// The stage of fixture previews and its pictures. A fade hands every
// picture in view a new one on every frame. Were each picture a widget
// drawn by Qt, each would cost a paint of its own, and Qt would look
// through its siblings for every one: the stage draws them all in one
// paint, each as a label would draw it, also while pan and tilt move them.
//
// Pictures of neighbouring fixtures overlap. A picture is light on black:
// where pictures overlap, the stage shows the lighter of them, so the dark
// parts of one never hide the light of another, in whatever order they lie
// and wherever they move.
//
// A PreviewPicture is a label that keeps a fixture's picture, its place,
// its size and its order on the stage. Drawn by the stage, Qt neither draws
// it nor counts it as opaque, and whatever changes how it looks (its
// picture, place, size, order, visibility, palette) has the stage draw its
// place again. On another parent it is a label of fixed size, copied
// straight to the screen when its picture is its size.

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
    // Who draws it, after its parent changed.
    void settle();
    // Opaque to Qt when it draws itself and its picture covers it.
    void updateOpaque();
    void redrawOnStage(const QRect &place) const;

    bool m_byStage = false;
};

class PreviewStage : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewStage(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
