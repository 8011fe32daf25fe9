#include "preview/previewwindow.h"

#include "patch/faderstrip.h"
#include "patch/stripgeometry.h"
#include "preview/previewimages.h"
#include "shell/mainwindow.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPixmap>

#include <algorithm>
#include <functional>
#include <cstring>

PreviewWindow::PreviewWindow(Main &main, FaderStrip &strip)
    : QObject(&strip)
    , m_main(main)
    , m_strip(strip)
    , m_preview(*this, main.ImageList1)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    // Scrolling brings waiting pictures into view.
    if (main.ScrollPanel)
        connect(main.ScrollPanel->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                [this](int) { viewChanged(); });
    // So does showing the stage or its viewport again (a frame drawn while
    // they were hidden, behind a message, left the pictures waiting), and a
    // new size of either.
    for (QWidget *w : {static_cast<QWidget *>(strip.stage), static_cast<QWidget *>(main.ScrollPanel)})
        if (w)
            w->installEventFilter(this);
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        viewChanged();
    return QObject::eventFilter(watched, event);
}

void PreviewWindow::viewChanged()
{
    m_viewChanged = true;
    if (!m_stale.empty() || !m_outOfView.empty())
        schedulePresent();
}

void PreviewWindow::previewStale(int f)
{
    if (f < 0)
        return;
    // Every fader event of a tick lands here, and pictures out of view wait
    // for their turn: the list is kept without a search.
    if (m_listed.size() <= size_t(f))
        m_listed.resize(size_t(f) + 1, false);
    if (!m_listed[size_t(f)]) {
        m_listed[size_t(f)] = true;
        m_stale.push_back(f);
    }
    schedulePresent();
}

void PreviewWindow::schedulePresent()
{
    // Once the event that changed the pictures is over (every fader event of
    // a playback tick lands in one drawing per fixture), and while a show
    // plays, just before the next frame of the window.
    if (m_presentWaiting)
        return; // every fader event of a tick asks again
    m_presentWaiting = true;
    m_main.framePacer().beforeFrame(this, [this] { presentInView(); });
}

bool PreviewWindow::inView(int f) const
{
    if (size_t(f) >= m_strip.Picture1.size())
        return false;
    const QLabel *picture = m_strip.Picture1[size_t(f)];
    const QWidget *viewport = m_main.ScrollPanel ? m_main.ScrollPanel->viewport() : nullptr;
    if (!viewport || !viewport->isAncestorOf(picture))
        return !picture->isHidden();
    // Geometry only, so a window not yet shown counts what it would show.
    if (!picture->isVisibleTo(viewport))
        return false;
    const QRect at(picture->mapTo(viewport, QPoint(0, 0)), picture->size());
    return at.intersects(viewport->rect());
}

void PreviewWindow::presentInView()
{
    m_presentWaiting = false;
    // The part of the stage in view, found once: a full universe of
    // dimmers has hundreds of pictures waiting after every tick.
    const QWidget *stage = m_strip.stage;
    const QWidget *viewport = m_main.ScrollPanel ? m_main.ScrollPanel->viewport() : nullptr;
    const bool stageInViewport = stage && viewport && viewport->isAncestorOf(stage);
    const bool stageShown = stageInViewport && stage->isVisibleTo(viewport);
    const QRect stageView =
        stageInViewport ? QRect(stage->mapFrom(viewport, QPoint(0, 0)), viewport->size()) : QRect();
    auto shownNow = [&](int f) {
        const QLabel *picture = size_t(f) < m_strip.Picture1.size() ? m_strip.Picture1[size_t(f)] : nullptr;
        if (picture && picture->isHidden())
            return false; // out of view, or no fixture's
        if (!picture || picture->parentWidget() != stage || !stageInViewport)
            return inView(f);
        return stageShown && picture->geometry().intersects(stageView);
    };
    std::vector<int> listed;
    listed.swap(m_stale);
    // Pictures out of view at the last drawing stay out of view until the
    // view changes: a fade over a full universe would otherwise look at
    // hundreds of them on every frame.
    if (m_viewChanged) {
        m_viewChanged = false;
        listed.insert(listed.end(), m_outOfView.begin(), m_outOfView.end());
        m_outOfView.clear();
    }
    // Right to left along the stage, above the rows of the strip: each
    // picture joins the window's region of changes at its start (see
    // FaderStrip::paintWaitingReadouts).
    std::sort(listed.begin(), listed.end(), std::greater<int>());
    for (int f : listed) {
        if (m_preview.stale(f) && !shownNow(f)) {
            m_outOfView.push_back(f); // still waiting
            continue;
        }
        m_listed[size_t(f)] = false;
        if (m_preview.stale(f))
            m_preview.present(f);
    }
}

