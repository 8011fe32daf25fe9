// The preset wizard of the library window: three step panels opened by a
// row's Add and Edit buttons, and the row's Delete button. Open replays
// every stored preset through the same steps with the panels hidden.

#include "librarywindow.h"

#include "library/libraryartwork.h"
#include "library/librarycontrols.h"

#include "services/sharedstate.h"

#include "controls/keyfilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>

using namespace fixturetables;
using namespace librarycontrols;

namespace {

// Both the panels and their background pictures are made at this size, and buildWizard places its
// controls by it, so a smaller panel would cut off buttons that have fixed left edges.
constexpr int PanelWidth = 380;
constexpr int PanelHeight = 232;

// Returns a hidden panel. The background label is created first because Qt stacks later children
// above earlier ones; made after the captions, it would cover them.
QWidget *panel(QWidget *parent, int step, const QString &title)
{
    auto *w = new QWidget(parent);
    w->resize(PanelWidth, PanelHeight);
    auto *background = new QLabel(w);
    background->setGeometry(w->rect());
    background->setPixmap(QPixmap::fromImage(libraryartwork::wizardPanel(step, PanelWidth, PanelHeight)));
    auto *caption = label(w, QStringLiteral("Step %1").arg(step), QRect(16, 8, 120, 22));
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    caption->setFont(bold);
    label(w, title, QRect(16, 34, 350, 20));
    w->hide();
    return w;
}

} // namespace

// Makes the three panels once as children of the window. They stay hidden until showStep, and the
// handlers below pass values between steps through these controls, so what a panel holds outlives
// its being hidden.
void Library::buildWizard()
{
    // The buttons start at 232 - 40 = 192. The rightmost is 80 wide at 280, so it ends at 360 of
    // the panel's 380.
    const int buttonTop = PanelHeight - 40;
    const QSize button(80, 26);

    Picture3 = panel(this, 1, QStringLiteral("Choose the effect"));
    Picture3->setObjectName(QStringLiteral("Picture3"));
    ImageCombo2 = new platform::ImageCombo(Picture3);
    ImageCombo2->setImageList(&ImageList2);
    ImageCombo2->setIconSize(QSize(24, 24));
    ImageCombo2->setGeometry(16, 64, 260, 32);
    SSRibbon6 = ribbon(Picture3, QStringLiteral("Cancel"), QRect(QPoint(190, buttonTop), button));
    SSRibbon8 = ribbon(Picture3, QStringLiteral("Next>"), QRect(QPoint(280, buttonTop), button));

    Picture4 = panel(this, 2, QStringLiteral("Choose a picture closest to the effect that you want"));
    Picture4->setObjectName(QStringLiteral("Picture4"));
    ImageCombo3 = new platform::ImageCombo(Picture4);
    ImageCombo3->setIconSize(QSize(32, 32));
    ImageCombo3->setGeometry(16, 60, 260, 42);
    label(Picture4, QStringLiteral("Give a name for this Preset"), QRect(16, 112, 300, 20));
    Text3 = new QLineEdit(Picture4);
    Text3->setGeometry(16, 136, 260, 24);
    SSRibbon10 = ribbon(Picture4, QStringLiteral("<Back"), QRect(QPoint(100, buttonTop), button));
    SSRibbon9 = ribbon(Picture4, QStringLiteral("Cancel"), QRect(QPoint(190, buttonTop), button));
    SSRibbon7 = ribbon(Picture4, QStringLiteral("Next>"), QRect(QPoint(280, buttonTop), button));

    Picture5 = panel(this, 3, QStringLiteral("Set the DMX level"));
    Picture5->setObjectName(QStringLiteral("Picture5"));
    const char *captions[3] = {"First DMX level:", "Last DMX level:", "Default DMX level:"};
    for (int i = 0; i < 3; ++i) {
        // The tops are 68, 104 and 140, so the last box ends at 164, clear of the buttons at 192.
        const int top = 68 + 36 * i;
        label(Picture5, QString::fromLatin1(captions[i]), QRect(16, top, 130, 24));
        auto *box = new QLineEdit(QStringLiteral("0"), Picture5);
        box->setGeometry(150, top, 64, 24);
        platform::KeyFilter::install(*box, [this, i](int code) { return Text4_KeyPress(i, code); });
        auto *spin = new platform::UpDown(i, Picture5);
        // A DMX level is one byte, hence 0 to 255.
        spin->setRange(0, 255);
        spin->setGeometry(216, top, 17, 24);
        spin->setBuddy(box);
        Text4[size_t(i)] = box;
        UpDown5[size_t(i)] = spin;
        // textEdited reports typing but not setText, so the texts that SSRibbon7_Click and
        // Text4_Change write do not come back through this connection.
        connect(box, &QLineEdit::textEdited, this, [this, i] { Text4_Change(i); });
        connect(spin, &platform::UpDown::Change, this, &Library::Text4_Change);
    }
    SSRibbon11 = ribbon(Picture5, QStringLiteral("<Back"), QRect(QPoint(100, buttonTop), button));
    SSRibbon12 = ribbon(Picture5, QStringLiteral("Cancel"), QRect(QPoint(190, buttonTop), button));
    SSRibbon13 = ribbon(Picture5, QStringLiteral("Finish"), QRect(QPoint(280, buttonTop), button));

    connect(SSRibbon8, &platform::PictureButton::Click, this, &Library::SSRibbon8_Click);
    connect(SSRibbon6, &platform::PictureButton::Click, this, &Library::SSRibbon6_Click);
    connect(SSRibbon7, &platform::PictureButton::Click, this, &Library::SSRibbon7_Click);
    connect(SSRibbon10, &platform::PictureButton::Click, this, &Library::SSRibbon10_Click);
    connect(SSRibbon9, &platform::PictureButton::Click, this, &Library::SSRibbon9_Click);
    connect(SSRibbon11, &platform::PictureButton::Click, this, &Library::SSRibbon11_Click);
    connect(SSRibbon12, &platform::PictureButton::Click, this, &Library::SSRibbon12_Click);
    connect(SSRibbon13, &platform::PictureButton::Click, this, &Library::SSRibbon13_Click);
    // Each step answers the keyboard; Escape cancels the wizard, not the window.
    platform::DialogKeys::install(*Picture3, SSRibbon8, SSRibbon6);
    platform::DialogKeys::install(*Picture4, SSRibbon7, SSRibbon9);
    platform::DialogKeys::install(*Picture5, SSRibbon13, SSRibbon12);
    connect(ImageCombo3, &platform::ImageCombo::Click, this, [this](int) { ImageCombo3_Click(); });
    connect(Text3, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The text is written back only when it differs, since setText moves the cursor to the end
        // and would disturb ordinary typing in the middle of a name.
        const QString one = librarylogic::firstLineOf(text);
        if (one != text)
            Text3->setText(one);
    });
}

