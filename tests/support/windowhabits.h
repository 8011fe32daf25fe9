#pragma once

// The habits every window of a program keeps, as checks a test runs on any
// window, panel or dialog: Tab reaches every control and the control shows
// the focus; captions and labels are whole; the title fits in the title bar;
// a dialog or tool window has an owner and opens over it, on the screen; an
// edit that opens on a value has the value selected. Nothing here knows a
// program: a program's own controls are named to the checks by a predicate.
//
// Each check returns what is wrong as one line per fault, joined by commas
// (empty when the window keeps the habit), so a test reads
//     EXPECT_EQ(windowhabits::tabMisses(window), "");
// Only Qt is used; the window manager's side (stacking) is asked through a
// function the caller gives (tests/wm/wmsupport.h has one).

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>

namespace windowhabits {

// ---- Naming and finding ----

// How a fault names a widget: its caption, else its accessible or object
// name, else its class.
inline QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return QString(b->text()).remove(QLatin1Char('&'));
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString type = QString::fromLatin1(w->metaObject()->className());
    // An edit, box or spinner by what it shows.
    QString shows = w->property("text").toString();
    if (const auto *box = qobject_cast<const QComboBox *>(w))
        shows = box->currentText();
    if (!shows.isEmpty())
        return QStringLiteral("%1 '%2'").arg(type, shows);
    if (!w->toolTip().isEmpty())
        return QStringLiteral("%1 '%2'").arg(type, w->toolTip());
    return type;
}

inline std::string joined(const QStringList &faults)
{
    return faults.join(QStringLiteral(", ")).toStdString();
}

// A program's own control types that the keyboard must reach (a picture
// button made of a plain widget); Qt's buttons, boxes and spinners count
// without it.
using ControlFilter = std::function<bool(const QWidget *)>;

// A part of a compound control (the edit inside a spinner or box, the arrows
// of a tab bar) is reached through the control.
inline bool insideCompound(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

// A button, box or spinner the user works: enabled, shown, taking input.
inline bool isControl(const QWidget *w, const ControlFilter &own = {})
{
    if (!w || !w->isEnabled() || !w->isVisible() || insideCompound(w))
        return false;
    if (own && own(w))
        return true;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    return false;
}

// Whether `w` lies in `area`: a window, or a panel of one that the keyboard
// works as a dialog (not in the windows it owns).
inline bool within(const QWidget &area, const QWidget *w)
{
    return w && (w == &area || area.isAncestorOf(w));
}

// The controls of `area` (a window or a panel).
inline QList<QWidget *> controlsOf(const QWidget &area, const ControlFilter &own = {})
{
    QList<QWidget *> found;
    for (QWidget *w : area.findChildren<QWidget *>())
        if (within(area, w) && isControl(w, own))
            found << w;
    return found;
}

// A window the user works in: a top-level widget that is no menu or tip.
inline bool isUserWindow(const QWidget *w)
{
    if (!w || !w->isWindow() || qobject_cast<const QMenu *>(w))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The program's shown windows: top-level widgets, menus and tips left out.
inline QList<QWidget *> shownWindows()
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isUserWindow(w))
            found << w;
    return found;
}

// The shown windows that are not in `before`: what an action opened.
inline QList<QWidget *> windowsNotIn(const QList<QWidget *> &before)
{
    QList<QWidget *> found;
    for (QWidget *w : shownWindows())
        if (!before.contains(w))
            found << w;
    return found;
}

// ---- The keyboard reaches every control, and the control shows it ----

// Makes `window` the active one (where the platform lets it), the focus
// left where the window holds it.
inline void makeActive(QWidget &window)
{
    window.raise();
    window.activateWindow();
    // Qt counts a tool window active with its owner at once: it waits until
    // the tool window is the active one itself, which comes once it is mapped.
    if (window.windowType() == Qt::Tool)
        (void)QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 2000);
    else
        (void)QTest::qWaitForWindowActive(&window, 2000);
}

