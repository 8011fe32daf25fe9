// The test strip of the library window: one live fader per channel of the
// fixture, each sending its level to the DMX interface at the start
// address + its index, shown and hidden by the toolbar's strip button.
// A channel a fader has set is a tested one: a new start takes the tested
// levels along to the new channels, and closing the strip gives every
// tested channel back the level the main window's fader shows and puts the
// faders back at level 0.

#include "librarywindow.h"

#include "library/librarycontrols.h"
#include "library/librarygeometry.h"

#include "services/designfaders.h"
#include "services/dmxdriver.h"

#include "controls/scrollrange.h"

#include "ornscroller.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>

#include <map>

using namespace librarygeometry;
using namespace librarycontrols;

namespace {

constexpr int DmxChannels = 512;

// A box that only shows a number, white as a text box: no stop for Tab.
void boxLook(QLabel &box)
{
    box.setAlignment(Qt::AlignCenter);
    box.setAutoFillBackground(true);
    QPalette pal = box.palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Text));
    box.setPalette(pal);
}

QLabel *smallBox(QWidget *parent, const QRect &at)
{
    auto *box = new QLabel(QStringLiteral("0"), parent);
    boxLook(*box);
    box->setContentsMargins(0, 0, 0, 0);
    QFont f = box->font();
    f.setPixelSize(std::max(8, at.height()));
    box->setFont(f);
    box->setGeometry(at.adjusted(-3, 0, 3, 2));
    return box;
}

QToolButton *nudge(QWidget *parent, const QRect &at, Qt::ArrowType arrow)
{
    auto *b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setGeometry(at);
    // The arrow is drawn in the text colour, which the window makes white
    // for its captions: on the button it takes the button's text colour.
    QPalette pal = b->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ButtonText));
    b->setPalette(pal);
    return b;
}

} // namespace

void Library::buildTestStrip()
{
    SliderView = new QScrollArea(Picture1);
    SliderView->setGeometry(Picture1->rect());
    SliderView->setFrameShape(QFrame::NoFrame);
    SliderView->setFocusPolicy(Qt::NoFocus);
    SliderView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stripContent = new QWidget;
    m_stripContent->setAutoFillBackground(true);
    QPalette pal = m_stripContent->palette();
    pal.setColor(QPalette::Window, QColor(10, 34, 58));
    pal.setColor(QPalette::WindowText, Qt::white);
    m_stripContent->setPalette(pal);
    SliderView->setWidget(m_stripContent);
    SliderView->viewport()->setPalette(pal);
    SliderView->viewport()->setAutoFillBackground(true);
    lblStart = label(m_stripContent, QStringLiteral("Start Channel:"), inStrip(QRect(0, twips(120), 100, 18)));
    Text5 = new QLabel(QStringLiteral("1"), m_stripContent);
    boxLook(*Text5);
    Text5->setFrameShape(QFrame::Panel);
    Text5->setFrameShadow(QFrame::Sunken);
    Text5->setGeometry(inStrip(twipsRect(240, 480, 975, 375)));
    UpDown6 = new platform::UpDown(0, m_stripContent);
    UpDown6->setRange(1, DmxChannels);
    UpDown6->setValue(1);
    UpDown6->setGeometry(inStrip(twipsRect(0, 960, 1545, 240)));
    connect(UpDown6, &platform::UpDown::Change, this, [this](int) { UpDown6_Change(); });

    // Set 0 is part of the design: its fader is loaded from the window's
    // stored fader, all five controls hidden until the strip shows them.
    OrnScroller *first = createDesignFader(m_stripContent, channelFaderBag());
    first->setObjectName(QStringLiteral("Channel0"));
    first->setGeometry(setControlRect(SetFader, 0));
    first->hide();
    connect(first, &OrnScroller::Scroll, this, [this](qint16 v) { Channel_Scroll(0, v); });
    Channel.push_back(first);
    Counter.push_back(smallBox(m_stripContent, setControlRect(SetCounter, 0)));
    lblChannelNr.push_back(smallBox(m_stripContent, setControlRect(SetChannelNr, 0)));
    Up.push_back(nudge(m_stripContent, setControlRect(SetUp, 0), Qt::UpArrow));
    Down.push_back(nudge(m_stripContent, setControlRect(SetDown, 0), Qt::DownArrow));
    connect(Up[0], &QToolButton::clicked, this, [this] { Up_Click(0); });
    connect(Down[0], &QToolButton::clicked, this, [this] { Down_Click(0); });
    for (QWidget *w : {static_cast<QWidget *>(Counter[0]), static_cast<QWidget *>(lblChannelNr[0]),
                       static_cast<QWidget *>(Up[0]), static_cast<QWidget *>(Down[0])})
        w->hide();
    m_tested.assign(1, false);
    SliderView->hide();
}

