#include "playback/mainplayback.h"

#include "model/showmodule.h"
#include "patch/faderstrip.h"
#include "playback/figurelabel.h"
#include "scenes/sceneeditor.h"
#include "shell/mainwindow.h"
#include "services/dmxdriver.h"
#include "services/framepacer.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "controls/picturebutton.h"

#include "ornscroller.h"

#include <QLabel>

using showdeck::playback::Playback;
using showdeck::playback::TransportButton;

namespace {

QLabel *displayLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry, int pointSize)
{
    // Figures: each character is laid out once (the clock changes ten times
    // a second).
    auto *label = new FigureLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    label->setFont(font);
    // Opaque in the panel's own colour: the clock changes ten times a
    // second, and a see-through label would repaint the panel and the skin
    // behind it each time. A palette, not a style sheet, so the paint does
    // not go through the style-sheet style.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(120, 230, 255));
    pal.setColor(QPalette::Window, QColor(Main::DisplayPanelColour));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    return label;
}

// The buttons' place in the toolbar picture order (normal picture 2k - 1).
int pictureOrder(TransportButton b)
{
    switch (b) {
    case TransportButton::Stop:
        return 6;
    case TransportButton::Pauze:
        return 7;
    case TransportButton::Play:
        return 8;
    case TransportButton::Previous:
        return 9;
    case TransportButton::Next:
        return 10;
    case TransportButton::Loop:
        return 12;
    }
    return 0;
}

} // namespace

MainPlayback::MainPlayback(Main &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("MainPlayback"));
    m_clock.start();
    PlayTimer = new rt::Timer(this);
    PlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    WaitTimer = new rt::Timer(this);
    WaitTimer->setObjectName(QStringLiteral("WaitTimer"));
    TimeTimer = new rt::Timer(this);
    TimeTimer->setObjectName(QStringLiteral("TimeTimer"));

    // Picture7: the clock on top, pass and speed below, the speed fader on the right.
    QWidget *panel = main.Picture7;
    lblTime = displayLabel(panel, "lblTime", QStringLiteral("00:00.0"), QRect(6, 4, 80, 26), 14);
    lblLoop = displayLabel(panel, "lblLoop", QStringLiteral("1"), QRect(6, 34, 30, 22), 10);
    lblLoop->setToolTip(QStringLiteral("Loop"));
    lblSpeed = displayLabel(panel, "lblSpeed", QStringLiteral("100 %"), QRect(38, 34, 52, 22), 10);
    lblSpeed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_engine = std::make_unique<Playback>(*this, *PlayTimer, *WaitTimer, *TimeTimer, shared().Playing);

    Playback &e = *m_engine;
    auto &h = main.hooks;
    h.btnPlay_Click = [&e](bool v) { e.btnPlay_Click(v ? 1 : 0); };
    h.btnPauze_Click = [&e](bool v) { e.btnPauze_Click(v ? 1 : 0); };
    h.btnStop_Click = [&e](bool v) { e.btnStop_Click(v ? 1 : 0); };
    h.btnLoop_Click = [&e](bool v) { e.btnLoop_Click(v ? 1 : 0); };
    h.btnNext_Click = [&e](bool v) { e.btnNext_Click(v ? 1 : 0); };
    h.btnPrevious_Click = [&e](bool v) { e.btnPrevious_Click(v ? 1 : 0); };
    h.SpeedSlider_Scroll = [&e](int v) { e.SpeedSlider_Scroll(static_cast<int16_t>(v)); };
}

MainPlayback::~MainPlayback()
{
    auto &h = m_main.hooks;
    h.btnPlay_Click = nullptr;
    h.btnPauze_Click = nullptr;
    h.btnStop_Click = nullptr;
    h.btnLoop_Click = nullptr;
    h.btnNext_Click = nullptr;
    h.btnPrevious_Click = nullptr;
    h.SpeedSlider_Scroll = nullptr;
    m_engine.reset();
}

void MainPlayback::btnScene_Click(int Index, bool Value)
{
    // The paused scene's button shows pressed, and a click on it asks the
    // show to go on, as any scene button does while paused: it is pressed
    // again, so that it resumes, or is refused with the reason (and stays
    // down). Nothing else releases it while the show is paused.
    if (!Value && showdeck::Paused && Index == showdeck::CurrentScene - 1) {
        setScenePressed(Index, true);
        return;
    }
    m_engine->btnScene_Click(static_cast<int16_t>(Index), Value ? 1 : 0);
}

