// The channel rows of the library window: the count spinner, adding,
// removing and rebuilding rows, and the function chooser.

#include "librarywindow.h"

#include "library/libraryartwork.h"
#include "library/fixturepictures.h"
#include "library/librarycontrols.h"
#include "library/librarygeometry.h"

#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "controls/scrollrange.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <array>

using namespace fixturetables;
using namespace librarygeometry;
using namespace librarycontrols;

// Builds the lower part of the window, 200 pixels high under the toolbar and header, with its
// headings and the scrolling rows. It has to run before the other row methods, which count on row
// 0 being in the arrays.
void Library::buildRowsPanel()
{
    Picture2 = new QWidget(this);
    Picture2->setGeometry(0, ToolbarHeight + HeaderHeight, WindowWidth, WindowHeight - ToolbarHeight - HeaderHeight);
    // index is the heading's place in Label1, and left is in twips.
    const struct
    {
        int index, left;
        const char *caption;
    } headings[] = {{6, 225, "N°"},         {7, 540, "Type"},        {8, 1215, "Channel Name"},
                    {9, 2880, "Preset N°"}, {10, 4725, "Preset Name"}, {11, 7290, "Level"}};
    for (const auto &h : headings) {
        auto *l = new QLabel(QString::fromUtf8(h.caption), Picture2);
        l->setGeometry(twips(h.left), twips(360) - 8, 120, 18);
        Label1[size_t(h.index)] = l;
    }
    SV2 = new QScrollArea(Picture2);
    SV2->setGeometry(twipsRect(120, 600, 10320, 2340));
    SV2->setFrameShape(QFrame::NoFrame);
    SV2->setFocusPolicy(Qt::NoFocus); // Tab goes to the rows' controls
    SV2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsContent = new QWidget;
    m_rowsContent->setObjectName(QStringLiteral("rows"));
    SV2->setWidget(m_rowsContent);
    SV2->setWidgetResizable(false);
    SV2->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which switches the content's background filling on.
    m_rowsContent->setAutoFillBackground(false);
    // Row 0 is part of the design and stays for the whole run.
    createRow(0);
    // createRow has already hidden the buttons and "No Editing", so only these four are left to
    // hide.
    for (QWidget *w : {static_cast<QWidget *>(Label5[0]), static_cast<QWidget *>(SSCommand1[0]),
                       static_cast<QWidget *>(Text2[0]), static_cast<QWidget *>(ListView1[0])})
        w->hide();
}

// Builds the list of ten functions once and leaves it hidden. The pictures are made in the order
// of chooserPlace but stored in Image6 and Label4 under the function's code, so codes have to stay
// within 0 to 9.
void Library::buildChooser()
{
    SV1 = new QScrollArea(this);
    SV1->setObjectName(QStringLiteral("SV1"));
    SV1->setGeometry(twipsRect(0, 0, 3210, 5685));
    SV1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, QColor(10, 34, 58));
    pal.setColor(QPalette::WindowText, Qt::white);
    content->setPalette(pal);
    SV1->setWidget(content);
    Label3 = new QLabel(QStringLiteral("Choose the Channel Type"), content);
    Label3->setGeometry(6, 6, 200, 20);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Image6.assign(10, nullptr);
    Label4.assign(10, nullptr);
    // The hot spot (1, 1) is the tip of the arrow that chooserPointer draws.
    const QCursor pointer(QPixmap::fromImage(libraryartwork::chooserPointer()), 1, 1);
    // Made top to bottom, so that Tab goes round them in the order shown.
    std::array<ChannelFunctionInfo, 10> shown = channelFunctions();
    std::sort(shown.begin(), shown.end(), [](const ChannelFunctionInfo &a, const ChannelFunctionInfo &b) {
        return a.chooserPlace < b.chooserPlace;
    });
    for (const ChannelFunctionInfo &f : shown) {
        // Places are 495 twips apart: place 2 starts at 990 twips, which is pixel 66.
        const int top = 495 * f.chooserPlace;
        // A picture to click, or to reach with Tab and press with Space.
        auto *image = new QToolButton(content);
        image->setGeometry(twipsRect(90, top, 450, 450));
        image->setAutoRaise(true);
        image->setIconSize(image->size() - QSize(4, 4));
        image->setIcon(QPixmap::fromImage(fixturepictures::functionIcon(f.icon, twips(450))));
        image->setCursor(pointer);
        image->setToolTip(QString::fromLatin1(f.name));
        // The code is copied into the handler because f refers to the local array, which is gone
        // when a click arrives.
        connect(image, &QToolButton::clicked, this, [this, code = f.code] { Image6_Click(code); });
        Image6[size_t(f.code)] = image;
        auto *caption = new QLabel(QString::fromLatin1(f.name), content);
        caption->setGeometry(twips(675), twips(top), 140, twips(450));
        Label4[size_t(f.code)] = caption;
    }
    platform::refreshScrollRange(*SV1);
    SV1->setFocusPolicy(Qt::NoFocus);
    // While it is open Tab goes round its pictures; Escape puts it away.
    platform::DialogKeys::install(*SV1)->setEscapeAction([this] { putAwayChooser(); });
    // SSCommand1_Click takes a hidden SV1 to mean that the chooser is being opened afresh.
    SV1->hide();
}

