#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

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
    // What a click does: the state turns over.
    void press() { setValue(!m_value); }

    QSize sizeHint() const override;

signals:
    void Click(bool value);
    void HoverEnter();
    void HoverLeave();

protected:
    // Polished in a dialog, the button takes the keyboard (keyboardfocus.h).
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // A button that has the focus is pressed by Space, Return or Enter.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_picture;
    QString m_caption;
    bool m_value = false;
    bool m_mouseDown = false;
};

// Makes a panel or a window answer the keyboard as a dialog does:
// - each time it is shown, its first field (the first widget of its tab
//   order that takes the focus and can be edited; else the default button)
//   gets the focus, and when it is hidden the focus goes back to where it
//   was before, if that is still shown;
// - Tab and Shift+Tab go round its fields and buttons, and its picture
//   buttons and spinners take the focus (elsewhere in the main window the
//   program stays mouse first);
// - Return or Enter presses the default button, Escape the cancel button
//   (or runs the escape action of a panel that has no cancel button), when
//   the widget with the focus has not taken the key itself.
// An empty default lets Return go on to the window that holds the panel.
// Escape in a panel never goes on: it puts away the panel's own step, never
// the window under it.
// Picture buttons are pressed as a click presses them, push buttons clicked.
// Where the cancel button throws work away, an escape guard decides first
// (it asks the user): a key never throws work away without a question.
class DialogKeys : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the panel.
    static DialogKeys *install(QWidget &panel, QWidget *defaultButton = nullptr, QWidget *cancelButton = nullptr);

    void setDefaultButton(QWidget *button) { m_default = button; }
    void setCancelButton(QWidget *button) { m_cancel = button; }
    // Asked before Escape presses the cancel button; false keeps it unpressed.
    void setEscapeGuard(std::function<bool()> guard) { m_escapeGuard = std::move(guard); }
    // What Escape does in a panel without a cancel button (a chooser).
    void setEscapeAction(std::function<void()> action) { m_escapeAction = std::move(action); }
    QWidget *defaultButton() const { return m_default; }
    QWidget *cancelButton() const { return m_cancel; }
    // The first field, as a Show gives it the focus.
    QWidget *firstField() const;

    // Presses a picture button as a click does, or clicks a push button;
    // a hidden or disabled button is not pressed. True when pressed.
    static bool pressButton(QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogKeys(QWidget &panel);
    // The panel's widgets that Tab goes round, in tab order.
    QList<QWidget *> tabRound() const;
    void takeInChildren();

    QWidget &m_panel;
    QPointer<QWidget> m_default;
    QPointer<QWidget> m_cancel;
    QPointer<QWidget> m_focusBefore;
    std::function<bool()> m_escapeGuard;
    std::function<void()> m_escapeAction;
};

} // namespace platform