// The list of the row the wizard was opened for, or nullptr when that row is no longer among the
// rows in use. Callers have to test for null, because the channel count can drop while a step is
// open.
platform::ListView *Library::wizardList() const
{
    return WizardRow >= 0 && WizardRow < m_rows ? ListView1[size_t(WizardRow)] : nullptr;
}

// The row's function code is kept as the Tag property of its button. An empty Tag means no
// function is set, and it has to be tested first because toInt would turn it into code 0.
bool Library::rowTakesPresets(int r) const
{
    if (r < 0 || r >= m_rows)
        return false;
    const QString tag = SSCommand1[size_t(r)]->property("Tag").toString();
    return !tag.isEmpty() && presetsAllowed(tag.toInt());
}

// step runs from 1 to 3 and is used as an index less one: step 2 shows panels[1], which is
// Picture4. raise is needed because the panels share the window with the other controls, which
// could otherwise lie on top.
void Library::showStep(int step)
{
    QWidget *panels[3] = {Picture3, Picture4, Picture5};
    for (int i = 0; i < 3; ++i)
        if (i + 1 != step)
            panels[i]->hide();
    panels[step - 1]->show();
    panels[step - 1]->raise();
}

namespace {

// Add wins over the shared edit flag (the file replay leaves it as it was).
bool editing(bool addMode)
{
    return !addMode && shared().EditMode;
}

} // namespace

// ---------------------------------------------------------------------------
// Row buttons
// ---------------------------------------------------------------------------

void Library::btnAdd_Click(int index, bool value)
{
    // Nothing happens on a value of false, so releasing the button at the end cannot open the
    // wizard a second time.
    if (!value || !rowExists(index))
        return;
    shared().LibraryModified = true;
    WizardAddMode = true;
    shared().EditMode = false;
    showStep(1);
    WizardRow = int16_t(index);
    btnAdd[size_t(index)]->setValue(false);
}

