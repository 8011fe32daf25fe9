#pragma once

// Main: the show window of DMX_Showdeck, a borderless window dressed in a
// skin of pictures (title bar, edges, three bands) that lays itself out on
// every resize, starts and stops the DMX interface and closes through its
// own close button, offering to save a changed show.
//
// How the rest of the program attaches to it:
// - Controls are public members with their own names (btnPlay, Grid,
//   ScrollPanel, Picture4, ...). The panels placed by the layout are empty
//   frames of their design size; the owning parts put their controls into
//   them (the scene grid into Grid, the clock into Picture7, the fader strip
//   into ScrollContent inside ScrollPanel, the wizard into Scene1..Scene5).
// - Every toolbar and transport button has a Click handler method here
//   (btnNew_Click, btnPlay_Click, ...). The shell implements btnDMX and
//   btnHelp; the others run the matching member of `hooks` when it is set,
//   and otherwise only end as a finished one-shot command does (normal
//   picture, released). Parts attach in attachSubsystems() (attach.cpp).
// - The speed fader's event SpeedSlider_Scroll does nothing until the
//   window's load has finished; then it runs hooks.SpeedSlider_Scroll. The
//   channel faders' event is the fader strip's own (patch/faderstrip.h).
// - While a show plays, the window is drawn about every other DMX frame
//   (framePacer()); work that only changes pictures can wait for the frame.
// - Every level of a channel fader is written through the strip's one
//   entry, FaderStrip::writeFader, which asks faderOwner(); only the strip
//   sends levels to the driver.
// - Shared flags live in services/sharedstate.h; questions go through
//   MessageDialog (services/messagedialog.h); the driver's start, stop and
//   frames through services/dmxdriver.h.

#include "services/channelfaders.h"
#include "services/faderowner.h"
#include "services/framepacer.h"
#include "shell/mainlayout.h"
#include "shell/skinpicture.h"

#include "controls/imagelist.h"
#include "controls/picturebutton.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Library;
class OrnScroller;
class PreviewStage;

// Why the library does not open while a show plays: its test strip sends
// on the channels the show is fading.
inline constexpr const char *ShowHoldsLibrary =
    "The show is playing and moves the faders. Pause or stop it first, then open the library.";

class Main : public QWidget
{
    Q_OBJECT

public:
    explicit Main(QWidget *parent = nullptr);
    ~Main() override;

    // ---------------------------------------------------------------- skin
    SkinPicture *Image2, *Image3, *Image4, *Image5, *Image6, *Image7, *Image8, *Image10;
    SkinPicture *Image12, *Image13, *Image14, *Image15, *Image16, *Image17, *Image18, *Image19, *Image20;
    SkinPicture *Image9;  // minimise
    SkinPicture *Image11; // close
    QLabel *Label1;       // "Version 1.0"

    // ------------------------------------------------------------- buttons
    platform::PictureButton *btnNew, *btnOpen, *btnSave, *btnInsert, *btnDMX, *btnHelp;
    platform::PictureButton *btnStop, *btnPauze, *btnPlay, *btnPrevious, *btnNext, *btnLoop; // in Picture8
    platform::PictureButton *cmdScene;

    // -------------------------------------------------------------- panels
    QScrollArea *ScrollPanel;                           // the fader strip's viewport
    QWidget *ScrollContent;                             // what it scrolls: the strip's controls
    PreviewStage *picture2;                             // the stage picture (previews), black, hidden until patched
    QFrame *Picture4;                                   // insert-fixture panel
    QFrame *Picture5, *Picture6;                        // wizard confirmation panels
    QFrame *Scene1, *Scene2, *Scene3, *Scene4, *Scene5; // wizard steps
    QFrame *Grid;                                       // holds the scene list grid
    QFrame *Picture7;                                   // clock, loop and speed displays
    static constexpr QRgb DisplayPanelColour = qRgb(10, 34, 58); // Picture7's face, under its displays
    QFrame *Picture8;                                   // transport buttons
    QScrollArea *ScenePanel;                            // scene buttons