// Where the keyboard is as a window or panel opens, its window active: on
// one of its widgets. Empty when it is, else what is wrong.
inline std::string focusFaults(QWidget &area)
{
    if (area.isVisible())
        makeActive(*area.window());
    const QWidget *at = QApplication::focusWidget();
    if (!at)
        return "nothing has the focus";
    if (!within(area, at))
        return QStringLiteral("the focus is outside it, on %1").arg(describe(at)).toStdString();
    return {};
}

// Makes the window of `area` the active one (where the platform lets it)
// with the first focusable widget of `area` focused when none in it is.
inline void activate(QWidget &area)
{
    QWidget *window = area.window();
    if (!area.isVisible())
        area.show();
    makeActive(*window);
    if (!within(area, QApplication::focusWidget())) {
        QWidget *first = area.nextInFocusChain();
        for (int i = 0; first && first != &area && i < 2000; ++i, first = first->nextInFocusChain())
            if (first->focusPolicy() & Qt::TabFocus && first->isVisible() && first->isEnabled() && within(area, first))
                break;
        if (first && first != &area)
            first->setFocus(Qt::TabFocusReason);
    }
}

// The widgets focused on the way round a window or panel by Tab (or
// Shift+Tab), in order, from where the focus starts until it comes back
// there or leaves.
inline QList<QWidget *> tabRound(QWidget &area, bool backwards = false)
{
    activate(area);
    QList<QWidget *> order;
    for (int i = 0; i < 400; ++i) {
        QWidget *at = QApplication::focusWidget();
        if (!within(area, at) || (!order.isEmpty() && at == order.first()))
            break;
        if (!order.contains(at))
            order << at;
        const Qt::Key key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
        const Qt::KeyboardModifiers shift = backwards ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::keyClick(at, key, shift);
        // An edit that types Tab as text is left by Ctrl+Tab.
        if (QApplication::focusWidget() == at)
            QTest::keyClick(at, key, shift | Qt::ControlModifier);
        if (QApplication::focusWidget() == at)
            break; // the keyboard is caught here
    }
    return order;
}

// Tab stops at one radio button of a group (the arrow keys go round the
// group): reaching one reaches all.
inline bool reachedIn(const QList<QWidget *> &round, const QWidget *c)
{
    if (round.contains(c))
        return true;
    const auto *radio = qobject_cast<const QRadioButton *>(c);
    if (!radio || !radio->autoExclusive())
        return false;
    return std::any_of(round.cbegin(), round.cend(), [radio](const QWidget *w) {
        const auto *other = qobject_cast<const QRadioButton *>(w);
        return other && other->autoExclusive() && other->parentWidget() == radio->parentWidget()
               && other->group() == radio->group();
    });
}

// The enabled, shown buttons, boxes and spinners that Tab never reaches, and
// those Shift+Tab never reaches (marked so).
inline std::string tabMisses(QWidget &area, const ControlFilter &own = {})
{
    QStringList missed;
    const QList<QWidget *> forth = tabRound(area);
    const QList<QWidget *> back = tabRound(area, true);
    for (QWidget *c : controlsOf(area, own)) {
        if (!reachedIn(forth, c))
            missed << describe(c);
        else if (!reachedIn(back, c))
            missed << describe(c) + QStringLiteral(" (by Shift+Tab)");
    }
    return joined(missed);
}

// Whether two pictures of a control differ as a user sees it: enough of
// its pixels (half its shorter side) change clearly in colour. A frame a
// few shades off the background is no mark.
inline bool visiblyDiffers(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return true;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int clear = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                          + std::abs(qBlue(p[col]) - qBlue(q[col]));
            if (d >= 96)
                ++clear;
        }
    }
    return clear >= std::max(4, std::min(x.width(), x.height()) / 2);
}