void Library::btnEdit_Click(int index, bool value)
{
    if (!value || !rowExists(index))
        return;
    shared().LibraryModified = true;
    platform::ListView &list = *ListView1[size_t(index)];
    // An empty list has no item to read below, so the button is released and the wizard stays
    // closed.
    if (list.count() == 0) {
        btnEdit[size_t(index)]->setValue(false);
        return;
    }
    // The mode has to be set before SSRibbon8_Click runs, which asks editing() whether to fill
    // step 2 from m_editedPreset.
    WizardAddMode = false;
    shared().EditMode = true;
    WizardRow = int16_t(index);
    // The preset edited is fixed now: the first one visible, not the selected.
    const int first = list.firstVisibleIndex();
    // The id is kept, not the index, because presets may be added or deleted while the wizard is
    // open. Later steps look it up with indexOfId, where 0 means the preset is gone.
    m_editedItem = list.itemId(first);
    m_editedPreset = librarylogic::presetOfItem(*list.item(first));
    // Step 1 is passed without being shown: its effect is selected here, then its Next handler is
    // called to build the picture list for that effect.
    ImageCombo2->setSelectedIndex(m_editedPreset.EffectKind);
    SSRibbon8_Click(true);
    showStep(2);
    btnEdit[size_t(index)]->setValue(false);
}

// Removes the selected preset, where Edit takes the first visible one. If it is the preset open in
// the wizard, Finish no longer finds its id and writes nothing.
void Library::btnDelete_Click(int index, bool value)
{
    if (!value || !rowExists(index))
        return;
    shared().LibraryModified = true;
    platform::ListView &list = *ListView1[size_t(index)];
    list.remove(list.selectedIndex());
    btnDelete[size_t(index)]->setValue(false);
}

// ---------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------

void Library::SSRibbon8_Click(bool value)
{
    if (!value)
        return;
    ImageCombo3->setImageList(&imgColors);
    Text3->clear();
    // If the selection matches no effect, the previous range and m_rangeKind stay as they are.
    if (const PresetEffectInfo *e = presetEffect(ImageCombo2->selectedIndex())) {
        EffectFirstPicture = int16_t(e->firstPicture);
        EffectLastPicture = int16_t(e->lastPicture);
        m_rangeKind = e->code;
    }
    ImageCombo3->clearItems();
    // Before an effect has been chosen both ends are 0, so the loop would run from 1 to 0 and the
    // list stays empty.
    for (int picture = std::max<int>(EffectFirstPicture, 1); picture <= EffectLastPicture; ++picture) {
        const QString tag = effectPictureName(picture);
        ImageCombo3->addItem(tag, tag, picture);
    }
    ImageCombo3->setSelectedIndex(1);
    const bool edit = editing(WizardAddMode);
    // Picture is a position in this list counted from 1. After Back and a change of effect it may
    // not fit: position 6 in a list of 4 leaves the first picture selected.
    if (edit && m_editedPreset.Picture >= 1 && m_editedPreset.Picture <= ImageCombo3->count())
        ImageCombo3->setSelectedIndex(m_editedPreset.Picture);
    Text3->setText(
        librarylogic::proposedPresetName(m_rangeKind, ImageCombo3->selectedIndex(), edit ? &m_editedPreset : nullptr));
    if (!shared().LibraryLoading)
        showStep(2);
    // showStep(2) has hidden step 1 already, but it is not called while a file is loading.
    Picture3->hide();
    SSRibbon8->setValue(false);
}

// Cancel only hides the panel. Presets are written by Finish alone, so there is nothing to undo in
// the list.
void Library::SSRibbon6_Click(bool value)
{
    if (!value)
        return;
    Picture3->hide();
    SSRibbon6->setValue(false);
}

// Another picture brings a new proposed name, which replaces whatever Text3 holds, a typed name
// included.
void Library::ImageCombo3_Click()
{
    Text3->setText(librarylogic::proposedPresetName(m_rangeKind, ImageCombo3->selectedIndex(),
                                                    editing(WizardAddMode) ? &m_editedPreset : nullptr));
}

