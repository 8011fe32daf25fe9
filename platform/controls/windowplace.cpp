#include "windowplace.h"

#include "apphabits.h"
#include "workarea.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <optional>

namespace platform {

namespace {

// The least title bar kept on a screen when the frame is not known.
constexpr int kTitleHeight = 20;
// How long a place given is checked after its window shows: 2 s.
constexpr int kWatchMs = 40;
constexpr int kWatchRounds = 50;
// A window manager that will not put a window where asked is asked again
// only so often.
constexpr int kCorrections = 3;
// Found where asked this often in a row, a place is taken as done.
constexpr int kSteadyRounds = 3;

// The least client size a window takes: its own, or its layout's when that
// sets it (Qt applies the layout's only once it is shown). The style's fonts
// and margins count: a window never shown is polished first.
QSize leastClientSize(QWidget *w)
{
    w->ensurePolished();
    QSize least = w->minimumSize();
    if (const QLayout *l = w->layout(); l && l->sizeConstraint() != QLayout::SetNoConstraint)
        least = least.expandedTo(l->totalMinimumSize());
    return least;
}

QMargins ownMargins(const QWidget *w)
{
    // Qt keeps the frame it last saw, also while the window is hidden.
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The frame as the window system has it now, which is what Qt places a
// window's frame by.
QMargins liveMargins(const QWidget *w)
{
    const QWindow *handle = w->windowHandle();
    return handle && w->testAttribute(Qt::WA_WState_Created) ? handle->frameMargins() : QMargins();
}

bool decorated(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return false;
    return !(w->windowFlags() & Qt::FramelessWindowHint);
}

// What a window's frame will be once the window manager frames it: that of a
// framed window of the same kind, else of any framed window.
QMargins guessedMargins(const QWidget *window)
{
    if (!decorated(window))
        return {};
    QMargins any;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w == window || !decorated(w))
            continue;
        const QMargins m = ownMargins(w);
        if (m.isNull())
            continue;
        if (w->windowType() == window->windowType())
            return m;
        if (any.isNull())
            any = m;
    }
    return any;
}

// The window's frame as Qt has it, else as other windows have theirs.
QMargins frameKnownNow(const QWidget *window)
{
    const QMargins own = ownMargins(window);
    return own.isNull() ? guessedMargins(window) : own;
}

// Kept on each window placed or read here. Qt's own idea of a window's frame
// lags behind the window manager's: it is gone while a hidden window is
// unframed, and stale for a moment after the window shows again. So the
// keeper holds the outer place itself: the place last asked for until the
// window shows there, then the place the window manager gives it (the
// user's moves included), also while the window is hidden.
class PlaceKeeper : public QObject
{
public:
    static PlaceKeeper *of(const QWidget *window)
    {
        return window->findChild<PlaceKeeper *>(QStringLiteral("platform_place_keeper"), Qt::FindDirectChildrenOnly);
    }
    static PlaceKeeper *make(QWidget *window)
    {
        PlaceKeeper *k = of(window);
        return k ? k : new PlaceKeeper(window);
    }

    // `client`, where given, is the size the window keeps whatever frame
    // the window manager gives it: a move leaves the content's size alone.
    void place(const QRect &outer, std::optional<QSize> client = std::nullopt)
    {
        // Made before any window was framed, it had no frame to go by.
        if (m_frame.isNull())
            m_frame = frameKnownNow(m_window);
        m_pending = outer;
        m_keptClient = client;
        m_corrections = 0;
        m_steady = 0;
        apply();
        if (m_window->isVisible())
            watch();
    }

