#include "patch/faderstrip.h"

#include "library/fixturedefinition.h"
#include "library/fixturepictures.h"
#include "model/showmodule.h"
#include "ornscroller.h"
#include "patch/faderevent.h"
#include "patch/faderhand.h"
#include "patch/fixturenames.h"
#include "patch/insertrules.h"
#include "patch/plate.h"
#include "patch/stripgeometry.h"
#include "services/designfaders.h"
#include "services/dmxdriver.h"
#include "shell/mainwindow.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "controls/picturebutton.h"
#include "runtime/filelookup.h"
#include "runtime/numbers.h"
#include "runtime/timer.h"

#include <QApplication>
#include <QLabel>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <functional>

using strip::Part;
using strip::px;

namespace {

// Columns per block: a block's children and the blocks of a full universe
// stay a few dozen siblings each.
constexpr size_t ColumnsPerBlock = 32;

QRect pixels(const strip::Box &b)
{
    return QRect(px(b.left), px(b.top), px(b.width), px(b.height));
}

QImage arrowPicture(bool up)
{
    return strip::plate(24, 24, QColor(90, 90, 100), QColor(50, 50, 58), 5, [up](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 180, 40));
        if (up)
            p.drawPolygon(QPolygonF{{12, 6}, {19, 16}, {5, 16}});
        else
            p.drawPolygon(QPolygonF{{12, 18}, {19, 8}, {5, 8}});
    });
}

QPixmap labelStripPicture()
{
    return QPixmap::fromImage(strip::plate(30, 17, QColor(110, 110, 120), QColor(20, 20, 24), 4, [](QPainter &) {}));
}

QFont smallFont(double points)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QLabel *readout(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFont(smallFont(6));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: rgb(240, 200, 60); background: transparent;"));
    return l;
}

// The label strip as painted, the backdrop of the level readout.
QImage painted(QLabel *label)
{
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    label->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

FaderStrip::FaderStrip(Main &main)
    : QObject(&main)
    , Channel(main.Channel)
    , m_main(main)
    , m_faders(main.Channel.m_faders)
    , m_patcher(*this, state, previews, shared().Loading)
{
    m_hand = new FaderHand(*this);
    stage = m_main.picture2;
    stage->setGeometry(0, 0, px(11715), px(1815));
    stage->hide();
    // Hidden holders at the corners of the stage and of the content: a
    // child keeps its place in their coordinates.
    m_parkedPictures = new QWidget(stage);
    m_parkedPictures->hide();
    m_parkedLabels = new QWidget(m_main.ScrollContent);
    m_parkedLabels->hide();
    m_names = new fixturenames::NamePainter(this, m_main.ScrollContent, [this]() -> const std::vector<QLabel *> & {
        return DMXname;
    });
    buildElement0();
    connect(m_main.ScrollPanel->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int) { ScrollPanel_Scrolled(); });
    connect(m_main.ScrollPanel->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int) { updateBlocksInView(); });
    // The strip scrolls sideways only: its content takes the viewport's height.
    m_main.ScrollPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_viewport = m_main.ScrollPanel->viewport();
    m_viewport->installEventFilter(this);
    fitContent();
}

FaderStrip::~FaderStrip() = default;

QString FaderStrip::libraryFolder()
{
    return rt::programFolder() + QStringLiteral("/DMXlibrary");
}