// Fills the level boxes anew each time step 2 is left by Next, so levels typed before going Back
// are not kept when editing: they are read from the preset again.
void Library::SSRibbon7_Click(bool value)
{
    if (!value)
        return;
    const platform::ListView *list = wizardList();
    librarylogic::LevelTexts t =
        librarylogic::proposeLevels(list && list->count() > 0, LastPresetFirst, LastPresetLast, Text4[0]->text());
    if (editing(WizardAddMode)) {
        // If the preset or its row is gone, at is 0 and the copy taken when Edit was pressed
        // supplies the levels. The list is dereferenced only when at is not 0, which also rules
        // out a null list.
        const int at = list ? list->indexOfId(m_editedItem) : 0;
        const ChannelPreset p = at ? librarylogic::presetOfItem(*list->item(at)) : m_editedPreset;
        t = {p.FirstLevel, p.LastLevel, p.DefaultLevel};
    }
    Text4[0]->setText(t.first);
    Text4[1]->setText(t.last);
    // The default goes in last, so that a value Text4_Change might derive from the last level
    // cannot replace it.
    Text4[2]->setText(t.deflt);
    showStep(3);
    SSRibbon7->setValue(false);
}

// The mode, row and edited item are left alone, so Next carries on with the same Add or Edit.
void Library::SSRibbon10_Click(bool value)
{
    if (!value)
        return;
    showStep(1);
    SSRibbon10->setValue(false);
}

void Library::SSRibbon9_Click(bool value)
{
    if (!value)
        return;
    Picture4->hide();
    SSRibbon9->setValue(false);
}

// Runs for typing and for the spinners. A change to the last level also replaces the default when
// defaultForLast gives a value, so a default set by hand holds only until the last level changes
// again.
void Library::Text4_Change(int index)
{
    if (index == 0) {
        const platform::ListView *list = wizardList();
        if (const auto zero = librarylogic::firstLevelRule(list && list->count() > 0))
            Text4[0]->setText(*zero);
    } else if (index == 1) {
        if (const auto half = librarylogic::defaultForLast(Text4[1]->text()))
            Text4[2]->setText(*half);
    }
    // The default box's own changes stay as the user made them.
}

// The box index is ignored: all three boxes accept the same characters.
bool Library::Text4_KeyPress(int, int characterCode)
{
    return librarylogic::levelKeyPasses(characterCode);
}

// The picture and name are still as they were left, since only Next in step 1 rebuilds them.
void Library::SSRibbon11_Click(bool value)
{
    if (!value)
        return;
    showStep(2);
    SSRibbon11->setValue(false);
}

void Library::SSRibbon12_Click(bool value)
{
    if (!value)
        return;
    Picture5->hide();
    SSRibbon12->setValue(false);
}

// Gathers the choices of all three steps into one preset and adds it or replaces the edited one.
// When nothing may be written, the panel still closes.
void Library::SSRibbon13_Click(bool value)
{
    if (!value)
        return;
    platform::ListView *list = wizardList();
    // The row or the edited preset may have gone since the wizard opened, or
    // the row may have taken a function without presets meanwhile.
    bool writes = list != nullptr && (shared().LibraryLoading || rowTakesPresets(WizardRow));
    int target = 0;
    if (writes && !WizardAddMode) {
        target = list->indexOfId(m_editedItem);
        writes = target != 0;
    }
    if (writes) {
        list->setSmallIcons(&imgColors);
        ChannelPreset p;
        p.EffectKind = ImageCombo2->selectedIndex();
        p.Picture = ImageCombo3->selectedIndex();
        // Turns the list position back into a picture code: with a range starting at 5, the third
        // picture gives 5 + 3 - 1 = 7.
        p.EffectCode = EffectFirstPicture + p.Picture - 1;
        p.Name = Text3->text();
        // A level typed is kept as its number; one read from a file as it stands there.
        const auto level = [this](int box) {
            const QString text = Text4[size_t(box)]->text();
            return shared().LibraryLoading ? text : librarylogic::levelText(text);
        };
        p.FirstLevel = level(0);
        p.LastLevel = level(1);
        p.DefaultLevel = level(2);
        if (WizardAddMode) {
            // The item's text is its number in the list: with two presets there, the new one gets
            // 3.
            list->add(librarylogic::presetItem(p, QString::number(list->count() + 1)));
        } else {
            // The item is overwritten in place and keeps its number text; update follows because
            // the list is not told of a change made through the pointer.
            platform::ListItem *item = list->item(target);
            *item = librarylogic::presetItem(p, item->text);
            list->update();
        }
        // The finished range is remembered for proposeLevels, which uses it for the next preset. A
        // text that is no number leaves the earlier value.
        if (const auto last = librarylogic::levelNumber(p.LastLevel))
            LastPresetLast = int16_t(*last);
        if (const auto first = librarylogic::levelNumber(p.FirstLevel))
            LastPresetFirst = int16_t(*first);
    }
    Picture5->hide();
    SSRibbon13->setValue(false);
}