    QMargins frame() const { return m_frame.isNull() ? frameKnownNow(m_window) : m_frame; }
    // The user moves the window now: the place given at opening is no
    // longer checked, and where the move ends is kept.
    void userMoves()
    {
        m_watch.stop();
        m_pending.reset();
    }
    // Shown somewhere, or given a place, before.
    bool placed() const { return m_pending || m_place; }
    std::optional<QRect> outer() const
    {
        // Resized by other means since (from code): not known here. The
        // window manager moves windows (framing them, and unframing them
        // when they hide) but leaves their size.
        if (m_window->size() != m_clientSize)
            return std::nullopt;
        // While a place asked for is checked, it is the window's place, in
        // the size the window can take with the frame it has now.
        if (m_pending)
            return QRect(m_pending->topLeft(), fitted(m_pending->size()));
        return m_place;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && !m_applying) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
                follow();
                break;
            case QEvent::Show:
                follow();
                watch();
                break;
            case QEvent::Hide:
                // Shown again, it comes back where it was hidden. Qt lets the
                // window manager choose for a window never placed from code,
                // and puts one moved by the user off by its frame.
                if (!event->spontaneous() && !m_pending && m_place)
                    place(*m_place);
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit PlaceKeeper(QWidget *window)
        : QObject(window)
        , m_window(window)
        , m_frame(frameKnownNow(window))
    {
        setObjectName(QStringLiteral("platform_place_keeper"));
        window->installEventFilter(this);
        m_watch.setInterval(kWatchMs);
        connect(&m_watch, &QTimer::timeout, this, [this] {
            if (!m_window->isVisible()) {
                m_watch.stop(); // hidden again: checked at the next show
                return;
            }
            follow(true);
            if (++m_watched >= kWatchRounds) {
                m_watch.stop();
                m_pending.reset();
                follow();
            }
        });
    }

    // A window manager may frame a window without Qt seeing it move, and Qt
    // hears of where it really is a little later: a place asked for is
    // checked for a while after the window shows.
    void watch()
    {
        if (!m_pending)
            return;
        m_watched = 0;
        m_watch.start();
    }

    // The outer size the window takes for `outer` within its least and
    // largest client size.
    QSize fitted(const QSize &outer) const
    {
        const QSize client = (m_keptClient ? *m_keptClient : outer.shrunkBy(m_frame))
                                 .expandedTo(m_window->minimumSize())
                                 .boundedTo(m_window->maximumSize());
        return client.expandedTo(QSize(0, 0)).grownBy(m_frame);
    }

    // What the window manager did: while a place asked for is checked, the
    // window is put back there when it is elsewhere (Qt may have placed it
    // from a frame it no longer had); after that, the place the window has
    // (the user's moves) is kept.
    void follow(bool tick = false)
    {
        if (!m_window->isVisible())
            return;
        const QMargins live = liveMargins(m_window);
        if (live.isNull() && decorated(m_window))
            return; // not framed yet, or no window manager
        m_frame = live;
        // Without a frame, no window manager's report need follow a move:
        // Qt's window, which popups and mapToGlobal go by, may still hold
        // an older place than the widget.
        const QWindow *handle = m_window->windowHandle();
        const QRect client = !decorated(m_window) && handle ? handle->geometry() : m_window->geometry();
        const QRect frame(client.topLeft() - QPoint(live.left(), live.top()), client.size().grownBy(live));
        if (m_pending) {
            const QRect wanted(m_pending->topLeft(), fitted(m_pending->size()));
            if (frame != wanted) {
                m_steady = 0;
                if (m_corrections < kCorrections) {
                    ++m_corrections;
                    apply();
                }
                return;
            }
            // Seen there at a few checks in a row: the window manager is
            // done, and a move from now on is the user's.
            if (!tick || ++m_steady < kSteadyRounds)
                return;
            m_watch.stop();
            m_pending.reset();
        }
        m_place = frame;
        m_clientSize = client.size();
    }

    void apply()
    {
        m_applying = true;
        const QRect r = *m_pending;
        const QMargins live = liveMargins(m_window);
        if (!live.isNull())
            m_frame = live;
        const QSize client = (m_keptClient ? *m_keptClient : r.size().shrunkBy(m_frame)).expandedTo(QSize(0, 0));
        if (m_window->testAttribute(Qt::WA_WState_Created)) {
            // Qt turns a client place into the frame's with the frame it
            // knows now (none while the window manager has the window
            // unframed, between a hide and the next show): the same frame
            // here keeps the frame's corner where it is asked for.
            const QRect placed(r.topLeft() + QPoint(live.left(), live.top()), client);
            m_window->setGeometry(placed);
            if (QWindow *handle = m_window->windowHandle(); handle && !decorated(m_window) && handle->geometry() != placed)
                handle->setGeometry(placed);
        } else {
            // Before the window exists, move() places its frame, also one the
            // window manager has yet to make.
            m_window->resize(client);
            m_window->move(r.topLeft());
        }
        m_clientSize = m_window->size();
        m_applying = false;
    }

