/*
 * Builds a modal notice and turns its two ticks into flags of the shared globals. The click
 * handlers store each flag at once, so closing the dialog by any route, Escape included, keeps
 * what was ticked. The object can be run again, and its boxes still show their last state.
 */
#include "gsnotice.h"

#include "globals.h"

#include "controls/modal.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TBtnBottomDlg3::TBtnBottomDlg3(InstrumentGlobals &g, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_g(g)
{
    setWindowTitle(QStringLiteral("Oscilloscope"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    for (const char *line : {"The 1GS/s sampling mode is now enabled", "- Triggering is set ON to get stable images",
                             "- This mode is usable only for repetitive signals"})
        outer->addWidget(new QLabel(QString::fromLatin1(line), this));
    outer->addSpacing(8);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Do not display this message again: "), this));
    CheckBox1 = new QCheckBox(QStringLiteral("During this session"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Never"), this);
    boxes->addWidget(CheckBox1);
    boxes->addWidget(CheckBox2);
    outer->addLayout(boxes);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    outer->addWidget(OKBtn, 0, Qt::AlignHCenter);
    // The clicked signal comes from the user's action, not from setChecked, so a tick set by code
    // would leave the globals as they are.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TBtnBottomDlg3::CheckBox1Click()
{
    m_g.NoNoteNow = CheckBox1->isChecked();
}

void TBtnBottomDlg3::CheckBox2Click()
{
    m_g.NoNoteNever = CheckBox2->isChecked();
    // Never covers the current session too; CheckBox1 keeps its own tick.
    if (m_g.NoNoteNever)
        m_g.NoNoteNow = true;
}

void TBtnBottomDlg3::run()
{
    // The size must be settled first, because the centring below subtracts half of it.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    platform::runModal(*this);
}
