// The stage's preview pictures: drawn as labels draw them, by the stage in
// one paint; where they overlap the lighter shows, so a dark picture hides
// no light; moved apart by pan and tilt, they draw themselves; a new picture
// does not ask the stage to lay out again.

#include "patch/previewpicture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <memory>
#include <vector>

namespace {

QPixmap picture(int w, int h, QColor ground = Qt::darkCyan)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ground);
    QPainter p(&image);
    p.fillRect(w / 4, h / 4, w / 2, h / 2, QColor(250, 200, 20));
    p.drawLine(0, 0, w - 1, h - 1);
    return QPixmap::fromImage(image);
}

void blacken(QWidget &w)
{
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, Qt::black);
    w.setPalette(pal);
}

// A preview picture fills its place itself; a plain label is told to.
template <typename Label> void dress(Label &label, const QPixmap &shown, bool scaled, bool enabled)
{
    blacken(label);
    if constexpr (!std::is_same_v<Label, PreviewPicture>)
        label.setAutoFillBackground(true);
    label.setScaledContents(scaled);
    label.setEnabled(enabled);
    label.setPixmap(shown);
}

struct Requests : QObject
{
    int layouts = 0;
    int paints = 0;
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        layouts += e->type() == QEvent::LayoutRequest;
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(e)->region();
        }
        return false;
    }
};

// What the stage shows: the shown pictures, each drawn as `drawn` at its
// place, the lighter where they overlap, on black.
template <typename Pictures> QImage lighterOf(QSize size, const Pictures &pictures, const std::vector<QImage> &drawn)
{
    QImage all(size, QImage::Format_RGB32);
    all.fill(Qt::black);
    QPainter p(&all);
    p.setCompositionMode(QPainter::CompositionMode_Lighten);
    for (size_t i = 0; i < drawn.size(); ++i)
        if (!pictures[i]->isHidden())
            p.drawImage(pictures[i]->pos(), drawn[i]);
    return all;
}

} // namespace

