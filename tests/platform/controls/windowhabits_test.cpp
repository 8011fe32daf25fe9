// The shared window checks find what they look for: a small dialog that
// breaks each habit, and the same dialog mended.

#include "support/windowhabits.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A button that paints the same whether it has the focus or not.
class FlatButton : public QWidget
{
public:
    explicit FlatButton(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(40, 20);
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
    }
};

// A button that shows the focus by a frame a few shades off its face.
class FaintButton : public FlatButton
{
public:
    using FlatButton::FlatButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 86, 130));
        if (hasFocus()) {
            p.setPen(QColor(7, 96, 143));
            p.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }
};

struct Dialog
{
    Dialog()
    {
        auto *v = new QVBoxLayout(&dlg);
        edit = new QLineEdit(QStringLiteral("12.5"), &dlg);
        v->addWidget(edit);
        spin = new QSpinBox(&dlg);
        v->addWidget(spin);
        box = new QCheckBox(QStringLiteral("Invert"), &dlg);
        v->addWidget(box);
        flat = new FlatButton(&dlg);
        flat->setObjectName(QStringLiteral("flat"));
        v->addWidget(flat);
        ok = new QPushButton(QStringLiteral("&OK"), &dlg);
        v->addWidget(ok);
        v->addWidget(new QPushButton(QStringLiteral("Cancel"), &dlg));
    }
    QDialog dlg;
    QLineEdit *edit;
    QSpinBox *spin;
    QCheckBox *box;
    FlatButton *flat;
    QPushButton *ok;
};

TEST(WindowHabits, TabMissesNamesTheControlsTheKeyboardNeverReaches)
{
    Dialog d;
    EXPECT_EQ(windowhabits::tabMisses(d.dlg), "");
    d.box->setFocusPolicy(Qt::ClickFocus);
    d.spin->setFocusPolicy(Qt::NoFocus);
    EXPECT_EQ(windowhabits::tabMisses(d.dlg), "QSpinBox '0', Invert");
    // A program's own controls count once named.
    d.flat->setFocusPolicy(Qt::NoFocus);
    const auto flatIsControl = [&d](const QWidget *w) { return w == d.flat; };
    EXPECT_EQ(windowhabits::tabMisses(d.dlg, flatIsControl), "QSpinBox '0', Invert, flat");
    // A disabled or hidden control is not asked for.
    d.box->setEnabled(false);
    d.spin->hide();
    d.flat->hide();
    EXPECT_EQ(windowhabits::tabMisses(d.dlg, flatIsControl), "");
}

TEST(WindowHabits, FocusUnseenNamesTheControlsThatLookTheSameWithTheFocus)
{
    Dialog d;
    const auto flatIsControl = [&d](const QWidget *w) { return w == d.flat; };
    EXPECT_EQ(windowhabits::focusUnseen(d.dlg, flatIsControl), "flat");
    // A mark nobody sees is no mark.
    auto *faint = new FaintButton(&d.dlg);
    faint->setObjectName(QStringLiteral("faint"));
    d.dlg.layout()->addWidget(faint);
    faint->show();
    const auto ownControls = [&d, faint](const QWidget *w) { return w == d.flat || w == faint; };
    EXPECT_EQ(windowhabits::focusUnseen(d.dlg, ownControls), "flat, faint");
}

// A control that Tab passes by (a click gives it the focus) is given the
// focus directly: it shows the focus too, or is named.
TEST(WindowHabits, FocusUnseenGivesTheFocusToControlsTabDoesNotReach)
{
    for (Qt::FocusPolicy policy : {Qt::ClickFocus, Qt::NoFocus}) {
        SCOPED_TRACE(policy);
        Dialog d;
        auto *faint = new FaintButton(&d.dlg);
        faint->setObjectName(QStringLiteral("faint"));
        d.dlg.layout()->addWidget(faint);
        d.flat->setFocusPolicy(policy);
        faint->setFocusPolicy(policy);
        d.box->setFocusPolicy(policy); // Qt's check box shows the focus
        const auto ownControls = [&d, faint](const QWidget *w) { return w == d.flat || w == faint; };
        EXPECT_EQ(windowhabits::focusUnseen(d.dlg, ownControls), "flat, faint");
    }
}

// As a window or panel opens, its window active, the keyboard is on one of
// its widgets.
TEST(WindowHabits, FocusFaultsWantTheFocusInTheArea)
{
    Dialog d;
    d.dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.dlg));
    auto *panel = new QWidget(&d.dlg);
    auto *inPanel = new QLineEdit(panel);
    d.dlg.layout()->addWidget(panel);
    panel->show();
    d.edit->setFocus();
    EXPECT_EQ(windowhabits::focusFaults(d.dlg), "");
    EXPECT_EQ(windowhabits::focusFaults(*panel), "the focus is outside it, on QLineEdit '12.5'");
    inPanel->setFocus();
    EXPECT_EQ(windowhabits::focusFaults(*panel), "");
    inPanel->clearFocus();
    EXPECT_EQ(windowhabits::focusFaults(d.dlg), "nothing has the focus");
}

TEST(WindowHabits, ValueNotSelectedTellsWhetherTypingReplacesTheValue)
{
    Dialog d;
    windowhabits::activate(d.dlg);
    d.edit->setFocus();
    d.edit->deselect();
    EXPECT_EQ(windowhabits::valueNotSelected(d.edit), "'' of '12.5' selected");
    d.edit->selectAll();
    EXPECT_EQ(windowhabits::valueNotSelected(d.edit), "");
    d.spin->setValue(7);
    d.spin->setFocus();
    d.spin->selectAll();
    EXPECT_EQ(windowhabits::valueNotSelected(d.spin), "");
    EXPECT_EQ(windowhabits::valueNotSelected(d.edit), "has no focus, '' of '12.5' selected");
}

TEST(WindowHabits, OwnerFaultsNeedsAnOwnerOverWhichTheWindowOpens)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    QDialog lone;
    lone.setGeometry(150, 150, 100, 80);
    lone.show();
    EXPECT_EQ(windowhabits::ownerFaults(lone), "no owner");

    QDialog owned(&owner);
    owned.setGeometry(150, 150, 100, 80);
    owned.show();
    EXPECT_EQ(windowhabits::ownerFaults(owned), "");
    owned.move(600, 150);
    EXPECT_EQ(windowhabits::ownerFaults(owned), "not over its owner ");
    const QRect screen = owned.screen()->availableGeometry();
    owned.move(screen.right() - 20, 150);
    EXPECT_EQ(windowhabits::ownerFaults(owned, false), "not wholly on a screen");
}

} // namespace
