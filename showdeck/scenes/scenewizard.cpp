#include "scenes/scenewizard.h"

#include "scenes/steptime.h"

#include "model/scenerows.h"
#include "model/showfile.h"
#include "model/showmodule.h"

#include "runtime/numbers.h"

#include <algorithm>

namespace showdeck {

namespace {

constexpr WizardPanel AllPanels[] = {WizardPanel::Scene1,  WizardPanel::Scene2, WizardPanel::Scene3,
                                     WizardPanel::Scene4,  WizardPanel::Scene5, WizardPanel::Picture5,
                                     WizardPanel::Picture6};

} // namespace

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

void SceneWizard::move(WizardPanel from, WizardPanel to)
{
    m_host.placePanel(to, from);
    m_host.showPanel(to);
    m_host.hidePanel(from);
}

void SceneWizard::changed()
{
    // The show was saved since the last change of this run: the saved file
    // holds this run's work, so the show as it was before is no longer saved.
    if (m_changedInRun && !m_flags.Modified)
        m_savedShow.reset();
    m_changedInRun = true;
    m_flags.Modified = true;
}

QString SceneWizard::gridRefusal() const
{
    return runOpen() ? QString::fromLatin1(FinishSceneFirst) : QString();
}

QString SceneWizard::deleteRefusal() const
{
    if (runOpen())
        return QString::fromLatin1(FinishSceneFirst);
    if (m_flags.Playing)
        return QString::fromLatin1(ShowPlaysScenesStay);
    return {};
}

void SceneWizard::endRun()
{
    // The confirmation may still lie over step 3 when step 3 is cancelled.
    for (WizardPanel p : AllPanels)
        m_host.hidePanel(p);
    m_run = Run::None;
    m_flags.Faders.release(WizardKey());
    m_editMode = false;
    m_sceneAdded = false;
    m_scene.reset();
    m_step = -1;
    m_savedShow.reset();
    m_changedInRun = false;
}

int32_t SceneWizard::runScenePosition() const
{
    if (!m_scene)
        return 0;
    int32_t position = 0;
    for (const ScenePtr &scene : ShowScenes()) {
        ++position;
        if (scene == m_scene)
            return position;
    }
    return 0;
}

ScenePtr SceneWizard::sceneOfGridRow() const
{
    const int row = m_host.gridRow();
    return row < 0 ? nullptr : ShowScenes().Item(int64_t(row) + 1);
}

bool SceneWizard::holdsUnfinishedScene() const
{
    return newSceneRunOpen() && m_sceneAdded && m_scene && runScenePosition() == ShowScenes().Count();
}

bool SceneWizard::takeFaders()
{
    if (m_flags.Faders.takeForWizard(WizardKey()))
        return true;
    m_host.tell(m_flags.Faders.refusal(FaderWriter::Wizard));
    return false;
}

SceneStepPtr SceneWizard::runStep() const
{
    if (!m_scene)
        return nullptr;
    if (m_editMode)
        return m_step < 0 ? nullptr : m_scene->Steps()->Item(m_step + 1);
    return m_scene->Steps()->Item(m_scene->Steps()->Count());
}

// ---------------------------------------------------------------------------
// Wizard
// ---------------------------------------------------------------------------

void SceneWizard::cmdScene_Click()
{
    if (runOpen()) {
        // The new-scene run keeps its button down; no second run starts.
        if (m_run != Run::NewScene)
            m_host.releaseSceneButton();
        m_host.tell(QString::fromLatin1(FinishSceneFirst));
        return;
    }
    // Fader 0 is there with nothing patched, and the first patched channel
    // takes it over: a scene of one channel is a scene too.
    if (m_host.patchedChannels() < 1 || m_host.faderCount() < 1) {
        m_host.releaseSceneButton();
        m_host.tell(QString::fromLatin1(NothingToRecord));
        return;
    }
    if (!takeFaders()) {
        m_host.releaseSceneButton();
        return;
    }
    m_host.clearFaderTags();
    m_sceneAdded = false;
    m_editMode = false;
    m_run = Run::NewScene;
    // Opening the wizard changes nothing yet: the show stays as saved until
    // the scene is added.
    m_changedInRun = false;
    m_savedShow.reset();
    if (!m_flags.Modified)
        m_savedShow = encodeShowFile(ShowFixtures(), ShowScenes());
    m_host.showPanel(WizardPanel::Scene1);
}

void SceneWizard::SSRibbon8_Click()
{
    if (!runOpen())
        return;
    if (m_sceneAdded) {
        // Back from step 2: the scene is renamed, not added again.
        if (m_scene)
            m_scene->SceneName = m_host.nameText();
        changed();
    } else if (m_editMode) {
        if (m_scene)
            m_host.setLoopsText(QString::number(m_scene->Loops));
        move(WizardPanel::Scene1, WizardPanel::Scene2);
        return;
    } else {
        Scenes &scenes = ShowScenes();
        m_scene = scenes.Add(QString::number(scenes.Count() + 1), m_host.nameText());
        m_sceneAdded = m_scene != nullptr;
        changed();
    }
    m_host.setLoopsText(QStringLiteral("1"));
    move(WizardPanel::Scene1, WizardPanel::Scene2);
}

std::optional<int16_t> loopsOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 5 || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const int n = t.toInt();
    if (n < MinLoops || n > MaxLoops)
        return std::nullopt;
    return int16_t(n);
}

