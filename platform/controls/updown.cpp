#include "updown.h"

#include "runtime/numbers.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

UpDown::UpDown(int index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { press(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { press(false); });
    resize(17, 24);
}

void UpDown::setValue(int value)
{
    m_value = std::clamp(value, m_min, m_max);
}

void UpDown::setRange(int min, int max)
{
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    m_value = std::clamp(m_value, m_min, m_max);
}

void UpDown::setBuddy(QLineEdit *buddy)
{
    m_buddy = buddy;
}

void UpDown::press(bool up)
{
    if (m_buddy) {
        // The box may have been typed into: go on from its number.
        const double typed = rt::val(m_buddy->text().toStdString());
        if (const auto v = rt::roundTo<int>(typed))
            m_value = std::clamp(*v, m_min, m_max);
    }
    const int next = std::clamp(m_value + (up ? 1 : -1), m_min, m_max);
    const bool moved = next != m_value;
    m_value = next;
    if (m_buddy)
        m_buddy->setText(QString::number(m_value));
    if (moved)
        emit Change(m_index);
}

} // namespace platform
