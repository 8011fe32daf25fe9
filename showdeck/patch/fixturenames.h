#pragma once

// The fixtures' names over their columns. A name label keeps the place the
// strip's layout gives it, spanning the fixture's icons (pan and the
// preview's centring read its left and width), so a one-channel fixture's
// label is no wider than its icon. The label draws nothing itself: the
// strip's content draws each name in the label's slot, the label widened
// into the gap to either neighbour short of the neighbour's slot, so that
// names of neighbouring fixtures never overlap. A name that does not fit
// is drawn a little smaller, then shortened with an ellipsis, its
// beginning always shown; the whole name shows on hover.

#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace fixturenames {

// The room a name label's text may take.
QRect slot(const QRect &label);

struct NameLayout
{
    QFont font;
    QString text; // the name, or its beginning and an ellipsis
    int flags = 0; // alignment within the slot
};
// How `name` is drawn in `slot` with the label's `font`.
NameLayout layoutName(const QString &name, const QRect &slot, const QFont &font);

// A name label: holds the name and its place, drawn by NamePainter.
class NameLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override {}
};

// Draws the names of the labels in `content` and shows a name on hover
// over its slot. `labels` lists them all (those out of view live elsewhere).
class NamePainter : public QObject
{
public:
    // Owned by `owner`, which holds the labels; either may go first.
    NamePainter(QObject *owner, QWidget *content, std::function<const std::vector<QLabel *> &()> labels);

    // A label's text or place changed: the slots it had and has now.
    void changed(const QRect &before, const QRect &after);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QLabel *labelAt(const QPoint &pos) const;

    QPointer<QWidget> m_content;
    std::function<const std::vector<QLabel *> &()> m_labels;
};

} // namespace fixturenames