// ---------------------------------------------------------------------------
// Row controls
// ---------------------------------------------------------------------------

void Library::createRow(int r)
{
    // Makes the eight controls of one row and appends them to the arrays, so r must be the arrays'
    // present length; otherwise index and row would no longer agree. New child widgets stay unseen
    // in a window already on screen until showRow shows them.
    QWidget *p = m_rowsContent;
    auto *number = new QLabel(p);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number->setGeometry(rowControlRect(RowNumber, r));
    auto *function = new QToolButton(p);
    function->setGeometry(rowControlRect(RowFunction, r));
    function->setIconSize(QSize(26, 26));
    function->setAutoRaise(true);
    // The row is looked up from the button at the time of the click, and a button no longer in the
    // array does nothing. The three preset buttons below carry their row number instead.
    connect(function, &QToolButton::clicked, this, [this, function] {
        const auto it = std::find(SSCommand1.begin(), SSCommand1.end(), function);
        if (it != SSCommand1.end())
            SSCommand1_Click(int(it - SSCommand1.begin()));
    });
    auto *name = new QLineEdit(p);
    name->setGeometry(rowControlRect(RowName, r));
    // textEdited comes only from the user's typing, not from setText. Names written by makeFree or
    // Image6_Click therefore do not mark the fixture as modified, and cutting the text below does
    // not call this handler again.
    connect(name, &QLineEdit::textEdited, this, [name](const QString &text) {
        // A renamed channel is an edit of the fixture like any other.
        shared().LibraryModified = true;
        const QString one = librarylogic::firstLineOf(text);
        if (one != text)
            name->setText(one);
    });
    auto *list = new platform::ListView(p);
    list->setGeometry(rowControlRect(RowList, r));
    auto *add = ribbon(p, QStringLiteral("Add"), rowControlRect(RowAdd, r));
    auto *edit = ribbon(p, QStringLiteral("Edit"), rowControlRect(RowEdit, r));
    auto *del = ribbon(p, QStringLiteral("Delete"), rowControlRect(RowDelete, r));
    for (auto *b : {add, edit, del}) {
        QFont f = b->font();
        // Two points smaller, but at least 6: a 9 point font becomes 7. A font sized in pixels
        // reports -1 and so gets 6 points.
        f.setPointSize(std::max(6, f.pointSize() - 2));
        b->setFont(f);
        b->hide();
    }
    connect(add, &platform::PictureButton::Click, this, [this, r](bool v) { btnAdd_Click(r, v); });
    connect(edit, &platform::PictureButton::Click, this, [this, r](bool v) { btnEdit_Click(r, v); });
    connect(del, &platform::PictureButton::Click, this, [this, r](bool v) { btnDelete_Click(r, v); });
    auto *noEditing = new QLabel(QStringLiteral("No Editing"), p);
    noEditing->setAlignment(Qt::AlignCenter);
    noEditing->setGeometry(rowControlRect(RowNoEditing, r));
    noEditing->hide();
    // An empty Tag marks a row just made.
    function->setProperty("Tag", QString());

    // Tab goes along the rows in their order, whenever they were made.
    if (r >= 1 && rowExists(r - 1)) {
        // The chain starts at the Delete button of the row before, which links a row added later
        // to the end of the existing ones.
        QWidget *order[] = {btnDelete[size_t(r) - 1], function, name, add, edit, del};
        for (size_t k = 1; k < std::size(order); ++k)
            QWidget::setTabOrder(order[k - 1], order[k]);
    }
    // All eight arrays grow together, because one index serves them all.
    Label5.push_back(number);
    SSCommand1.push_back(function);
    Text2.push_back(name);
    ListView1.push_back(list);
    btnAdd.push_back(add);
    btnEdit.push_back(edit);
    btnDelete.push_back(del);
    Label11.push_back(noEditing);
}

