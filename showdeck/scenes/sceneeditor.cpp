/*
 * Joins the scene wizard to the widgets of the main window. attachScenes makes the editor a child
 * of the window and puts its handlers into the window's hooks; a press of the scene button then
 * reaches the wizard, which works on faders, panels, text fields, the grid and the step list
 * through the host methods further down. The editor also moves panels dragged with the mouse and
 * keeps the row of scene buttons in step with a list of captions. The fader strip is looked up at
 * each call, so fader writes do nothing while the window has none.
 */
#include "scenes/sceneeditor.h"

#include "scenes/steptime.h"

#include "model/scenerows.h"
#include "shell/mainwindow.h"
#include "patch/faderstrip.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "ornscroller.h"

#include "controls/datagrid.h"
#include "controls/dropdown.h"
#include "controls/maskedit.h"
#include "controls/picturebutton.h"
#include "controls/scrollrange.h"
#include "controls/updown.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QMouseEvent>

using namespace showdeck;

namespace {

// The fader event marks a moved fader with this Tag.
const char *const TagProperty = "Tag";

} // namespace

SceneEditor::SceneEditor(Main &main)
    : QObject(&main)
    , m_main(main)
    , m_wizard(*this, SceneEditorFlags{shared().Modified, shared().Playing, main.faderOwner()})
{
    // SceneEditor::of searches by this name, so the two strings must stay the same.
    setObjectName(QStringLiteral("SceneEditor"));
    buildWizard();
    buildGrid();
    buildSceneButtons();
}

SceneEditor::~SceneEditor() = default;

// Looks among the window's direct children only; nullptr before attachScenes has run.
SceneEditor *SceneEditor::of(const Main &main)
{
    return main.findChild<SceneEditor *>(QStringLiteral("SceneEditor"), Qt::FindDirectChildrenOnly);
}

// The window owns the editor as its QObject parent, and the hooks keep a bare pointer to it.
// Nothing here looks for an earlier editor, so call this once for each window.
void attachScenes(Main &main)
{
    auto *editor = new SceneEditor(main);
    main.hooks.cmdScene_Click = [editor](bool value) { editor->cmdScene_Click(value); };
    main.hooks.bindStepDropDown = [editor] { editor->bindStepDropDown(); };
}

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------

void SceneEditor::cmdScene_Click(bool value)
{
    if (value) {
        m_wizard.cmdScene_Click();
        return;
    }
    // A click on the button the new-scene run holds down: it stays down,
    // and the wizard says why no second run starts.
    if (m_wizard.newSceneRunOpen())
        m_main.cmdScene->setValue(true);
}

// The index serves twice, as the spinner's place in the vector and as the TimeField it changes, so
// both spinner vectors must follow the order of TimeField.
void SceneEditor::spin(platform::MaskEdit *box, const std::vector<platform::UpDown *> &spinners, int index)
{
    if (index < 0 || size_t(index) >= spinners.size())
        return;
    box->setText(spinStepTime(box->Text(), TimeField(index), spinners[size_t(index)]->value()));
}

void SceneEditor::UpDown1_Change(int index)
{
    spin(Fade, UpDown1, index);
}

void SceneEditor::UpDown2_Change(int index)
{
    spin(Wait, UpDown2, index);
}

void SceneEditor::bindStepDropDown()
{
    Grid->attachDropDown(3, StepCombo[0]);
    StepCombo[0]->setBoundColumn(QStringLiteral("Column 0"));
}

void SceneEditor::showScenes()
{
    m_wizard.showScenes();
}

// The run is abandoned before the rows it may refer to are removed. The empty caption list leaves
// one scene button, hidden.
void SceneEditor::clearScenes()
{
    m_wizard.abandonRun();
    Grid->removeAll();
    StepCombo[0]->removeAll();
    setSceneButtons({});
}

// ---------------------------------------------------------------------------
// Panel dragging
// ---------------------------------------------------------------------------

void SceneEditor::SceneN_MouseDown(QFrame *panel, const QPoint &globalPos)
{
    m_dragged = panel;
    // The pointer's distance from the panel's corner: a press at (530, 340) on a panel whose
    // corner is at (500, 300) keeps (30, 40). Each move subtracts it, so the panel does not jump
    // to the pointer.
    m_dragOffset = globalPos - panel->mapToGlobal(QPoint(0, 0));
}