void SceneWizard::SSRibbon3_Click()
{
    if (!runOpen())
        return;
    // "p" would make a scene of 0 loops that plays once all the same.
    const std::optional<int16_t> loops = loopsOf(m_host.loopsText());
    if (!loops) {
        m_host.tell(QString::fromLatin1(LoopsRange));
        return;
    }
    if (m_editMode) {
        m_host.showPanel(WizardPanel::Picture6);
        m_host.hidePanel(WizardPanel::Scene2);
        return;
    }
    if (m_scene) {
        m_scene->Loops = *loops;
        changed();
    }
    move(WizardPanel::Scene2, WizardPanel::Scene3);
}

void SceneWizard::SSRibbon11_Click()
{
    if (runOpen())
        move(WizardPanel::Scene2, WizardPanel::Scene1);
}

void SceneWizard::SSRibbon2_Click()
{
    if (runOpen())
        move(WizardPanel::Scene3, WizardPanel::Scene2);
}

void SceneWizard::SSRibbon1_Click()
{
    if (!runOpen())
        return;
    m_host.placePanel(WizardPanel::Scene5, WizardPanel::Scene3);
    m_host.showPanel(WizardPanel::Picture5);
}

void SceneWizard::SSCommand1_Click()
{
    if (!runOpen())
        return;
    m_host.hidePanel(WizardPanel::Scene3);
    m_host.showPanel(WizardPanel::Scene5);
    m_host.hidePanel(WizardPanel::Picture5);
}

void SceneWizard::SSCommand2_Click()
{
    m_host.hidePanel(WizardPanel::Picture5);
}

void SceneWizard::SSRibbon10_Click()
{
    if (!runOpen() || !m_scene)
        return;
    std::vector<FaderReading> faders;
    const int count = m_host.faderCount();
    faders.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        faders.push_back(m_host.fader(i));

    if (m_editMode) {
        if (m_step >= 0 && recordStepAgain(*m_scene, m_step, faders))
            changed();
        m_host.clearFaderTags();
        if (const SceneStepPtr step = runStep()) {
            m_host.setFadeText(step->FadeTime);
            m_host.setWaitText(step->WaitTime);
        }
    } else {
        if (recordNewStep(*m_scene, faders))
            changed();
        m_host.clearFaderTags();
        m_host.setFadeText(QString::fromLatin1(NoStepTime));
        m_host.setWaitText(QString::fromLatin1(NoStepTime));
        m_host.resetTimeSpinners();
    }
    move(WizardPanel::Scene3, WizardPanel::Scene4);
}