// Deletes a row's controls and shortens the arrays to r entries. Row 0 is refused, since the
// window keeps it for good. Shortening also drops the pointers of any later rows without deleting
// their controls, so callers have to start at the last row.
void Library::destroyRow(int r)
{
    if (r < 1 || !rowExists(r))
        return;
    const size_t i = size_t(r);
    for (QWidget *w : {static_cast<QWidget *>(Label5[i]), static_cast<QWidget *>(SSCommand1[i]),
                       static_cast<QWidget *>(Text2[i]), static_cast<QWidget *>(ListView1[i]),
                       static_cast<QWidget *>(btnAdd[i]), static_cast<QWidget *>(btnEdit[i]),
                       static_cast<QWidget *>(btnDelete[i]), static_cast<QWidget *>(Label11[i])})
        delete w;
    // Rows go from the last one down, so the arrays only ever shrink at the end.
    Label5.resize(i);
    SSCommand1.resize(i);
    Text2.resize(i);
    ListView1.resize(i);
    btnAdd.resize(i);
    btnEdit.resize(i);
    btnDelete.resize(i);
    Label11.resize(i);
}

// Gives the list the six columns that presetItem fills: the number with its icon, the name, the
// level range and three that carry only tags. twips(1) is (1 + 7) / 15 = 0, so those last three
// have no width and stay out of sight. The presets in the list are dropped.
void Library::resetPresetList(int r)
{
    platform::ListView &list = *ListView1[size_t(r)];
    list.setSmallIcons(&ImageList2);
    list.clearColumns();
    list.addColumn(twips(800));
    list.addColumn(twips(3200));
    list.addColumn(twips(1400), Qt::AlignHCenter);
    list.addColumn(twips(1), Qt::AlignHCenter);
    list.addColumn(twips(1));
    list.addColumn(twips(1));
    list.clear();
}

// Resets a row to the function Free with no presets. The Tag "0" also tells UpDown4_Change that
// the row is set up, as an empty Tag marks a new one. The preset buttons and "No Editing" stay
// hidden until Image6_Click shows one or the other.
void Library::makeFree(int r)
{
    const size_t i = size_t(r);
    SSCommand1[i]->setIcon(functionButtonIcon(FunctionFree));
    SSCommand1[i]->setProperty("Tag", QStringLiteral("0"));
    Text2[i]->setText(QStringLiteral("Free"));
    resetPresetList(r);
    btnAdd[i]->hide();
    btnEdit[i]->hide();
    btnDelete[i]->hide();
    Label11[i]->hide();
}