bool SceneEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *panel = qobject_cast<QFrame *>(watched);
    if (!panel)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        SceneN_MouseDown(panel, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseMove:
        if (m_dragged == panel) {
            // The panel stays inside the main window.
            const QPoint at =
                m_main.mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()) - m_dragOffset;
            // The inner max keeps the upper bound from falling below 0, which std::clamp does not
            // allow. In a window 800 wide, a panel 300 wide stops at x = 500; in a window 200 wide
            // it stays at 0.
            const int x = std::clamp(at.x(), 0, std::max(0, m_main.width() - panel->width()));
            const int y = std::clamp(at.y(), 0, std::max(0, m_main.height() - panel->height()));
            panel->move(x, y);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        m_dragged = nullptr;
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// SceneEditorHost
// ---------------------------------------------------------------------------

int SceneEditor::faderCount() const
{
    return int(m_main.Channel.size());
}

FaderReading SceneEditor::fader(int index) const
{
    // An index without a fader gives a default reading, not an error.
    if (index < 0 || size_t(index) >= m_main.Channel.size())
        return {};
    const OrnScroller *f = m_main.Channel[size_t(index)];
    return {f->Value(), f->property(TagProperty).toString() == QLatin1String("C")};
}

// False without a strip, or when the strip itself returns false.
bool SceneEditor::writeFader(const showdeck::FaderKey &who, int index, int16_t value)
{
    FaderStrip *strip = FaderStrip::of(m_main);
    return strip && strip->writeFader(who, index, value);
}

void SceneEditor::clearFaderTags()
{
    if (FaderStrip *strip = FaderStrip::of(m_main))
        strip->clearTags();
}

int SceneEditor::patchedChannels() const
{
    const FaderStrip *strip = FaderStrip::of(m_main);
    return strip ? strip->channelCount() : 0;
}

void SceneEditor::tell(const QString &text)
{
    MessageDialog(QStringLiteral("OK"), text);
}

bool SceneEditor::ask(const QString &text)
{
    return MessageDialog(QStringLiteral("YesNo"), text, MessageDefault::No);
}

QFrame *SceneEditor::panelOf(WizardPanel panel) const
{
    switch (panel) {
    case WizardPanel::Scene1:
        return m_main.Scene1;
    case WizardPanel::Scene2:
        return m_main.Scene2;
    case WizardPanel::Scene3:
        return m_main.Scene3;
    case WizardPanel::Scene4:
        return m_main.Scene4;
    case WizardPanel::Scene5:
        return m_main.Scene5;
    case WizardPanel::Picture5:
        return m_main.Picture5;
    case WizardPanel::Picture6:
        // Leaves the switch for the return at the end, which gives every path a result. A new
        // panel needs its own case, or it is taken for Picture6.
        break;
    }
    return m_main.Picture6;
}

bool SceneEditor::isQuestion(const QFrame *panel) const
{
    return panel == m_main.Picture5 || panel == m_main.Picture6;
}

void SceneEditor::showPanel(WizardPanel panel)
{
    QFrame *p = panelOf(panel);
    p->show();
    p->raise();
    // A question holds the step it lies over: no click or key reaches the
    // step until the question is answered.
    if (isQuestion(p))
        for (QFrame *step : {m_main.Scene1, m_main.Scene2, m_main.Scene3, m_main.Scene4, m_main.Scene5})
            if (step->isVisible())
                step->setEnabled(false);
}

// Undoes showPanel. That one disables only the steps visible at the time, while this enables all
// five, so a step hidden in the meantime does not stay disabled.
void SceneEditor::hidePanel(WizardPanel panel)
{
    QFrame *p = panelOf(panel);
    // A panel hidden in the middle of a drag may get no release event; it is forgotten here so
    // that a later move does not drag it on.
    if (m_dragged == p)
        m_dragged = nullptr;
    // The steps first, so that the keyboard can go back to the one it left.
    if (isQuestion(p))
        for (QFrame *step : {m_main.Scene1, m_main.Scene2, m_main.Scene3, m_main.Scene4, m_main.Scene5})
            step->setEnabled(true);
    p->hide();
}

// Positions are relative to the parent, so the two panels line up only if they share one.
void SceneEditor::placePanel(WizardPanel panel, WizardPanel other)
{
    panelOf(panel)->move(panelOf(other)->pos());
}

QString SceneEditor::nameText() const
{
    return Text3->text();
}
void SceneEditor::setNameText(const QString &text)
{
    Text3->setText(text);
}
QString SceneEditor::loopsText() const
{
    return Text4->text();
}
void SceneEditor::setLoopsText(const QString &text)
{
    Text4->setText(text);
}
QString SceneEditor::fadeText() const
{
    return Fade->Text();
}
void SceneEditor::setFadeText(const QString &text)
{
    Fade->setText(text);
}
QString SceneEditor::waitText() const
{
    return Wait->Text();
}
void SceneEditor::setWaitText(const QString &text)
{
    Wait->setText(text);
}

void SceneEditor::resetTimeSpinners()
{
    for (platform::UpDown *u : UpDown1)
        u->setValue(0);
    for (platform::UpDown *u : UpDown2)
        u->setValue(0);
}

void SceneEditor::releaseSceneButton()
{
    // Its normal picture back, as a finished toolbar command ends.
    m_main.cmdScene->setPicture(m_main.ImageList3.picture(21));
    m_main.cmdScene->setValue(false);
}

int SceneEditor::gridRow() const
{
    return Grid->row();
}
void SceneEditor::setGridRow(int row)
{
    Grid->setRow(row);
}
int SceneEditor::gridRowCount() const
{
    return Grid->rows();
}
void SceneEditor::addGridRow(const QString &tabbedText)
{
    Grid->addRow(tabbedText);
}
void SceneEditor::setGridCell(int row, int column, const QString &text)
{
    Grid->setCell(row, column, text);
}

// The step methods work on the list that bindStepDropDown attaches to column 3 of the grid.
int SceneEditor::stepRow() const
{
    return StepCombo[0]->row();
}
void SceneEditor::clearStepRows()
{
    StepCombo[0]->removeAll();
}
void SceneEditor::addStepRow(const QString &tabbedText)
{
    StepCombo[0]->addRow(tabbedText);
}
void SceneEditor::hideStepColumn(int column)
{
    StepCombo[0]->hideColumn(column);
}
void SceneEditor::setStepBoundColumn(const QString &name)
{
    StepCombo[0]->setBoundColumn(name);
}

std::vector<QString> SceneEditor::sceneButtonCaptions() const
{
    std::vector<QString> captions;
    // Element 0 counts only while it is shown (it is never unloaded).
    if (btnScene.size() == 1 && btnScene[0]->isHidden())
        return captions;
    for (const platform::PictureButton *b : btnScene)
        captions.push_back(b->caption());
    return captions;
}

// Button widgets are not moved: pressed states and captions shift down one place, and
// setSceneButtons deletes the last widget. With A, B, C, D and C pressed, removing index 1 gives
// button 1 C's pressed state and releases 2 and 3; the captions become A, C, D.
void SceneEditor::removeSceneButton(int index)
{
    std::vector<QString> captions = sceneButtonCaptions();
    if (index < 0 || size_t(index) >= captions.size())
        return;
    // The paused scene's button shows pressed and must stay with its scene;
    // moved, not clicked, so playback hears nothing.
    for (size_t i = size_t(index); i < btnScene.size(); ++i) {
        const QSignalBlocker quiet(btnScene[i]);
        // Going upwards reads each right-hand neighbour before it is overwritten; the last button
        // has none and is released.
        btnScene[i]->setValue(i + 1 < btnScene.size() && btnScene[i + 1]->value());
    }
    captions.erase(captions.begin() + index);
    setSceneButtons(captions);
}

void SceneEditor::setSceneButtons(const std::vector<QString> &captions)
{
    QWidget *content = m_main.ScenePanel->widget();
    // Buttons go from the end, so those left keep the index their click handler captured. Element
    // 0 always stays, since new buttons copy its picture. The delete takes effect at once, so do
    // not call this from the Click of a button that would go.
    while (btnScene.size() > std::max<size_t>(captions.size(), 1)) {
        delete btnScene.back();
        btnScene.pop_back();
    }
    // At least one place is asked for, so that element 0 has a geometry even without scenes.
    const std::vector<QRect> places =
        sceneButtonRects(int64_t(std::max<size_t>(captions.size(), 1)), SceneButtonElement0);
    for (size_t i = 0; i < places.size(); ++i) {
        if (i == btnScene.size()) {
            auto *b = new platform::PictureButton(content);
            b->setPicture(btnScene[0]->picture());
            b->setObjectName(QStringLiteral("btnScene%1").arg(i));
            connect(b, &platform::PictureButton::Click, this, [this, i](bool v) {
                // Tested at the click, so the handler may be set after the buttons are made.
                if (btnScene_Click)
                    btnScene_Click(int(i), v);
            });
            btnScene.push_back(b);
        }
        platform::PictureButton *b = btnScene[i];
        b->setGeometry(places[i]);
        b->setCaption(i < captions.size() ? captions[i] : QString());
        // A child added to a parent already on screen stays hidden until it is shown; with no
        // captions this hides element 0, which sceneButtonCaptions reads as no scenes.
        b->setVisible(i < captions.size());
    }
    platform::refreshScrollRange(*m_main.ScenePanel);
}