// Element 0 of every array exists from the start, hidden, in its design place.
void FaderStrip::buildElement0()
{
    QWidget *content = columnBox(0);
    // The design fader: loading it raises Scroll before it has a handler.
    OrnScroller *fader = createDesignFader(content, channelFaderBag());
    fader->setObjectName(QStringLiteral("Channel0"));
    m_faders.assign(1, fader);
    m_granted.assign(1, fader->Value());

    auto *icon = new QLabel(content);
    icon->setScaledContents(true);
    Image1.push_back(icon);
    m_iconShown.push_back(0);
    auto *label = new QLabel(content);
    label->setPixmap(labelStripPicture());
    label->setScaledContents(true);
    pctLabel.push_back(label);
    auto *up = new platform::PictureButton(content);
    up->setObjectName(QStringLiteral("Up0"));
    up->setPicture(arrowPicture(true));
    Up.push_back(up);
    auto *down = new platform::PictureButton(content);
    down->setObjectName(QStringLiteral("Down0"));
    down->setPicture(arrowPicture(false));
    Down.push_back(down);
    m_readoutFaces = std::make_shared<ReadoutFaces>(
        smallFont(6), QStringLiteral("color: rgb(240, 200, 60); background: transparent;"), Qt::AlignCenter);
    Counter.push_back(new LevelReadout(m_readoutFaces, content));
    Counter.back()->setText(QStringLiteral("0"));
    lblChannelNr.push_back(readout(content));
    lblChannelNr.back()->setStyleSheet(QStringLiteral("color: rgb(200, 200, 210); background: transparent;"));

    auto *name = new fixturenames::NameLabel(QStringLiteral("Label1"), m_main.ScrollContent);
    name->setFont(smallFont(8.25));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    name->setGeometry(pixels({0, 1800, 2625, 285}));
    DMXname.push_back(name);
    auto *picture = new PreviewPicture(stage);
    QPalette pal = picture->palette();
    pal.setColor(QPalette::Window, Qt::black);
    picture->setPalette(pal);
    picture->place(pixels({2385, 135, 1500, 1500}));
    Picture1.push_back(picture);
    auto *work = new QLabel(m_parkedPictures); // never shown
    work->setGeometry(pixels({4320, 135, 795, 375}));
    Picture3.push_back(work);
    addFixtureTimers();

    placeColumn(0, 0);
    m_readoutFaces->setBackdrop(painted(label));
    std::vector<QString> levels;
    for (int level = 0; level <= 255; ++level)
        levels.push_back(faderevent::levelText(level));
    m_readoutFaces->setCommonTexts(std::move(levels));
    for (QWidget *w : std::initializer_list<QWidget *>{fader, icon, label, up, down, Counter[0], lblChannelNr[0], name})
        w->hide();
    connectColumn(0);
}

void FaderStrip::connectColumn(int m)
{
    // A plain call: every tick of a fade writes all 512 faders. The strip
    // holds the faders, so it is there whenever one raises Scroll.
    m_faders[size_t(m)]->setScrollHandler([this, m](qint16 v) { Channel_Scroll(m, v); });
    m_hand->watchColumn(*m_faders[size_t(m)], m);
}

// A click on a fader or its arrows takes the keyboard from the scene list,
// whose Up and Down would choose another scene and put its levels on stage
// while the operator holds a level; on the fader they nudge it as its
// arrows do. Anywhere else (a wizard step) the keyboard stays where it was.
void FaderStrip::takeKeysFromSceneList(int m)
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus && m_main.Grid->isAncestorOf(focus) && size_t(m) < m_faders.size())
        m_faders[size_t(m)]->setFocus(Qt::MouseFocusReason);
}

// ---------------------------------------------------------------------------
// The fader event
// ---------------------------------------------------------------------------

