/*
 * Builds the main window's widgets, keeps them placed as the window changes size, and runs its
 * loading and closing. The constructor creates the skin, panels, buttons and speed fader, applies
 * the design layout and then lets the other parts attach; Form_Load later creates the library
 * window and starts the DMX driver. Each resize passes the stored layout through layoutMain and
 * applyLayout, which stores the result for the next pass. The close button and a window manager's
 * close both go through runClosePath, and the flags m_loaded, m_stopped and m_ended keep early
 * slider events and repeated shutdown steps from taking effect.
 */
#include "mainwindow.h"

#include "services/artwork.h"
#include "services/designfaders.h"
#include "services/dmxdriver.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"
#include "shell/skinsegments.h"

#include "patch/faderevent.h"
#include "patch/previewpicture.h"

#include "library/librarywindow.h"

#include "controls/scrollrange.h"
#include "controls/windowdrag.h"
#include "controls/windowplace.h"
#include "controls/workarea.h"

#include "ornscroller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>

namespace {

// One row of the button table. left and top are relative to the button's parent, which is Picture8
// for the transport buttons and the window for the others. The row's position must agree with
// toolbarButton, with the handler list in buildToolbar and with the picture pairs in ImageList3,
// since all four are reached through the same k.
struct ButtonSpec
{
    const char *name; // the button's object name, as checks and scripts find it
    const char *tooltip;
    int left;
    int top;
    int side;
};

// The thirteen buttons in picture order (k = 1..13).
const ButtonSpec kButtons[13] = {
    {"btnNew", "Start a new Show", 60, 52, 33},
    {"btnOpen", "Open an existing Show", 152, 52, 33},
    {"btnSave", "Save this Show", 253, 52, 33},
    {"btnInsert", "Insert a Fixture", 349, 52, 33},
    {"btnDMX", "Open the DMX Library", 461, 52, 33},
    {"btnStop", "Stop the Show", 0, 0, 39},
    {"btnPauze", "Pause the Show", 45, 0, 39},
    {"btnPlay", "Play the Show", 90, 0, 39},
    {"btnPrevious", "Previous Scene", 0, 39, 39},
    {"btnNext", "Next Scene", 45, 39, 39},
    {"cmdScene", nullptr, 0, 0, 0},
    {"btnLoop", "Play All Scenes Looped", 90, 39, 39},
    {"btnHelp", "Open the Help File", 645, 52, 33},
};

// The object name does more than identify the frame: style sheets such as QFrame#Grid select by
// it, so a renamed panel loses its look. The parent owns the frame. One created visible still
// appears only once the window itself is shown.
QFrame *panel(QWidget *parent, const char *name, int w, int h, bool visible)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->resize(w, h);
    f->setVisible(visible);
    return f;
}

} // namespace

// The two callbacks given to m_faderOwner are evaluated when it calls them, so they see the
// current playing flag and mouse state. A channel index without a fader counts as not held.
Main::Main(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_faderOwner([] { return shared().Playing; },
                   [this](int index) {
                       const OrnScroller *f = Channel.find(index);
                       return f && f->mouseHeld();
                   })
{
    setObjectName(QStringLiteral("Main"));
    m_pacer = new FramePacer(*this, [] { return shared().Playing; });
    setWindowIcon(artwork::programIcon());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 102, 153));
    setPalette(pal);
    // Qt holds back the resize event of a hidden widget until it is shown, so Form_Resize does not
    // run here, before the pieces it moves have been created.
    resize(kDesignWidth, kDesignHeight);

    // The lists are filled before buildToolbar, which takes its first pictures from ImageList3.
    // That list needs 26 entries, two for each of the 13 buttons.
    for (int n = 1; n <= 6; ++n)
        ImageList2.add(artwork::titleButtonPicture(n));
    for (int n = 1; n <= 26; ++n)
        ImageList3.add(artwork::toolbarPicture(n));

    // The order matters twice. Later siblings lie above earlier ones, so the buttons end up on top
    // of the skin, and buildToolbar and buildFaders use Picture8 and Picture7 as parents, which
    // buildPanels creates.
    buildSkin();
    buildPanels();
    buildToolbar();
    buildFaders();
    // The floating panels and the wizard lie over everything else.
    for (QWidget *w : {Picture4, Picture5, Picture6, Scene1, Scene2, Scene3, Scene4, Scene5})
        w->raise();
    applyLayout(m_layout);
    // Kept in a replaceable function, so that the close path can run to its end without quitting
    // the application.
    endProgram = [this] {
        hide();
        QCoreApplication::exit(0);
    };
    // Comes last, so the attaching parts find every control built and may replace endProgram or
    // fill the hooks.
    attachSubsystems(*this);
}

