/*
 * Builds a window with a three-column grid of tick boxes and readings. kRowBoxes decides which
 * grid row gets which box, and m_boxes keeps them by row, so ticked and tickedRows answer by grid
 * row. A toggled box calls onMeasure, which is expected to write the readings back through
 * setCell; no measurement is computed here. The headings are plain cells in rows that have no box.
 */
#include "tform_99.h"

#include "common/help.h"

#include "controls/modal.h"
#include "controls/windowplace.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Ties a grid row to its box. The numbers in the names do not follow the rows, as row 5 holds
// CheckBox17, so look boxes up by row.
struct RowBox
{
    int row;
    const char *name;
    const char *caption;
};

// Top to bottom on the window; row 14 carries the "Timing:" heading.
// clang-format off
constexpr std::array<RowBox, 21> kRowBoxes{{
    {1, "CheckBox1", "DC  Mean"},
    {2, "CheckBox2", "Max"},
    {3, "CheckBox3", "Min"},
    {4, "CheckBox4", "Peak-to-Peak"},
    {5, "CheckBox17", "High"},
    {6, "CheckBox18", "Low"},
    {7, "CheckBox19", "Amplitude"},
    {8, "CheckBox5", "AC RMS"},
    {9, "CheckBox6", "AC dBV"},
    {10, "CheckBox7", "AC dBm"},
    {11, "CheckBox8", "AC+DC RMS"},
    {12, "CheckBox9", "AC+DC dBV "},
    {13, "CheckBox10", "AC+DC dBm "},
    {15, "CheckBox11", "Duty Cycle"},
    {16, "CheckBox14", "Positive Width"},
    {17, "CheckBox15", "Negative Width"},
    {18, "CheckBox20", "Rise Time"},
    {19, "CheckBox21", "Fall Time"},
    {20, "CheckBox16", "Period"},
    {21, "CheckBox12", "Frequency"},
    {22, "CheckBox13", "Phase "},
}};
// clang-format on

} // namespace

TForm_99::TForm_99(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // On top of the oscilloscope only.
    platform::stayAbove(*this, parent);
    setWindowTitle(QStringLiteral("Waveform Parameters"));
    setObjectName(QStringLiteral("Form_99"));
    resize(365, 481);
    // Where the user moved it, also before a place was ever stored.
    platform::keepPlace(this);
    help = [](const QString &chm, int command, int data, const QString &hlp, const QString &topic) {
        return openHelp(chm, command, data, hlp, topic);
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // kRowBoxes goes up to row 22, so kParamRows must be at least 23, or m_boxes below is indexed
    // past its end.
    StringGrid1 = new QTableWidget(kParamRows, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    // Tab goes from box to box and on to the buttons, not from cell to cell.
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The smallest size allowed is lowered first, so that rows of 17 pixels are permitted.
    StringGrid1->verticalHeader()->setMinimumSectionSize(17);
    StringGrid1->verticalHeader()->setDefaultSectionSize(17);
    StringGrid1->setColumnWidth(0, 158);
    StringGrid1->setColumnWidth(1, 96);
    StringGrid1->setColumnWidth(2, 94);
    layout->addWidget(StringGrid1);

    auto box = [this](const QString &caption) {
        auto *b = new QCheckBox(caption, StringGrid1);
        // Ticked before toggled is connected, so building the window starts no measurement.
        b->setChecked(true);
        b->setStyleSheet(QStringLiteral("QCheckBox { padding-left: 2px; }"));
        return b;
    };
    CH1M = box(QStringLiteral("CH1"));
    CH1M->setObjectName(QStringLiteral("CH1M"));
    CH2M = box(QStringLiteral("CH2"));
    CH2M->setObjectName(QStringLiteral("CH2M"));
    StringGrid1->setCellWidget(0, 1, CH1M);
    StringGrid1->setCellWidget(0, 2, CH2M);
    // toggled also fires when code changes the tick, so that path measures too.
    connect(CH1M, &QCheckBox::toggled, this, [this] { CH1MClick(); });
    connect(CH2M, &QCheckBox::toggled, this, [this] { CH2MClick(); });
    for (const RowBox &r : kRowBoxes) {
        QCheckBox *b = box(QString::fromLatin1(r.caption));
        b->setObjectName(QString::fromLatin1(r.name));
        // Rows 0 and 14 have no entry in the table and keep nullptr.
        m_boxes[r.row] = b;
        StringGrid1->setCellWidget(r.row, 0, b);
        const int row = r.row;
        connect(b, &QCheckBox::toggled, this, [this, row] { CheckBoxClick(row); });
    }

    auto *buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Close"), this);
    Button3 = new QPushButton(QStringLiteral("Help"), this);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);
    FormCreate();
}

void TForm_99::FormCreate()
{
    StringGrid1->setRowCount(kParamRows);
    setCell(0, 0, QStringLiteral("Amplitude:"));
    setCell(0, 14, QStringLiteral("Timing:"));
}

// The row is ignored, because one call refills the whole grid. With onMeasure unset the click does
// nothing; calling an empty std::function would throw.
void TForm_99::CheckBoxClick(int)
{
    if (onMeasure)
        onMeasure();
}

void TForm_99::CH1MClick()
{
    if (onMeasure)
        onMeasure();
}

void TForm_99::CH2MClick()
{
    if (onMeasure)
        onMeasure();
}

void TForm_99::Button1Click()
{
    if (onMeasure)
        onMeasure();
}

void TForm_99::Button2Click()
{
    close();
}

void TForm_99::Button3Click()
{
    if (help)
        help(QStringLiteral("DSO220.chm"), kHelpContext, 170, QStringLiteral("DSO220.HLP"),
             QStringLiteral("WaveformParameters"));
}

QCheckBox *TForm_99::rowBox(int row) const
{
    // The range is tested before the array is read, so -1 or kParamRows gives nullptr.
    return row >= 0 && row < kParamRows ? m_boxes[row] : nullptr;
}

// A heading row or one out of range counts as not ticked.
bool TForm_99::ticked(int row) const
{
    const QCheckBox *b = rowBox(row);
    return b && b->isChecked();
}

std::array<bool, kParamRows> TForm_99::tickedRows() const
{
    std::array<bool, kParamRows> t{};
    for (int row = 0; row < kParamRows; ++row)
        t[row] = ticked(row);
    return t;
}

QString TForm_99::cell(int col, int row) const
{
    // A cell that was never written has no item and reads as empty. Qt takes the row first, these
    // methods the column.
    const QTableWidgetItem *item = StringGrid1->item(row, col);
    return item ? item->text() : QString();
}

void TForm_99::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= StringGrid1->rowCount() || col < 0 || col >= StringGrid1->columnCount())
        return;
    QTableWidgetItem *item = StringGrid1->item(row, col);
    if (!item) {
        // An empty text creates no item, but it still clears one that exists.
        if (text.isEmpty())
            return;
        item = new QTableWidgetItem;
        StringGrid1->setItem(row, col, item);
    }
    if (item->text() != text)
        item->setText(text);
}