QIcon Library::functionButtonIcon(int function)
{
    // The icons are made on the first call from ImageList2 as it is then, and kept. They are found
    // by position, which relies on channelFunctions() listing the functions by code from 0. Any
    // number outside the table gives an empty icon.
    if (m_functionIcons.empty())
        for (const ChannelFunctionInfo &f : channelFunctions())
            m_functionIcons.push_back(QIcon(QPixmap::fromImage(ImageList2.picture(f.icon))));
    return function >= 0 && function < int(m_functionIcons.size()) ? m_functionIcons[size_t(function)] : QIcon();
}

// Showing a row brings back only its four main controls, while hiding it hides all eight. The
// preset buttons depend on the function, and Image6_Click decides on them.
void Library::showRow(int r, bool shown)
{
    const size_t i = size_t(r);
    for (QWidget *w : {static_cast<QWidget *>(Label5[i]), static_cast<QWidget *>(SSCommand1[i]),
                       static_cast<QWidget *>(Text2[i]), static_cast<QWidget *>(ListView1[i])})
        w->setVisible(shown);
    if (!shown) {
        btnAdd[i]->hide();
        btnEdit[i]->hide();
        btnDelete[i]->hide();
        Label11[i]->hide();
    }
}

// ---------------------------------------------------------------------------
// Count and rebuild
// ---------------------------------------------------------------------------

void Library::applyCount(int count)
{
    // The flag has to be up before the value changes, so that planCountChange neither asks nor
    // touches rows. The handler is also called directly, which sets the label and the shared count
    // even when the spinner already stood at this value. The rows themselves follow in
    // BuildChannelRows.
    m_countByNewOrOpen = true;
    UpDown4->setValue(count);
    UpDown4_Change();
    m_countByNewOrOpen = false;
}

// Applies a new spinner value to the rows. m_rows still holds the old count until the end, and
// both the plan and the deletion loop depend on that. The label and shared count are changed
// before the question, so a No has to put them back.
void Library::UpDown4_Change()
{
    const int count = UpDown4->value();
    Label1[1]->setText(QStringLiteral("Channels: %1").arg(count));
    shared().FixtureChannelCount = int16_t(count);
    const librarylogic::CountChangePlan plan = librarylogic::planCountChange(m_rows, count, m_countByNewOrOpen);
    if (!plan.changesRows)
        return;
    if (plan.ask &&
        !MessageDialog(QStringLiteral("YesNo"), QStringLiteral("The last channel will be deleted. Do you agree?"))) {
        // No: the count goes back to the rows, which stay.
        UpDown4->setValue(m_rows);
        // Should resetting the spinner call this handler again, count equals m_rows by then and
        // nothing more happens.
        Label1[1]->setText(QStringLiteral("Channels: %1").arg(m_rows));
        shared().FixtureChannelCount = int16_t(m_rows);
        return;
    }
    if (plan.ask) {
        // Going from 3 rows to 0 deletes rows 2 and 1 and stops there; the lower bound of 1 spares
        // row 0.
        for (int r = m_rows - 1; r >= std::max(plan.rowsAfter, 1); --r)
            destroyRow(r);
        // Row 0 stays as a control and keeps its channel while hidden:
        // raising the count again brings it back as it was, its preset
        // buttons and "No Editing" hidden until a function is chosen.
        if (plan.row0Goes)
            showRow(0, false);
    }
    // Painting is held back until all rows are in place, so the user does not see them built one
    // by one.
    setUpdatesEnabled(false);
    for (int r = 0; r < plan.rowsAfter; ++r) {
        if (!rowExists(r)) {
            createRow(r);
        }
        Label5[size_t(r)]->setText(QString::number(r + 1));
        // Only a row just made has an empty Tag; the others keep their function, name and presets.
        // Row 0 also starts with an empty Tag, so the first count that shows it makes it Free.
        if (SSCommand1[size_t(r)]->property("Tag").toString().isEmpty())
            makeFree(r);
        showRow(r, true);
    }
    setUpdatesEnabled(true);
    m_rows = plan.rowsAfter;
    platform::refreshScrollRange(*SV2);
    // Reached only when the rows really changed; an equal count or a No has returned above and
    // leaves the flag alone.
    shared().LibraryModified = true;
}

