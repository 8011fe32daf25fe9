#include "common/tform_9.h"

#include "common/screenfont.h"

#include "controls/windowplace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

struct NoteRig
{
    bool shown = true; // the window's creation clears both flags
    uint16_t x = 40;
    uint16_t y = 30;
    bool transparent = true;
    int redraws = 0;
    TForm_9 w{NoteFields{shown, x, y, transparent}, [this] { ++redraws; }};

    QImage draw(QColor background = Qt::blue)
    {
        QImage img(200, 120, QImage::Format_RGB32);
        img.fill(background);
        QPainter p(&img);
        w.note(p, NoteLook{Qt::yellow, Qt::darkGreen, screenFont()});
        return img;
    }
};

bool rowHas(const QImage &img, int top, int bottom, QRgb colour)
{
    for (int yy = std::max(0, top); yy < std::min(img.height(), bottom); ++yy)
        for (int xx = 0; xx < img.width(); ++xx)
            if (img.pixel(xx, yy) == colour)
                return true;
    return false;
}

} // namespace

TEST(NoteWindow, CreationClearsTheNoteAndHidesItsControls)
{
    NoteRig r;
    EXPECT_FALSE(r.shown);
    EXPECT_FALSE(r.transparent);
    EXPECT_TRUE(r.w.Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(r.w.Button2->isEnabled());
    EXPECT_TRUE(r.w.Label1->isHidden());
    EXPECT_EQ(r.w.windowTitle(), QStringLiteral("Add Text"));
    EXPECT_EQ(r.w.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(r.w.size(), QSize(293, 263));
    EXPECT_EQ(r.redraws, 0);
}

TEST(NoteWindow, AddRemoveAndTransparentRedrawTheScreen)
{
    NoteRig r;
    r.w.Button1->click();
    EXPECT_TRUE(r.shown);
    EXPECT_TRUE(r.w.Button2->isEnabled());
    EXPECT_FALSE(r.w.Label1->isHidden());
    EXPECT_EQ(r.redraws, 1);
    r.w.CheckBox1->click();
    EXPECT_TRUE(r.transparent);
    EXPECT_EQ(r.redraws, 2);
    r.w.Button2->click();
    EXPECT_FALSE(r.shown);
    EXPECT_FALSE(r.w.Button2->isEnabled());
    EXPECT_TRUE(r.w.Label1->isHidden());
    EXPECT_EQ(r.redraws, 3);
    // Close leaves the note as it is.
    r.w.Button1->click();
    r.w.show();
    r.w.Button3->click();
    EXPECT_FALSE(r.w.isVisible());
    EXPECT_TRUE(r.shown);
}

TEST(NoteWindow, LinesAreDrawnThirteenPixelsApartWithOrWithoutBackground)
{
    NoteRig r;
    r.w.setLines({QStringLiteral("first"), QString(), QStringLiteral("third")});
    EXPECT_EQ(r.w.lines().size(), 3);
    // Not placed: nothing.
    EXPECT_FALSE(rowHas(r.draw(), 0, 120, QColor(Qt::yellow).rgb()));
    r.w.Button1->click();
    const QImage opaque = r.draw();
    const QRgb text = QColor(Qt::yellow).rgb(), box = QColor(Qt::darkGreen).rgb();
    EXPECT_TRUE(rowHas(opaque, 30, 43, text));
    EXPECT_TRUE(rowHas(opaque, 30, 43, box));
    EXPECT_FALSE(rowHas(opaque, 43, 56, text)); // the empty second line
    EXPECT_TRUE(rowHas(opaque, 56, 69, text));
    EXPECT_FALSE(rowHas(opaque, 0, 30, text));
    EXPECT_FALSE(rowHas(opaque, 71, 120, text));
    // Nothing left of x.
    for (int yy = 0; yy < 120; ++yy)
        for (int xx = 0; xx < 40; ++xx)
            ASSERT_EQ(opaque.pixel(xx, yy), QColor(Qt::blue).rgb());
    r.w.CheckBox1->click();
    const QImage clear = r.draw();
    EXPECT_TRUE(rowHas(clear, 30, 43, text));
    EXPECT_FALSE(rowHas(clear, 0, 120, box));
}

TEST(NoteWindow, AnEmptyMemoDrawsNothingButEnablesRemove)
{
    NoteRig r;
    r.w.Button1->click();
    EXPECT_TRUE(r.w.Button2->isEnabled());
    const QImage img = r.draw();
    EXPECT_FALSE(rowHas(img, 0, 120, QColor(Qt::yellow).rgb()));
    EXPECT_FALSE(rowHas(img, 0, 120, QColor(Qt::darkGreen).rgb()));
}

TEST(NoteWindow, PasteTakesOnlyText)
{
    NoteRig r;
    r.w.setLines({QStringLiteral("kept")});
    r.w.SelectAll1Click();
    r.w.Copy1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QApplication::clipboard()->setImage(img);
    r.w.Paste1Click();
    EXPECT_EQ(r.w.lines(), QStringList{QStringLiteral("kept")});
    QApplication::clipboard()->setText(QStringLiteral("new"));
    r.w.SelectAll1Click();
    r.w.Paste1Click();
    EXPECT_EQ(r.w.lines(), QStringList{QStringLiteral("new")});
}

TEST(NoteWindow, APlacedNoteFromOutsideShowsItsControls)
{
    NoteRig r;
    r.shown = true;
    r.transparent = true;
    r.w.notePlaced();
    EXPECT_TRUE(r.w.CheckBox1->isChecked());
    EXPECT_TRUE(r.w.Button2->isEnabled());
    EXPECT_FALSE(r.w.Label1->isHidden());
}

// Docked while hidden (at the program's start), the note docks when it
// shows at the corner its owner has then: the owner may have moved or
// changed size in between (the scope takes the recorder's wider place).
TEST(NoteWindow, DockedWhileHiddenItTakesTheCornerItsOwnerHasWhenItShows)
{
    const QRect docked(100, 50, 781, 600);
    const struct
    {
        const char *name;
        QRect owner; // when the note shows
    } cases[] = {
        {"unchanged", docked},
        {"widened", QRect(100, 50, 802, 600)},
        {"narrowed and moved", QRect(40, 90, 700, 500)},
    };
    for (const auto &c : cases) {
        QWidget owner;
        platform::setOuterGeometry(&owner, docked);
        owner.show();
        bool shown = false, transparent = false;
        uint16_t x = 0, y = 0;
        TForm_9 note(NoteFields{shown, x, y, transparent}, {}, 263, &owner);
        note.dockTo(platform::outerGeometry(&owner));
        platform::setOuterGeometry(&owner, c.owner);
        note.open();
        ASSERT_TRUE(note.isVisible()) << c.name;
        EXPECT_EQ(platform::outerGeometry(&note).right(), c.owner.right()) << c.name;
        // Below the owner's title bar.
        EXPECT_EQ(platform::outerGeometry(&note).top(), owner.geometry().top()) << c.name;
    }
}

// Each time the note shows it takes its owner's corner as it is then: the
// scope widened step by step and narrowed back, the note opened and closed
// at every width. The owner's left edge lies off the screen's left so that
// its right edge stays on the test screen's 800 pixels.
TEST(NoteWindow, EachShowingTakesTheCornerItsOwnerHasThen)
{
    constexpr int kLeft = -520;
    QWidget owner;
    platform::setOuterGeometry(&owner, QRect(kLeft, 40, 779, 600));
    owner.show();
    bool shown = false, transparent = false;
    uint16_t x = 0, y = 0;
    TForm_9 note(NoteFields{shown, x, y, transparent}, {}, 263, &owner);
    note.dockTo(platform::outerGeometry(&owner)); // as the start docks it
    for (const int width : {1000, 1150, 1300, 779}) {
        SCOPED_TRACE(width);
        platform::setOuterGeometry(&owner, QRect(kLeft, 40, width, 600));
        note.open();
        ASSERT_TRUE(note.isVisible());
        EXPECT_EQ(platform::outerGeometry(&note).right(), platform::outerGeometry(&owner).right());
        EXPECT_EQ(platform::outerGeometry(&note).top(), owner.geometry().top());
        note.Button3Click(); // "Close"
        ASSERT_FALSE(note.isVisible());
    }
}