// Form_Unload has to run in this body, while Channel still exists, because the library's
// mainWindowLevel callback reads it. After a finished close path the library is already gone and
// the driver stopped.
Main::~Main()
{
    // Unloaded by other means than the close path: still stop the interface.
    if (!m_ended)
        Form_Unload();
}

void Main::buildSkin()
{
    // The stretched pieces are the ones whose width or height layoutMain changes; the others keep
    // the size from the design table. A piece that starts to grow with the window needs true here
    // as well.
    auto make = [this](Piece p, bool stretched) {
        auto *w = new SkinPicture(this, stretched);
        w->setPicture(artwork::skinSegment(p));
        return w;
    };
    // Created back to front: bands over the frame, panels over the bands.
    Image10 = make(Piece::Image10, false);
    Image5 = make(Piece::Image5, true);
    Image3 = make(Piece::Image3, false);
    Image6 = make(Piece::Image6, true);
    Image2 = make(Piece::Image2, false);
    Image8 = make(Piece::Image8, true);
    Image4 = make(Piece::Image4, false);
    Image7 = make(Piece::Image7, true);
    Image12 = make(Piece::Image12, false);
    Image13 = make(Piece::Image13, true);
    Image14 = make(Piece::Image14, false);
    Image15 = make(Piece::Image15, false);
    Image16 = make(Piece::Image16, true);
    Image17 = make(Piece::Image17, false);
    Image18 = make(Piece::Image18, false);
    Image19 = make(Piece::Image19, true);
    Image20 = make(Piece::Image20, false);
    // Created after Image3, so these two lie above that part of the title bar and receive the
    // presses made on them. They get no drag handler, which leaves press and release free to act
    // as a button.
    Image9 = new SkinPicture(this);
    Image11 = new SkinPicture(this);
    Image9->setToolTip(QStringLiteral("Minimise"));
    Image11->setToolTip(QStringLiteral("Close"));

    // The title bar moves the window when dragged; a double click, which
    // a move started at the press would swallow, puts it on the work area.
    for (SkinPicture *bar : {Image10, Image5, Image3}) {
        platform::WindowDrag::install(*bar);
        connect(bar, &SkinPicture::DblClick, this, [this] { fitToWorkArea(); });
    }
    connect(Image9, &SkinPicture::MouseDown, this, &Main::Image9_MouseDown);
    connect(Image9, &SkinPicture::MouseUp, this, &Main::Image9_MouseUp);
    connect(Image11, &SkinPicture::MouseDown, this, &Main::Image11_MouseDown);
    connect(Image11, &SkinPicture::MouseUp, this, &Main::Image11_MouseUp);

    Label1 = new QLabel(QStringLiteral("Version 1.0"), this);
    // A fixed place is enough although the label is not a layout piece: Image10 keeps its width of
    // 324, so Image5, under the text, starts at 324 at every window size.
    Label1->setGeometry(328, 24, 73, 13);
    QFont f = Label1->font();
    f.setPixelSize(10);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: rgb(170, 205, 230); background: transparent;"));
    // Part of the title bar: a press on the text reaches the bar under it.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Main::buildPanels()
{
    ScrollPanel = new platform::ScrollPanel(this);
    ScrollPanel->setObjectName(QStringLiteral("ScrollPanel"));
    ScrollPanel->setFrameShape(QFrame::NoFrame);
    ScrollPanel->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    ScrollContent = new QWidget;
    ScrollContent->setObjectName(QStringLiteral("ScrollContent"));
    ScrollContent->resize(938, 361);
    ScrollPanel->setWidget(ScrollContent);
    // Must follow setWidget, because QScrollArea turns automatic background filling on for the
    // widget it is given.
    ScrollContent->setAutoFillBackground(false); // the band shows through
    ScrollPanel->viewport()->setAutoFillBackground(false);
    // 11715 x 1815 twips at design.
    picture2 = new PreviewStage(ScrollContent);
    picture2->setObjectName(QStringLiteral("picture2"));
    // At 15 twips to the pixel, 11715 / 15 = 781 and 1815 / 15 = 121.
    picture2->setGeometry(0, 0, 781, 121);
    // Black by its palette (the stage fills what no picture covers with its
    // window colour): a style sheet would reach every preview picture on
    // it, and each of their paints would go through it.
    {
        QPalette black = picture2->palette();
        black.setColor(QPalette::Window, Qt::black);
        picture2->setPalette(black);
    }
    picture2->hide();

    Grid = panel(this, "Grid", 514, 160, true);
    Grid->setFrameShape(QFrame::Panel);
    Grid->setFrameShadow(QFrame::Sunken);
    // The #Grid selector keeps the border and background on this frame; a plain QFrame rule would
    // also reach the frames placed inside it.
    Grid->setStyleSheet(
        QStringLiteral("QFrame#Grid { background: rgb(232, 240, 246); border: 1px solid rgb(10, 34, 58); }"));
    Picture7 = panel(this, "Picture7", 118, 63, true);
    Picture7->setStyleSheet(
        QStringLiteral("QFrame#Picture7 { background: %1; border: 1px solid rgb(78, 124, 160); border-radius: 4px; }")
            .arg(QColor(DisplayPanelColour).name()));
    Picture8 = panel(this, "Picture8", 130, 78, true);
    ScenePanel = new platform::ScrollPanel(this);
    ScenePanel->setObjectName(QStringLiteral("ScenePanel"));
    ScenePanel->resize(217, 121);
    ScenePanel->setFrameShape(QFrame::NoFrame);
    ScenePanel->setWidget(new QWidget);
    ScenePanel->widget()->resize(200, 121);
    // Switched off after setWidget for the same reason as on ScrollContent.
    ScenePanel->widget()->setAutoFillBackground(false);
    ScenePanel->viewport()->setAutoFillBackground(false);

    Picture4 = panel(this, "Picture4", 200, 150, false);
    Picture5 = panel(this, "Picture5", 200, 150, false);
    Picture6 = panel(this, "Picture6", 200, 150, false);
    Scene1 = panel(this, "Scene1", 390, 240, false);
    Scene2 = panel(this, "Scene2", 390, 240, false);
    Scene3 = panel(this, "Scene3", 390, 240, false);
    Scene4 = panel(this, "Scene4", 390, 240, false);
    Scene5 = panel(this, "Scene5", 390, 240, false);
}

void Main::buildFaders()
{
    SpeedSlider = createDesignFader(Picture7, speedFaderBag());
    SpeedSlider->setObjectName(QStringLiteral("SpeedSlider"));
    SpeedSlider->setToolTip(QStringLiteral("Set the Speed"));
    // Set against the right edge of Picture7 with 6 pixels to spare, whatever width the fader was
    // created with.
    SpeedSlider->move(Picture7->width() - SpeedSlider->width() - 6, 3);
    connect(SpeedSlider, &OrnScroller::Scroll, this, [this](qint16 v) { SpeedSlider_Scroll(v); });
}

// Creates the thirteen buttons, then gives each its name, picture, place and signals in one loop.
// The buttons set on the window itself can have fixed places because Image12, the band beneath
// them, stays at 30, 47 at every window size; the transport buttons move along with Picture8.
void Main::buildToolbar()
{
    btnNew = new platform::PictureButton(this);
    btnOpen = new platform::PictureButton(this);
    btnSave = new platform::PictureButton(this);
    btnInsert = new platform::PictureButton(this);
    btnDMX = new platform::PictureButton(this);
    btnHelp = new platform::PictureButton(this);
    btnStop = new platform::PictureButton(Picture8);
    btnPauze = new platform::PictureButton(Picture8);
    btnPlay = new platform::PictureButton(Picture8);
    btnPrevious = new platform::PictureButton(Picture8);
    btnNext = new platform::PictureButton(Picture8);
    btnLoop = new platform::PictureButton(Picture8);
    cmdScene = new platform::PictureButton(this);
    cmdScene->resize(218, 38);

    // Same order as kButtons. Swapping two entries here alone would leave a button with the right
    // picture and tooltip but another button's action.
    const std::array<void (Main::*)(bool), 13> handlers = {
        &Main::btnNew_Click,      &Main::btnOpen_Click, &Main::btnSave_Click,  &Main::btnInsert_Click,
        &Main::btnDMX_Click,      &Main::btnStop_Click, &Main::btnPauze_Click, &Main::btnPlay_Click,
        &Main::btnPrevious_Click, &Main::btnNext_Click, &Main::cmdScene_Click, &Main::btnLoop_Click,
        &Main::btnHelp_Click};
    for (int k = 1; k <= 13; ++k) {
        platform::PictureButton *b = toolbarButton(k);
        const ButtonSpec &spec = kButtons[k - 1];
        b->setObjectName(QLatin1String(spec.name));
        // Odd numbers are the normal pictures and even ones the hover pictures: button 1 uses 1
        // and 2, button 13 uses 25 and 26.
        b->setPicture(ImageList3.picture(2 * k - 1));
        // A null tooltip also marks a button without a fixed place. That is cmdScene, whose row
        // holds zeros; applying them would shrink it to nothing, while its real rectangle comes
        // from the layout.
        if (spec.tooltip) {
            b->setToolTip(QString::fromLatin1(spec.tooltip));
            b->setGeometry(spec.left, spec.top, spec.side, spec.side);
        }
        connect(b, &platform::PictureButton::HoverEnter, this, [this, k] { hoverEnter(k); });
        connect(b, &platform::PictureButton::HoverLeave, this, [this, k] { hoverLeave(k); });
        connect(b, &platform::PictureButton::Click, this, handlers[static_cast<size_t>(k - 1)]);
    }
}

// Maps a 1-based picture number to its button. Other numbers give null, which the hover methods
// check before they use the result.
platform::PictureButton *Main::toolbarButton(int k) const
{
    switch (k) {
    case 1:
        return btnNew;
    case 2:
        return btnOpen;
    case 3:
        return btnSave;
    case 4:
        return btnInsert;
    case 5:
        return btnDMX;
    case 6:
        return btnStop;
    case 7:
        return btnPauze;
    case 8:
        return btnPlay;
    case 9:
        return btnPrevious;
    case 10:
        return btnNext;
    case 11:
        return cmdScene;
    case 12:
        return btnLoop;
    case 13:
        return btnHelp;
    default:
        return nullptr;
    }
}

void Main::hoverEnter(int k)
{
    if (auto *b = toolbarButton(k))
        b->setPicture(ImageList3.picture(2 * k));
}

void Main::hoverLeave(int k)
{
    if (auto *b = toolbarButton(k))
        b->setPicture(ImageList3.picture(2 * k - 1));
}

// Links a layout piece to its widget. A new Piece needs a case here, otherwise it yields null and
// applyLayout passes over it, leaving the widget where it was created.
QWidget *Main::pieceWidget(Piece p) const
{
    switch (p) {
    case Piece::Image10:
        return Image10;
    case Piece::Image5:
        return Image5;
    case Piece::Image3:
        return Image3;
    case Piece::Image6:
        return Image6;
    case Piece::Image2:
        return Image2;
    case Piece::Image8:
        return Image8;
    case Piece::Image4:
        return Image4;
    case Piece::Image7:
        return Image7;
    case Piece::Image9:
        return Image9;
    case Piece::Image11:
        return Image11;
    case Piece::Image12:
        return Image12;
    case Piece::Image13:
        return Image13;
    case Piece::Image14:
        return Image14;
    case Piece::Image18:
        return Image18;
    case Piece::Image19:
        return Image19;
    case Piece::Image20:
        return Image20;
    case Piece::Image15:
        return Image15;
    case Piece::Image16:
        return Image16;
    case Piece::Image17:
        return Image17;
    case Piece::ScrollPanel:
        return ScrollPanel;
    case Piece::Picture4:
        return Picture4;
    case Piece::Picture5:
        return Picture5;
    case Piece::Picture6:
        return Picture6;
    case Piece::Scene1:
        return Scene1;
    case Piece::Scene2:
        return Scene2;
    case Piece::Scene3:
        return Scene3;
    case Piece::Scene4:
        return Scene4;
    case Piece::Scene5:
        return Scene5;
    case Piece::Grid:
        return Grid;
    case Piece::Picture7:
        return Picture7;
    case Piece::Picture8:
        return Picture8;
    case Piece::cmdScene:
        return cmdScene;
    case Piece::ScenePanel:
        return ScenePanel;
    case Piece::Count:
        break;
    }
    return nullptr;
}

void Main::applyLayout(const MainLayout &layout)
{
    // Stored so that the next resize starts from it: fixed sizes, and sizes that layoutMain
    // refuses to make negative, are carried over from this copy.
    m_layout = layout;
    for (int i = 0; i < static_cast<int>(Piece::Count); ++i) {
        const auto p = static_cast<Piece>(i);
        if (QWidget *w = pieceWidget(p)) {
            const PieceRect &r = layout[p];
            w->setGeometry(r.left, r.top, r.width, r.height);
        }
    }
}

void Main::Form_Resize()
{
    // A minimised window's size is kept out of m_layout. The state change on restoring calls this
    // method again, and the layout then follows the real size.
    if (isMinimized())
        return;
    applyLayout(layoutMain(width(), height(), m_layout));
}

void Main::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Qt sends ActivationChange both when the window gains and when it loses activation, so
// isActiveWindow picks out the gain.
void Main::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void Main::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Form_Activate();
}