// The controls that look the same, or as good as the same, with the focus
// as without it: each is grabbed as Tab arrives at it and at every other
// stop of the round. A control Tab does not reach (a click may give it the
// focus) is given the focus directly after the round and grabbed with it
// and before it. A push button is compared only while it is not the
// default button: in some styles the default's look is the focus's
// (Return presses it).
inline std::string focusUnseen(QWidget &area, const ControlFilter &own = {})
{
    activate(area);
    const QList<QWidget *> controls = controlsOf(area, own);
    QHash<QWidget *, QImage> focused;
    QHash<QWidget *, QList<QImage>> without;
    for (int i = 0; i < 400; ++i) {
        QWidget *at = QApplication::focusWidget();
        if (!within(area, at) || focused.contains(at))
            break;
        for (QWidget *c : controls) {
            const auto *push = qobject_cast<const QPushButton *>(c);
            if (c == at)
                focused.insert(c, c->grab().toImage());
            else if (!push || !push->isDefault())
                without[c] << c->grab().toImage();
        }
        if (!controls.contains(at))
            focused.insert(at, QImage());
        QTest::keyClick(at, Qt::Key_Tab);
        if (QApplication::focusWidget() == at)
            QTest::keyClick(at, Qt::Key_Tab, Qt::ControlModifier);
    }
    for (QWidget *c : controls) {
        if (focused.contains(c))
            continue;
        const auto *push = qobject_cast<const QPushButton *>(c);
        if (!push || !push->isDefault())
            without[c] << c->grab().toImage();
        c->setFocus(Qt::OtherFocusReason);
        if (c->hasFocus())
            focused.insert(c, c->grab().toImage());
    }
    QStringList unseen;
    for (QWidget *c : controls) {
        if (!focused.contains(c) || without.value(c).isEmpty())
            continue; // it takes no focus, or nothing to compare with
        const QImage img = focused.value(c);
        const QList<QImage> others = without.value(c);
        if (std::none_of(others.cbegin(), others.cend(), [&img](const QImage &o) { return visiblyDiffers(o, img); }))
            unseen << describe(c);
    }
    return joined(unseen);
}

// ---- Captions and labels are whole ----

// The caption's width inside a button's frame (and, for a check or radio
// box, beside its indicator).
inline int captionRoom(const QAbstractButton &b)
{
    const QFontMetrics fm(b.font());
    int need = fm.horizontalAdvance(QString(b.text()).remove(QLatin1Char('&')));
    need += 2 * b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
    if (qobject_cast<const QCheckBox *>(&b) || qobject_cast<const QRadioButton *>(&b))
        need = b.sizeHint().width();
    return need;
}

