#pragma once

// The main window's fader strip: one column of seven controls per DMX
// channel (icon, label strip, level readout, nudge up, fader, nudge down,
// channel number), the fixtures' name labels and preview pictures above
// them, the fader event through which every DMX level leaves the program,
// and the patching that builds it all from fixture files.
//
// The strip is the faders' door: a level is written through writeFader with
// the writer's key, which asks FaderOwner, or by the hand inside the fader's
// own mouse handling (FaderHand). The fader event checks that every change
// of a fader came through one of these; any other (the fader's setValue
// called from anywhere else) is put back and nothing is sent. The door
// counts every write with its writer (writes()).
//
// The strip lives in Main.ScrollContent, the content of the viewport
// Main.ScrollPanel, and is placed in content coordinates: scrolling moves
// nothing. The preview pictures lie in the stage picture Main.picture2.
// Controls are plain light widgets (no native windows), since a full
// universe makes about 3,600 of them. Each column's controls sit in a
// container of their own, and the columns in blocks of 32: Qt looks through
// a widget's siblings on every repaint, so no widget may have thousands. The
// level readouts of a block are drawn by one row over them (ReadoutRow).
// Blocks outside the viewport are hidden and take no updates (a fade moves
// every fader, and Qt would otherwise queue and clip a repaint for each);
// they repaint whole when scrolling brings them into view. So are preview
// pictures and fixture name labels out of view.
//
// Shared with other parts: the faders (`Channel`, each with the touched mark
// as its "Tag" property), `UsedChannels`, the preview state, the
// `PreviewEffect` hook that the preview fills, clearStrip() for New and
// PatchFixture() for Open.

#include "controls/hourglass.h"
#include "patch/levelreadout.h"
#include "patch/patcher.h"
#include "patch/previewpicture.h"
#include "patch/previewstate.h"

#include "services/channelfaders.h"
#include "services/faderowner.h"

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace fixturenames {
class NamePainter;
}

class Main;
class OrnScroller;
class QLabel;
class QWidget;
namespace platform {
class PictureButton;
}
namespace rt {
class Timer;
}
namespace showdeck {
class ChannelSlider;
}

class FaderHand;

class FaderStrip : public QObject, private PatchHost
{
    Q_OBJECT

public:
    explicit FaderStrip(Main &main);
    ~FaderStrip() override;

    // ------------------------------------------------------------ columns
    // The faders are the main window's (element 0 is its design fader),
    // read-only: writeFader() is the way to set a level.
    const ChannelFaders &Channel;
    std::vector<QLabel *> pctLabel;
    std::vector<QLabel *> Image1;
    std::vector<platform::PictureButton *> Up;
    std::vector<platform::PictureButton *> Down;
    std::vector<LevelReadout *> Counter;
    std::vector<QLabel *> lblChannelNr;

    // ---------------------------------------------------------- fixtures
    PreviewStage *stage = nullptr; // the main window's stage picture (picture2), holding the previews
    std::vector<QLabel *> DMXname;
    std::vector<PreviewPicture *> Picture1;
    std::vector<QLabel *> Picture3;
    std::vector<rt::Timer *> StroboTimer, GoboTimer, ColorTimer, GoboRotTimer;

    // ------------------------------------------------------------- state
    PatchState state;         // UsedChannels, FixtureChannelCount, InsertFailed
    PreviewStates previews;   // per-fixture preview state
    int32_t ScrollOffset = 0; // the viewport's scroll position, twips
    // The preview's effect call (effect code, level); nothing until set.
    std::function<void(int16_t effect, int16_t level)> PreviewEffect;

    // -------------------------------------------------------- the write
    // The one way a channel fader's level is written from code: fader
    // `index` to `value` when the owner lets the key's writer write it (the
    // write raises the fader event, which sends the level). False, and
    // nothing written, when refused or out of the strip. A writer that would
    // take the strip (the show, the wizard) and is refused by its holder is
    // told why, once per press.
    bool writeFader(const showdeck::FaderKey &who, int index, int16_t value);
    // The hand's own handling of fader `index` (a mouse event delivered to
    // it): what the fader writes while `deliver` runs is the hand's.
    void byHand(const showdeck::HandKey &who, int index, const std::function<void()> &deliver);
    // The writes that reached a fader, by writer, since the strip was made.
    // Nobody counts the changes made without a key: each was put back and
    // sent nothing.
    int writes(showdeck::FaderWriter who) const;

    // ---------------------------------------------------------- handlers
    void SetChannelIcon(int ChannelType, int Index);
    void ScrollPanel_Scrolled();
    // Patches count fixtures of fileName (in the library folder) as the
    // last group of the show. The insert panel's start box gives the start
    // address for the overlap test.
    // typedStart 0 or less means the next free channel.
    void PatchFixture(const QString &fileName, int count, int typedStart = 0);
    // New's part: level 0 sent on every channel in use; only an empty,
    // hidden element 0 stays; fader 0 goes to 255 with Loading set; no
    // channel in use; fresh preview state.
    void clearStrip();
    // Shows the stage and the viewport (the end of Open).
    void showStrip();

    // Moves preview picture f to `to` (stage pixels). A picture out of
    // view is hidden, and shown again once it comes into view.
    void movePicture(int f, const QPoint &to);

