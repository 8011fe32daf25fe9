#pragma once

#include <QWidget>

namespace oscroller {

// One repaint asked for at a time, for a control written more often than it
// is drawn (a fade writes its faders and readouts on every tick): `pending`
// is set when the update is asked for and cleared by the control's paint.
// Out of sight Qt drops an update at once, so none is asked for.
inline void repaintOnce(QWidget &control, bool &pending)
{
    if (!control.updatesEnabled() || !control.isVisible()) {
        pending = false;
        return;
    }
    if (pending)
        return;
    pending = true;
    control.update();
}

} // namespace oscroller
