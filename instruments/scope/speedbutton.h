#pragma once

// The instrument windows' speed button: a flat two-state button that can
// belong to an exclusive group. Pressing one button of a group releases the
// others; a group that allows all up lets a pressed button be released by
// a second click. A click by the user changes the Down state first and then
// runs the handler; code sets Down with setDown() (no handler) and calls the
// handler itself, as the instrument's handlers and the other windows do.
// On an instrument's front panel the buttons are worked with the mouse and
// take no focus; in a dialog or tool window Tab reaches them and Space
// presses them.

#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

class SpeedButton;

class SpeedGroup
{
public:
    explicit SpeedGroup(bool allowAllUp = false)
        : m_allowAllUp(allowAllUp)
    {}
    bool allowAllUp() const { return m_allowAllUp; }
    const std::vector<SpeedButton *> &buttons() const { return m_buttons; }
    void add(SpeedButton *b) { m_buttons.push_back(b); }
    // The pressed button, or nullptr.
    SpeedButton *down() const;

private:
    bool m_allowAllUp;
    std::vector<SpeedButton *> m_buttons;
};

class SpeedButton : public QToolButton
{
    Q_OBJECT

public:
    SpeedButton(const QString &caption, SpeedGroup *group, QWidget *parent = nullptr);

    bool isDown() const { return isChecked(); }
    // Sets the Down state as the group allows it; runs no handler.
    void setDown(bool down);
    // A click as by the user: the Down state changes, then the handler runs.
    void press();
    // The width the button has at least; a longer caption widens it, so the
    // layout never squeezes a caption (a minimum width would let it). The
    // least size hint is the caption's room inside the frame.
    void setLeastWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    std::function<void()> onClick;

protected:
    bool event(QEvent *e) override;

private:
    SpeedGroup *m_group;
    int m_leastWidth = 0;
};