    // The touched mark of fader i ("C" once its event ran), empty outside.
    QString tag(int i) const;
    // No fader touched (the wizard reads the marks when it records).
    void clearTags();
    // Fader i's full redraw (its level stays).
    void redrawFader(int index);
    // A click on fader m or its arrows takes the keyboard from the scene list.
    void takeKeysFromSceneList(int m);
    int channelCount() const { return state.UsedChannels; }
    Main &main() const { return m_main; }

    // The strip attached to a main window, or nullptr.
    static FaderStrip *of(const Main &main);

    // The folder fixture files are read from (the library folder).
    static QString libraryFolder();

    // ----------------------------------------------- PatchHost (patching)
    void setBusy(bool busy) override;
    void hideStripViewport() override;
    void showStageAndViewport() override;
    int fixtureCount() const override;
    void addFixtureControls(int f, const QString &name) override;
    void addStripColumn(int m, double columnOffset) override;
    void setChannelIcon(int function, int m) override { SetChannelIcon(function, m); }
    void setChannelTooltip(int m, const QString &name) override;
    void setChannelPresets(int channel, const std::vector<PatchedPreset> &presets) override;
    void placeFixture(int f, const strip::Box &label, const strip::Box &picture, double stageWidth) override;
    std::vector<PatchedGroup> earlierGroups() const override;
    void setLastGroupChannels(int channels) override;
    void setLastGroupNumberOf(int count) override;
    void removeLastGroup() override;
    void showMessage(const QString &text) override;

private:
    // Patching's first level of fader m, as Patch.
    void setFaderValue(int m, int value) override;
    // The fader event of fader `index` at newValue: sends the level when
    // the change came through the door, and puts it back when not.
    void Channel_Scroll(int index, int newValue);
    // The value fader `index` last took through the door.
    int16_t grantedValue(size_t index) const;
    void tellRefusal(const QString &text);
    // A write under way through the door: its fader and writer.
    struct Pass
    {
        int index = -1;
        showdeck::FaderWriter who = showdeck::FaderWriter::Nobody;
    };
    void passThrough(const Pass &pass, const std::function<void()> &write);

    // A channel's presets as the fader event reads them: a fade reads every
    // channel's on every tick, and the show's lists lie all over the heap.
    struct PresetRange
    {
        int16_t StartLevel = 0;
        int16_t EndLevel = 0;
        int Effect = 0;
        int16_t Owner = 0;
        int16_t TotalColors = 0;
        int16_t TotalGobos = 0;
    };
    struct ChannelRanges
    {
        std::shared_ptr<const showdeck::ChannelSlider> source; // held, so that no other list takes its address
        uint32_t first = 0;
        uint32_t count = 0;
    };
    // The presets of DMX channel 1..512, copied again when the channel's
    // list is another or any list of presets changed.
    std::span<const PresetRange> presetRanges(int channel);

    void fetchColumnAhead(size_t index);
    void buildElement0();
    void placeColumn(int m, double offset);
    QWidget *columnBox(int m);
    void fitBlock(size_t block);
    QRect viewInContent() const;
    void updateBlockInView(size_t block, const QRect &view);
    void updateBlocksInView();
    QRect stageView() const;
    void showPictureIfInView(size_t f, const QRect &view);
    void showLabelIfInView(size_t f, const QRect &view);
    static bool moveInOrOut(QWidget *w, bool show, QWidget *home, QWidget *parked);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void connectColumn(int m);
    void addFixtureTimers();
    void fitContent();
    const QPixmap &effectPixmap(int code);
    void showIcon(int index, const QPixmap &picture);
    void paintWaitingReadouts();

    Main &m_main;
    std::vector<OrnScroller *> &m_faders; // Channel, to build and write
    FaderHand *m_hand = nullptr;
    Pass m_pass;                          // the write under way, if any
    std::vector<int16_t> m_granted;       // by fader: the value it last took through the door
    bool m_puttingBack = false;
    bool m_toldRefusal = false;           // this press was told why already
    std::array<int, showdeck::FaderWriterCount> m_writes{};
    Patcher m_patcher;
    double m_stageWidth = 0;
    double m_contentRight = 0;
    std::vector<QWidget *> m_columns;                 // one container per strip element
    std::vector<QRect> m_columnRects;                 // their places in content coordinates
    std::vector<QWidget *> m_blocks;                  // containers of ColumnsPerBlock columns
    std::vector<ReadoutRow *> m_readoutRows;          // by block: draws its readouts
    QWidget *m_parkedPictures = nullptr;              // hidden: pictures out of view, the work pictures
    QWidget *m_parkedLabels = nullptr;                // hidden: name labels out of view
    fixturenames::NamePainter *m_names = nullptr;     // draws the labels' names
    std::vector<bool> m_labelWanted;                  // by fixture: the name label is placed, shown when in view
    QObject *m_viewport = nullptr;                    // the viewport whose resizes are watched
    std::unordered_map<int, QPixmap> m_effectPixmaps; // the preset pictures, made once
    std::shared_ptr<ReadoutFaces> m_readoutFaces;     // the level readouts' faces, shared
    std::vector<qint64> m_iconShown;                  // the picture each icon shows (its cache key)
    std::vector<int> m_readoutsWaiting;               // readouts with a new text, not yet asked to paint
    std::vector<bool> m_readoutWaits;                 // by channel: listed there
    std::vector<ChannelRanges> m_channelRanges;       // by DMX channel, read through presetRanges()
    std::vector<PresetRange> m_presetRanges;          // their presets, one after the other
    uint64_t m_presetChanges = 0;                     // the preset lists' change count they were copied at
    int m_fixtures = 0;
    platform::Hourglass m_hourglass;
};
