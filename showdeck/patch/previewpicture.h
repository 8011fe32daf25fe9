#pragma once

// The stage of fixture previews and its pictures. A fade hands every
// picture in view a new one on every frame; the stage draws all of them in
// one paint. Were each picture a widget drawn by Qt, each would cost a
// paint of its own, Qt would look through its siblings for every one, and
// the pictures overlap (a picture is wider than a one-channel column), so
// each would be clipped by the next.
//
// A PreviewPicture is a label that keeps a fixture's picture, its place, its
// size and its order on the stage; Qt never draws it and never counts it as
// opaque. Its stage draws it as a label would draw it: its palette's window
// colour behind, its picture on top (scaled when the label scales), later
// pictures over earlier ones. Whatever changes how it looks (its picture,
// place, size, order, visibility, palette) has the stage draw its place
// again.

#include <QLabel>

class QPainter;
class QRegion;

class PreviewPicture : public QLabel
{
    Q_OBJECT

public:
    explicit PreviewPicture(QWidget *parent);

    // Puts the picture at `area`, at that size. A picture of fixed size
    // does not ask the stage to lay out again for every new picture.
    void place(const QRect &area);

    // As the label's, and the stage draws the place again (the label's own
    // calls are not virtual: call these through a PreviewPicture).
    void setPixmap(const QPixmap &picture);
    void setScaledContents(bool scaled);

    // Draws the picture within `part` (in the parent's coordinates).
    void drawOn(QPainter &painter, const QRegion &part) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void redrawOnStage(const QRect &place) const;
};

class PreviewStage : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewStage(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