void Library::makeSliderSet(int i)
{
    // Made like set 0 but from its design state: Value 255 and the texts
    // "0". Its making raises Scroll, which sends nothing.
    m_makingSet = true;
    OrnScroller *fader = OrnScroller::copyOf(*Channel[0], m_stripContent);
    fader->setGeometry(setControlRect(SetFader, i));
    fader->setValue(qint16(255));
    m_makingSet = false;
    connect(fader, &OrnScroller::Scroll, this, [this, i](qint16 v) { Channel_Scroll(i, v); });
    Channel.push_back(fader);
    Counter.push_back(smallBox(m_stripContent, setControlRect(SetCounter, i)));
    lblChannelNr.push_back(smallBox(m_stripContent, setControlRect(SetChannelNr, i)));
    Up.push_back(nudge(m_stripContent, setControlRect(SetUp, i), Qt::UpArrow));
    Down.push_back(nudge(m_stripContent, setControlRect(SetDown, i), Qt::DownArrow));
    connect(Up.back(), &QToolButton::clicked, this, [this, i] { Up_Click(i); });
    connect(Down.back(), &QToolButton::clicked, this, [this, i] { Down_Click(i); });
    m_tested.push_back(false);
    // Tab goes along the sets in their order, whenever they were made.
    QWidget::setTabOrder(Down[size_t(i) - 1], Up.back());
    QWidget::setTabOrder(Up.back(), Down.back());
    for (QWidget *w : {static_cast<QWidget *>(fader), static_cast<QWidget *>(Counter.back()),
                       static_cast<QWidget *>(lblChannelNr.back()), static_cast<QWidget *>(Up.back()),
                       static_cast<QWidget *>(Down.back())})
        w->show();
}

void Library::destroySliderSets()
{
    for (size_t i = Channel.size(); i-- > 1;) {
        delete Channel[i];
        delete Counter[i];
        delete lblChannelNr[i];
        delete Up[i];
        delete Down[i];
    }
    Channel.resize(1);
    m_tested.resize(1);
    Counter.resize(1);
    lblChannelNr.resize(1);
    Up.resize(1);
    Down.resize(1);
}

void Library::placeAddresses()
{
    const int start = Text5->text().toInt();
    for (size_t i = 0; i < Counter.size(); ++i) {
        const QString address = QString::number(start + int(i));
        Counter[i]->setProperty("Tag", address);
        lblChannelNr[i]->setText(address);
    }
}

int Library::faderAddress(size_t i) const
{
    return Counter[i]->property("Tag").toString().toInt();
}

int Library::mainLevel(int address) const
{
    return mainWindowLevel ? mainWindowLevel(address) : 0;
}

void Library::releaseTestedChannels()
{
    for (size_t i = 0; i < m_tested.size() && i < Counter.size(); ++i) {
        if (!m_tested[i])
            continue;
        m_tested[i] = false;
        const int address = faderAddress(i);
        DmxWire::driver().SetData(address, mainLevel(address));
    }
}