    // -------------------------------------------------------------- faders
    // Channel[i] sends on DMX channel i + 1. The fader strip makes element
    // 0 (in ScrollContent, hidden until patched) and patching loads the
    // others (OrnScroller::copyOf); their Scroll is the strip's fader event.
    // Read-only here: a level is written through FaderStrip::writeFader,
    // which asks faderOwner().
    ChannelFaders Channel;
    OrnScroller *SpeedSlider; // in Picture7, 1..20, 10 at start

    // --------------------------------------------------------- image lists
    platform::ImageList ImageList1; // preview colours and gobos (preview part)
    platform::ImageList ImageList2; // title-bar buttons
    platform::ImageList ImageList3; // toolbar pictures, 2k-1 normal / 2k hover

    Library *library() const { return m_library; }
    bool isLoaded() const { return m_loaded; }
    const MainLayout &currentLayout() const { return m_layout; }

    // ------------------------------------------------------------ handlers
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();
    void Image10_DblClick() { fitToWorkArea(); }
    void Image5_DblClick() { fitToWorkArea(); }
    void Image3_DblClick() { fitToWorkArea(); }
    void Image9_MouseDown();
    void Image9_MouseUp();
    void Image11_MouseDown();
    void Image11_MouseUp();

    void btnNew_Click(bool value);
    void btnOpen_Click(bool value);
    void btnSave_Click(bool value);
    void btnInsert_Click(bool value);
    void btnDMX_Click(bool value);
    void btnHelp_Click(bool value);
    void btnStop_Click(bool value);
    void btnPauze_Click(bool value);
    void btnPlay_Click(bool value);
    void btnPrevious_Click(bool value);
    void btnNext_Click(bool value);
    void btnLoop_Click(bool value);
    void cmdScene_Click(bool value);
    // Button k (1..13, picture order) and its pictures.
    platform::PictureButton *toolbarButton(int k) const;
    void hoverEnter(int k);
    void hoverLeave(int k);

    void SpeedSlider_Scroll(int value);

    // ---------------------------------------------------------- extension
    struct Hooks
    {
        std::function<void(bool)> btnNew_Click, btnOpen_Click, btnSave_Click, btnInsert_Click;
        std::function<void(bool)> btnStop_Click, btnPauze_Click, btnPlay_Click, btnPrevious_Click;
        std::function<void(bool)> btnNext_Click, btnLoop_Click, cmdScene_Click;
        std::function<void(int value)> SpeedSlider_Scroll;
        // Load steps that need controls of later parts (step drop-down).
        std::function<void()> bindStepDropDown;
    } hooks;

    // Ends the program at once (the close path); tests record it instead.
    std::function<void()> endProgram;
    bool hasEnded() const { return m_ended; }

    // Puts the window on the desktop work area (load and title double click).
    void fitToWorkArea();
    // Applies the layout for the current client size now.
    void applyLayout(const MainLayout &layout);

    FramePacer &framePacer() { return *m_pacer; }
    // Who holds the channel faders: playback, the scene wizard, the hand.
    showdeck::FaderOwner &faderOwner() { return m_faderOwner; }
    const showdeck::FaderOwner &faderOwner() const { return m_faderOwner; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildSkin();
    void buildToolbar();
    void buildPanels();
    void buildFaders();
    // The library window, made once, its test strip told the faders' levels.
    void makeLibrary();
    // The common ending of a one-shot command: normal picture, released.
    void finishCommand(int k);
    void dispatch(int k, const std::function<void(bool)> &hook, bool value);
    bool runClosePath();
    QWidget *pieceWidget(Piece p) const;

    FramePacer *m_pacer = nullptr;
    showdeck::FaderOwner m_faderOwner;
    MainLayout m_layout = MainLayout::design();
    Library *m_library = nullptr;
    bool m_loaded = false;
    bool m_ended = false;
    bool m_stopped = false;
};

// Where the other parts of the program attach to the main window.
void attachSubsystems(Main &main);