void SceneWizard::SSRibbon4_Click()
{
    if (!runOpen())
        return;
    if (const SceneStepPtr step = runStep()) {
        step->FadeTime = m_host.fadeText();
        step->WaitTime = m_host.waitText();
        changed();
    }
    move(WizardPanel::Scene4, WizardPanel::Scene3);
}

void SceneWizard::SSRibbon13_Click()
{
    if (!runOpen())
        return;
    const int32_t position = runScenePosition();
    const ScenePtr scene = m_scene;
    const bool edit = m_editMode;
    m_host.placePanel(WizardPanel::Scene1, WizardPanel::Scene5);
    endRun();
    if (edit) {
        if (position > 0)
            m_host.setGridCell(position - 1, 4, SceneTotalTime(*scene));
        return;
    }
    m_host.releaseSceneButton();
    if (position == 0)
        return; // the show was replaced while the wizard was open
    m_host.addGridRow(SceneRowText(position, *scene));
    m_host.addStepRow(QStringLiteral("\t"));
    m_host.setStepBoundColumn(QStringLiteral("Column 0"));
    std::vector<QString> captions = m_host.sceneButtonCaptions();
    captions.resize(size_t(position - 1));
    captions.push_back(scene->SceneName);
    m_host.setSceneButtons(captions);
}

void SceneWizard::cancel(WizardPanel own)
{
    if (!runOpen()) {
        m_host.hidePanel(own);
        return;
    }
    if (!m_editMode && m_sceneAdded) {
        if (const int32_t position = runScenePosition()) {
            ShowScenes().Remove(position);
            changed(); // a save since the scene was added holds it
            // Without a save since the run began, the show may be back as it
            // was saved: then it asks nothing.
            if (m_savedShow && *m_savedShow == encodeShowFile(ShowFixtures(), ShowScenes()))
                m_flags.Modified = false;
        }
    }
    endRun();
    m_host.releaseSceneButton();
}

bool SceneWizard::cancelDropsRecordedSteps() const
{
    return runOpen() && !m_editMode && m_sceneAdded && m_scene && m_scene->Steps()->Count() > 0 &&
           runScenePosition() > 0;
}

bool SceneWizard::mayCancelByKey()
{
    if (!cancelDropsRecordedSteps())
        return true;
    return m_host.ask(QString::fromLatin1(DiscardRecordedSteps));
}

void SceneWizard::SSRibbon6_Click()
{
    cancel(WizardPanel::Scene1);
}
void SceneWizard::SSRibbon12_Click()
{
    cancel(WizardPanel::Scene2);
}
void SceneWizard::SSRibbon9_Click()
{
    cancel(WizardPanel::Scene3);
}
void SceneWizard::SSRibbon5_Click()
{
    cancel(WizardPanel::Scene4);
}
void SceneWizard::SSRibbon7_Click()
{
    cancel(WizardPanel::Scene5);
}

void SceneWizard::SSCommand4_Click()
{
    if (!runOpen())
        return;
    if (m_scene) {
        const QString name = m_host.nameText();
        const int16_t loops = loopsOf(m_host.loopsText()).value_or(m_scene->Loops);
        // Yes on the name and loops the scene has is no change.
        if (name != m_scene->SceneName || loops != m_scene->Loops)
            changed();
        m_scene->SceneName = name;
        m_scene->Loops = loops;
        // The row shows what the scene holds, also when the loops text was
        // not a number; its total follows the loops, its button the name.
        if (const int32_t position = runScenePosition()) {
            m_host.setGridCell(position - 1, 1, m_scene->SceneName);
            m_host.setGridCell(position - 1, 2, QString::number(m_scene->Loops));
            m_host.setGridCell(position - 1, 4, SceneTotalTime(*m_scene));
            std::vector<QString> captions = m_host.sceneButtonCaptions();
            if (size_t(position) <= captions.size()) {
                captions[size_t(position) - 1] = m_scene->SceneName;
                m_host.setSceneButtons(captions);
            }
        }
    }
    endRun();
}

void SceneWizard::SSCommand3_Click()
{
    if (runOpen())
        endRun();
    else
        m_host.hidePanel(WizardPanel::Picture6);
}

