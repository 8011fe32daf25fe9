#pragma once

// Small makers for the library window's labels and ribbon buttons.

#include "controls/picturebutton.h"

#include <QLabel>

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

} // namespace librarycontrols
