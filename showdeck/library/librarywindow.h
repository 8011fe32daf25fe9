#pragma once

// Library: the fixture library window. Loaded hidden when the program
// starts and kept for the whole run; the main window shows it modally and
// its close button hides it again. It edits one fixture definition, held
// in its controls: the header (name, type, angles, channel count), the
// channel rows (libraryrows.cpp), the preset wizard (librarywizard.cpp) and
// the test strip of live faders (libraryteststrip.cpp). Its unsaved-changes
// flag is shared().LibraryModified, apart from the show's.

#include "library/fixturedefinition.h"
#include "library/librarylogic.h"

#include "controls/hourglass.h"
#include "controls/imagecombo.h"
#include "controls/imagelist.h"
#include "controls/listview.h"
#include "controls/picturebutton.h"
#include "controls/updown.h"

#include <QDialog>
#include <QIcon>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FixtureFileDialogs;
class OrnScroller;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QWidget;

class Library : public QDialog
{
    Q_OBJECT

public:
    explicit Library(QWidget *owner = nullptr);
    ~Library() override;

    // ------------------------------------------------------------ pictures
    platform::ImageList ImageList1; // fixture type views
    platform::ImageList ImageList2; // function and effect icons
    platform::ImageList ImageList3; // toolbar
    platform::ImageList imgColors;  // preset pictures, by effect code

    // ------------------------------------------------------------- toolbar
    QWidget *Picture6 = nullptr;
    platform::PictureButton *btnNew = nullptr;
    platform::PictureButton *btnOpen = nullptr;
    platform::PictureButton *btnSave = nullptr;
    platform::PictureButton *btnSlider = nullptr;
    QLabel *Picture7 = nullptr; // test strip indicator
    platform::PictureButton *SSRibbon14 = nullptr; // close button

    // ---------------------------------------------- header: name, type, angles
    QWidget *Picture1 = nullptr;
    std::vector<QLabel *> Label1; // 0 type, 1 count, 2 tilt, 3 beam, 4 pan, 5 prompt, 6..11 headings
    std::vector<QLabel *> Label2; // 0 the confirmed name
    platform::PictureButton *SSRibbon2 = nullptr; // "Name:"
    QLineEdit *Text1 = nullptr;
    platform::PictureButton *SSRibbon1 = nullptr; // confirm
    platform::PictureButton *SSRibbon15 = nullptr; // "Change"
    platform::ImageCombo *ImageCombo1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;
    platform::UpDown *UpDown1 = nullptr; // tilt
    platform::UpDown *UpDown2 = nullptr; // pan
    platform::UpDown *UpDown3 = nullptr; // beam
    platform::UpDown *UpDown4 = nullptr; // channel count

    // -------------------------------------------------------- channel rows
    QWidget *Picture2 = nullptr;
    QScrollArea *SV2 = nullptr;
    std::vector<QLabel *> Label5;
    std::vector<QToolButton *> SSCommand1;
    std::vector<QLineEdit *> Text2;
    std::vector<platform::ListView *> ListView1;
    std::vector<platform::PictureButton *> btnAdd;
    std::vector<platform::PictureButton *> btnEdit;
    std::vector<platform::PictureButton *> btnDelete;
    std::vector<QLabel *> Label11;

    // function chooser
    QScrollArea *SV1 = nullptr;
    QLabel *Label3 = nullptr;
    std::vector<QToolButton *> Image6; // by function code
    std::vector<QLabel *> Label4;

    // ------------------------------------------------------- preset wizard
    QWidget *Picture3 = nullptr;
    QWidget *Picture4 = nullptr;
    QWidget *Picture5 = nullptr;
    platform::ImageCombo *ImageCombo2 = nullptr; // effect
    platform::ImageCombo *ImageCombo3 = nullptr; // picture
    QLineEdit *Text3 = nullptr;                  // preset name
    std::array<QLineEdit *, 3> Text4{};          // first, last, default level
    std::array<platform::UpDown *, 3> UpDown5{};
    platform::PictureButton *SSRibbon8 = nullptr;  // step 1 Next
    platform::PictureButton *SSRibbon6 = nullptr;  // step 1 Cancel
    platform::PictureButton *SSRibbon10 = nullptr; // step 2 Back
    platform::PictureButton *SSRibbon9 = nullptr;  // step 2 Cancel
    platform::PictureButton *SSRibbon7 = nullptr;  // step 2 Next
    platform::PictureButton *SSRibbon11 = nullptr; // step 3 Back
    platform::PictureButton *SSRibbon12 = nullptr; // step 3 Cancel
    platform::PictureButton *SSRibbon13 = nullptr; // Finish

    // ---------------------------------------------------------- test strip
    // It covers the header while shown. The boxes that only show a number
    // are labels: Tab passes them by.
    QScrollArea *SliderView = nullptr;
    QLabel *lblStart = nullptr;
    QLabel *Text5 = nullptr;
    platform::UpDown *UpDown6 = nullptr; // 1 .. 512 - (faders - 1)
    std::vector<QLabel *> Counter;
    std::vector<QToolButton *> Up;
    std::vector<OrnScroller *> Channel;
    std::vector<QToolButton *> Down;
    std::vector<QLabel *> lblChannelNr;

    // The level the main window's fader of a DMX channel shows (0 where it
    // has none): what a tested channel gets back. Set by the main window.
    std::function<int(int channel)> mainWindowLevel;

