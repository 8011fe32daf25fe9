#include "speedbutton.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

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
    // A crowded layout may narrow it down to its caption, never below.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (m_group)
        m_group->add(this);
    // Qt toggles before clicked(); undo that and apply the group's rule.
    connect(this, &QToolButton::clicked, this, [this](bool checked) {
        setChecked(!checked);
        press();
    });
}

bool SpeedButton::event(QEvent *e)
{
    // Before the first show, in the window the button ended up in.
    if (e->type() == QEvent::Polish) {
        const Qt::WindowType type = window()->windowType();
        setFocusPolicy(type == Qt::Dialog || type == Qt::Tool ? Qt::StrongFocus : Qt::NoFocus);
    }
    return QToolButton::event(e);
}

void SpeedButton::setLeastWidth(int width)
{
    m_leastWidth = width;
    updateGeometry();
}

QSize SpeedButton::sizeHint() const
{
    return QToolButton::sizeHint().expandedTo(QSize(m_leastWidth, 0));
}

QSize SpeedButton::minimumSizeHint() const
{
    // Room for the caption inside the frame, and no less than asked for.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int caption = fontMetrics().horizontalAdvance(text()) + 2 * frame;
    return QSize(std::max(caption, m_leastWidth), QToolButton::minimumSizeHint().height());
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
