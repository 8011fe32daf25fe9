#pragma once

// The font of the texts drawn into the instruments' pictures: 10 pixels,
// never smoothed, so a NOT-XOR text drawn twice leaves the picture as it was.

#include <QFont>
#include <QString>

inline QFont screenFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(10);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}
