#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace platform {

// The up-down spinner: a whole value between a minimum and a maximum, moved
// by one with its two arrows and stopping at either end. A press that
// changes the value raises Change with the spinner's array index; a value
// set from code raises nothing. With a buddy text box the spinner starts
// each press from the number in the box and writes its value into it.
// With a value source it starts each press from the value the source gives
// (what the user sees), where it gives one. An arrow never moves against
// itself: a value beyond the end it points to stays as it is. Where it
// takes the keyboard (keyboardfocus.h) Tab reaches it (a click leaves the
// keyboard where it was); with the focus it shows a frame, and the arrow
// keys press its arrows.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(int index = 0, QWidget *parent = nullptr);

    int index() const { return m_index; }
    int value() const { return m_value; }
    void setValue(int value);
    int min() const { return m_min; }
    int max() const { return m_max; }
    void setRange(int min, int max);
    void setBuddy(QLineEdit *buddy);
    using ValueSource = std::function<std::optional<int>()>;
    void setValueSource(ValueSource source) { m_source = std::move(source); }

    // A press on the up (true) or down arrow.
    void press(bool up);

    QSize sizeHint() const override { return {17, 24}; }

signals:
    void Change(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_index;
    int m_value = 0;
    int m_min = 0;
    int m_max = 10;
    QLineEdit *m_buddy = nullptr;
    ValueSource m_source;
};

} // namespace platform