void FaderStrip::Channel_Scroll(int index, int newValue)
{
    if (index < 0 || size_t(index) >= m_faders.size() || m_puttingBack)
        return;
    OrnScroller *fader = m_faders[size_t(index)];
    if (m_pass.index != index) {
        // Not through the door: a change is put back, and nothing is sent.
        const int16_t granted = grantedValue(size_t(index));
        if (fader->Value() == granted)
            return;
        ++m_writes[size_t(showdeck::FaderWriter::Nobody)];
        m_puttingBack = true;
        fader->setValue(granted);
        m_puttingBack = false;
        return;
    }
    if (newValue != fader->Value())
        return; // a Scroll raised before a nested write changed it again
    const bool changed = m_granted[size_t(index)] != fader->Value();
    m_granted[size_t(index)] = fader->Value();
    ++m_writes[size_t(m_pass.who)];
    // Nothing is sent before the window has finished its own load, nor
    // while a show loads; a fader no patched fixture uses (fader 0 with
    // nothing patched) sends nothing, whoever writes it.
    if (!m_main.isLoaded() || shared().Loading || index >= state.UsedChannels)
        return;
    // The hand's press or release where the fader stands already is no
    // new level: the wire has it.
    if (m_pass.who == showdeck::FaderWriter::Hand && !changed && fader->Tag() == QLatin1String("C"))
        return;
    fetchColumnAhead(size_t(index));
    const std::span<const PresetRange> presets = presetRanges(index + 1);
    const FaderEventOutcome o = faderevent::outcome(index, newValue, m_faders[size_t(index)]->Value(), &presets);
    // The readouts' repaints are asked for together, just before the frame
    // that shows them.
    if (Counter[size_t(index)]->storeText(o.counterText)) {
        if (m_readoutWaits.size() <= size_t(index))
            m_readoutWaits.resize(size_t(index) + 1, false);
        if (!m_readoutWaits[size_t(index)]) {
            m_readoutWaits[size_t(index)] = true;
            m_readoutsWaiting.push_back(index);
        }
        m_main.framePacer().beforeFrame(this, [this] { paintWaitingReadouts(); });
    }
    DmxWire::driver().SetData(o.channel, o.level);
    m_faders[size_t(index)]->setTag(QStringLiteral("C"));
    if (!o.presetHit)
        return;
    faderevent::applyToPreview(o, previews);
    if (o.iconPicture) {
        // A fade inside one preset's range hits it on every tick: the same
        // picture again changes nothing on screen.
        const QPixmap &picture = effectPixmap(o.iconPicture);
        if (!picture.isNull() && m_iconShown[size_t(index)] != picture.cacheKey())
            showIcon(index, picture);
    }
    if (PreviewEffect)
        PreviewEffect(int16_t(o.effect), int16_t(o.previewArg));
}

// Qt adds each repainted widget to the window's region of changes, and a
// widget below or right of all the others (above or left of all, in the
// order they come) joins it at once, where any other is merged through the
// whole region. A fade's faders, written in turn on each tick, come in
// order along their row; their readouts, in a row above them, then come
// right to left.
void FaderStrip::paintWaitingReadouts()
{
    std::vector<int> waiting;
    waiting.swap(m_readoutsWaiting);
    std::sort(waiting.begin(), waiting.end(), std::greater<int>());
    for (int index : waiting) {
        if (size_t(index) < m_readoutWaits.size())
            m_readoutWaits[size_t(index)] = false;
        if (size_t(index) < Counter.size())
            Counter[size_t(index)]->requestPaint();
    }
}

namespace {

void prefetch(const void *object, size_t bytes)
{
    const auto *at = static_cast<const char *>(object);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(at + offset);
}

} // namespace

// A fade writes every fader in turn on each tick, and the objects of 512
// columns lie all over the heap: while one column's event runs, the objects
// of a column a few places on are fetched, so that they are at hand when
// its turn comes; then, a little later, the geometry and flags Qt keeps
// apart from each widget, which need the object to be found.
void FaderStrip::fetchColumnAhead(size_t index)
{
    constexpr size_t Ahead = 4;
    const size_t next = index + Ahead;
    if (next < m_faders.size() && next < Counter.size()) {
        prefetch(m_faders[next], sizeof(OrnScroller));
        prefetch(Counter[next], sizeof(LevelReadout));
    }
    const size_t sooner = index + Ahead / 2;
    if (sooner < m_faders.size() && sooner < Counter.size()) {
        prefetch(qt_qwidget_data(static_cast<QWidget *>(m_faders[sooner])), sizeof(QWidgetData));
        prefetch(qt_qwidget_data(static_cast<QWidget *>(Counter[sooner])), sizeof(QWidgetData));
    }
}

