// The scene editor's controls: the wizard panels' contents, the grid with
// its step drop-down, and the scene buttons' element 0.

#include "scenes/sceneeditor.h"

#include "scenes/steptime.h"

#include "patch/plate.h"
#include "services/messagedialog.h"
#include "shell/mainwindow.h"

#include "controls/datagrid.h"
#include "controls/dropdown.h"
#include "controls/maskedit.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"
#include "controls/updown.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

using namespace showdeck;

namespace {

// Fills the seven wizard panels, the scene grid and the first scene button with controls, and
// turns their signals into calls on the editor's one SceneWizard. No scene is changed here
// directly: a click runs a wizard handler, which reads and writes these same controls through the
// SceneEditorHost functions. The three build functions create the objects behind SceneEditor's
// public pointers, so they must run before a handler uses those pointers. The free helpers supply
// the shared look of labels, panels and button faces.
const QColor PanelColour(10, 34, 58);
const QColor TextColour(232, 240, 246);

void dressPanel(QFrame *panel)
{
    // Qt paints a child widget's background only when asked; without this the Window colour set
    // below would not show.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, PanelColour);
    // Child widgets inherit this palette, so the labels and push buttons made later on the panel
    // take these text colours without being styled one by one.
    pal.setColor(QPalette::WindowText, TextColour);
    pal.setColor(QPalette::ButtonText, TextColour);
    pal.setColor(QPalette::Button, QColor(40, 82, 120));
    panel->setPalette(pal);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    // Shows that the panel can be dragged. Children inherit the cursor too, which is why the
    // labels and buttons below set the arrow for themselves.
    panel->setCursor(Qt::SizeAllCursor);
}

// Some texts were written for a label width at which a long run of blanks
// broke the line; on other fonts the run is only a gap. It becomes the line
// break it was meant to be.
QString brokenAtBlankRuns(const QString &text)
{
    // Five or more blanks in a row match as one run, so the 25 blanks in the step 3 text give a
    // single line break, while a gap of four stays as it is.
    static const QRegularExpression run(QStringLiteral(" {5,}"));
    // replace() works in place, so it is given a copy and the caller's text stays unchanged.
    return QString(text).replace(run, QStringLiteral("\n"));
}

// The panel owns the label, so callers may ignore the returned pointer. Only a text holding a line
// break goes through the font fitting; any other text simply wraps within its rectangle.
QLabel *label(QWidget *panel, const QString &text, const QRect &at, bool heading = false)
{
    auto *l = new QLabel(brokenAtBlankRuns(text), panel);
    l->setGeometry(at);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A line that was meant to stand whole is kept whole by a slightly
    // smaller font, where one fits.
    if (!heading && l->text().contains(QLatin1Char('\n'))) {
        QFont f = l->font();
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        // Measures the longest line in a given font, since that line alone decides whether all of
        // them fit.
        const auto widest = [&lines](const QFont &font) {
            const QFontMetrics m(font);
            int widest = 0;
            for (const QString &line : lines)
                widest = std::max(widest, m.horizontalAdvance(line));
            return widest;
        };
        // Kept so that a failed fit can be undone. Shrinking goes in half points and stops at
        // about 7: a 9 point font tries 8.5, 8, 7.5 and 7 at most.
        const qreal original = f.pointSizeF();
        while (widest(f) > at.width() && f.pointSizeF() > 7.0)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        if (widest(f) > at.width())
            f.setPointSizeF(original); // too long for any readable size: it wraps
        l->setFont(f);
    }
    if (heading) {
        QFont f = l->font();
        f.setBold(true);
        // Relative to the inherited size, so headings stay larger than the body text whatever font
        // the application uses.
        f.setPointSize(f.pointSize() + 3);
        l->setFont(f);
    }
    l->setCursor(Qt::ArrowCursor);
    return l;
}

// The wizard buttons' face: a rounded plate, lit from above, the caption
// written on it.
QImage buttonPlate(int w, int h)
{
    return strip::plate(w, h, QColor(150, 190, 220), QColor(40, 82, 120), 4, [w, h](QPainter &p) {
        // A faint white sheet over the upper half gives the light from above. On an 80 x 28 button
        // it is 77 wide and 13 high, from y = 1.5 to 14.5, so it stays inside the plate's edge.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h / 2.0 - 1), 3, 3);
    });
}

// The Record button: a red lamp.
QImage recordPicture()
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it keeps the corners around the lamp
    // transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The bright centre lies up and left of the circle's own centre at (16, 16), which makes the
    // flat disc look like a lit bulb.
    QRadialGradient g(13, 12, 14);
    g.setColorAt(0, QColor(255, 160, 160));
    g.setColorAt(1, QColor(180, 0, 0));
    p.setBrush(g);
    p.setPen(QColor(60, 0, 0));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    return img;
}