// Throws away the rows and makes as many Free ones as FixtureChannelCount says, so applyCount has
// to store the count first. Unlike UpDown4_Change it asks nothing and leaves LibraryModified as it
// was.
void Library::BuildChannelRows()
{
    setUpdatesEnabled(false);
    showRow(0, false);
    // The loop goes by the length of the arrays, not by m_rows, so it clears whatever rows really
    // exist.
    for (int r = int(Label5.size()) - 1; r >= 1; --r)
        destroyRow(r);
    // The shared count is held within 0 and MaxFixtureChannels, so a negative one gives no rows.
    const int count = std::clamp<int>(shared().FixtureChannelCount, 0, MaxFixtureChannels);
    // Row 0 is made Free even when no row is shown, so a later count of 1
    // never brings back an earlier fixture's channel.
    makeFree(0);
    for (int r = 0; r < count; ++r) {
        if (r >= 1)
            createRow(r);
        resetPresetList(r);
        Label5[size_t(r)]->setText(QString::number(r + 1));
        if (r >= 1)
            makeFree(r);
        showRow(r, true);
    }
    // From here on m_rows is the base against which the next spinner change is compared.
    m_rows = count;
    setUpdatesEnabled(true);
    platform::refreshScrollRange(*SV2);
}

// ---------------------------------------------------------------------------
// Function chooser
// ---------------------------------------------------------------------------

void Library::SSCommand1_Click(int index)
{
    ChooserRow = int16_t(index);
    // What the fixture was as the chooser opened, so that putting it away
    // can tell whether opening it was the only change.
    if (SV1->isHidden()) {
        // Taken only when the chooser opens and before LibraryModified is set below; later the
        // flag would read true each time. A click on another row's button while it is open changes
        // ChooserRow but keeps the first snapshot.
        m_modifiedBeforeChooser = shared().LibraryModified;
        m_fixtureBeforeChooser = currentFixture();
    }
    SV1->show();
    SV1->raise();
    shared().LibraryModified = true;
}

// Closes the chooser without a choice and takes back the modified mark that opening it set. A
// second call while it is hidden does nothing.
void Library::putAwayChooser()
{
    if (SV1->isHidden())
        return;
    SV1->hide();
    // Both tests are needed: a fixture modified earlier stays modified, and so does one changed
    // while the chooser was open, such as by typing a channel name.
    if (!m_modifiedBeforeChooser && currentFixture() == m_fixtureBeforeChooser)
        shared().LibraryModified = false;
}

void Library::Image6_Click(int index)
{
    shared().LibraryModified = true;
    const int r = ChooserRow;
    // The count may have been lowered while the chooser was open, so its row can be gone; the
    // click then only closes the chooser.
    if (channelFunction(index) && r >= 0 && r < m_rows) {
        const size_t i = size_t(r);
        SSCommand1[i]->setIcon(functionButtonIcon(index));
        SSCommand1[i]->setProperty("Tag", QString::number(index));
        // This replaces any name the user had given the channel.
        Text2[i]->setText(functionName(index));
        const bool presets = presetsAllowed(index);
        btnAdd[i]->setVisible(presets);
        btnEdit[i]->setVisible(presets);
        btnDelete[i]->setVisible(presets);
        Label11[i]->setVisible(!presets);
        // Presets go when the new function allows none. A change between two functions that both
        // allow them keeps the list.
        if (!presets)
            ListView1[i]->clear();
    }
    // Hidden directly and not through putAwayChooser, so the modified mark stays after a choice,
    // even if the same function was picked again.
    SV1->hide();
}