std::span<const FaderStrip::PresetRange> FaderStrip::presetRanges(int channel)
{
    if (channel < 1)
        return {};
    const uint64_t changes = showdeck::ChannelSlider::changes();
    if (changes != m_presetChanges) {
        m_channelRanges.clear();
        m_presetRanges.clear();
        m_presetChanges = changes;
    }
    if (m_channelRanges.size() <= size_t(channel))
        m_channelRanges.resize(size_t(channel) + 1);
    ChannelRanges &ranges = m_channelRanges[size_t(channel)];
    const showdeck::ChannelSlider *slider = showdeck::channelSliderIn(channel);
    if (ranges.source.get() != slider) {
        ranges.source = showdeck::channelSliderAt(channel);
        ranges.first = uint32_t(m_presetRanges.size());
        if (slider)
            for (const auto &p : *slider)
                if (p)
                    m_presetRanges.push_back({p->StartLevel, p->EndLevel, faderevent::effectValue(p->Effect),
                                              p->Owner, p->TotalColors, p->TotalGobos});
        ranges.count = uint32_t(m_presetRanges.size()) - ranges.first;
    }
    return {m_presetRanges.data() + ranges.first, ranges.count};
}

void FaderStrip::showIcon(int index, const QPixmap &picture)
{
    Image1[size_t(index)]->setPixmap(picture);
    m_iconShown[size_t(index)] = picture.cacheKey();
}

const QPixmap &FaderStrip::effectPixmap(int code)
{
    auto it = m_effectPixmaps.find(code);
    if (it == m_effectPixmaps.end())
        it = m_effectPixmaps.emplace(code, QPixmap::fromImage(fixturepictures::effectPicture(code))).first;
    return it->second;
}

void FaderStrip::clearTags()
{
    for (OrnScroller *f : m_faders)
        f->setTag(QString());
}

void FaderStrip::redrawFader(int index)
{
    if (index >= 0 && size_t(index) < m_faders.size())
        m_faders[size_t(index)]->UpdateScroller();
}

QString FaderStrip::tag(int i) const
{
    if (i < 0 || size_t(i) >= m_faders.size())
        return {};
    return m_faders[size_t(i)]->Tag();
}

bool FaderStrip::writeFader(const showdeck::FaderKey &who, int index, int16_t value)
{
    if (index < 0 || size_t(index) >= m_faders.size())
        return false;
    const showdeck::FaderOwner &owner = m_main.faderOwner();
    const showdeck::FaderWriter w = who.writer();
    if (!owner.mayWrite(w, index)) {
        if (w == showdeck::FaderWriter::Show || w == showdeck::FaderWriter::Wizard)
            tellRefusal(owner.refusal(w));
        return false;
    }
    OrnScroller *fader = m_faders[size_t(index)];
    passThrough({index, w}, [fader, value] { fader->setValue(value); }); // raises the fader event
    return true;
}

void FaderStrip::byHand(const showdeck::HandKey &, int index, const std::function<void()> &deliver)
{
    passThrough({index, showdeck::FaderWriter::Hand}, deliver);
}

void FaderStrip::passThrough(const Pass &pass, const std::function<void()> &write)
{
    // A write may raise another inside it (a handler writes a fader of
    // its own): each keeps its pass until it returns.
    const Pass outer = m_pass;
    m_pass = pass;
    write();
    m_pass = outer;
}

int FaderStrip::writes(showdeck::FaderWriter who) const
{
    const size_t i = size_t(who);
    return i < m_writes.size() ? m_writes[i] : 0;
}

int16_t FaderStrip::grantedValue(size_t index) const
{
    if (index < m_granted.size())
        return m_granted[index];
    return index < m_faders.size() ? m_faders[index]->Value() : 0;
}

// A refused press says why once, however many faders it would write.
void FaderStrip::tellRefusal(const QString &text)
{
    if (text.isEmpty() || m_toldRefusal)
        return;
    m_toldRefusal = true;
    QTimer::singleShot(0, this, [this] { m_toldRefusal = false; });
    MessageDialog(QStringLiteral("OK"), text);
}

void FaderStrip::SetChannelIcon(int ChannelType, int Index)
{
    if (Index < 0 || size_t(Index) >= Image1.size())
        return;
    const int picture = fixturetables::functionIcon(ChannelType);
    if (picture == 0)
        return;
    shared().LibraryLoading = true;
    showIcon(Index, QPixmap::fromImage(fixturepictures::functionIcon(picture)));
    shared().LibraryLoading = false;
}

