#include "speedbutton.h"

SpeedButton *SpeedGroup::down() const
{
    for (SpeedButton *b : m_buttons)
        if (b->isDown())
            return b;
    return nullptr;
}

SpeedButton::SpeedButton(const QString &caption, SpeedGroup *group, QWidget *parent)
    : QToolButton(parent)
    , m_group(group)
{
    setText(caption);
    setCheckable(true);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    if (m_group)
        m_group->add(this);
    // Qt toggles before clicked(); undo that and apply the group's rule.
    connect(this, &QToolButton::clicked, this, [this](bool checked) {
        setChecked(!checked);
        press();
    });
}

void SpeedButton::setDown(bool down)
{
    if (down && m_group)
        for (SpeedButton *b : m_group->buttons())
            if (b != this)
                b->setChecked(false);
    if (!down && m_group && !m_group->allowAllUp())
        return; // a member of an exclusive group stays down until another is pressed
    setChecked(down);
}

void SpeedButton::press()
{
    if (!isEnabled())
        return;
    if (m_group && isDown() && m_group->allowAllUp())
        setChecked(false);
    else
        setDown(true);
    if (onClick)
        onClick();
}
