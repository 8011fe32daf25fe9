#pragma once

// The scene editor on the main window: the wizard's controls inside the
// panels Scene1..Scene5, Picture5 and Picture6, the scene grid inside Grid,
// the step drop-down attached to the grid's "Steps" column, and the scene
// buttons inside ScenePanel. Handlers read their controls, call the
// SceneWizard and write their controls.
//
// Shared with other parts: btnScene (element i plays scene i + 1; playback
// sets btnScene_Click), showScenes() for Open, clearScenes() for New.

#include "scenes/scenewizard.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <vector>

class Main;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class DataGrid;
class DropDown;
class MaskEdit;
class PictureButton;
class UpDown;
} // namespace platform

// Scene button element 0 at design: two columns of them fill the panel.
inline constexpr QRect SceneButtonElement0{0, 0, 100, 30};

class SceneEditor : public QObject, public showdeck::SceneEditorHost
{
    Q_OBJECT

public:
    explicit SceneEditor(Main &main);
    ~SceneEditor() override;

    // ------------------------------------------------------------ controls
    QLineEdit *Text3 = nullptr; // scene name
    QLineEdit *Text4 = nullptr; // loops (element 0)
    platform::UpDown *UpDown5 = nullptr;
    platform::MaskEdit *Fade = nullptr;
    platform::MaskEdit *Wait = nullptr;
    std::vector<platform::UpDown *> UpDown1, UpDown2; // minutes, seconds, tenths
    platform::PictureButton *SSRibbon1, *SSRibbon2, *SSRibbon3, *SSRibbon4, *SSRibbon5, *SSRibbon6, *SSRibbon7;
    platform::PictureButton *SSRibbon8, *SSRibbon9, *SSRibbon10, *SSRibbon11, *SSRibbon12, *SSRibbon13;
    QPushButton *SSCommand1, *SSCommand2, *SSCommand3, *SSCommand4;
    platform::DataGrid *Grid = nullptr;
    std::vector<platform::DropDown *> StepCombo;
    std::vector<platform::PictureButton *> btnScene;

    // Playback's handler of the scene buttons (element, pressed state).
    std::function<void(int index, bool value)> btnScene_Click;

    showdeck::SceneWizard &wizard() { return m_wizard; }
    const showdeck::SceneWizard &wizard() const { return m_wizard; }

    // ------------------------------------------------------------ handlers
    void cmdScene_Click(bool value);
    void UpDown1_Change(int index);
    void UpDown2_Change(int index);
    // Panel dragging: a press on the panel starts it.
    void SceneN_MouseDown(QFrame *panel, const QPoint &globalPos);
    // Form_Load's part: the drop-down bound to the grid's "Steps" column.
    void bindStepDropDown();

    // --------------------------------------------------------- for Open/New
    void showScenes();
    void clearScenes();

    // The scene editor attached to a main window, or nullptr.
    static SceneEditor *of(const Main &main);

    // ------------------------------------------------------ SceneEditorHost
    int faderCount() const override;
    showdeck::FaderReading fader(int index) const override;
    bool writeFader(const showdeck::FaderKey &who, int index, int16_t value) override;
    void clearFaderTags() override;
    int patchedChannels() const override;
    void tell(const QString &text) override;
    bool ask(const QString &text) override;
    void showPanel(showdeck::WizardPanel panel) override;
    void hidePanel(showdeck::WizardPanel panel) override;
    void placePanel(showdeck::WizardPanel panel, showdeck::WizardPanel other) override;
    QString nameText() const override;
    void setNameText(const QString &text) override;
    QString loopsText() const override;
    void setLoopsText(const QString &text) override;
    QString fadeText() const override;
    void setFadeText(const QString &text) override;
    QString waitText() const override;
    void setWaitText(const QString &text) override;
    void resetTimeSpinners() override;
    void releaseSceneButton() override;
    int gridRow() const override;
    void setGridRow(int row) override;
    int gridRowCount() const override;
    void addGridRow(const QString &tabbedText) override;
    void setGridCell(int row, int column, const QString &text) override;
    int stepRow() const override;
    void clearStepRows() override;
    void addStepRow(const QString &tabbedText) override;
    void hideStepColumn(int column) override;
    void setStepBoundColumn(const QString &name) override;
    std::vector<QString> sceneButtonCaptions() const override;
    void setSceneButtons(const std::vector<QString> &captions) override;
    void removeSceneButton(int index) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWizard();
    void buildGrid();
    void buildSceneButtons();
    QFrame *panelOf(showdeck::WizardPanel panel) const;
    bool isQuestion(const QFrame *panel) const;
    platform::PictureButton *wizardButton(QWidget *panel, const QString &caption, int x, int y,
                                          void (showdeck::SceneWizard::*handler)());
    void spin(platform::MaskEdit *box, const std::vector<platform::UpDown *> &spinners, int index);

    Main &m_main;
    showdeck::SceneWizard m_wizard;
    QFrame *m_dragged = nullptr;
    QPoint m_dragOffset;
};

// Builds the scene editor on the main window and hooks it to cmdScene and
// the window's load.
void attachScenes(Main &main);