void FaderStrip::ScrollPanel_Scrolled()
{
    ScrollOffset = m_main.ScrollPanel->horizontalScrollBar()->value() * strip::TwipsPerPixel;
    updateBlocksInView();
}

bool FaderStrip::eventFilter(QObject *watched, QEvent *event)
{
    // Only the pointer is compared: the window may be half destroyed when
    // its viewport sends its last events.
    if (event->type() == QEvent::Resize && watched == m_viewport) {
        fitContent();
        updateBlocksInView();
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Patching
// ---------------------------------------------------------------------------

void FaderStrip::PatchFixture(const QString &fileName, int count, int typedStart)
{
    const int typed = typedStart > 0 ? typedStart : state.UsedChannels + 1;
    m_patcher.PatchFixture(libraryFolder(), fileName, count, typed);
    shared().FixtureChannelCount = state.FixtureChannelCount;
}

void FaderStrip::setBusy(bool busy)
{
    m_hourglass.set(busy);
}

void FaderStrip::hideStripViewport()
{
    m_main.ScrollPanel->hide();
}

void FaderStrip::showStageAndViewport()
{
    showStrip();
}

void FaderStrip::showStrip()
{
    stage->show();
    m_main.ScrollPanel->show();
    fitContent();
}

int FaderStrip::fixtureCount() const
{
    return m_fixtures;
}

void FaderStrip::addStripColumn(int m, double offset)
{
    if (m < 0 || m > int(m_faders.size()))
        return;
    if (m == int(m_faders.size())) {
        QWidget *content = columnBox(m);
        m_faders.push_back(OrnScroller::copyOf(*m_faders[0], content));
        m_granted.push_back(m_faders.back()->Value());
        auto *label = new QLabel(content);
        label->setPixmap(pctLabel[0]->pixmap());
        label->setScaledContents(true);
        pctLabel.push_back(label);
        auto *icon = new QLabel(content);
        icon->setScaledContents(true);
        Image1.push_back(icon);
        m_iconShown.push_back(0);
        auto *up = new platform::PictureButton(content);
        up->setObjectName(QStringLiteral("Up%1").arg(Up.size()));
        up->setPicture(Up[0]->picture());
        Up.push_back(up);
        auto *down = new platform::PictureButton(content);
        down->setObjectName(QStringLiteral("Down%1").arg(Down.size()));
        down->setPicture(Down[0]->picture());
        Down.push_back(down);
        Counter.push_back(new LevelReadout(m_readoutFaces, content));
        Counter.back()->setText(QStringLiteral("0"));
        lblChannelNr.push_back(readout(content));
        lblChannelNr.back()->setStyleSheet(lblChannelNr[0]->styleSheet());
        connectColumn(m);
    }
    placeColumn(m, offset);
    const size_t i = size_t(m);
    for (QWidget *w : std::initializer_list<QWidget *>{Image1[i], pctLabel[i], Up[i], m_faders[i], Down[i], Counter[i],
                                                       lblChannelNr[i]})
        w->show();
    Counter[i]->raise();
    lblChannelNr[i]->raise();
    m_contentRight = std::max(m_contentRight, strip::elementBox(Part::Image1, offset).right());
}

void FaderStrip::placeColumn(int m, double offset)
{
    const size_t i = size_t(m);
    const QRect fader(pixels(strip::elementBox(Part::Channel, offset)).topLeft(), m_faders[i]->size());
    const std::pair<QWidget *, QRect> parts[] = {
        {Image1[i], pixels(strip::elementBox(Part::Image1, offset))},
        {pctLabel[i], pixels(strip::elementBox(Part::pctLabel, offset))},
        {Counter[i], pixels(strip::elementBox(Part::Counter, offset))},
        {Up[i], pixels(strip::elementBox(Part::Up, offset))},
        {m_faders[i], fader},
        {Down[i], pixels(strip::elementBox(Part::Down, offset))},
        {lblChannelNr[i], pixels(strip::elementBox(Part::lblChannelNr, offset))},
    };
    QRect place;
    for (const auto &[w, r] : parts)
        place |= r;
    // The controls keep their content pixels: only their parent moved.
    for (const auto &[w, r] : parts) {
        if (w == m_faders[i])
            w->move(r.topLeft() - place.topLeft());
        else
            w->setGeometry(r.translated(-place.topLeft()));
    }
    // The icon changes with fader events; at a fixed size a new picture asks
    // its parent for no new layout.
    Image1[i]->setFixedSize(Image1[i]->size());
    Counter[i]->setBackdropArea(QRect(Counter[i]->pos() - pctLabel[i]->pos(), Counter[i]->size()));
    m_columnRects[i] = place;
    fitBlock(i / ColumnsPerBlock);
    lblChannelNr[i]->setText(QString::number(m + 1));
}

// The container of strip element m, made (with its block) when first asked for.
QWidget *FaderStrip::columnBox(int m)
{
    while (m_columns.size() <= size_t(m)) {
        const size_t block = m_columns.size() / ColumnsPerBlock;
        while (m_blocks.size() <= block) {
            m_blocks.push_back(new QWidget(m_main.ScrollContent));
            m_readoutRows.push_back(new ReadoutRow(m_blocks.back()));
            m_blocks.back()->show();
        }
        m_columns.push_back(new QWidget(m_blocks[block]));
        m_columns.back()->show();
        m_columnRects.emplace_back();
    }
    return m_columns[size_t(m)];
}

// A block spans its columns; the columns sit in it at their content places.
void FaderStrip::fitBlock(size_t block)
{
    if (block >= m_blocks.size())
        return;
    const size_t first = block * ColumnsPerBlock;
    const size_t end = std::min(m_columns.size(), first + ColumnsPerBlock);
    QRect span;
    for (size_t c = first; c < end; ++c)
        span |= m_columnRects[c];
    m_blocks[block]->setGeometry(span);
    for (size_t c = first; c < end; ++c)
        m_columns[c]->setGeometry(m_columnRects[c].translated(-span.topLeft()));
    const size_t readouts = std::min(end, Counter.size());
    m_readoutRows[block]->setReadouts(
        std::vector<LevelReadout *>(Counter.begin() + std::ptrdiff_t(std::min(first, readouts)),
                                    Counter.begin() + std::ptrdiff_t(readouts)));
    updateBlockInView(block, viewInContent());
}

// The part of the content the viewport shows.
QRect FaderStrip::viewInContent() const
{
    const QScrollArea *panel = m_main.ScrollPanel;
    return QRect(QPoint(panel->horizontalScrollBar()->value(), panel->verticalScrollBar()->value()),
                 panel->viewport()->size());
}

void FaderStrip::updateBlockInView(size_t block, const QRect &view)
{
    QWidget *b = m_blocks[block];
    const bool inView = b->geometry().intersects(view);
    if (inView) {
        // Within a block in view, so do its columns: the columns first, so
        // that a block coming back repaints only the columns in view. Qt
        // goes through every widget that asked for a repaint, in view or not.
        const size_t first = block * ColumnsPerBlock;
        const size_t end = std::min(m_columns.size(), first + ColumnsPerBlock);
        for (size_t c = first; c < end; ++c) {
            const bool columnInView = m_columnRects[c].intersects(view);
            if (m_columns[c]->testAttribute(Qt::WA_ForceUpdatesDisabled) == columnInView)
                m_columns[c]->setUpdatesEnabled(columnInView);
        }
    }
    // A block out of view is hidden as well: Qt works out the opaque parts
    // of the content anew whenever a preview picture moves, and a hidden
    // block's columns are no part of them.
    if (inView) {
        if (!b->updatesEnabled())
            b->setUpdatesEnabled(true);
        if (b->isHidden())
            b->show(); // it repaints
    } else {
        if (!b->isHidden())
            b->hide();
        if (b->updatesEnabled())
            b->setUpdatesEnabled(false);
    }
}

void FaderStrip::updateBlocksInView()
{
    const QRect view = viewInContent();
    for (size_t b = 0; b < m_blocks.size(); ++b)
        updateBlockInView(b, view);
    const QRect onStage = stageView();
    for (size_t f = 0; f < Picture1.size(); ++f)
        showPictureIfInView(f, onStage);
    for (size_t f = 0; f < DMXname.size(); ++f)
        showLabelIfInView(f, view);
}

void FaderStrip::setChannelTooltip(int m, const QString &name)
{
    if (m >= 0 && size_t(m) < Image1.size())
        Image1[size_t(m)]->setToolTip(name);
}

void FaderStrip::setChannelPresets(int channel, const std::vector<PatchedPreset> &presets)
{
    if (channel < 1 || channel > UniverseChannels)
        return;
    auto &sliders = showdeck::ChannelSliders;
    if (sliders.size() <= size_t(channel))
        sliders.resize(size_t(channel) + 1);
    auto list = std::make_shared<showdeck::ChannelSlider>();
    for (const PatchedPreset &p : presets)
        list->Add(p.StartLevel, p.EndLevel, p.Effect, p.Owner, p.ColorCounter, p.GoboCounter, p.TotalColors,
                  p.TotalGobos);
    sliders[size_t(channel)] = std::move(list);
}

void FaderStrip::setFaderValue(int m, int value)
{
    writeFader(showdeck::PatchKey(), m, int16_t(value));
}

void FaderStrip::fitContent()
{
    const int width = std::max({px(m_stageWidth), px(m_contentRight) + px(strip::FixtureGap), stage->width()});
    m_main.ScrollContent->resize(width, m_main.ScrollPanel->viewport()->height());
}

void FaderStrip::showMessage(const QString &text)
{
    MessageDialog(QStringLiteral("OK"), text);
}

// ---------------------------------------------------------------------------
// New
// ---------------------------------------------------------------------------

void FaderStrip::clearStrip()
{
    // The channels of the show go dark with it: the fader resets below run
    // with Loading set and send nothing.
    for (int c = 1; c <= state.UsedChannels; ++c)
        DmxWire::driver().SetData(c, 0);
    auto dropAbove0 = [](auto &list) {
        while (list.size() > 1) {
            delete list.back();
            list.pop_back();
        }
    };
    dropAbove0(m_faders);
    m_granted.resize(1);
    dropAbove0(pctLabel);
    dropAbove0(Image1);
    m_iconShown.assign(1, 0);
    m_channelRanges.clear();
    m_presetRanges.clear();
    dropAbove0(Up);
    dropAbove0(Down);
    dropAbove0(Counter);
    dropAbove0(lblChannelNr);
    dropAbove0(DMXname);
    dropAbove0(Picture1);
    // Until a picture of the next patch moves, the stage draws them.
    stage->drawPictures();
    dropAbove0(Picture3);
    dropAbove0(m_columns);
    m_columnRects.resize(1);
    while (m_blocks.size() > 1) {
        delete m_blocks.back();
        m_blocks.pop_back();
        m_readoutRows.pop_back();
    }
    fitBlock(0);
    for (auto *list : {&StroboTimer, &GoboTimer, &ColorTimer, &GoboRotTimer}) {
        dropAbove0(*list);
        list->front()->setEnabled(false);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_faders[0], pctLabel[0], Image1[0], Up[0], Down[0], Counter[0],
                                                       lblChannelNr[0], DMXname[0], Picture1[0]})
        w->hide();
    Image1[0]->clear();
    m_labelWanted.assign(1, false);
    DMXname[0]->setText(QString());
    DMXname[0]->setToolTip(QString());
    m_main.ScrollContent->update(); // the names drawn there
    stage->hide();
    const bool wasLoading = shared().Loading;
    shared().Loading = true;
    // Not a level of the show: the design fader's rest, sent nowhere
    // (Loading), before New ends a wizard run.
    m_granted[0] = 255;
    m_faders[0]->setValue(255);
    shared().Loading = wasLoading;
    m_fixtures = 0;
    m_stageWidth = 0;
    m_contentRight = 0;
    state.UsedChannels = 0;
    previews.reset();
    fitContent();
}