TEST(PreviewPicture, DrawsWhatALabelDraws)
{
    const struct
    {
        const char *name;
        QPixmap shown;
        bool scaled, enabled;
    } cases[] = {
        {"own size", picture(100, 100), false, true},
        {"smaller, centred by the label", picture(40, 60), false, true},
        {"scaled to the label", picture(40, 60), true, true},
        {"disabled", picture(100, 100), false, false},
        {"nothing to show", QPixmap(), false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget stage;
        stage.resize(300, 150);
        PreviewPicture ours(&stage);
        ours.place(QRect(10, 20, 100, 100));
        QLabel label(&stage);
        label.setGeometry(150, 20, 100, 100);
        dress(ours, c.shown, c.scaled, c.enabled);
        dress(label, c.shown, c.scaled, c.enabled);
        label.setAlignment(ours.alignment());
        EXPECT_EQ(ours.grab().toImage(), label.grab().toImage());
    }
}

TEST(PreviewPicture, ANewPictureLeavesTheStageItsLayout)
{
    QWidget stage;
    stage.resize(300, 150);
    PreviewPicture ours(&stage);
    ours.place(QRect(10, 20, 100, 100));
    EXPECT_EQ(ours.geometry(), QRect(10, 20, 100, 100));
    stage.show();
    QApplication::processEvents();
    Requests requests;
    stage.installEventFilter(&requests);
    for (int i = 0; i < 5; ++i)
        ours.setPixmap(picture(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(requests.layouts, 0);

    // Placed elsewhere at another size, it takes that size.
    ours.place(QRect(40, 5, 80, 70));
    EXPECT_EQ(ours.geometry(), QRect(40, 5, 80, 70));
}

TEST(PreviewPicture, TheStageDrawsThemAsLabelsTheLighterWhereTheyOverlap)
{
    struct Picture
    {
        QRect at;
        QPixmap shown;
        bool scaled = false, enabled = true, hidden = false;
    };
    QPixmap dark(100, 100);
    dark.fill(Qt::black);
    const struct
    {
        const char *name;
        std::vector<Picture> pictures;
    } cases[] = {
        {"own size", {{{10, 20, 100, 100}, picture(100, 100)}}},
        {"smaller, placed by the label", {{{10, 20, 100, 100}, picture(40, 60)}}},
        {"scaled to the label", {{{10, 20, 100, 100}, picture(40, 60), true}}},
        {"disabled", {{{10, 20, 100, 100}, picture(100, 100), false, false}}},
        {"nothing to show, over another", {{{10, 20, 100, 100}, picture(100, 100)}, {{60, 30, 100, 100}, QPixmap()}}},
        {"a dark picture over a lit one", {{{10, 20, 100, 100}, picture(100, 100)}, {{58, 20, 100, 100}, dark}}},
        {"overlapping, each lit",
         {{{10, 20, 100, 100}, picture(100, 100)},
          {{58, 20, 100, 100}, picture(100, 100, Qt::darkRed)},
          {{106, 25, 100, 100}, picture(40, 60, Qt::darkGreen)},
          {{150, 10, 100, 100}, picture(100, 100, Qt::darkBlue), false, true, true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PreviewStage stage(nullptr);
        stage.resize(300, 150);
        blacken(stage);
        std::vector<std::unique_ptr<PreviewPicture>> ours;
        std::vector<std::unique_ptr<QLabel>> labels;
        for (const Picture &p : c.pictures) {
            ours.push_back(std::make_unique<PreviewPicture>(&stage));
            ours.back()->place(p.at);
            dress(*ours.back(), p.shown, p.scaled, p.enabled);
            ours.back()->setVisible(!p.hidden);
            labels.push_back(std::make_unique<QLabel>());
            labels.back()->setGeometry(p.at);
            labels.back()->setAlignment(ours.back()->alignment());
            dress(*labels.back(), p.shown, p.scaled, p.enabled);
        }
        // Each label as it draws itself, the lighter of them where they overlap.
        auto expected = [&] {
            std::vector<QImage> drawn;
            for (const auto &label : labels)
                drawn.push_back(label->grab().toImage());
            return lighterOf(stage.size(), ours, drawn);
        };
        auto drawn = [&] { return stage.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        EXPECT_TRUE(ours.front()->drawnByStage());
        EXPECT_EQ(drawn(), expected());
        if (ours.size() > 1) {
            // In any order.
            ours.back()->stackUnder(ours.front().get());
            ours.front()->raise();
            EXPECT_EQ(drawn(), expected());
        }
        // Moved on the stage, as pan and tilt move them: still drawn by the
        // stage where they overlap (here wherever there are two).
        stage.movePicture(*ours.front(), ours.front()->pos() + QPoint(7, 3));
        stage.movePicture(*ours.back(), ours.back()->pos() + QPoint(-9, 2));
        for (const auto &p : ours)
            EXPECT_EQ(p->drawnByStage(), ours.size() > 1);
        EXPECT_EQ(drawn(), expected());
    }
}

TEST(PreviewPicture, ChangesRedrawTheirPlaceOnTheStageInOnePaint)
{
    PreviewStage stage(nullptr);
    stage.resize(400, 150);
    std::vector<PreviewPicture *> pictures;
    for (int i = 0; i < 5; ++i) {
        pictures.push_back(new PreviewPicture(&stage));
        pictures.back()->place(QRect(10 + 48 * i, 20, 100, 100));
    }
    stage.show();
    QApplication::processEvents();
    Requests onStage, onPictures;
    stage.installEventFilter(&onStage);
    for (PreviewPicture *p : pictures)
        p->installEventFilter(&onPictures);
    auto paintedAfter = [&](auto change) {
        onStage.paints = 0;
        onStage.painted = QRegion();
        change();
        QApplication::processEvents();
        return onStage.painted;
    };

    // A new picture for each: one paint of the stage draws them all, and
    // Qt draws no picture by itself.
    const QRegion all = paintedAfter([&] {
        for (PreviewPicture *p : pictures)
            p->setPixmap(picture(100, 100));
    });
    EXPECT_EQ(onStage.paints, 1);
    EXPECT_EQ(all, QRegion(QRect(10, 20, 48 * 4 + 100, 100)));
    EXPECT_EQ(onPictures.paints, 0);
    EXPECT_EQ(onStage.layouts, 0) << "a new picture asks for no layout";

    const QRect was = pictures[1]->geometry();
    EXPECT_EQ(paintedAfter([&] { pictures[1]->move(200, 40); }), QRegion(was) + QRect(200, 40, 100, 100));
    EXPECT_EQ(paintedAfter([&] { pictures[2]->hide(); }), QRegion(pictures[2]->geometry()));
    EXPECT_EQ(paintedAfter([&] { pictures[2]->show(); }), QRegion(pictures[2]->geometry()));
    EXPECT_EQ(paintedAfter([&] { pictures[3]->stackUnder(pictures[0]); }), QRegion(pictures[3]->geometry()));
    EXPECT_EQ(paintedAfter([&] { pictures[4]->setScaledContents(true); }), QRegion(pictures[4]->geometry()));
    EXPECT_EQ(paintedAfter([&] { pictures[0]->place(QRect(5, 5, 80, 70)); }),
              QRegion(QRect(10, 20, 100, 100)) + QRect(5, 5, 80, 70));
    EXPECT_EQ(pictures[0]->geometry(), QRect(5, 5, 80, 70));
    EXPECT_EQ(onPictures.paints, 0);

    // Pictures moved together (pan and tilt of a fade's tick): their old and
    // new places in one paint, each picture drawn at its new place.
    const QRegion moves = paintedAfter([&] {
        for (PreviewPicture *p : {pictures[3], pictures[4]})
            p->move(p->pos() + QPoint(0, 10));
    });
    EXPECT_EQ(onStage.paints, 1);
    EXPECT_EQ(moves, QRegion(pictures[3]->geometry().adjusted(0, -10, 0, 0)) +
                         pictures[4]->geometry().adjusted(0, -10, 0, 0));
    EXPECT_EQ(onPictures.paints, 0);
    EXPECT_EQ(stage.grab().toImage().pixelColor(pictures[4]->geometry().center() + QPoint(10, 0)),
              QColor(250, 200, 20));
}

// Pan and tilt move pictures on every tick of a fade: apart, each draws
// itself and Qt copies it to its new place; once two overlap the stage
// draws them, the lighter where they overlap. The window shows the same.
TEST(PreviewPicture, MovedPicturesDrawThemselvesWhileNoTwoOverlap)
{
    PreviewStage stage(nullptr);
    stage.resize(400, 150);
    blacken(stage);
    QPixmap dark(100, 100);
    dark.fill(Qt::black);
    const QPixmap shown[] = {picture(100, 100), dark, picture(100, 100, Qt::darkRed)};
    const QPoint at[] = {{0, 20}, {110, 20}, {250, 30}};
    std::vector<PreviewPicture *> pictures;
    for (size_t i = 0; i < std::size(shown); ++i) {
        pictures.push_back(new PreviewPicture(&stage));
        blacken(*pictures.back());
        pictures.back()->place(QRect(at[i], QSize(100, 100)));
        pictures.back()->setPixmap(shown[i]);
    }
    stage.show();
    QApplication::processEvents();
    auto expected = [&] {
        std::vector<QImage> drawn;
        for (const QPixmap &p : shown)
            drawn.push_back(p.toImage());
        return lighterOf(stage.size(), pictures, drawn);
    };
    auto onScreen = [&] {
        return stage.screen()->grabWindow(stage.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };

    const struct
    {
        const char *name;
        int moved;
        QPoint to;
        bool hide, byStage;
    } steps[] = {
        {"placed apart, none moved yet", -1, {}, false, true},
        {"moved apart", 0, {5, 25}, false, false},
        {"moved apart again", 2, {240, 40}, false, false},
        {"touching, not overlapping", 1, {140, 20}, false, false},
        {"the dark one over a lit one", 1, {80, 25}, false, true},
        {"over both", 1, {160, 35}, false, true},
        {"the one it overlapped hidden", 2, {240, 40}, true, false},
        {"apart again", 1, {120, 10}, false, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.moved >= 0)
            stage.movePicture(*pictures[size_t(s.moved)], s.to);
        pictures[2]->setVisible(!s.hide);
        QApplication::processEvents();
        for (const PreviewPicture *p : pictures)
            EXPECT_EQ(p->drawnByStage(), s.byStage);
        EXPECT_EQ(stage.grab().toImage().convertToFormat(QImage::Format_RGB32), expected());
        EXPECT_EQ(onScreen(), expected());
    }
    // A new patch: the stage draws them until one moves.
    stage.drawPictures();
    for (const PreviewPicture *p : pictures)
        EXPECT_TRUE(p->drawnByStage());
}

namespace {

// A paint device that keeps what the painter was asked to do.
class Recorder : public QPaintDevice
{
public:
    struct Engine : QPaintEngine
    {
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & QPaintEngine::DirtyCompositionMode)
                modes.push_back(state.compositionMode());
            if (state.state() & QPaintEngine::DirtyClipRegion)
                clip = state.clipRegion();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++pixmaps; }
        void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
        {
            images.push_back(r.toRect());
            clips.push_back(clip);
        }
        void drawRects(const QRect *, int count) override { fills += count; }
        void drawRects(const QRectF *, int count) override { fills += count; }
        Type type() const override { return QPaintEngine::User; }

        std::vector<QPainter::CompositionMode> modes;
        std::vector<QRect> images;
        std::vector<QRegion> clips; // the clip each image was drawn with
        QRegion clip;
        int pixmaps = 0, fills = 0;
    };

    explicit Recorder(QSize size)
        : m_size(size)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    Engine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    QSize m_size;
    mutable Engine m_engine;
};

} // namespace

// A fade gives every dimmer a new picture on every frame, and each overlaps
// its neighbours: the stage composes the lighter of them itself and hands
// the painter one image for each part it draws, with no composition of one
// picture over another; of a region of several parts, each clipped to
// itself, so the painter copies it rather than blending it span by span.
TEST(PreviewPicture, TheStageHandsThePainterOneComposedImageForEachPart)
{
    PreviewStage stage(nullptr);
    stage.resize(17 * 48 + 60, 130);
    blacken(stage);
    std::vector<PreviewPicture *> pictures;
    for (int i = 0; i < 17; ++i) {
        pictures.push_back(new PreviewPicture(&stage));
        pictures.back()->place(QRect(48 * i, 10, 100, 100));
        pictures.back()->setPixmap(picture(100, 100, QColor(i * 15, 0, 255 - i * 15)));
    }
    const struct
    {
        const char *name;
        QRegion part;
    } cases[] = {
        {"every picture", QRegion(stage.rect())},
        {"one picture and its neighbours' edges", QRegion(pictures[5]->geometry())},
        {"two apart", QRegion(pictures[2]->geometry()) + pictures[12]->geometry()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder device(stage.size());
        QPainter painter(&device);
        stage.render(&painter, QPoint(), c.part, QWidget::RenderFlags());
        painter.end();
        const Recorder::Engine &e = device.engine();
        EXPECT_EQ(e.pixmaps, 0);
        for (QPainter::CompositionMode m : e.modes)
            EXPECT_EQ(m, QPainter::CompositionMode_SourceOver);
        QRegion drawn;
        for (const QRect &r : e.images)
            drawn += r;
        EXPECT_EQ(int(e.images.size()), c.part.rectCount());
        EXPECT_EQ(drawn, c.part);
        if (c.part.rectCount() > 1) {
            for (size_t i = 0; i < e.images.size(); ++i)
                EXPECT_EQ(e.clips[i], QRegion(e.images[i]));
        }
    }
}

// Where no picture lies the stage shows its ground, a colour or a gradient,
// as a fill of its palette's window brush; where pictures lie, the lighter
// of them, the ground beneath showing nowhere.
TEST(PreviewPicture, WhereNoPictureLiesTheStageShowsItsGround)
{
    const struct
    {
        const char *name;
        QBrush ground;
    } cases[] = {
        {"black", QBrush(Qt::black)},
        {"grey", QBrush(QColor(90, 90, 90))},
        {"a gradient", [] {
             QLinearGradient g(0, 0, 300, 150);
             g.setColorAt(0, QColor(200, 40, 40));
             g.setColorAt(1, QColor(20, 40, 160));
             return QBrush(g);
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PreviewStage stage(nullptr);
        stage.resize(300, 150);
        QPalette pal = stage.palette();
        pal.setBrush(QPalette::Window, c.ground);
        stage.setPalette(pal);
        std::vector<PreviewPicture *> pictures;
        const QRect places[] = {{10, 20, 100, 100}, {58, 20, 100, 100}, {180, 40, 100, 100}};
        for (const QRect &at : places) {
            pictures.push_back(new PreviewPicture(&stage));
            blacken(*pictures.back());
            pictures.back()->place(at);
            pictures.back()->setPixmap(picture(100, 100, QColor(40, 0, 60)));
        }
        std::vector<QImage> drawn;
        for (const PreviewPicture *p : pictures)
            drawn.push_back(p->pixmap().toImage());
        const QImage lighter = lighterOf(stage.size(), pictures, drawn);
        QImage expected(stage.size(), QImage::Format_RGB32);
        {
            QPainter p(&expected);
            p.fillRect(expected.rect(), c.ground);
            for (const QRect &at : places)
                p.drawImage(at.topLeft(), lighter.copy(at));
        }
        EXPECT_EQ(stage.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    }
}