// Form_Resize may run twice for a visible window, once from the resize event and once from here.
// The second pass gives the same rectangles, since layoutMain repeated at one size changes
// nothing.
void Main::fitToWorkArea()
{
    // Without a readable work area the window keeps its size.
    if (const auto area = platform::workArea())
        platform::setOuterGeometry(this, *area);
    // A hidden window gets its resize event only when shown; lay out now.
    Form_Resize();
}

// Runs the start-up steps that the constructor leaves out. The library must exist before its own
// Form_Load is called, and the driver is started before it is given its channel count, 512 being
// the size of a full DMX universe.
void Main::Form_Load()
{
    fitToWorkArea();
    setWindowTitle(QStringLiteral("DMX-Showdeck"));
    if (hooks.bindStepDropDown)
        hooks.bindStepDropDown();
    makeLibrary();
    m_library->Form_Load();
    ImageList1.setMaskColor(QColor(255, 255, 255));
    auto &colours = shared().FixtureColor;
    colours.resize(2, 0);
    colours[0] = 1;
    dmxdevice::StartDevice();
    dmxdevice::SetChannelCount(512);
    // Set last: until here SpeedSlider_Scroll drops its events, so a fader moving during start-up
    // does not reach the hook.
    m_loaded = true;
}

void Main::Form_Activate()
{
    update();
}

