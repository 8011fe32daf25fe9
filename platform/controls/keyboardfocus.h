#pragma once

// Where the program's own controls take the keyboard, and how they show
// that they have it.

#include <Qt>

class QPainter;
class QRect;
class QWidget;

namespace platform {

// A control of a dialog window takes the keyboard: Tab reaches it and its
// keys work. Elsewhere (the main window) the program stays mouse first,
// except in the panels that DialogKeys serves. Called by the controls
// themselves when they are polished or move to another parent; a control
// given a focus policy of its own keeps it.
void offerKeyboard(QWidget &control, Qt::FocusPolicy policy = Qt::StrongFocus);

// The keyboard's place on a control: a dotted frame of dark and light dots,
// seen on light pictures and dark ones alike.
void drawFocusMark(QPainter &painter, const QRect &frame);

} // namespace platform