PreviewWindow *PreviewWindow::of(const Main &main)
{
    const FaderStrip *strip = FaderStrip::of(main);
    return strip ? strip->findChild<PreviewWindow *>(QStringLiteral("PreviewWindow"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

PreviewStates &PreviewWindow::previewStates()
{
    return m_strip.previews;
}

rt::Timer *PreviewWindow::previewTimer(PreviewTimer kind, int f)
{
    const std::vector<rt::Timer *> *list = nullptr;
    switch (kind) {
    case PreviewTimer::Color:
        list = &m_strip.ColorTimer;
        break;
    case PreviewTimer::GoboRot:
        list = &m_strip.GoboRotTimer;
        break;
    case PreviewTimer::Gobo:
        list = &m_strip.GoboTimer;
        break;
    case PreviewTimer::Strobo:
        list = &m_strip.StroboTimer;
        break;
    }
    return f >= 0 && size_t(f) < list->size() ? (*list)[size_t(f)] : nullptr;
}

namespace {

// Both pictures alike to the byte: a picture left as it was (the same
// data) at once, another by its bytes, not pixel by pixel.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.cacheKey() == b.cacheKey())
        return true;
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    if (a.depth() % 8 != 0)
        return a == b;
    const size_t bytes = size_t(a.width()) * size_t(a.depth()) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

} // namespace

bool PreviewWindow::unchanged(const QImage &was, const QImage &now)
{
    // Pictures keep their data while they are held, and a change gives them
    // a new key: a row of fixtures showing one picture at one level compares
    // the same two pictures once.
    Comparison &c = m_lastComparison;
    if (c.was != was.cacheKey() || c.now != now.cacheKey()) {
        c.was = was.cacheKey();
        c.now = now.cacheKey();
        c.same = samePixels(was, now);
    }
    return c.same;
}

void PreviewWindow::showPreview(int f, const QImage &picture)
{
    if (f < 0 || size_t(f) >= m_strip.Picture1.size())
        return;
    PreviewPicture *shown = m_strip.Picture1[size_t(f)];
    // Scaled to the label; a picture of the label's own size is drawn as it
    // is, which looks the same and spares a scaled copy of every picture a
    // fade shows.
    shown->setScaledContents(picture.size() != shown->contentsRect().size());
    // The same picture again (a dimmer without a picture of its own stays
    // black through a whole fade) changes nothing on the screen.
    if (m_lastShown.size() <= size_t(f))
        m_lastShown.resize(size_t(f) + 1);
    Shown &last = m_lastShown[size_t(f)];
    if (last.pixmapKey != 0 && shown->pixmap().cacheKey() == last.pixmapKey && unchanged(last.picture, picture))
        return;
    if (m_converted.isNull() || m_convertedFrom.cacheKey() != picture.cacheKey()) {
        m_converted = QPixmap::fromImage(picture);
        m_convertedFrom = picture;
    }
    shown->setPixmap(m_converted);
    last.picture = picture;
    last.pixmapKey = shown->pixmap().cacheKey();
}

std::optional<PanTiltGeometry> PreviewWindow::panTiltGeometry(int f)
{
    if (f < 0 || size_t(f) >= m_strip.Picture1.size() || size_t(f) >= m_strip.DMXname.size() || !m_strip.stage)
        return std::nullopt;
    constexpr double t = strip::TwipsPerPixel;
    const QRect label = m_strip.DMXname[size_t(f)]->geometry();
    const QRect picture = m_strip.Picture1[size_t(f)]->geometry();
    PanTiltGeometry g;
    g.labelLeft = label.x() * t;
    g.labelWidth = label.width() * t;
    g.pictureLeft = picture.x() * t;
    g.pictureTop = picture.y() * t;
    g.pictureWidth = picture.width() * t;
    g.pictureHeight = picture.height() * t;
    g.stageHeight = m_strip.stage->height() * t;
    return g;
}

void PreviewWindow::movePreview(int f, double left, double top)
{
    if (f < 0 || size_t(f) >= m_strip.Picture1.size())
        return;
    m_strip.movePicture(f, QPoint(strip::px(left), strip::px(top)));
    // A picture that comes into view shows what it waited with.
    if (m_preview.stale(f))
        viewChanged();
}

void attachPreview(Main &main)
{
    previewimages::fill(main.ImageList1);
    FaderStrip *strip = FaderStrip::of(main);
    if (!strip)
        return;
    auto *window = new PreviewWindow(main, *strip);
    FixturePreview *preview = &window->preview();
    strip->PreviewEffect = [preview](int16_t effect, int16_t level) { preview->PreviewEffect(effect, level); };
    strip->previews.prepared = [preview](int f) { preview->fixturePrepared(f); };
    strip->previews.cameIntoView = [window](int) { window->viewChanged(); };
}
