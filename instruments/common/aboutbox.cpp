/*
 * Lays out a small modal dialog, with an icon beside four lines of text and an OK button below,
 * then centres it on the primary screen and runs it until it is closed.
 */
#include "common/aboutbox.h"

#include "controls/modal.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TAboutBox::TAboutBox(const QString &caption, const QString &productLine, const QIcon &icon, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(32, 32));
    top->addWidget(picture, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    for (const QString &text : {caption, productLine, QStringLiteral("Version 2.03"),
                                QStringLiteral("For Windows® 95/98/ME/2000/NT4/XP")})
        lines->addWidget(new QLabel(text, this));
    top->addLayout(lines);
    outer->addLayout(top);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    outer->addWidget(OKButton, 0, Qt::AlignHCenter);
}

void TAboutBox::OKButtonClick()
{
    accept();
}

void TAboutBox::run()
{
    // The contents must be sized first, because the centring below uses rect().
    adjustSize();
    // Subtracting half the box turns the screen's centre into a top left corner: centre 959 and a
    // width of 301 give x = 809.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    platform::runModal(*this);
}
