#pragma once

// Small makers for the library window's labels and ribbon buttons.

#include "controls/picturebutton.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

namespace librarycontrols {

inline QLabel *label(QWidget *parent, const QString &text, const QRect &at, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setAlignment(alignment | Qt::AlignVCenter);
    return l;
}

// A ribbon button with a caption: it stays down when clicked until its
// handler releases it.
inline platform::PictureButton *ribbon(QWidget *parent, const QString &caption, const QRect &at)
{
    auto *b = new platform::PictureButton(parent);
    b->setCaption(caption);
    b->setGeometry(at);
    b->setAutoFillBackground(true);
    return b;
}

// A name shown on one line: one longer than its place ends in an ellipsis,
// and the whole name shows on hover. text() is the whole name.
class NameDisplay : public QLabel
{
public:
    using QLabel::QLabel;

    QString shownText() const
    {
        return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    }
    // What a hover shows: the whole name where it is cut, else nothing.
    QString hoverText() const { return shownText() == text() ? QString() : text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), int(alignment()), shownText());
    }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QLabel::event(event);
        const QString hover = hoverText();
        if (hover.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), hover, this);
        return true;
    }
};

} // namespace librarycontrols
