/*
 * Drives the picture button, image list, clip animation, modal runner and work area through their
 * own calls, with no user present. Signals are collected into vectors and counters and compared
 * right after the call, so a late report would fail as surely as a missing one. The animation is
 * stepped by firing its timer by hand. The modal tests put a ScopedModalScript in place before
 * runModal, since the script has to act while the dialog is up. The work area override outlives
 * the call that sets it, so its test ends by clearing it.
 */
#include "controls/animation.h"
#include "controls/imagelist.h"
#include "controls/modal.h"
#include "controls/picturebutton.h"
#include "controls/workarea.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMessageBox>
#include <QTest>

using platform::PictureButton;

TEST(PictureButton, ReportsEveryChangeOfItsStateBeforeReturning)
{
    PictureButton button;
    std::vector<bool> seen;
    QObject::connect(&button, &PictureButton::Click, [&](bool v) {
        // The state is already the new one when the handler runs.
        EXPECT_EQ(button.value(), v);
        seen.push_back(v);
    });
    button.setValue(true);
    ASSERT_EQ(seen, std::vector<bool>{true});
    button.setValue(true); // no change, no report
    button.setValue(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(PictureButton, AClickTurnsTheStateOverAndHoverIsReported)
{
    PictureButton button;
    button.resize(33, 33);
    std::vector<bool> seen;
    int enters = 0, leaves = 0;
    QObject::connect(&button, &PictureButton::Click, [&](bool v) { seen.push_back(v); });
    QObject::connect(&button, &PictureButton::HoverEnter, [&] { ++enters; });
    QObject::connect(&button, &PictureButton::HoverLeave, [&] { ++leaves; });
    // One click is a press and a release but counts as one change: false to true, then true to
    // false for the second, hence {true, false}.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Both events are handed straight to the button, which is never shown, so the counts do not
    // depend on where the real pointer is.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

TEST(ImageList, NumbersFromOneAndOverlaysThroughTheMaskColour)
{
    platform::ImageList list;
    QImage red(2, 1, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage top(2, 1, QImage::Format_RGB32);
    // The left pixel has the mask colour set below, so the red under it shows through; the right
    // one is blue and covers the red.
    top.setPixel(0, 0, qRgb(255, 255, 255));
    top.setPixel(1, 0, qRgb(0, 0, 255));
    list.add(red);
    list.add(top);
    // With two pictures the valid numbers are 1 and 2; 0 and 3 lie just outside and give a null
    // image.
    EXPECT_TRUE(list.picture(0).isNull());
    EXPECT_TRUE(list.picture(3).isNull());
    EXPECT_EQ(list.picture(1), red);
    list.setMaskColor(Qt::white);
    const QImage o = list.overlay(1, 2);
    EXPECT_EQ(o.pixel(0, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(o.pixel(1, 0) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_TRUE(list.overlay(1, 9).isNull());
}

TEST(Animation, PlaysTheClipFromItsTimerAndStaysEmptyWithoutOne)
{
    platform::Animation anim;
    EXPECT_FALSE(anim.Open(QStringLiteral("/nonexistent/loading.avi")));
    EXPECT_FALSE(anim.isOpen());
    // Play after a failed Open has no frames to show and must not start the timer's run.
    anim.Play();
    EXPECT_FALSE(anim.isPlaying());

    ASSERT_TRUE(anim.Open(QStringLiteral(ASSETS_DIR "/loading.avi")));
    anim.Play();
    EXPECT_TRUE(anim.timer().isArmed());
    EXPECT_EQ(anim.timer().interval(), 80);
    // One fire is one frame, so as many fires as there are frames lead from frame 0 once round to
    // frame 0 again.
    for (int i = 0; i < anim.frameCount(); ++i)
        anim.timer().fire();
    EXPECT_EQ(anim.frameIndex(), 0); // repeated without end
    anim.timer().fire();
    EXPECT_EQ(anim.frameIndex(), 1);
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
}

TEST(Modal, AScriptWorksTheDialogInsteadOfAUser)
{
    QDialog dialog;
    bool ran = false;
    {
        platform::ScopedModalScript script([&](QDialog &d) {
            ran = true;
            EXPECT_TRUE(d.isVisible());
            d.hide();
        });
        platform::runModal(dialog);
    }
    EXPECT_TRUE(ran);
    EXPECT_FALSE(dialog.isVisible());
}

// Escape in a question answers it as Cancel does, where it has Cancel; a
// question without Cancel waits for Yes or No: Escape never answers No for
// the user. A notice with one button is closed by it.
TEST(Modal, EscapeNeverAnswersNo)
{
    struct Case
    {
        const char *what;
        QMessageBox::StandardButtons buttons;
        bool closes;
        QMessageBox::StandardButton answer; // when it closes
    };
    const Case cases[] = {
        {"Yes/No", QMessageBox::Yes | QMessageBox::No, false, QMessageBox::NoButton},
        {"Yes/No/Cancel", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, true, QMessageBox::Cancel},
        {"OK/Cancel", QMessageBox::Ok | QMessageBox::Cancel, true, QMessageBox::Cancel},
        {"OK", QMessageBox::Ok, true, QMessageBox::Ok},
    };
    for (const Case &c : cases) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Question"), QStringLiteral("Go on?"), c.buttons);
        bool stillShown = false;
        platform::ScopedModalScript script([&](QDialog &d) {
            QWidget *at = QApplication::focusWidget();
            // The key goes where a real one would, to the focused widget, but only if that lies in
            // this dialog; otherwise the dialog gets it directly.
            QTest::keyClick(at && d.isAncestorOf(at) ? at : &d, Qt::Key_Escape);
            // Read before the hide below, which takes the box down in every case; afterwards
            // nothing would tell whether Escape had closed it.
            stillShown = d.isVisible();
            d.hide();
        });
        platform::runModal(box);
        EXPECT_EQ(!stillShown, c.closes) << c.what;
        if (c.closes)
            EXPECT_EQ(box.standardButton(box.clickedButton()), c.answer) << c.what;
        else
            EXPECT_EQ(box.clickedButton(), nullptr) << c.what << ": answered for the user";
    }
}

TEST(WorkArea, TestsCanFixTheAnswer)
{
    platform::setWorkAreaOverride(QRect(0, 0, 800, 600));
    EXPECT_EQ(platform::workArea(), QRect(0, 0, 800, 600));
    // An override of nullopt is still an override: it fixes the answer to "no work area", while
    // clearing removes it.
    platform::setWorkAreaOverride(std::nullopt);
    EXPECT_FALSE(platform::workArea());
    platform::clearWorkAreaOverride();
}
