#pragma once

// One fixture's preview picture on the stage: a label showing the picture
// the preview hands it. A fade hands every picture in view a new one on
// every frame. A picture of the label's own size is copied straight to the
// screen, without the label's frame and style; and a label of fixed size
// does not ask its parent to lay out again for every new picture.

#include <QLabel>

class PreviewPicture : public QLabel
{
    Q_OBJECT

public:
    explicit PreviewPicture(QWidget *parent);

    // Puts the picture at `area`, at that size.
    void place(const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;
};
