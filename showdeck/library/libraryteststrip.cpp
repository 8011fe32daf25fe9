// The test strip of the library window: one live fader per channel of the
// fixture, each sending its level to the DMX interface at the start
// address + its index, shown and hidden by the toolbar's strip button.

#include "librarywindow.h"

#include "library/librarycontrols.h"
#include "library/librarygeometry.h"

#include "services/designfaders.h"
#include "services/dmxdriver.h"

#include "controls/scrollrange.h"

#include "ornscroller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>

using namespace librarygeometry;
using namespace librarycontrols;

namespace {

QLineEdit *smallBox(QWidget *parent, const QRect &at)
{
    auto *box = new QLineEdit(QStringLiteral("0"), parent);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setTextMargins(0, 0, 0, 0);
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
    return b;
}

} // namespace

void Library::buildTestStrip()
{
    SliderView = new QScrollArea(Picture1);
    SliderView->setGeometry(twipsRect(360, 120, 9615, 3015));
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
    lblStart = label(m_stripContent, QStringLiteral("Start Channel:"), QRect(0, twips(120), 100, 18));
    Text5 = new QLineEdit(QStringLiteral("1"), m_stripContent);
    Text5->setReadOnly(true);
    Text5->setAlignment(Qt::AlignCenter);
    Text5->setGeometry(twipsRect(240, 480, 975, 375));
    UpDown6 = new platform::UpDown(0, m_stripContent);
    UpDown6->setRange(0, 512);
    UpDown6->setValue(1);
    UpDown6->setGeometry(twips(0), twips(960), twips(1545), 20);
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

void Library::closeTestStrip()
{
    destroySliderSets();
    if (!SliderView->isHidden()) {
        SliderView->hide();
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
        destroySliderSets();
        SliderView->hide();
        Picture7->setPixmap(QPixmap::fromImage(ImageList3.picture(12)));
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
    placeAddresses();
    m_stripContent->setUpdatesEnabled(true);
    platform::refreshScrollRange(*SliderView);
    SliderView->show();
    SliderView->raise();
    Picture7->setPixmap(QPixmap::fromImage(ImageList3.picture(13)));
}

void Library::UpDown6_Change()
{
    Text5->setText(QString::number(UpDown6->value()));
    placeAddresses();
}

void Library::Channel_Scroll(int index, int)
{
    if (!m_loaded || m_makingSet || index < 0 || index >= int(Channel.size()) || index >= int(Counter.size()))
        return;
    const int level = 255 - Channel[size_t(index)]->Value();
    Counter[size_t(index)]->setText(QString::number(level));
    dmx().SetData(Counter[size_t(index)]->property("Tag").toString().toInt(), Counter[size_t(index)]->text().toInt());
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