const OrnScroller *MainPlayback::fader(int index) const
{
    return m_main.Channel.find(index);
}

int MainPlayback::faderCount() const
{
    return static_cast<int>(m_main.Channel.size());
}

int16_t MainPlayback::faderValue(int index) const
{
    const OrnScroller *f = fader(index);
    return f ? f->Value() : 0;
}

void MainPlayback::setFaderValue(int index, int16_t value)
{
    if (FaderStrip *strip = FaderStrip::of(m_main))
        strip->writeFader(showdeck::ShowKey(), index, value);
}

void MainPlayback::updateFader(int index)
{
    if (FaderStrip *strip = FaderStrip::of(m_main))
        strip->redrawFader(index);
}

int16_t MainPlayback::speedValue() const
{
    return m_main.SpeedSlider ? m_main.SpeedSlider->Value() : 10;
}

void MainPlayback::setScenePressed(int index, bool pressed)
{
    platform::PictureButton *b = sceneButton ? sceneButton(index) : nullptr;
    if (!b) {
        if (pressed)
            btnScene_Click(index, true);
        return;
    }
    // A button still pressed from an earlier pass would not report a second
    // press, and the scene would not start: release it first.
    if (pressed && b->value())
        b->setValue(false);
    b->setValue(pressed);
}

platform::PictureButton *MainPlayback::button(TransportButton b) const
{
    return m_main.toolbarButton(pictureOrder(b));
}

void MainPlayback::setButtonPressed(TransportButton b, bool pressed)
{
    if (auto *w = button(b))
        w->setValue(pressed);
}

void MainPlayback::setButtonEnabled(TransportButton b, bool enabled)
{
    if (auto *w = button(b))
        w->setEnabled(enabled);
}

void MainPlayback::restoreButtonPicture(TransportButton b)
{
    if (auto *w = button(b))
        w->setPicture(m_main.ImageList3.picture(2 * pictureOrder(b) - 1));
}

void MainPlayback::setTimeText(const QString &text)
{
    lblTime->setText(text);
}

void MainPlayback::setLoopText(const QString &text)
{
    lblLoop->setText(text);
}

void MainPlayback::setSpeedText(const QString &text)
{
    lblSpeed->setText(text);
}

void MainPlayback::setBusy(bool busy)
{
    m_hourglass.set(busy);
}

int64_t MainPlayback::nowMs() const
{
    return m_clock.elapsed();
}

double MainPlayback::nowMsPrecise() const
{
    return double(m_clock.nsecsElapsed()) / 1e6;
}

void MainPlayback::commitFrame()
{
    dmxdevice::CommitFrame();
}

void MainPlayback::markFrame()
{
    dmxdevice::MarkFrame();
    m_main.framePacer().tickApplied();
}

double MainPlayback::frameSpacingMs() const
{
    return double(FramePacer::FrameNs) / 1e6;
}

bool MainPlayback::faderHeld(int index) const
{
    return !m_main.faderOwner().mayWrite(showdeck::FaderWriter::Show, index);
}

int MainPlayback::unfinishedScenes() const
{
    const SceneEditor *editor = SceneEditor::of(m_main);
    return editor && editor->wizard().holdsUnfinishedScene() ? 1 : 0;
}

bool MainPlayback::mayTakeFaders()
{
    const showdeck::FaderOwner &owner = m_main.faderOwner();
    if (owner.mayTake(showdeck::FaderWriter::Show))
        return true;
    MessageDialog(QStringLiteral("OK"), owner.refusal(showdeck::FaderWriter::Show));
    return false;
}

MainPlayback *playbackOf(const Main &main)
{
    return main.findChild<MainPlayback *>(QStringLiteral("MainPlayback"), Qt::FindDirectChildrenOnly);
}

MainPlayback *attachPlayback(Main &main)
{
    if (MainPlayback *existing = playbackOf(main))
        return existing;
    auto *pb = new MainPlayback(main);
    if (SceneEditor *editor = SceneEditor::of(main)) {
        editor->btnScene_Click = [pb](int index, bool value) { pb->btnScene_Click(index, value); };
        pb->sceneButton = [editor](int index) -> platform::PictureButton * {
            if (index < 0 || static_cast<size_t>(index) >= editor->btnScene.size())
                return nullptr;
            return editor->btnScene[static_cast<size_t>(index)];
        };
    }
    return pb;
}