// The shown buttons narrower than their caption needs and the shown
// one-line labels narrower than their text.
inline std::string cutCaptions(const QWidget &window)
{
    QStringList cut;
    for (const QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (b->isVisibleTo(&window) && !b->text().isEmpty() && b->width() < captionRoom(*b))
            cut << QStringLiteral("%1 (%2 of %3)").arg(b->text()).arg(b->width()).arg(captionRoom(*b));
    for (const QLabel *l : window.findChildren<QLabel *>()) {
        if (!l->isVisibleTo(&window) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QFontMetrics fm(l->font());
        int need = 0;
        for (const QString &line : l->text().split(QLatin1Char('\n')))
            need = std::max(need, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
        if (l->contentsRect().width() - 2 * l->margin() < need)
            cut << QStringLiteral("%1 (%2 of %3)").arg(l->text()).arg(l->contentsRect().width()).arg(need);
    }
    return joined(cut);
}

// ---- The title fits the title bar (needs a window manager) ----

// The outer rectangle as the window system has it now.
inline QRect frameNow(const QWidget &w)
{
    const QWindow *handle = w.windowHandle();
    return handle ? handle->frameGeometry() : w.frameGeometry();
}

// The title bar as shown on the screen: the strip of the frame above the
// client area, grabbed from the screen.
inline QImage titleBarImage(const QWidget &w)
{
    const QRect frame = frameNow(w);
    const int height = w.geometry().top() - frame.top();
    QScreen *screen = w.screen();
    if (height <= 0 || !screen)
        return {};
    const QPoint origin = screen->geometry().topLeft();
    return screen->grabWindow(0, frame.left() - origin.x(), frame.top() - origin.y(), frame.width(), height).toImage();
}

// How much of a title bar is drawn ink (text, icon, buttons): the pixels
// that differ clearly from their row's background (its most common colour).
inline int titleInk(const QImage &bar)
{
    const QImage img = bar.convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QHash<QRgb, int> counts;
        for (int x = 0; x < img.width(); ++x)
            ++counts[row[x]];
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = row[x];
            const int d = std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                          + std::abs(qBlue(p) - qBlue(background));
            if (d > 90)
                ++ink;
        }
    }
    return ink;
}

// Whether the window manager shows the window's whole title: its title bar
// holds as much ink as that of a wide window of the same title, flags and
// owner (`waitFramed` shows a window and waits until it is framed). Compared
// while each is the active window, so both bars wear the same colours.
// Empty when the title is whole, else how much of it is missing.
inline std::string titleCut(QWidget &window, const std::function<bool(QWidget *)> &waitFramed)
{
    if (window.windowTitle().isEmpty())
        return "no title";
    activate(window);
    QTest::qWait(150);
    const bool active = window.isActiveWindow();
    const int shown = titleInk(titleBarImage(window));

    // Of the same modality too: a modal window would keep it from the front.
    // Above every other window, so nothing covers its title bar, and drawn
    // active or not as the window was: the title bar draws the two apart.
    QWidget probe(window.parentWidget(), window.windowFlags() | Qt::WindowStaysOnTopHint);
    probe.setWindowModality(window.windowModality());
    probe.setWindowTitle(window.windowTitle());
    probe.setWindowIcon(window.windowIcon());
    probe.setAttribute(Qt::WA_ShowWithoutActivating, !active);
    probe.setMinimumWidth(std::min(1200, window.screen()->availableGeometry().width() - 40));
    probe.resize(probe.minimumWidth(), 60);
    if (!waitFramed(&probe))
        return "the wide window of the same title was not framed";
    if (active)
        activate(probe);
    QTest::qWait(150);
    const int whole = titleInk(titleBarImage(probe));
    probe.hide();
    activate(window);
    // An ellipsis in place of cut letters draws a little ink of its own.
    if (shown + 12 < whole)
        return QStringLiteral("'%1' cut at %2 px (%3 of %4 ink)")
            .arg(window.windowTitle())
            .arg(frameNow(window).width())
            .arg(shown)
            .arg(whole)
            .toStdString();
    return {};
}

// ---- A dialog or tool window belongs to its owner ----

// The window a window is transient for: its owner.
inline QWidget *ownerOf(const QWidget &w)
{
    const QWindow *handle = w.windowHandle();
    const QWindow *parent = handle ? handle->transientParent() : nullptr;
    if (parent)
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == parent)
                return top;
    return nullptr;
}

// What keeps a shown dialog or tool window from belonging to its owner: no
// owner (transient parent), an owner that is hidden, a place that does not
// lie over the owner (when `overOwner`: the frames overlap), a frame not
// wholly on a screen (where it fits one), and, given `stackedAbove`, lying
// under the owner.
inline std::string ownerFaults(const QWidget &window, bool overOwner = true,
                               const std::function<bool(const QWidget *, const QWidget *)> &stackedAbove = {})
{
    QStringList faults;
    const QRect frame = frameNow(window);
    bool onAScreen = false;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect area = s->availableGeometry();
        const bool fits = frame.width() <= area.width() && frame.height() <= area.height();
        onAScreen = onAScreen || area.contains(frame) || (!fits && area.intersects(frame));
    }
    if (!onAScreen)
        faults << QStringLiteral("not wholly on a screen");
    const QWidget *owner = ownerOf(window);
    if (!owner) {
        faults << QStringLiteral("no owner");
        return joined(faults);
    }
    if (!owner->isVisible()) {
        faults << QStringLiteral("its owner %1 is hidden").arg(owner->windowTitle());
        return joined(faults);
    }
    if (overOwner && !frameNow(*owner).intersects(frame))
        faults << QStringLiteral("not over its owner %1").arg(owner->windowTitle());
    if (stackedAbove && !stackedAbove(&window, owner))
        faults << QStringLiteral("under its owner %1").arg(owner->windowTitle());
    return joined(faults);
}

// ---- No other window covers what a window shows the user ----

// Whether `w` is owned by `owner`, directly or through other owned windows.
inline bool ownedBy(const QWidget &w, const QWidget &owner)
{
    const QWidget *at = ownerOf(w);
    for (int i = 0; at && i < 32; ++i, at = ownerOf(*at))
        if (at == &owner)
            return true;
    return false;
}

