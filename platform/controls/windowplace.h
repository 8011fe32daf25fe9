#pragma once

// Top-level window places as the settings files keep them and as windows
// hand them to each other: the outer frame's top-left corner and the outer
// size, title bar and borders included. Qt's own setGeometry() and size()
// work on the client area instead; under a window manager the two differ by
// the frame, and mixing them makes a window creep by a frame's width on every
// hand-over. Every window place that is stored, read back or passed on goes
// through these calls.

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMouseEvent;
class QWidget;

namespace platform {

// The window's outer rectangle. Before the window manager has framed it (a
// window never shown), the frame is taken as it was placed with.
QRect outerGeometry(const QWidget *window);

// Puts the window's frame at outer.topLeft() with outer.size() as its outer
// size. A place lying mostly off the screens (stored on a bigger one) is
// brought wholly onto the nearest, and one whose title bar would be off every
// screen is brought onto the nearest one. The frame of a window not yet
// framed is taken from the windows framed already; once its own is known,
// the size is put right.
void setOuterGeometry(QWidget *window, const QRect &outer);
// The same, keeping the window's size (its content's, whatever frame the
// window manager gives it).
void moveOuter(QWidget *window, const QPoint &topLeft);
// The same, keeping the window's outer corner.
void resizeOuter(QWidget *window, const QSize &outerSize);

// A window hidden and shown again comes back where it was, also when no
// place was ever given to it (the window manager chose one, the user moved
// it). Windows placed or read through the calls here do so already.
void keepPlace(QWidget *window);

// The user moves the window's outer corner to `outerTopLeft` (a drag that
// the program follows itself, WindowDrag); where it ends up is kept like any
// user move (keepPlace, placeOver).
void userMoveTo(QWidget *window, const QPoint &outerTopLeft);

// The outer size the window takes when given `outer`: within its least and
// largest client size, the least its layout needs included.
QSize fittedOuterSize(QWidget *window, const QSize &outer);

// The frame around the window's client area: its own once framed; before
// that, the frame it was first taken to have (that of another framed window,
// else none), so that its outer place reads back as it was given.
QMargins frameMargins(const QWidget *window);

// Places a window that opens over another (a dialog over its owner): where
// it was last shown in this run, the user's moves included, else centred
// over the owner's outer frame, at its own size when never sized; its title
// bar on a screen. Set before every showing, so that Qt's idea of where it
// is matches where it shows.
void placeOver(QWidget *window, const QWidget *owner);

// Where a window opening beside another (`other`, its outer frame) goes:
// below it, else to its right, above it or to its left, the first place
// that lies wholly on the work area `area`, its edge in line with the
// other's and slid along it onto the area; where none does, below it,
// moved the least onto the area.
QRect besidePlace(const QRect &other, const QSize &size, const QRect &area);
// Places a window that opens beside another (the Bode plotter beside the
// generator) the first time it shows, at besidePlace() on the work area. A
// window given a place (a stored one) or shown before is left where it is.
void placeBeside(QWidget *window, const QWidget *other);

// The outer width the window's whole title needs in a title bar: the title
// in the title bar's font, and the bar's icon and buttons. A window shown
// with a title bar is made at least this wide, as far as its screen allows,
// so that the window manager never cuts its title (every window: the rule
// is applied as windows show and as their titles change, apphabits.h).
int titleBarWidth(const QWidget *window);
// Widens the window to titleBarWidth, as far as its screen allows; a window
// whose layout fixes its size gets the room as margins of that layout, so
// that the layout goes on fixing it. Nothing without a title bar.
void fitTitle(QWidget *window);

// `outer` moved the least so that a strip of `titleHeight` along its top,
// at least `keepWidth` of it wide (or the whole width, when narrower), lies
// on one of `screens`; the nearest screen when on none. Unchanged when the
// strip is on a screen already or there are no screens.
QRect titleBarOnScreen(const QRect &outer, int titleHeight, const QList<QRect> &screens, int keepWidth = 100);

// Where a list dropping from `box` (both on the screen, its work area
// `area`) opens: right under the box, else above it where there is no room
// below, else as low as the area lets it; its left edge kept on the area.
QPoint dropPlace(const QRect &box, const QSize &list, const QRect &area);

// `outer` as it is while at least half of it lies on `screens` (a window the
// user left partly off the screen); otherwise moved the least so that it
// lies wholly on the nearest one, and made smaller only where it is bigger
// than that screen. Unchanged when there are no screens.
QRect mostlyOnScreen(const QRect &outer, const QList<QRect> &screens);

} // namespace platform
