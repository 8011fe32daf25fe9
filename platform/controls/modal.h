#pragma once

#include <QDialog>

#include <functional>

namespace platform {

// Every window shown modally goes through runModal, so that tests can work
// the window (press its buttons) instead of waiting for a user.
// The script receives the dialog; when it returns, the call returns.
using ModalScript = std::function<void(QDialog &dialog)>;

// Shows the dialog modally and returns when it is hidden; with a script
// installed, runs the script instead of a modal loop. The dialog belongs to
// the window that asks (see belongToAsker).
void runModal(QDialog &dialog);

// The window that asks for a dialog opened now: the one the user works in.
// That is the modal dialog in front, else the active window, else the one
// last active (a dialog just closed hands the focus back a moment later).
// Hidden windows never ask; `fallback` when none of the program's windows
// is at hand, and no window when the fallback is hidden too.
QWidget *askingWindow(QWidget *fallback = nullptr);

// While it lives, `window` is the window that asks (after a modal dialog in
// front): a window brought forward to put a question (a closing program
// asks about a window's unsaved text over that window) asks before the
// window manager has made it the active one, and it asks when another is.
class AskingAs
{
public:
    explicit AskingAs(QWidget *window);
    ~AskingAs();
    AskingAs(const AskingAs &) = delete;
    AskingAs &operator=(const AskingAs &) = delete;

private:
    QWidget *m_previous;
};

// `window`, a window of its own made without an owner, belongs to `owner`
// while it shows: the window manager keeps it over the owner, and over
// every window when the owner stays on top. A plain window, set before it
// shows, becomes a dialog of the owner for that.
void belongTo(QWidget &window, QWidget *owner);

// A message box or file dialog belongs to the window that asks: it opens over
// that window and raises no other. A dialog made without an owner is lent to
// the window that asks while it shows. While a window of the program stays
// on top of every window (a wait at start-up, before any instrument window
// can own it), the dialog stays on top as well, so it never lies under it.
void belongToAsker(QDialog &dialog);

// A window made without an owner (made before its owner, or outliving it)
// belongs to `owner` through the window system only: it opens over it and
// stays above it, and its lifetime stays its creator's. One whose owner
// stays on top stays on top as well (set before the window shows).
void lendOwner(QWidget &window, const QWidget *owner);

// A window that stays on top stays on top of its own instrument window only:
// `window`, a tool window of `owner`, is owned by it, so the window manager
// keeps it above the owner, while the program's dialogs, message boxes and
// the windows it opens later come above it. A plain window becomes a dialog
// of the owner for that, with its minimise and maximise buttons kept. Set
// before the window shows.
void stayAbove(QWidget &window, QWidget *owner);

// A question drawn inside its window (a panel, not a dialog of its own)
// holds the whole window while it shows, as a modal dialog does: no click,
// key or shortcut reaches another control of that window until the panel
// is hidden again. The keyboard goes into the panel. Set once; it follows
// the panel's showing and hiding.
void holdWindowWhileShown(QWidget &panel);

// Installs a script for the lifetime of this object (nested scopes stack).
class ScopedModalScript
{
public:
    explicit ScopedModalScript(ModalScript script);
    ~ScopedModalScript();
    ScopedModalScript(const ScopedModalScript &) = delete;
    ScopedModalScript &operator=(const ScopedModalScript &) = delete;

private:
    ModalScript m_previous;
};

} // namespace platform
