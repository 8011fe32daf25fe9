/*
 * Checks the scope's note window: placing its text on the trace picture, docking, storing its size
 * and the paper look. The drawing tests set the text with setLines, draw it with Button1, and then
 * count pixels of an expected colour inside a rectangle of the picture. The docking test calls its
 * entry point directly, without starting the rig.
 */
#include "filesrig.h"

#include "scope/display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QPushButton>

namespace {

// Started by each test.
struct NoteWindowRig : testsupport::FilesRig
{
    NoteWindowRig() : FilesRig(false) {}
};

} // namespace

TEST(ScopeNote, RightClickPlacesTheNoteWhichStaysOverAcquisitions)
{
    NoteWindowRig r;
    r.start();
    r.form->Image1MouseDown(Qt::RightButton, 150, 120);
    EXPECT_TRUE(r.note->isVisible());
    EXPECT_TRUE(r.entries.noteWindowVisible());
    r.note->setLines({QStringLiteral("Test point 4"), QStringLiteral("R12 open")});
    r.note->Button1->click();
    const QRgb marker = bgrToRgb(r.g.ScopeColors[ColTimeMarker]);
    // A text line is 13 pixels high and starts at the clicked point, so the second line begins at
    // 120 + 13 = 133.
    const QRect first(150, 120, 120, 13), second(150, 133, 120, 13);
    EXPECT_GT(r.count(marker, first), 10);
    EXPECT_GT(r.count(marker, second), 10);
    r.run(3);
    EXPECT_GT(r.count(marker, first), 10);
    // While the window shows, a right click moves the note.
    r.form->Image1MouseDown(Qt::RightButton, 60, 200);
    EXPECT_EQ(r.form->state().NoteX, 60);
    EXPECT_GT(r.count(marker, QRect(60, 200, 100, 26)), 10);
    r.note->Button2->click();
    EXPECT_FALSE(r.form->state().NoteShown);
    EXPECT_EQ(r.count(marker, QRect(60, 200, 100, 26)), 0);
}

TEST(ScopeNote, BothNoteWindowsDockAtTheScopesTopRight)
{
    NoteWindowRig r;
    bool recShown = false, recTransparent = false;
    uint16_t rx = 0, ry = 0;
    TForm_9 rec(NoteFields{recShown, rx, ry, recTransparent}, {}, 264);
    r.g.Form_9rec = &rec;
    r.entries.dockNoteWindows(QRect(100, 50, 800, 600), QSize(300, 270), QSize());
    // Never narrower than its content needs: docked by the width it shows.
    const int least = r.note->minimumSizeHint().width();
    EXPECT_EQ(r.note->size(), QSize(std::max(300, least), 270));
    EXPECT_EQ(r.note->frameGeometry().top(), 50);
    EXPECT_EQ(r.note->frameGeometry().right(), 100 + 800 - 1);
    EXPECT_EQ(rec.size(), QSize(std::max(293, least), 264)); // nothing stored: its own size
    EXPECT_EQ(rec.frameGeometry().right(), 100 + 800 - 1);
    // rec is destroyed before r, because it was declared later, so the shared pointer must be
    // cleared before the rig is torn down.
    r.g.Form_9rec = nullptr;
}

TEST(ScopeNote, TheCloseStoresTheNoteWindowsSize)
{
    NoteWindowRig r;
    r.start();
    r.note->resize(310, 280);
    ASSERT_TRUE(r.form->FormClose());
    const QString ini = r.iniText();
    // The search starts at the window's own section, so an equal size stored in an earlier section
    // cannot satisfy the check.
    const int at = ini.indexOf(QStringLiteral("[EditForm_220]"));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(ini.mid(at).contains(QStringLiteral("Width=310\r\nHeight=280")));
}

TEST(ScopeNote, ThePaperLookDrawsTheNoteBlackOnWhite)
{
    NoteWindowRig r;
    r.start();
    r.form->state().NoteX = 150;
    r.form->state().NoteY = 120;
    r.note->setLines({QStringLiteral("Printed note")});
    r.note->Button1->click();
    r.form->button1a();
    const QRect line(150, 120, 120, 13);
    EXPECT_GT(r.count(qRgb(0, 0, 0), line), 10);
    EXPECT_GT(r.count(qRgb(255, 255, 255), line), 10);
    // Marker-coloured pixels must be gone entirely, which shows that the old text was replaced and
    // not drawn over.
    EXPECT_EQ(r.count(bgrToRgb(r.g.ScopeColors[ColTimeMarker]), line), 0);
    r.form->button2a();
    EXPECT_GT(r.count(bgrToRgb(r.g.ScopeColors[ColTimeMarker]), line), 10);
}