    QWidget *m_window;
    QMargins m_frame;
    std::optional<QRect> m_pending;
    std::optional<QSize> m_keptClient; // of the place pending, where kept
    std::optional<QRect> m_place;
    QSize m_clientSize; // the client size of the place known here
    int m_corrections = 0;
    int m_steady = 0; // checks in a row that found the window where asked
    bool m_applying = false;
    QTimer m_watch;
    int m_watched = 0;
};

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        if (const QRect a = s->availableGeometry(); a.isValid())
            areas.append(a);
    return areas;
}

// The screen a place belongs on: the one it covers most, else the closest.
const QRect &nearestScreen(const QRect &outer, const QList<QRect> &screens)
{
    const QRect *nearest = &screens.front();
    long long best = -1;
    for (const QRect &s : screens) {
        const QRect i = outer.intersected(s);
        const long long covered = i.isEmpty() ? 0 : static_cast<long long>(i.width()) * i.height();
        if (covered > best) {
            best = covered;
            nearest = &s;
        }
    }
    if (best > 0)
        return *nearest;
    long long closest = LLONG_MAX;
    for (const QRect &s : screens) {
        const long long dx = std::max({static_cast<long long>(s.left()) - outer.left(),
                                       static_cast<long long>(outer.left()) - s.right(), 0LL});
        const long long dy = std::max({static_cast<long long>(s.top()) - outer.top(),
                                       static_cast<long long>(outer.top()) - s.bottom(), 0LL});
        if (dx * dx + dy * dy < closest) {
            closest = dx * dx + dy * dy;
            nearest = &s;
        }
    }
    return *nearest;
}

// The strip's overlap with a screen: what shows of it there.
int stripOverlap(const QRect &strip, const QRect &screen)
{
    const QRect i = strip.intersected(screen);
    return i.isEmpty() ? 0 : i.width();
}

// ---- Room for the title ----

// The icon and the three buttons of a title bar, and its ends: each about
// as wide as the bar is high.
constexpr int kTitleBarSquares = 5;
constexpr char kTitlePad[] = "platform_title_pad";
// The least width the title asked for and the window's own least width;
// the width the title widened the window from, and to.
constexpr char kTitleMin[] = "platform_title_min";
constexpr char kOwnMin[] = "platform_title_own_min";
constexpr char kWidenedFrom[] = "platform_title_widened_from";
constexpr char kWidenedTo[] = "platform_title_widened_to";

QFont titleFont()
{
    // Window managers draw titles bold, most of them; a bold font is never
    // too narrow.
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setBold(true);
    return f;
}