// What a window must never have covered, in screen coordinates: the buttons
// at the right end of its title bar, and its shown buttons, labels, boxes
// and edits (what they show of themselves).
struct ShownPart
{
    QString name;
    QRect area;
    bool titleBar = false;
};

inline QList<ShownPart> partsToShow(const QWidget &window)
{
    QList<ShownPart> parts;
    const QRect frame = frameNow(window);
    const int bar = window.geometry().top() - frame.top();
    // Minimise, maximise and close: each about as wide as the bar is high.
    if (bar > 0)
        parts.append({QStringLiteral("title-bar buttons"),
                      QRect(frame.right() - 3 * bar, frame.top(), 3 * bar, bar), true});
    const QRect client(window.mapToGlobal(QPoint(0, 0)), window.size());
    for (QWidget *c : window.findChildren<QWidget *>()) {
        if (!c->isVisibleTo(&window) || c->window() != &window || insideCompound(c))
            continue;
        const bool text = (qobject_cast<const QLabel *>(c) && !static_cast<const QLabel *>(c)->text().isEmpty())
                          || qobject_cast<const QAbstractButton *>(c) || qobject_cast<const QComboBox *>(c)
                          || qobject_cast<const QAbstractSpinBox *>(c) || qobject_cast<const QLineEdit *>(c)
                          || qobject_cast<const QPlainTextEdit *>(c) || qobject_cast<const QTextEdit *>(c);
        if (!text)
            continue;
        // Only what is not clipped away by a scrolled or smaller parent.
        QRect visible = c->visibleRegion().boundingRect();
        if (visible.isEmpty())
            continue;
        visible.moveTopLeft(c->mapToGlobal(visible.topLeft()));
        parts.append({describe(c), visible.intersected(client)});
    }
    return parts;
}

// The parts of `window` that another shown window of the program, stacked
// above it (`stackedAbove`), covers. A window the window owns may cover its
// controls (a message over the window that asks), never its title-bar
// buttons.
inline std::string coveredParts(const QWidget &window,
                                const std::function<bool(const QWidget *, const QWidget *)> &stackedAbove)
{
    QStringList faults;
    const QList<ShownPart> parts = partsToShow(window);
    for (QWidget *other : shownWindows()) {
        if (other == &window || other->isMinimized() || !stackedAbove(other, &window))
            continue;
        const QRect over = frameNow(*other);
        const bool owned = ownedBy(*other, window);
        QStringList hidden;
        for (const ShownPart &p : parts)
            if ((p.titleBar || !owned) && p.area.intersects(over))
                hidden << p.name;
        if (!hidden.isEmpty())
            faults << QStringLiteral("%1 covers %2").arg(other->windowTitle(), hidden.join(QStringLiteral(" / ")));
    }
    return joined(faults);
}

// ---- An edit opened on a value has the value selected ----

// Empty when `edit` (a line edit, spinner or text edit) has the focus and its
// whole, non-empty value selected, so that typing replaces it.
inline std::string valueNotSelected(const QWidget *edit)
{
    if (!edit)
        return "no edit";
    const QLineEdit *line = qobject_cast<const QLineEdit *>(edit);
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(edit))
        line = spin->findChild<QLineEdit *>();
    QString text;
    QString selected;
    if (line) {
        text = line->text();
        selected = line->selectedText();
    } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(edit)) {
        text = plain->toPlainText();
        selected = plain->textCursor().selectedText();
    } else if (const auto *rich = qobject_cast<const QTextEdit *>(edit)) {
        text = rich->toPlainText();
        selected = rich->textCursor().selectedText();
    } else {
        return "not an edit";
    }
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QStringList faults;
    if (QApplication::focusWidget() != edit && !(line && QApplication::focusWidget() == line))
        faults << QStringLiteral("has no focus");
    if (text.isEmpty())
        faults << QStringLiteral("opened empty");
    else if (selected != text)
        faults << QStringLiteral("'%1' of '%2' selected").arg(selected, text);
    return joined(faults);
}

} // namespace windowhabits