    // --------------------------------------------------------------- state
    int16_t ChooserRow = 0;
    bool WizardAddMode = false;
    int16_t WizardRow = 0;
    int16_t EffectFirstPicture = 0;
    int16_t EffectLastPicture = 0;
    int16_t LastPresetFirst = 0;
    int16_t LastPresetLast = 0;
    bool SaveCancelled = false;

    // ------------------------------------------------------------ handlers
    void Form_Load();
    void btnNew_Click(bool value);
    void btnOpen_Click(bool value);
    void btnSave_Click(bool value);
    void SSRibbon14_Click(bool value);
    void SSRibbon2_Click(bool value);
    void SSRibbon1_Click(bool value);
    void SSRibbon15_Click(bool value);
    void ImageCombo1_Click();
    void UpDown1_Change();
    void UpDown2_Change();
    void UpDown3_Change();
    void ValidateFixture();

    // rows (libraryrows.cpp)
    void UpDown4_Change();
    void BuildChannelRows();
    void SSCommand1_Click(int index);
    void Image6_Click(int index);
    // Escape in the chooser: it goes, the row stays as it was, and where
    // opening it was the only change the change mark goes too.
    void putAwayChooser();
    // Rows in use (the rows shown).
    int rowCount() const { return m_rows; }

    // wizard (librarywizard.cpp)
    void btnAdd_Click(int index, bool value);
    void btnEdit_Click(int index, bool value);
    void btnDelete_Click(int index, bool value);
    void SSRibbon8_Click(bool value);
    void SSRibbon6_Click(bool value);
    void ImageCombo3_Click();
    void SSRibbon7_Click(bool value);
    void SSRibbon10_Click(bool value);
    void SSRibbon9_Click(bool value);
    void Text4_Change(int index);
    // True when the character may go into a level box.
    bool Text4_KeyPress(int index, int characterCode);
    void SSRibbon11_Click(bool value);
    void SSRibbon12_Click(bool value);
    void SSRibbon13_Click(bool value);

    // test strip (libraryteststrip.cpp)
    void btnSlider_Click(bool value);
    void CreateSliders();
    void UpDown6_Change();
    // The test faders' event: nothing is sent before the load has finished
    // or while a fader set is being made.
    void Channel_Scroll(int index, int value);
    void Up_Click(int index);
    void Down_Click(int index);

    // The fixture as the window holds it, for the checks and the writer.
    FixtureDefinition currentFixture() const;

    bool isLoaded() const { return m_loaded; }
    // In entry mode the name box is shown instead of the name display.
    bool nameEntryMode() const;

    // nullptr goes back to the desktop's dialogs.
    void setDialogs(FixtureFileDialogs *dialogs);

    // Esc puts away an open chooser or preset step first; then Esc and the
    // window manager's close take the close button's path.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A press on the toolbar or the body outside the controls drags the
    // window, as the message window's does.
    void mousePressEvent(QMouseEvent *event) override;

private:
    class Replay;

    void buildToolbar();
    void buildHeader();
    void buildRowsPanel();
    void buildChooser();
    void buildWizard();
    void buildTestStrip();
    void fillPictureLists();

    void setNameMode(bool entry);
    void applyCount(int count); // spinner, caption and shared count, no question
    // rows
    void createRow(int r);
    void destroyRow(int r);
    void resetPresetList(int r);
    void makeFree(int r);
    void showRow(int r, bool shown);
    bool rowExists(int r) const { return r >= 0 && r < int(Label5.size()); }
    // wizard
    platform::ListView *wizardList() const;
    bool rowTakesPresets(int r) const;
    void showStep(int step);
    // test strip
    void makeSliderSet(int i);
    void destroySliderSets();
    void nudgeFader(int index, int step);
    void placeAddresses();
    int faderAddress(size_t set) const;
    int mainLevel(int address) const;
    // Every tested channel back to the main window's level.
    void releaseTestedChannels();
    void closeTestStrip();
    FixtureFileDialogs &dialogs();
    QString libraryFolder() const;

    // The function button's icon per function code, made once.
    QIcon functionButtonIcon(int function);
    std::vector<QIcon> m_functionIcons;

    bool m_loaded = false;
    bool m_hiding = false;
    int m_rows = 0;
    bool m_countByNewOrOpen = false;
    bool m_makingSet = false;
    // The change mark and the fixture as the chooser opened.
    bool m_modifiedBeforeChooser = false;
    FixtureDefinition m_fixtureBeforeChooser;
    // Per fader set: it has sent a level since the strip was shown.
    std::vector<bool> m_tested;
    // The preset Edit opened: its item and what it held then.
    uint64_t m_editedItem = 0;
    ChannelPreset m_editedPreset;
    int m_rangeKind = 0; // the effect kind whose picture range is set
    platform::Hourglass m_hourglass;
    std::unique_ptr<FixtureFileDialogs> m_desktopDialogs;
    FixtureFileDialogs *m_dialogs = nullptr;
    // The last file read or written whole: the file dialogs propose it. A
    // file that could not be read leaves it, as it leaves the fixture.
    QString m_fixtureFile;
    QWidget *m_rowsContent = nullptr;
    QWidget *m_stripContent = nullptr;
    QWidget *m_headerContent = nullptr;
};