bool hasTitleBar(const QWidget *w)
{
    const QString platform = QGuiApplication::platformName();
    return w->isWindow() && decorated(w) && !w->windowFlags().testFlag(Qt::FramelessWindowHint)
           && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

// The application-wide habits start with every program that places windows.
Q_COREAPP_STARTUP_FUNCTION(installAppHabits)

void fitTitle(QWidget *w)
{
    if (!w || !hasTitleBar(w) || w->windowTitle().isEmpty())
        return;
    const QMargins frame = frameKnownNow(w);
    const QScreen *screen = w->screen();
    const int room = screen ? screen->availableGeometry().width() - frame.left() - frame.right() : INT_MAX;
    const int need = std::min(titleBarWidth(w) - frame.left() - frame.right(), room);
    if (QLayout *l = w->layout(); l && l->sizeConstraint() == QLayout::SetFixedSize) {
        const int pad = w->property(kTitlePad).toInt();
        const int without = l->totalSizeHint().width() - pad;
        const int wanted = std::max(0, need - without);
        if (wanted != pad) {
            const QMargins m = l->contentsMargins();
            const int left = m.left() - pad / 2 + wanted / 2;
            const int right = m.right() - (pad - pad / 2) + (wanted - wanted / 2);
            w->setProperty(kTitlePad, wanted);
            l->setContentsMargins(left, m.top(), right, m.bottom());
            l->activate();
        }
        return;
    }
    // What the title asked for is undone when it asks for less: the window
    // goes back to its own least width, and to the width it had before the
    // title widened it, unless the user has resized it since.
    const int given = w->property(kTitleMin).toInt();
    const bool ours = given > 0 && w->minimumWidth() == given;
    const int own = ours ? w->property(kOwnMin).toInt() : w->minimumWidth();
    // Read before the least width changes: a larger one resizes the window.
    const int current = w->width();
    int from = w->property(kWidenedFrom).toInt();
    if (from > 0 && current != w->property(kWidenedTo).toInt())
        from = 0; // resized since: the width is the user's
    if (own >= need) {
        if (ours)
            w->setMinimumWidth(own);
        w->setProperty(kTitleMin, QVariant());
    } else {
        w->setProperty(kOwnMin, own);
        if (w->maximumWidth() < need)
            w->setMaximumWidth(need);
        w->setMinimumWidth(need);
        w->setProperty(kTitleMin, need);
    }
    const int least = std::max(own, need);
    int width = current;
    if (from > 0)
        width = std::max(from, least);
    else if (width < least)
        from = width;
    width = std::max(width, least);
    if (width != w->width())
        w->resize(width, w->height());
    w->setProperty(kWidenedFrom, from > 0 && width > from ? QVariant(from) : QVariant());
    w->setProperty(kWidenedTo, width);
}

int titleBarWidth(const QWidget *window)
{
    if (!window)
        return 0;
    const int bar = std::max(frameKnownNow(window).top(), kTitleHeight);
    const QFontMetrics fm(titleFont());
    return fm.horizontalAdvance(window->windowTitle()) + kTitleBarSquares * bar;
}

QMargins frameMargins(const QWidget *window)
{
    if (!window || !window->isWindow())
        return {};
    if (const QMargins own = ownMargins(window); !own.isNull())
        return own;
    // Read once, a window's frame is kept: the keeper is made here too.
    return PlaceKeeper::make(const_cast<QWidget *>(window))->frame();
}

QRect outerGeometry(const QWidget *window)
{
    if (!window)
        return {};
    if (!window->isWindow())
        return window->geometry();
    const QMargins frame = frameMargins(window);
    if (const PlaceKeeper *k = PlaceKeeper::of(window); k && k->outer())
        return *k->outer();
    // pos() is the frame's corner for a window, also before it is framed.
    return QRect(window->pos(), window->size().grownBy(frame));
}

namespace {

void placeOnScreen(QWidget *window, const QRect &outer, std::optional<QSize> client)
{
    const int title = std::max(frameMargins(window).top(), kTitleHeight);
    const QList<QRect> areas = screenAreas();
    PlaceKeeper::make(window)->place(titleBarOnScreen(mostlyOnScreen(outer, areas), title, areas), client);
}

} // namespace

void setOuterGeometry(QWidget *window, const QRect &outer)
{
    if (!window)
        return;
    if (!window->isWindow()) {
        window->setGeometry(outer);
        return;
    }
    placeOnScreen(window, outer, std::nullopt);
}

void moveOuter(QWidget *window, const QPoint &topLeft)
{
    if (!window)
        return;
    if (!window->isWindow()) {
        window->move(topLeft);
        return;
    }
    // The frame may turn out other than guessed before the window is
    // framed: the content keeps its size, not the frame.
    placeOnScreen(window, QRect(topLeft, outerGeometry(window).size()), window->size());
}

void resizeOuter(QWidget *window, const QSize &outerSize)
{
    if (window)
        setOuterGeometry(window, QRect(outerGeometry(window).topLeft(), outerSize));
}

void placeOver(QWidget *window, const QWidget *owner)
{
    if (!window || !window->isWindow())
        return;
    const PlaceKeeper *k = PlaceKeeper::of(window);
    if (k && k->placed() && k->outer()) {
        // Put there again, also when Qt has lost track of it meanwhile.
        setOuterGeometry(window, *k->outer());
        return;
    }
    // Never sized yet: its own size, as a first showing would give it.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect over;
    if (owner && owner->window()->isVisible())
        over = outerGeometry(owner->window());
    else if (const QScreen *s = owner ? owner->screen() : QGuiApplication::primaryScreen())
        over = s->availableGeometry();
    const QSize size = window->size().grownBy(frameMargins(window));
    const QPoint corner(over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2);
    setOuterGeometry(window, QRect(corner, size));
}

QRect besidePlace(const QRect &other, const QSize &size, const QRect &area)
{
    // Slid along the other's edge onto the area, where it is long enough.
    const auto along = [](int at, int length, int from, int span) {
        return std::max(from, std::min(at, from + span - length));
    };
    const int x = along(other.left(), size.width(), area.left(), area.width());
    const int y = along(other.top(), size.height(), area.top(), area.height());
    const QRect below(QPoint(x, other.bottom() + 1), size);
    const QRect candidates[] = {below, QRect(QPoint(other.right() + 1, y), size),
                                QRect(QPoint(x, other.top() - size.height()), size),
                                QRect(QPoint(other.left() - size.width(), y), size)};
    for (const QRect &c : candidates)
        if (area.contains(c))
            return c;
    // Up as far as the area needs, never above its top.
    QRect up = below;
    up.moveBottom(std::min(up.bottom(), area.bottom()));
    up.moveTop(std::max(up.top(), area.top()));
    return up;
}

void placeBeside(QWidget *window, const QWidget *other)
{
    if (!window || !other || !window->isWindow() || window->isVisible() || window->testAttribute(Qt::WA_Moved))
        return;
    if (const PlaceKeeper *k = PlaceKeeper::of(window); k && k->placed())
        return;
    const std::optional<QRect> area = workArea();
    if (!area)
        return;
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    // Both as they will show: no smaller than their layouts let them be.
    const QSize size = fittedOuterSize(window, window->size().grownBy(frameMargins(window)));
    QRect beside = outerGeometry(other->window());
    beside.setSize(fittedOuterSize(other->window(), beside.size()));
    setOuterGeometry(window, besidePlace(beside, size, *area));
}

QRect titleBarOnScreen(const QRect &outer, int titleHeight, const QList<QRect> &screens, int keepWidth)
{
    if (screens.isEmpty())
        return outer;
    const int keep = std::clamp(std::min(keepWidth, outer.width()), 1, INT_MAX);
    const QRect strip(outer.left(), outer.top(), std::max(outer.width(), 1), std::max(titleHeight, 1));
    // The strip shows where its whole height lies on a screen; enough of it
    // must show, on one screen or across several.
    int shown = 0;
    for (const QRect &s : screens)
        if (outer.top() >= s.top() && strip.bottom() <= s.bottom())
            shown += stripOverlap(strip, s);
    if (shown >= keep)
        return outer;
    const QRect &s = nearestScreen(outer, screens);
    const int top = std::clamp(outer.top(), s.top(), std::max(s.top(), s.bottom() + 1 - strip.height()));
    const int left = std::clamp(outer.left(), s.left() + keep - strip.width(), std::max(s.left(), s.right() + 1 - keep));
    return QRect(QPoint(left, top), outer.size());
}

QPoint dropPlace(const QRect &box, const QSize &list, const QRect &area)
{
    QPoint at(box.left(), box.bottom() + 1);
    if (!area.isValid())
        return at;
    if (at.y() + list.height() > area.bottom() + 1) {
        const int above = box.top() - list.height();
        at.setY(above >= area.top() ? above : std::max(area.top(), area.bottom() + 1 - list.height()));
    }
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - list.width())));
    return at;
}