// ---------------------------------------------------------------------------
// Grid and step drop-down
// ---------------------------------------------------------------------------

void SceneWizard::Grid_RowChanged()
{
    // An open run's faders are the user's work in progress, and a playing
    // show's are playback's: the row is then only selected.
    const ScenePtr scene = sceneOfGridRow();
    if (!scene)
        return;
    if (const SceneStepPtr first = scene->Steps()->Item(1))
        putOnFaders(*first, GridKey());
}

void SceneWizard::putOnFaders(const SceneStep &step, const FaderKey &writer)
{
    // A step recorded before more fixtures were patched loads only its own.
    const SceneChannelPtr levels = step.SceneChannel();
    const int count = int(std::min<int64_t>(levels->Count(), m_host.faderCount()));
    for (int i = 0; i < count; ++i)
        m_host.writeFader(writer, i, levels->Item(i + 1)->ChannelValue);
}

bool SceneWizard::startEditRun(const ScenePtr &scene, int64_t step)
{
    if (runOpen() || !scene || !takeFaders())
        return false;
    m_run = Run::EditScene;
    m_editMode = true;
    m_sceneAdded = false;
    m_scene = scene;
    m_step = step;
    // The edit confirmation stores these boxes, so they hold this scene's
    // name and loops however the run was started.
    m_host.setNameText(scene->SceneName);
    m_host.setLoopsText(QString::number(scene->Loops));
    return true;
}

void SceneWizard::Grid_EditScene()
{
    if (startEditRun(sceneOfGridRow(), -1))
        m_host.showPanel(WizardPanel::Scene1);
}

void SceneWizard::StepCombo_FillSteps()
{
    m_host.hideStepColumn(0);
    m_host.clearStepRows();
    const ScenePtr scene = sceneOfGridRow();
    if (!scene)
        return;
    const StepsPtr steps = scene->Steps();
    const QString count = QString::number(steps->Count());
    for (const SceneStepPtr &step : *steps)
        m_host.addStepRow(count + QLatin1Char('\t') + step->FadeTime + QLatin1Char('\t') + step->WaitTime);
}

void SceneWizard::StepCombo_StepChosen()
{
    if (runOpen())
        return;
    const ScenePtr scene = sceneOfGridRow();
    const int k = m_host.stepRow();
    if (!scene || k < 0)
        return;
    const SceneStepPtr step = scene->Steps()->Item(int64_t(k) + 1);
    if (!step || !startEditRun(scene, k))
        return;
    putOnFaders(*step, WizardKey());
    // Loading the step is not a change by the user: only faders moved from
    // here on count as touched when the step is recorded again.
    m_host.clearFaderTags();
    m_host.showPanel(WizardPanel::Scene3);
}

void SceneWizard::Grid_RowDeleted()
{
    // The grid asked canDeleteRow() first; the row is gone already.
    const int r = m_host.gridRow();
    if (r < 0)
        return;
    if (ShowScenes().Remove(int64_t(r) + 1))
        changed();
    m_host.removeSceneButton(r);
    const int rows = m_host.gridRowCount();
    for (int i = 0; i < rows; ++i)
        m_host.setGridCell(i, 0, QString::number(i + 1));
    if (rows > 0)
        m_host.setGridRow(0);
}

void SceneWizard::showScenes()
{
    std::vector<QString> captions;
    int32_t n = 0;
    for (const ScenePtr &scene : ShowScenes()) {
        m_host.addGridRow(SceneRowText(++n, *scene));
        captions.push_back(scene->SceneName);
    }
    m_host.setSceneButtons(captions);
    m_host.addStepRow(QStringLiteral("\t"));
    m_host.setStepBoundColumn(QStringLiteral("Column 0"));
}

void SceneWizard::abandonRun()
{
    if (!runOpen())
        return;
    const bool newScene = m_run == Run::NewScene;
    endRun();
    if (newScene)
        m_host.releaseSceneButton();
}

} // namespace showdeck
