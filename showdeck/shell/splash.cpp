/*
 * Shows a frameless start-up window while the main window loads, then gives way to it. The first
 * show queues the activation, which lays out the logo and clip, starts the clip and runs the
 * hand-over in the same call. Loading therefore blocks the event loop unless loadMain runs it
 * itself.
 */
#include "splash.h"

#include "services/artwork.h"

#include "runtime/filelookup.h"

#include <QApplication>
#include <QTimer>

namespace {
// Design sizes, converted from twips at 96 dots per inch.
constexpr int kClientWidth = 9210 / Splash::kTwipsPerPixel;  // 614
constexpr int kClientHeight = 6570 / Splash::kTwipsPerPixel; // 438
constexpr int kAnimationWidth = 4740 / Splash::kTwipsPerPixel;
constexpr int kAnimationHeight = 825 / Splash::kTwipsPerPixel;
// Integer division drops the remainder: 200 / 15 gives 13 pixels.
constexpr int kGapBelowLogo = 200 / Splash::kTwipsPerPixel;
} // namespace

Splash::Splash(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    setWindowTitle(QStringLiteral("DMX-Showdeck"));
    setWindowIcon(artwork::programIcon());
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 224, 235));
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap::fromImage(artwork::splashLogo()));
    Image1->resize(519, 82);
    Animation1 = new platform::Animation(this);
    Animation1->resize(kAnimationWidth, kAnimationHeight);
    Command1 = new QPushButton(this);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &Splash::Command1_Click);
}

void Splash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_activated)
        return;
    // Activation runs once the window is up on screen.
    QTimer::singleShot(0, this, [this] {
        // Two shows before the timer fires queue two calls, so the flag is tested again here.
        if (!m_activated)
            Form_Activate();
    });
}

void Splash::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
    // The logo lands at x (614 - 519) / 2 = 47, y (438 - 82) / 2 = 178, which puts the clip at y
    // 178 + 82 + 13 = 273.
    Image1->move((width() - Image1->width()) / 2, (height() - Image1->height()) / 2);
    Animation1->move((width() - Animation1->width()) / 2, Image1->y() + Image1->height() + kGapBelowLogo);
    // Paints at once, because loading starts before control returns to the event loop.
    repaint();
    // A missing or unplayable clip leaves the logo alone.
    if (Animation1->Open(rt::programFolder() + QStringLiteral("/loading.avi")))
        Animation1->Play();
    else
        Animation1->hide();
    Command1_Click();
}

void Splash::Command1_Click()
{
    QWidget *main = loadMain ? loadMain() : nullptr;
    // Override cursors form a stack, so the flag makes sure that only the one pushed by the
    // activation is popped, and only once.
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    if (main)
        main->show();
    Animation1->Stop();
    hide();
    close();
}