QPushButton *command(QWidget *panel, const QString &caption, int x, int y)
{
    auto *b = new QPushButton(caption, panel);
    b->setGeometry(x, y, 80, 26);
    b->setCursor(Qt::ArrowCursor);
    return b;
}

} // namespace

// The handler is a member function of SceneWizard, called on m_wizard at each press, so one
// function serves all the captioned wizard buttons. The panel owns the button; the connection ends
// with either the button or the editor.
platform::PictureButton *SceneEditor::wizardButton(QWidget *panel, const QString &caption, int x, int y,
                                                   void (SceneWizard::*handler)())
{
    auto *b = new platform::PictureButton(panel);
    b->setGeometry(x, y, 80, 28);
    b->setPicture(buttonPlate(80, 28));
    b->setCaption(caption);
    b->setCursor(Qt::ArrowCursor);
    // Acts when it went down, then springs back (the release runs nothing).
    connect(b, &platform::PictureButton::Click, this, [this, b, handler](bool value) {
        if (!value)
            return;
        (m_wizard.*handler)();
        b->setValue(false);
    });
    return b;
}

// Builds the panels in step order, with s pointing at the one being filled. The keyboard table and
// the tab order come last because they copy pointers to buttons and arrows that must exist by
// then.
void SceneEditor::buildWizard()
{
    for (QFrame *p : {m_main.Scene1, m_main.Scene2, m_main.Scene3, m_main.Scene4, m_main.Scene5, m_main.Picture5,
                      m_main.Picture6}) {
        dressPanel(p);
        p->installEventFilter(this);
    }
    // The width the step panels are laid out for. Buttons 80 wide start at w - 284, w - 190 and w
    // - 96, that is 106, 200 and 294, leaving gaps of 14 and a right margin of 16 to match the
    // left one.
    const int w = 390;

    // Step 1
    QFrame *s = m_main.Scene1;
    label(s, QStringLiteral("Step 1"), {16, 12, 200, 28}, true);
    label(s, QStringLiteral("Give a name for this Scene:"), {16, 60, w - 32, 20});
    Text3 = new QLineEdit(s);
    Text3->setGeometry(16, 86, 240, 24);
    // In a new-scene run the first Next already adds the scene to the show, so a later Cancel has
    // to remove it again.
    SSRibbon8 = wizardButton(s, QStringLiteral("Next>"), w - 190, 196, &SceneWizard::SSRibbon8_Click);
    SSRibbon6 = wizardButton(s, QStringLiteral("Cancel"), w - 96, 196, &SceneWizard::SSRibbon6_Click);

    // Step 2
    s = m_main.Scene2;
    label(s, QStringLiteral("Step 2"), {16, 12, 200, 28}, true);
    label(s, QStringLiteral("Give the Nº of loops for this Scene:"), {16, 60, w - 32, 20});
    Text4 = new QLineEdit(s);
    Text4->setGeometry(16, 86, 60, 24);
    UpDown5 = new platform::UpDown(0, s);
    UpDown5->setGeometry(77, 86, 17, 24);
    // The box can also be typed into, so this range is not the only check: SSRibbon3_Click()
    // parses the text again and keeps the user on step 2 when it is no valid count.
    UpDown5->setRange(showdeck::MinLoops, 255);
    UpDown5->setBuddy(Text4);
    SSRibbon11 = wizardButton(s, QStringLiteral("<Back"), w - 284, 196, &SceneWizard::SSRibbon11_Click);
    // In an edit run this Next leads to the save question on Picture6, not to step 3.
    SSRibbon3 = wizardButton(s, QStringLiteral("Next>"), w - 190, 196, &SceneWizard::SSRibbon3_Click);
    SSRibbon12 = wizardButton(s, QStringLiteral("Cancel"), w - 96, 196, &SceneWizard::SSRibbon12_Click);

    // Step 3
    s = m_main.Scene3;
    label(s, QStringLiteral("Step 3"), {16, 12, 200, 28}, true);
    label(s,
          QStringLiteral("Record the Scene step by step. Set the sliders and press the Record button.") +
              QString(25, QLatin1Char(' ')) + QStringLiteral("Press End to end this Scene."),
          {16, 52, w - 32, 60});
    label(s, QStringLiteral("Record:"), {16, 130, 60, 20});
    // Made by hand because it has a picture and a size of its own and no caption. It follows the
    // same rule as wizardButton(): act on the press, then spring back.
    SSRibbon10 = new platform::PictureButton(s);
    SSRibbon10->setGeometry(80, 122, 36, 36);
    SSRibbon10->setPicture(recordPicture());
    SSRibbon10->setCursor(Qt::ArrowCursor);
    connect(SSRibbon10, &platform::PictureButton::Click, this, [this](bool value) {
        if (!value)
            return;
        m_wizard.SSRibbon10_Click();
        SSRibbon10->setValue(false);
    });
    SSRibbon2 = wizardButton(s, QStringLiteral("<Back"), w - 284, 196, &SceneWizard::SSRibbon2_Click);
    // End finishes nothing yet: it lays the Picture5 question over step 3, and the run stays open
    // until step 5 is answered.
    SSRibbon1 = wizardButton(s, QStringLiteral("End"), w - 190, 196, &SceneWizard::SSRibbon1_Click);
    SSRibbon9 = wizardButton(s, QStringLiteral("Cancel"), w - 96, 196, &SceneWizard::SSRibbon9_Click);

    // Step 4
    s = m_main.Scene4;
    label(s, QStringLiteral("Step 4"), {16, 12, 200, 28}, true);
    label(s, QStringLiteral("Set the time for this step, press OK to record another step."), {16, 52, w - 32, 40});
    label(s, QStringLiteral("Fade Time:"), {16, 106, 80, 20});
    label(s, QStringLiteral("Wait Time:"), {16, 146, 80, 20});
    Fade = new platform::MaskEdit(QString::fromLatin1(StepTimeMask), QLatin1Char('_'), s);
    Fade->setGeometry(100, 102, 80, 24);
    Wait = new platform::MaskEdit(QString::fromLatin1(StepTimeMask), QLatin1Char('_'), s);
    Wait->setGeometry(100, 142, 80, 24);
    // Only a starting value. Record writes both boxes again before step 4 appears: NoStepTime for
    // a new step, the stored times for one being recorded again.
    Fade->setText(QString::fromLatin1(NoStepTime));
    Wait->setText(QString::fromLatin1(NoStepTime));
    label(s, QStringLiteral("M"), {196, 84, 17, 16});
    label(s, QStringLiteral("S"), {224, 84, 17, 16});
    for (int i = 0; i < 3; ++i) {
        // The same i is the TimeField, the element number of the arrows and their position in
        // UpDown1 and UpDown2, so the arrows must be added in this order.
        const SpinnerRange range = timeFieldRange(TimeField(i));
        auto *fade = new platform::UpDown(i, s);
        fade->setGeometry(192 + 28 * i, 102, 17, 24);
        fade->setRange(range.min, range.max);
        // Each arrow steps the field the box shows, typed or not.
        fade->setValueSource([this, i] { return stepTimeField(Fade->Text(), TimeField(i)); });
        connect(fade, &platform::UpDown::Change, this, &SceneEditor::UpDown1_Change);
        UpDown1.push_back(fade);
        auto *wait = new platform::UpDown(i, s);
        wait->setGeometry(192 + 28 * i, 142, 17, 24);
        wait->setRange(range.min, range.max);
        wait->setValueSource([this, i] { return stepTimeField(Wait->Text(), TimeField(i)); });
        connect(wait, &platform::UpDown::Change, this, &SceneEditor::UpDown2_Change);
        UpDown2.push_back(wait);
    }
    SSRibbon4 = wizardButton(s, QStringLiteral("OK"), w - 190, 196, &SceneWizard::SSRibbon4_Click);
    SSRibbon5 = wizardButton(s, QStringLiteral("Cancel"), w - 96, 196, &SceneWizard::SSRibbon5_Click);

    // Step 5
    s = m_main.Scene5;
    label(s, QStringLiteral("Step 5"), {16, 12, 200, 28}, true);
    label(s, QStringLiteral("Finish!"), {16, 60, w - 32, 20});
    SSRibbon13 = wizardButton(s, QStringLiteral("OK"), w - 190, 196, &SceneWizard::SSRibbon13_Click);
    SSRibbon7 = wizardButton(s, QStringLiteral("Cancel"), w - 96, 196, &SceneWizard::SSRibbon7_Click);

    // End confirmation
    s = m_main.Picture5;
    label(s, QStringLiteral("Are you sure to end this scene?"), {10, 10, 180, 36});
    label(s, QStringLiteral("Are all Steps added to this Scene?"), {10, 50, 180, 36});
    SSCommand1 = command(s, QStringLiteral("OK"), 12, 112);
    SSCommand2 = command(s, QStringLiteral("Cancel"), 108, 112);
    // OK leads on to step 5. Cancel only hides the question, and step 3 is still there beneath it.
    connect(SSCommand1, &QPushButton::clicked, this, [this] { m_wizard.SSCommand1_Click(); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { m_wizard.SSCommand2_Click(); });

    // Edit confirmation
    s = m_main.Picture6;
    label(s,
          QStringLiteral("You are edting an existing Scene. If you want to Edit the steps, choose a step in the "
                         "dropdown box.") +
              QString(10, QLatin1Char(' ')) + QStringLiteral("Do you want to save the changes?"),
          {10, 8, 180, 100});
    SSCommand4 = command(s, QStringLiteral("Yes"), 12, 112);
    SSCommand3 = command(s, QStringLiteral("No"), 108, 112);
    // Yes stores the name and loops from the boxes in the scene and refreshes its grid row and
    // button; No ends the run without storing them.
    connect(SSCommand4, &QPushButton::clicked, this, [this] { m_wizard.SSCommand4_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { m_wizard.SSCommand3_Click(); });

    // Each panel answers the keyboard: Return goes on (Record on step 3),
    // Escape cancels, but asks first where that would drop recorded steps.
    // The edit question has no cancel: a key never answers No to saving the
    // changes.
    const struct
    {
        // The rows copy the button pointers as they are now, so a button created after this table
        // would not be reached by its panel's keys.
        QFrame *panel;
        QWidget *ok;
        QWidget *cancel;
    } keys[] = {
        {m_main.Scene1, SSRibbon8, SSRibbon6},    {m_main.Scene2, SSRibbon3, SSRibbon12},
        {m_main.Scene3, SSRibbon10, SSRibbon9},   {m_main.Scene4, SSRibbon4, SSRibbon5},
        {m_main.Scene5, SSRibbon13, SSRibbon7},   {m_main.Picture5, SSCommand1, SSCommand2},
        {m_main.Picture6, SSCommand4, nullptr},
    };
    // A question holds the whole window until it is answered, as a modal
    // message does: the toolbar's Save no more than the step it lies over.
    platform::holdWindowWhileShown(*m_main.Picture5);
    platform::holdWindowWhileShown(*m_main.Picture6);
    for (const auto &k : keys) {
        platform::DialogKeys *dialogKeys = platform::DialogKeys::install(*k.panel, k.ok, k.cancel);
        // The guard asks only when a new scene already has at least one recorded step. It concerns
        // Escape alone: a click on Cancel goes straight to the wizard's cancel().
        if (!isQuestion(k.panel)) // a question's cancel only goes back to its step
            dialogKeys->setEscapeGuard([this] { return m_wizard.mayCancelByKey(); });
    }
    // Step 4: Tab goes from each box through its own arrows, then to the
    // buttons (once the panel's keys have made the arrows tab stops).
    const QList<QWidget *> step4Order = {Fade,       UpDown1[0], UpDown1[1], UpDown1[2], Wait,
                                         UpDown2[0], UpDown2[1], UpDown2[2], SSRibbon4,  SSRibbon5};
    // Each call links one neighbouring pair, so the pairs must be set from front to back for the
    // chain to hold.
    for (qsizetype i = 1; i < step4Order.size(); ++i)
        QWidget::setTabOrder(step4Order[i - 1], step4Order[i]);
}

// The grid asks the wizard through the function hooks before it acts and reports through signals
// afterwards. The wizard then reads the current row through the host, which is why the signals'
// row arguments are dropped.
void SceneEditor::buildGrid()
{
    Grid = new platform::DataGrid(m_main.Grid);
    Grid->setObjectName(QStringLiteral("SceneGrid"));
    auto *layout = new QVBoxLayout(m_main.Grid);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(Grid);
    // The order matters: the wizard writes cells by number, 0 for Nr, 1 for Name, 2 for Loops and
    // 4 for Total Time. Moving a column here means changing those numbers too.
    Grid->setColumns({QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Loops"), QStringLiteral("Steps"),
                      QStringLiteral("Total Time")});
    Grid->setColumnWidth(0, 40);
    Grid->setColumnWidth(1, 200);
    Grid->setColumnWidth(2, 60);
    Grid->setColumnWidth(3, 60);
    Grid->allowRowChange = [this] { return m_wizard.canChangeRow(); };
    // While the wizard is open the list takes no press, and each says why.
    Grid->lockReason = [this] { return m_wizard.gridRefusal(); };
    connect(Grid, &platform::DataGrid::Refused, this, [this](const QString &why) { tell(why); });
    // No key throws a scene away without a question; No is the default.
    Grid->allowDelete = [this] {
        // A non-empty text means the row must stay, because a run is open or the show is playing.
        // The question comes only after that, so nobody confirms a deletion that is then refused.
        if (const QString why = m_wizard.deleteRefusal(); !why.isEmpty()) {
            tell(why);
            return false;
        }
        return MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Delete scene %1?").arg(Grid->cell(Grid->row(), 1)),
                             MessageDefault::No);
    };
    // Selecting a scene puts its first step on the faders, with the grid's key as the writer.
    connect(Grid, &platform::DataGrid::RowChanged, this, [this](int) { m_wizard.Grid_RowChanged(); });
    connect(Grid, &platform::DataGrid::EditRequest, this, [this] { m_wizard.Grid_EditScene(); });
    // The grid has already dropped the row by now. The wizard removes scene row + 1 and the button
    // of the same index, so rows, scenes and buttons must share one order: row 2 stands for scene
    // 3.
    connect(Grid, &platform::DataGrid::RowDeleted, this, [this] { m_wizard.Grid_RowDeleted(); });

    // The main window is the parent, not the grid; bindStepDropDown() ties it to the "Steps"
    // column later.
    auto *combo = new platform::DropDown(0, &m_main);
    combo->setObjectName(QStringLiteral("StepCombo0"));
    // The first column is hidden on filling and holds the scene's number of steps, the same in
    // each row: a scene of three steps gives three rows starting with 3.
    combo->setColumns({QStringLiteral("Steps"), QStringLiteral("Fade Time"), QStringLiteral("Wait Time")});
    // The rows are rebuilt at each opening, so they match the scene selected at that moment and
    // any steps recorded since.
    connect(combo, &platform::DropDown::DropDownOpen, this, [this](int) { m_wizard.StepCombo_FillSteps(); });
    // Choosing a step starts an edit run on step 3 with that step on the faders; while another run
    // is open the choice is ignored.
    connect(combo, &platform::DropDown::RowChosen, this, [this](int) { m_wizard.StepCombo_StepChosen(); });
    StepCombo.push_back(combo);
}

void SceneEditor::buildSceneButtons()
{
    auto *first = new platform::PictureButton(m_main.ScenePanel->widget());
    first->setObjectName(QStringLiteral("btnScene0"));
    first->setGeometry(SceneButtonElement0);
    first->setPicture(buttonPlate(SceneButtonElement0.width(), SceneButtonElement0.height()));
    // There is no scene to play yet, so the button stays out of sight until scenes give it a
    // caption.
    first->hide();
    connect(first, &platform::PictureButton::Click, this, [this](bool v) {
        // Looked up at each click, because playback sets the handler from outside; calling an
        // empty std::function would throw. Press and release are both passed on, unlike with the
        // wizard buttons.
        if (btnScene_Click)
            btnScene_Click(0, v);
    });
    btnScene.push_back(first);
}
