/*
 * Keeps the content widget of a scroll area large enough for its shown children.
 * refreshScrollRange finds or makes one RangeKeeper per panel and has it recount everything, which
 * is also the only way the content shrinks. After that the keeper listens as an event filter:
 * events of the panel recount, while those of a single child can only grow the content. Both paths
 * end in fitContent.
 */
#include "scrollrange.h"

#include <QChildEvent>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace platform {

ScrollPanel::ScrollPanel(QWidget *parent)
    : QScrollArea(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

namespace {

// The viewport's width as the panel's size gives it. The viewport's own
// size is stale until the window has been shown once.
int viewWidth(const QScrollArea &panel, int contentHeight)
{
    const QSize max = panel.maximumViewportSize();
    int width = max.width();
    // maximumViewportSize reckons without a bar that shows only as needed, so its width comes off
    // here. With room for 300 x 200, a 16 pixel bar and content 500 high, 284 remain, and no
    // horizontal bar appears just because of the vertical one.
    if (panel.verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && contentHeight > max.height())
        width -= panel.verticalScrollBar()->sizeHint().width();
    return std::max(width, 0);
}

void fitContent(QScrollArea &panel, QWidget &content, const QRect &used)
{
    // QRect's bottom is its last row, hence the + 1: a child at y = 480 and 20 high has bottom 499
    // and needs 500. With no shown child the rectangle is empty, the height 0 and the width that
    // of the view.
    const int height = std::max(used.bottom() + 1, 0);
    const int width = std::max(used.right() + 1, viewWidth(panel, height));
    if (content.size() != QSize(width, height))
        content.resize(width, height);
}

QRect shownChildren(const QWidget &content)
{
    QRect used;
    for (QObject *o : content.children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // isHidden, not isVisible: before the window is first shown no child is visible, yet those
        // not explicitly hidden must count.
        if (w && !w->isHidden())
            used |= w->geometry();
    }
    return used;
}

// Watches the panel, its content and the content's children, and widens the
// content as soon as a child needs more room. Growing only takes the one
// child in, so showing thousands of rows stays linear.
class RangeKeeper : public QObject
{
public:
    explicit RangeKeeper(QScrollArea &panel)
        : QObject(&panel)
        , m_panel(panel)
    {
        setObjectName(QStringLiteral("scrollRangeKeeper"));
        panel.installEventFilter(this);
    }

    void refresh()
    {
        QWidget *content = m_panel.widget();
        if (!content)
            return;
        watch(content);
        fitContent(m_panel, *content, shownChildren(*content));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // A new child is only watched here. It adds to the range when it is shown, moved or
            // resized.
            if (watched == m_content)
                if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                    w->installEventFilter(this);
            break;
        case QEvent::ShowToParent:
        case QEvent::Move:
        case QEvent::Resize:
            // Resizing the content itself matches neither branch, so fitContent cannot set off
            // another round.
            if (watched == &m_panel)
                refresh();
            else if (m_content && watched->parent() == m_content)
                grow(static_cast<QWidget *>(watched));
            break;
        case QEvent::Show:
            if (watched == &m_panel)
                refresh();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watch(QWidget *content)
    {
        if (content == m_content)
            return;
        // The children of the old content keep the filter, but the parent test in eventFilter
        // passes over their events.
        if (m_content)
            m_content->removeEventFilter(this);
        m_content = content;
        content->installEventFilter(this);
        for (QObject *o : content->children())
            if (o->isWidgetType())
                o->installEventFilter(this);
    }

    void grow(QWidget *child)
    {
        // If the panel has been given another content since, the old one is left as it is until
        // refresh takes up the new one.
        if (child->isHidden() || m_panel.widget() != m_content)
            return;
        // Joined with the present size, the result can never shrink the content. A child at y =
        // 400 and 30 high in content 400 high has bottom 429, so the content becomes 430 high.
        const QRect need = child->geometry() | QRect(QPoint(0, 0), m_content->size());
        if (need.right() >= m_content->width() || need.bottom() >= m_content->height())
            fitContent(m_panel, *m_content, need);
    }

    QScrollArea &m_panel;
    QPointer<QWidget> m_content;
};

} // namespace

void refreshScrollRange(QScrollArea &panel)
{
    // RangeKeeper has no Q_OBJECT, so it is looked up by its object name and checked with
    // dynamic_cast. The panel owns it.
    auto *keeper = dynamic_cast<RangeKeeper *>(
        panel.findChild<QObject *>(QStringLiteral("scrollRangeKeeper"), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new RangeKeeper(panel);
    keeper->refresh();
}

} // namespace platform
