#pragma once

#include <QImage>
#include <QWidget>

namespace platform {

// The two-state picture button: shows a picture (and an optional caption),
// has a pressed state and reports every change of that state, by a click or
// by code, through Click(Value) before the change returns. The pointer's
// arrival and departure are reported as HoverEnter and HoverLeave.
class PictureButton : public QWidget
{
    Q_OBJECT

public:
    explicit PictureButton(QWidget *parent = nullptr);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // The pressed state. Setting a different state raises Click with it.
    bool value() const { return m_value; }
    void setValue(bool pressed);

    QSize sizeHint() const override;

signals:
    void Click(bool value);
    void HoverEnter();
    void HoverLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QImage m_picture;
    QString m_caption;
    bool m_value = false;
    bool m_mouseDown = false;
};

} // namespace platform
