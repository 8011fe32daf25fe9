// The fader strip's fixtures: each fixture's name label over its columns
// and its preview picture on the stage, shown only while in view, and the
// show's groups as patching reads and changes them. Not the strip itself:
// its columns, fader event and level write are in faderstrip.cpp.

#include "patch/faderstrip.h"

#include "model/showmodule.h"
#include "patch/fixturenames.h"
#include "patch/stripgeometry.h"
#include "shell/mainwindow.h"

#include "runtime/timer.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using strip::px;

namespace {

QRect pixels(const strip::Box &b)
{
    return QRect(px(b.left), px(b.top), px(b.width), px(b.height));
}

} // namespace

void FaderStrip::addFixtureTimers()
{
    for (auto *list : {&StroboTimer, &GoboTimer, &ColorTimer, &GoboRotTimer}) {
        auto *t = new rt::Timer(this);
        t->setInterval(1);
        t->setEnabled(false);
        list->push_back(t);
    }
}

void FaderStrip::addFixtureControls(int f, const QString &name)
{
    if (f < 0 || f > int(DMXname.size()))
        return;
    if (f == int(DMXname.size())) {
        // Label and picture are put in their places once shown.
        auto *label = new fixturenames::NameLabel(m_parkedLabels);
        label->setFont(DMXname[0]->font());
        label->setAlignment(DMXname[0]->alignment());
        label->setStyleSheet(DMXname[0]->styleSheet());
        label->setGeometry(DMXname[0]->geometry());
        DMXname.push_back(label);
        auto *picture = new PreviewPicture(m_parkedPictures);
        picture->setPalette(Picture1[0]->palette());
        picture->place(Picture1[0]->geometry());
        Picture1.push_back(picture);
        auto *work = new QLabel(m_parkedPictures); // never shown
        work->setGeometry(Picture3[0]->geometry());
        Picture3.push_back(work);
        addFixtureTimers();
    }
    QLabel *label = DMXname[size_t(f)];
    label->setText(name);
    label->setToolTip(name);
    m_names->changed(label->geometry(), label->geometry());
    m_fixtures = std::max(m_fixtures, f + 1);
    showPictureIfInView(size_t(f), stageView());
}

// The same for a fixture's name label: Qt looks through each child of the
// content on every move of a preview picture too. In view it lies below
// the column blocks (they do not overlap): a repaint in a column then has
// only the later blocks above it.
void FaderStrip::showLabelIfInView(size_t f, const QRect &view)
{
    QLabel *label = DMXname[f];
    const bool show = f < m_labelWanted.size() && m_labelWanted[f] && label->geometry().intersects(view);
    if (!moveInOrOut(label, show, m_main.ScrollContent, m_parkedLabels))
        return;
    label->stackUnder(m_blocks.front());
    label->show();
}

// Takes w out to `parked` (hidden) or back to `home`, where it is not yet.
// True when it went home: the caller stacks and shows it.
bool FaderStrip::moveInOrOut(QWidget *w, bool show, QWidget *home, QWidget *parked)
{
    if (w->isHidden() != show && w->parentWidget() == (show ? home : parked))
        return false;
    if (!show) {
        w->hide();
        w->setParent(parked);
        return false;
    }
    w->setParent(home);
    return true;
}

// The part of the stage the viewport shows, in stage pixels.
QRect FaderStrip::stageView() const
{
    return viewInContent().translated(-stage->pos());
}

// A preview picture out of view is hidden, and kept apart from the stage:
// on every move of a picture (pan and tilt move them on every tick of a
// fade) Qt looks through each child of the stage, and works out the opaque
// parts of those shown, and a show holds hundreds of fixtures. The preview
// draws no hidden picture; it draws it once it shows.
void FaderStrip::showPictureIfInView(size_t f, const QRect &view)
{
    if (f >= Picture1.size())
        return;
    QLabel *picture = Picture1[f];
    const bool show = f < size_t(m_fixtures) && picture->geometry().intersects(view);
    if (!moveInOrOut(picture, show, stage, m_parkedPictures))
        return;
    // Above the pictures of the fixtures before it, below those after it.
    const auto later = std::find_if(Picture1.begin() + std::ptrdiff_t(f) + 1, Picture1.end(),
                                    [this](const QLabel *p) { return p->parentWidget() == stage && !p->isHidden(); });
    if (later != Picture1.end())
        picture->stackUnder(*later);
    picture->show();
    if (previews.cameIntoView)
        previews.cameIntoView(int(f));
}

void FaderStrip::movePicture(int f, const QPoint &to)
{
    if (f < 0 || size_t(f) >= Picture1.size())
        return;
    PreviewPicture *picture = Picture1[size_t(f)];
    // On the stage: pan slides the picture of a fixture narrower than its
    // picture past its label, and so the first one past the stage's edge.
    const QPoint at(std::clamp(to.x(), 0, std::max(0, stage->width() - picture->width())),
                    std::clamp(to.y(), 0, std::max(0, stage->height() - picture->height())));
    // Qt counts a move to the same place as a change of the stage too.
    if (picture->pos() == at)
        return;
    stage->movePicture(*picture, at);
    showPictureIfInView(size_t(f), stageView());
}

void FaderStrip::placeFixture(int f, const strip::Box &label, const strip::Box &picture, double stageWidth)
{
    if (f < 0 || size_t(f) >= DMXname.size())
        return;
    const QRect before = DMXname[size_t(f)]->geometry();
    DMXname[size_t(f)]->setGeometry(pixels(label));
    m_names->changed(before, DMXname[size_t(f)]->geometry());
    if (m_labelWanted.size() <= size_t(f))
        m_labelWanted.resize(size_t(f) + 1, false);
    m_labelWanted[size_t(f)] = true;
    showLabelIfInView(size_t(f), viewInContent());
    Picture1[size_t(f)]->place(pixels(picture));
    showPictureIfInView(size_t(f), stageView());
    m_stageWidth = stageWidth;
    stage->resize(std::max(px(stageWidth), px(11715)), stage->height());
    fitContent();
}

std::vector<PatchedGroup> FaderStrip::earlierGroups() const
{
    std::vector<PatchedGroup> out;
    const auto &groups = showdeck::ShowFixtures();
    for (int j = 1; j < groups.Count(); ++j)
        if (const auto g = groups.Item(j))
            out.push_back({g->StartChannel, g->Channels});
    return out;
}

void FaderStrip::setLastGroupChannels(int channels)
{
    auto &groups = showdeck::ShowFixtures();
    if (const auto g = groups.Item(groups.Count()))
        g->Channels = int16_t(channels);
}

void FaderStrip::setLastGroupNumberOf(int count)
{
    auto &groups = showdeck::ShowFixtures();
    if (const auto g = groups.Item(groups.Count()))
        g->NumberOf = int16_t(count);
}

void FaderStrip::removeLastGroup()
{
    auto &groups = showdeck::ShowFixtures();
    groups.Remove(groups.Count());
}
