#pragma once

// Menu items of the instruments' windows.

#include <QString>

#include <functional>

class QAction;
class QMenu;

// A ticked item whose handler sets the tick itself: a click leaves the tick
// as it was and runs the handler.
QAction *selfTickedItem(QMenu *menu, const QString &text, std::function<void()> handler);
