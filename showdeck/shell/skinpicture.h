#pragma once

#include <QImage>
#include <QWidget>

// A picture control of the window skin: shows a fixed picture, scaled to
// the control when it is a stretched segment, and reports the mouse.
class SkinPicture : public QWidget
{
    Q_OBJECT

public:
    explicit SkinPicture(QWidget *parent = nullptr, bool stretched = false);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    bool isStretched() const { return m_stretched; }

signals:
    void MouseDown();
    void MouseUp();
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    QImage m_stretchedPicture; // m_picture at the control's size, made by the first paint
    bool m_stretched;
};