void Library::closeTestStrip()
{
    releaseTestedChannels();
    destroySliderSets();
    // The tested channels are given back, so the first fader goes back to
    // its first showing too: shown again, the strip never shows a level
    // that is not going out. Its move sends nothing.
    m_makingSet = true;
    Channel[0]->setValue(qint16(255));
    m_makingSet = false;
    Counter[0]->setText(QStringLiteral("0"));
    if (!SliderView->isHidden()) {
        SliderView->hide();
        m_headerContent->show();
        Picture7->setPixmap(QPixmap::fromImage(ImageList3.picture(12)));
    }
}

void Library::btnSlider_Click(bool value)
{
    if (!value)
        return;
    CreateSliders();
    btnSlider->setValue(false);
}

void Library::CreateSliders()
{
    if (!SliderView->isHidden()) {
        closeTestStrip();
        return;
    }
    const int n = UpDown4->value();
    m_stripContent->setUpdatesEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(Channel[0]), static_cast<QWidget *>(Counter[0]),
                       static_cast<QWidget *>(lblChannelNr[0]), static_cast<QWidget *>(Up[0]),
                       static_cast<QWidget *>(Down[0])})
        w->setVisible(n > 0);
    for (int i = 1; i < n; ++i)
        makeSliderSet(i);
    // Every fader's channel lies within the interface's 512.
    UpDown6->setRange(1, DmxChannels - std::max(0, n - 1));
    Text5->setText(QString::number(UpDown6->value()));
    placeAddresses();
    m_stripContent->setUpdatesEnabled(true);
    platform::refreshScrollRange(*SliderView);
    m_headerContent->hide();
    SliderView->show();
    SliderView->raise();
    Picture7->setPixmap(QPixmap::fromImage(ImageList3.picture(13)));
}

void Library::UpDown6_Change()
{
    // The tested levels go along to the new channels; the channels left
    // behind get the main window's levels back.
    std::map<int, int> moved; // new address -> level
    std::vector<int> left;
    for (size_t i = 0; i < m_tested.size() && i < Counter.size(); ++i)
        if (m_tested[i])
            left.push_back(faderAddress(i));
    Text5->setText(QString::number(UpDown6->value()));
    placeAddresses();
    for (size_t i = 0; i < m_tested.size() && i < Counter.size(); ++i)
        if (m_tested[i])
            moved[faderAddress(i)] = Counter[i]->text().toInt();
    for (int address : left)
        if (!moved.count(address))
            DmxWire::driver().SetData(address, mainLevel(address));
    for (const auto &[address, level] : moved)
        DmxWire::driver().SetData(address, level);
}

void Library::Channel_Scroll(int index, int)
{
    // The test strip sends only while it is open: a fader of the closed
    // strip, set from anywhere, sends nothing.
    if (SliderView->isHidden() || !m_loaded || m_makingSet || index < 0 || index >= int(Channel.size()) ||
        index >= int(Counter.size()))
        return;
    const int level = 255 - Channel[size_t(index)]->Value();
    Counter[size_t(index)]->setText(QString::number(level));
    if (size_t(index) < m_tested.size())
        m_tested[size_t(index)] = true;
    DmxWire::driver().SetData(faderAddress(size_t(index)), Counter[size_t(index)]->text().toInt());
}

void Library::Up_Click(int index)
{
    nudgeFader(index, -1);
}

void Library::Down_Click(int index)
{
    nudgeFader(index, +1);
}

// A nudge moves the fader one step (its move sends the level) and then
// sends once more itself; at the end of the range it does nothing.
void Library::nudgeFader(int index, int step)
{
    if (index < 0 || index >= int(Channel.size()))
        return;
    OrnScroller &fader = *Channel[size_t(index)];
    if (fader.Value() == (step < 0 ? 0 : 255))
        return;
    fader.setValue(qint16(fader.Value() + step));
    Channel_Scroll(index, fader.Value());
}