void Main::makeLibrary()
{
    if (m_library)
        return;
    m_library = new Library(this);
    // Channel numbers start at 1 and fader indexes at 0, so channel 1 reads Channel[0]. Channel 0
    // gives index -1, which the first test stops before the cast to size_t could turn it into a
    // huge number. A channel without a fader reports level 0.
    m_library->mainWindowLevel = [this](int channel) {
        const int i = channel - 1;
        return i >= 0 && size_t(i) < Channel.size() ? faderevent::levelOf(Channel[size_t(i)]->Value()) : 0;
    };
}

void Main::Image9_MouseDown()
{
    Image9->setPicture(ImageList2.picture(2));
}

void Main::Image9_MouseUp()
{
    // The normal picture returns before the window is minimised, so the button does not look
    // pressed when the window comes back.
    Image9->setPicture(ImageList2.picture(1));
    showMinimized();
}

void Main::Image11_MouseDown()
{
    Image11->setPicture(ImageList2.picture(6));
}

void Main::Image11_MouseUp()
{
    runClosePath();
}

// Returns true once the program has ended and false when the close was stopped to save. A second
// call after the end returns true at once, so a close event that arrives while the program is
// quitting neither asks again nor stops the driver twice.
bool Main::runClosePath()
{
    if (m_ended)
        return true;
    if (shared().Playing) {
        // A playing show is paused first: no level follows the interface's
        // stop, and Save, which refuses while a show plays, can run.
        btnPauze->setValue(false);
        btnPauze->setValue(true);
    }
    // The question appears only for a changed show. Answering yes starts the save, puts the close
    // button's picture back and returns false, so the window stays open whatever the save's
    // outcome and closing takes another request. Answering no goes on to the shutdown and drops
    // the changes.
    if (shared().Modified && MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?"))) {
        Image11->setPicture(ImageList2.picture(5));
        btnSave_Click(true);
        return false;
    }
    shared().Modified = false;
    // The library goes before the driver stops, so its test strip can send nothing afterwards.
    if (m_library) {
        delete m_library;
        m_library = nullptr;
    }
    dmxdevice::StopDevice();
    m_stopped = true;
    // Set before endProgram runs, because hiding the window and leaving the event loop can lead
    // back into this path.
    m_ended = true;
    // Calling an empty std::function throws, so a cleared endProgram is passed over.
    if (endProgram)
        endProgram();
    return true;
}