QRect mostlyOnScreen(const QRect &outer, const QList<QRect> &screens)
{
    if (screens.isEmpty() || outer.isEmpty())
        return outer;
    const long long area = static_cast<long long>(outer.width()) * outer.height();
    long long shown = 0;
    for (const QRect &s : screens) {
        const QRect i = outer.intersected(s);
        if (!i.isEmpty())
            shown += static_cast<long long>(i.width()) * i.height();
    }
    if (2 * shown >= area)
        return outer;
    const QRect &s = nearestScreen(outer, screens);
    const QSize size = outer.size().boundedTo(s.size());
    const int left = std::clamp(outer.left(), s.left(), s.right() + 1 - size.width());
    const int top = std::clamp(outer.top(), s.top(), s.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

void keepPlace(QWidget *window)
{
    if (window && window->isWindow())
        PlaceKeeper::make(window);
}

void userMoveTo(QWidget *window, const QPoint &outerTopLeft)
{
    if (!window)
        return;
    QWidget *top = window->window();
    if (PlaceKeeper *k = PlaceKeeper::of(top))
        k->userMoves();
    const QMargins frame = frameMargins(top);
    const QRect placed(outerTopLeft + QPoint(frame.left(), frame.top()), top->size());
    top->setGeometry(placed);
    // Qt's window may still hold an older place than the widget (see apply).
    if (QWindow *handle = top->windowHandle(); handle && !decorated(top) && handle->geometry() != placed)
        handle->setGeometry(placed);
}

QSize fittedOuterSize(QWidget *window, const QSize &outer)
{
    if (!window)
        return outer;
    const QMargins frame = frameMargins(window);
    const QSize client =
        outer.shrunkBy(frame).expandedTo(leastClientSize(window)).boundedTo(window->maximumSize());
    return client.expandedTo(QSize(0, 0)).grownBy(frame);
}

} // namespace platform