// Qt keeps the window open when a close event is ignored, which fits the false that runClosePath
// returns after starting a save.
void Main::closeEvent(QCloseEvent *event)
{
    // A close from the window manager (or logout) takes the close button's
    // path, so a changed show is offered for saving first.
    if (runClosePath())
        event->accept();
    else
        event->ignore();
}

// Asks nothing and does not call endProgram; it only releases the library and the driver. The
// cleared pointer and m_stopped make a second call do nothing.
void Main::Form_Unload()
{
    if (m_library) {
        delete m_library;
        m_library = nullptr;
    }
    if (!m_stopped) {
        dmxdevice::StopDevice();
        m_stopped = true;
    }
}

bool Main::event(QEvent *event)
{
    // Events pass through here before QWidget hands them to resizeEvent, closeEvent and the like.
    // When the pacer holds one back, true tells Qt it has been dealt with and the normal handling
    // is skipped. The pointer is null until the constructor has created the pacer, hence the test.
    if (m_pacer && m_pacer->holdUpdate(event))
        return true;
    return QWidget::event(event);
}

void Main::SpeedSlider_Scroll(int value)
{
    if (!m_loaded)
        return;
    if (hooks.SpeedSlider_Scroll)
        hooks.SpeedSlider_Scroll(value);
}
