// The fader strip, its fader event and the insert panel on the real main
// window, offscreen, with a recording driver and scripted messages.

#include "library/fixturefile.h"
#include "showdeck/support/hand.h"
#include "library/fixturepictures.h"
#include "model/showmodule.h"
#include "patch/faderhand.h"
#include "patch/faderstrip.h"
#include "patch/fixturenames.h"
#include "patch/insertpanel.h"
#include "patch/patchplan.h"
#include "patch/stripgeometry.h"
#include "playback/mainplayback.h"
#include "services/dmxdriver.h"
#include "shell/mainwindow.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"
#include "showdeck/support/ourfixtures.h"
#include "showdeck/support/ourlibraryfixture.h"

#include "controls/picturebutton.h"
#include "controls/workarea.h"
#include "ornscroller.h"
#include "runtime/filelookup.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace {

class FaderStripTest : public OurLibraryTest
{
protected:
    void SetUp() override
    {
        OurLibraryTest::SetUp();
        panel = main->findChild<InsertPanel *>();
        ASSERT_TRUE(panel);
        driver.calls.clear();
    }

    // A fixture of n dimmer channels in the library.
    void writeDimmers(const QString &name, int n)
    {
        FixtureDefinition d = ourfixtures::dimmer();
        d.ChannelList.assign(size_t(n), d.ChannelList.front());
        ASSERT_TRUE(writeFixtureFile(library(name), d));
    }

    // The insert button, the file chosen, the count typed, OK.
    void insert(const QString &file, const QString &count = QStringLiteral("1"))
    {
        panel->chooseFixtureFile = [this, file](const QString &) -> std::optional<QString> { return library(file); };
        main->btnInsert->setValue(true);
        panel->Text2->setText(count);
        panel->btnOK_Click();
    }

    QStringList sends() const { return driver.calls.filter(QStringLiteral("SetData")); }

    // Where a strip control lies in the strip's content (its parents are
    // the column and block containers).
    QRect inContent(const QWidget *w) const
    {
        return QRect(w->mapTo(main->ScrollContent, QPoint(0, 0)), w->size());
    }

    InsertPanel *panel = nullptr;
};

} // namespace

TEST_F(FaderStripTest, MovingHeadFromTheInsertPanelSendsItsStartLevels)
{
    panel->chooseFixtureFile = [this](const QString &initial) -> std::optional<QString> {
        EXPECT_EQ(QDir(initial), QDir(folder.filePath(QStringLiteral("DMXlibrary"))));
        return library(QStringLiteral("Moving Head.dmx"));
    };
    main->btnInsert->setValue(true);
    EXPECT_FALSE(main->btnInsert->value());
    EXPECT_FALSE(main->Picture4->isHidden());
    EXPECT_EQ(panel->Text1->text(), QStringLiteral("1"));
    EXPECT_TRUE(panel->Text1->isReadOnly()); // fixtures go back to back
    EXPECT_EQ(panel->Text2->text(), QStringLiteral("1"));
    EXPECT_EQ(panel->InsertFileName, QStringLiteral("Moving Head.dmx"));

    panel->btnOK_Click();
    EXPECT_EQ(sends(), (QStringList{"SetData 1 128", "SetData 2 128", "SetData 3 255", "SetData 4 0", "SetData 5 0",
                                    "SetData 6 0", "SetData 7 0", "SetData 8 0", "SetData 9 0"}));
    EXPECT_TRUE(main->Picture4->isHidden());
    EXPECT_FALSE(main->ScrollPanel->isHidden());
    EXPECT_TRUE(shared().Modified);
    EXPECT_TRUE(messages->asked().empty());
    ASSERT_EQ(showdeck::ShowFixtures().Count(), 1);
    const auto g = showdeck::ShowFixtures().Item(1);
    EXPECT_EQ(g->FileName, QStringLiteral("Moving Head.dmx"));
    EXPECT_EQ(g->Channels, 9);
    EXPECT_EQ(g->NumberOf, 1);
    EXPECT_EQ(g->StartChannel, 1);
    EXPECT_EQ(strip->Counter[0]->text(), QStringLiteral("128"));
    EXPECT_EQ(strip->lblChannelNr[8]->text(), QStringLiteral("9"));
    EXPECT_EQ(strip->Image1[2]->toolTip(), QStringLiteral("Pan/Tilt Speed"));
    // Pan and speed keep their function icons (pictures 1 and 14).
    const auto iconOf = [](int picture) {
        return QPixmap::fromImage(fixturepictures::functionIcon(picture)).toImage();
    };
    EXPECT_EQ(strip->Image1[0]->pixmap().toImage(), iconOf(1));
    EXPECT_EQ(strip->Image1[2]->pixmap().toImage(), iconOf(14));
    EXPECT_EQ(strip->DMXname[0]->text(), QStringLiteral("Moving Head"));
    EXPECT_EQ(showdeck::channelSliderAt(6)->Count(), 11);

    // The next proposal follows on.
    main->btnInsert->setValue(true);
    EXPECT_EQ(panel->Text1->text(), QStringLiteral("10"));
}

TEST_F(FaderStripTest, WhileLoadingPatchingSendsNothing)
{
    showdeck::ShowFixtures().Add(QStringLiteral("0"), QStringLiteral("moving head.dmx"), 0, 2, 1);
    shared().Loading = true;
    strip->PatchFixture(QStringLiteral("moving head.dmx"), 2);
    shared().Loading = false;
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_EQ(strip->channelCount(), 18);
    EXPECT_EQ(strip->Channel[9]->Value(), 127);
    EXPECT_EQ(strip->Counter[0]->text(), QStringLiteral("0"));
    EXPECT_TRUE(strip->tag(0).isEmpty());
}

TEST_F(FaderStripTest, FaderEventSendsMarksAndShowsThePresetPicture)
{
    insert(QStringLiteral("Color Changer.dmx"));
    driver.calls.clear();

    hand::set(strip->main(), 2, 0);
    EXPECT_EQ(sends(), QStringList{"SetData 3 255"});
    EXPECT_EQ(strip->Counter[2]->text(), QStringLiteral("255"));
    EXPECT_EQ(strip->tag(2), QStringLiteral("C"));

    // Colour 7 (red) covers 32..63 on channel 1: its picture replaces the icon.
    const QImage before = strip->Image1[0]->pixmap().toImage();
    hand::set(strip->main(), 0, 255 - 40);
    EXPECT_NE(strip->Image1[0]->pixmap().toImage(), before);
    const QImage shown = strip->Image1[0]->pixmap().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(255, 0, 0));

    // The preview receives the effect with the raw fader position.
    std::vector<std::pair<int, int>> applied;
    strip->PreviewEffect = [&](int16_t e, int16_t level) { applied.emplace_back(e, level); };
    hand::set(strip->main(), 0, 0); // colour rotation wheel 192..255 at level 255
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), (std::pair<int, int>{49, 200 - 63 * 3}));
    EXPECT_EQ(strip->previews.at(0)->ColorScrollTotal, 6);

    shared().Loading = true;
    driver.calls.clear();
    hand::set(strip->main(), 1, 10);
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_EQ(strip->Counter[1]->text(), QStringLiteral("0"));
}

TEST_F(FaderStripTest, NudgeButtons)
{
    insert(QStringLiteral("Dimmer.dmx"), QStringLiteral("2"));
    driver.calls.clear();
    hand::set(strip->main(), 0, 1);
    driver.calls.clear();
    // An arrow pressed from code is no hand: it springs back and writes nothing.
    strip->Up[0]->setValue(true);
    EXPECT_FALSE(strip->Up[0]->value());
    EXPECT_EQ(strip->Channel[0]->Value(), 1);
    EXPECT_TRUE(sends().isEmpty());

    QTest::mouseClick(strip->Up[0], Qt::LeftButton);
    EXPECT_EQ(strip->Channel[0]->Value(), 0);
    EXPECT_EQ(sends(), (QStringList{"SetData 1 255"}));
    EXPECT_EQ(strip->Counter[0]->text(), QStringLiteral("255"));

    driver.calls.clear();
    QTest::mouseClick(strip->Up[0], Qt::LeftButton);
    QTest::mouseClick(strip->Down[1], Qt::LeftButton); // fader 1 stands at 255
    EXPECT_TRUE(sends().isEmpty());

    hand::set(strip->main(), 1, 100);
    driver.calls.clear();
    QTest::mouseClick(strip->Down[1], Qt::LeftButton);
    EXPECT_EQ(strip->Channel[1]->Value(), 101);
    EXPECT_EQ(sends(), (QStringList{"SetData 2 154"}));
    EXPECT_EQ(strip->Counter[1]->text(), QStringLiteral("154"));
}

// Two one-channel dimmers side by side: each label still spans only its
// icon, yet each name is drawn whole and readable over its own fixture,
// the two apart, and the whole name shows on hover.
TEST_F(FaderStripTest, NamesOfNarrowFixturesAreWholeAndApart)
{
    insert(QStringLiteral("Dimmer.dmx"), QStringLiteral("2"));
    ASSERT_EQ(strip->fixtureCount(), 2);
    main->show();
    QCoreApplication::processEvents();
    std::vector<QRect> labels;
    for (int f = 0; f < 2; ++f) {
        const QRect label = strip->DMXname[size_t(f)]->geometry();
        EXPECT_EQ(label.x(), inContent(strip->Image1[size_t(f)]).x()) << "fixture " << f;
        EXPECT_EQ(label.width(), strip->Image1[size_t(f)]->width()) << "fixture " << f;
        EXPECT_EQ(strip->DMXname[size_t(f)]->toolTip(), QStringLiteral("Dimmer"));
        labels.push_back(label);
    }
    // The light pixels of the name row, by column.
    const QRect row(0, labels[0].top(), labels[1].right() + 40, labels[0].height());
    const QImage shot = main->ScrollContent->grab(row).toImage();
    auto inkIn = [&](int left, int right) {
        int first = -1, last = -1;
        for (int x = std::max(0, left); x <= std::min(right, shot.width() - 1); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) > 250) { // the names are white
                    first = first < 0 ? x : first;
                    last = x;
                }
        return std::pair{first, last};
    };
    const int middle = (labels[0].right() + labels[1].left()) / 2;
    const auto [first0, last0] = inkIn(0, middle);
    const auto [first1, last1] = inkIn(middle + 1, shot.width() - 1);
    ASSERT_GE(first0, 0);
    ASSERT_GE(first1, 0);
    EXPECT_LT(last0 + 1, first1) << "the names touch";

    // Wider than the icon: the whole word, not its middle.
    QFont smaller = strip->DMXname[0]->font();
    smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
    const int word = QFontMetrics(smaller).horizontalAdvance(QStringLiteral("Dimmer"));
    EXPECT_GE(last0 - first0 + 1, word - 6);
    EXPECT_GE(last1 - first1 + 1, word - 6);
    EXPECT_GT(last0 - first0 + 1, labels[0].width());
}

// A name that does not fit keeps its beginning and ends in an ellipsis.
TEST(FixtureNames, ALongNameKeepsItsBeginning)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    const QRect room = fixturenames::slot(QRect(3, 120, 30, 19));
    const auto whole = fixturenames::layoutName(QStringLiteral("Dimmer"), room, font);
    EXPECT_EQ(whole.text, QStringLiteral("Dimmer"));
    const auto cut = fixturenames::layoutName(QStringLiteral("Moving Head Spot"), room, font);
    EXPECT_TRUE(cut.text.startsWith(QStringLiteral("Mov"))) << cut.text.toStdString();
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026))) << cut.text.toStdString();
    EXPECT_TRUE(cut.flags & Qt::AlignLeft);
    EXPECT_LE(QFontMetrics(cut.font).horizontalAdvance(cut.text), room.width());
    const QRect wide(0, 0, 400, 19);
    EXPECT_EQ(fixturenames::layoutName(QStringLiteral("Moving Head Spot"), wide, font).text,
              QStringLiteral("Moving Head Spot"));
    EXPECT_EQ(fixturenames::layoutName(QStringLiteral("Moving Head Spot"), wide, font).font, font);
}

TEST_F(FaderStripTest, TheUniverseLimitFromTheInsertPanel)
{
    writeDimmers(QStringLiteral("509.dmx"), 509);
    writeDimmers(QStringLiteral("4.dmx"), 4);
    writeDimmers(QStringLiteral("3.dmx"), 3);
    insert(QStringLiteral("509.dmx"));
    ASSERT_EQ(strip->channelCount(), 509);
    shared().Modified = false;

    insert(QStringLiteral("4.dmx"));
    ASSERT_EQ(messages->texts(), QStringList{"You are over the available 512 channels!"});
    EXPECT_EQ(strip->channelCount(), 509);
    EXPECT_FALSE(main->Picture4->isHidden()); // a refused OK keeps the panel open
    EXPECT_TRUE(main->ScrollPanel->isHidden());
    EXPECT_EQ(showdeck::ShowFixtures().Count(), 1);
    EXPECT_FALSE(shared().Modified);
    // Refused again: still only the group patched before.
    panel->btnOK_Click();
    EXPECT_EQ(messages->texts().size(), 2);
    EXPECT_EQ(showdeck::ShowFixtures().Count(), 1);
    EXPECT_EQ(strip->channelCount(), 509);

    // Cancel shows the strip again.
    panel->SSCommand5_Click();
    EXPECT_TRUE(main->Picture4->isHidden());
    EXPECT_FALSE(main->ScrollPanel->isHidden());

    insert(QStringLiteral("3.dmx"));
    EXPECT_EQ(strip->channelCount(), 512);
    EXPECT_EQ(strip->Channel.size(), 512u);
    EXPECT_EQ(strip->lblChannelNr[511]->text(), QStringLiteral("512"));
    EXPECT_EQ(messages->texts().size(), 2);
    EXPECT_TRUE(main->Picture4->isHidden());
    // The strip is wide enough to scroll to the last channel.
    EXPECT_GE(main->ScrollContent->width(), inContent(strip->Channel[511]).right());
}

TEST_F(FaderStripTest, ARefusedInsertProposesTheAddressAfterTheFixturesThatFitted)
{
    writeDimmers(QStringLiteral("200.dmx"), 200);
    insert(QStringLiteral("200.dmx"), QStringLiteral("3"));
    ASSERT_EQ(messages->texts(), QStringList{"You are over the available 512 channels!"});
    ASSERT_EQ(strip->channelCount(), 400);
    EXPECT_FALSE(main->Picture4->isHidden());
    EXPECT_EQ(panel->Text1->text(), QStringLiteral("401"));
}

// Every channel used, by one fixture or by the fixtures of a group that
// fitted: the panel never proposes a channel past 512, and Insert says that
// none is free before its file dialog and patches nothing.
TEST_F(FaderStripTest, WithEveryChannelUsedInsertSaysSoBeforeItsFileDialog)
{
    struct Case
    {
        int channels;
        const char *count;
        QStringList messages; // shown by OK
    };
    const Case cases[] = {
        {512, "1", {}},
        {256, "3", {"You are over the available 512 channels!"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channels);
        main->btnNew_Click(true);
        ASSERT_EQ(strip->channelCount(), 0);
        qsizetype seen = messages->texts().size();
        const QString file = QStringLiteral("%1.dmx").arg(c.channels);
        writeDimmers(file, c.channels);
        insert(file, QLatin1String(c.count));
        ASSERT_EQ(strip->channelCount(), 512);
        EXPECT_EQ(messages->texts().mid(seen), c.messages);
        EXPECT_TRUE(main->Picture4->isHidden()) << "the panel showed " << panel->Text1->text().toStdString();
        EXPECT_FALSE(main->ScrollPanel->isHidden());
        const int groups = showdeck::ShowFixtures().Count();
        shared().Modified = false;

        bool dialog = false;
        panel->chooseFixtureFile = [&](const QString &) -> std::optional<QString> {
            dialog = true;
            return library(QStringLiteral("Dimmer.dmx"));
        };
        seen = messages->texts().size();
        main->btnInsert->setValue(true);
        EXPECT_FALSE(dialog);
        EXPECT_EQ(messages->texts().mid(seen), QStringList{noFreeChannelMessage()});
        EXPECT_TRUE(main->Picture4->isHidden());
        EXPECT_FALSE(main->btnInsert->value());
        EXPECT_EQ(showdeck::ShowFixtures().Count(), groups);
        EXPECT_EQ(strip->channelCount(), 512);
        EXPECT_FALSE(shared().Modified);
    }
}

// A fixture file chosen outside the library folder: shows name their
// fixtures by bare file name, read from the library folder.
TEST_F(FaderStripTest, AFixtureFileFromAnotherFolder)
{
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString libraryFolder = QDir::toNativeSeparators(folder.filePath(QStringLiteral("DMXlibrary")));
    const QByteArray headInLibrary = testutil::readBytes(library(QStringLiteral("Moving Head.dmx")));
    struct Case
    {
        const char *name;
        const char *file;
        std::optional<FixtureDefinition> definition; // nothing: a damaged file
        std::deque<bool> answers;
        QString message;           // start of the one message shown, empty: none
        bool asked;                // a question came before it
        QString patchedAs;         // empty: no panel
    };
    const Case cases[] = {
        {"the same file as the library's", "Dimmer.dmx", ourfixtures::dimmer(), {}, {}, false, "Dimmer.dmx"},
        {"another file of a library file's name", "Moving Head.dmx", ourfixtures::dimmer(), {},
         "Fixtures are patched from the DMXlibrary folder:\n" + libraryFolder, false, {}},
        {"a new file, copied", "Par Can.dmx", ourfixtures::scanner(), {true},
         "Fixtures are patched from the DMXlibrary folder:\n" + libraryFolder, true, "Par Can.dmx"},
        {"a new file, not copied", "Strobe.dmx", ourfixtures::scanner(), {false},
         "Fixtures are patched from the DMXlibrary folder:\n" + libraryFolder, true, {}},
        {"a damaged file", "Broken.dmx", std::nullopt, {}, "The fixture file \"Broken.dmx\" is missing or damaged",
         false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.reset(); // before the next one takes its place
        messages = std::make_unique<ScriptedMessages>(c.answers);
        main->Picture4->hide();
        panel->InsertFileName.clear();
        const QString chosen = QDir(elsewhere).filePath(QString::fromLatin1(c.file));
        if (c.definition)
            ASSERT_TRUE(writeFixtureFile(chosen, *c.definition));
        else
            ASSERT_TRUE(testutil::writeBytes(chosen, "Broken\r\n1\r\n"));
        const bool wasInLibrary = QFile::exists(library(QString::fromLatin1(c.file)));
        panel->chooseFixtureFile = [&](const QString &) -> std::optional<QString> { return chosen; };
        main->btnInsert->setValue(true);

        EXPECT_FALSE(main->btnInsert->value());
        ASSERT_EQ(messages->asked().size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(messages->texts()[0].startsWith(c.message)) << messages->texts()[0].toStdString();
            EXPECT_EQ(messages->asked()[0].kind, c.asked ? "YesNo" : "OK");
        }
        EXPECT_EQ(main->Picture4->isHidden(), c.patchedAs.isEmpty());
        EXPECT_EQ(panel->InsertFileName, c.patchedAs);
        // The library holds the file chosen, or what it held before.
        const QString inLibrary = library(QString::fromLatin1(c.file));
        if (!c.patchedAs.isEmpty()) {
            EXPECT_EQ(testutil::readBytes(inLibrary), testutil::readBytes(chosen));
        } else if (!wasInLibrary) {
            EXPECT_FALSE(QFile::exists(inLibrary));
        }
    }
    EXPECT_EQ(testutil::readBytes(library(QStringLiteral("Moving Head.dmx"))), headInLibrary);

    // The copied file patches as the library's.
    panel->chooseFixtureFile = [&](const QString &) -> std::optional<QString> {
        return QDir(elsewhere).filePath(QStringLiteral("Par Can.dmx"));
    };
    main->btnInsert->setValue(true);
    panel->btnOK_Click();
    EXPECT_EQ(strip->DMXname[0]->text(), ourfixtures::scanner().Name);
    EXPECT_EQ(showdeck::ShowFixtures().Item(1)->FileName, QStringLiteral("Par Can.dmx"));
}

TEST_F(FaderStripTest, TheStripScrollsSidewaysOnly)
{
    main->show();
    writeDimmers(QStringLiteral("300.dmx"), 300);
    insert(QStringLiteral("300.dmx"));
    QApplication::processEvents();
    EXPECT_GT(main->ScrollPanel->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(main->ScrollPanel->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(main->ScrollPanel->verticalScrollBar()->isVisible());
    EXPECT_EQ(main->ScrollContent->height(), main->ScrollPanel->viewport()->height());
    // Every strip control lies inside the viewport's height.
    for (const QWidget *w : std::initializer_list<const QWidget *>{strip->Image1[0], strip->Channel[0],
                                                                   strip->Down[0], strip->lblChannelNr[0]})
        EXPECT_LE(inContent(w).bottom(), main->ScrollPanel->viewport()->height()) << w->metaObject()->className();
}

TEST_F(FaderStripTest, KeyFilterAndCountBox)
{
    panel->chooseFixtureFile = [this](const QString &) -> std::optional<QString> {
        return library(QStringLiteral("Dimmer.dmx"));
    };
    main->btnInsert->setValue(true);
    panel->Text2->clear();
    QTest::keyClicks(panel->Text2, QStringLiteral("a-,2x.5"));
    EXPECT_EQ(panel->Text2->text(), QStringLiteral("2.5"));
    panel->btnOK_Click();
    EXPECT_EQ(strip->channelCount(), 2); // halves to even

    main->btnInsert->setValue(true);
    panel->Text2->setText(QStringLiteral("."));
    panel->btnOK_Click();
    EXPECT_EQ(panel->Text2->text(), QStringLiteral("1"));
    EXPECT_EQ(strip->channelCount(), 3);
}

TEST_F(FaderStripTest, EditingShortcutsAndPasteReachTheNumberBoxes)
{
    writeDimmers(QStringLiteral("Nine.dmx"), 9);
    panel->chooseFixtureFile = [this](const QString &) -> std::optional<QString> {
        return library(QStringLiteral("Nine.dmx"));
    };
    main->btnInsert->setValue(true);
    ASSERT_EQ(panel->Text2->text(), QStringLiteral("1"));
    // Select all, then the new count replaces the proposal.
    QTest::keyClick(panel->Text2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(panel->Text2, QStringLiteral("2"));
    EXPECT_EQ(panel->Text2->text(), QStringLiteral("2"));
    // Undo and redo.
    QTest::keySequence(panel->Text2, QKeySequence::Undo);
    EXPECT_EQ(panel->Text2->text(), QStringLiteral("1"));
    QTest::keySequence(panel->Text2, QKeySequence::Redo);
    EXPECT_EQ(panel->Text2->text(), QStringLiteral("2"));

    // Copy from the start box (read-only) and cut from the count box.
    QTest::keySequence(panel->Text1, QKeySequence::SelectAll);
    QTest::keySequence(panel->Text1, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1"));
    QTest::keySequence(panel->Text2, QKeySequence::SelectAll);
    QTest::keySequence(panel->Text2, QKeySequence::Cut);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2"));
    EXPECT_TRUE(panel->Text2->text().isEmpty());

    // A paste goes in whole when every character could be typed, else not at all.
    const struct
    {
        const char *pasted, *after;
    } pastes[] = {{"12", "12"}, {"1a", "12"}, {"3.5", "3.5"}, {" 4", "3.5"}, {"-2", "3.5"}, {"1\n", "3.5"}};
    for (const auto &p : pastes) {
        QApplication::clipboard()->setText(QString::fromLatin1(p.pasted));
        QTest::keySequence(panel->Text2, QKeySequence::SelectAll);
        QTest::keySequence(panel->Text2, QKeySequence::Paste);
        EXPECT_EQ(panel->Text2->text(), QString::fromLatin1(p.after)) << p.pasted;
    }
    QTest::keySequence(panel->Text2, QKeySequence::SelectAll);
    QTest::keyClicks(panel->Text2, QStringLiteral("2"));
    panel->btnOK_Click();
    EXPECT_EQ(strip->channelCount(), 18) << "two fixtures of nine channels";
}

TEST_F(FaderStripTest, InsertWhilePlayingOrCancelledDoesNothing)
{
    bool asked = false;
    panel->chooseFixtureFile = [&](const QString &) -> std::optional<QString> {
        asked = true;
        return std::nullopt;
    };
    shared().Playing = true;
    main->btnInsert->setValue(true);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(main->btnInsert->value());
    EXPECT_TRUE(main->Picture4->isHidden());

    shared().Playing = false;
    main->btnInsert->setValue(true);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(main->btnInsert->value());
    EXPECT_TRUE(main->Picture4->isHidden());
}

TEST_F(FaderStripTest, MissingFixtureFileIsRefusedOnceAndOpenGoesOn)
{
    showdeck::ShowFixtures().Add(QStringLiteral("0"), QStringLiteral("gone.dmx"), 0, 3, 1);
    shared().Loading = true;
    strip->PatchFixture(QStringLiteral("gone.dmx"), 3);
    shared().Loading = false;
    // Open names the file in its one message at its end.
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_TRUE(strip->state.InsertFailed);
    EXPECT_EQ(showdeck::ShowFixtures().Count(), 0);
    strip->showStrip();
    EXPECT_FALSE(main->ScrollPanel->isHidden());
}

TEST_F(FaderStripTest, StripPlacesColumnsAndLabelsInContentCoordinates)
{
    writeDimmers(QStringLiteral("four.dmx"), 4);
    insert(QStringLiteral("four.dmx"), QStringLiteral("2"));
    using strip::px;
    EXPECT_EQ(inContent(strip->Channel[3]).x(), px(1665));
    EXPECT_EQ(inContent(strip->Channel[4]).x(), px(2380));
    EXPECT_EQ(inContent(strip->Image1[4]).x(), px(2305));
    EXPECT_EQ(strip->DMXname[0]->geometry(), QRect(px(45), px(1800), px(1995), px(285)));
    EXPECT_EQ(strip->Picture1[0]->x(), px(292.5));
    EXPECT_EQ(strip->Picture1[0]->parentWidget(), strip->stage);
    EXPECT_FALSE(strip->stage->isHidden());
    EXPECT_GE(strip->stage->width(), strip->DMXname[1]->geometry().right());

    // New empties the strip back to a hidden element 0; its channels go dark.
    driver.calls.clear();
    showdeck::resetShowModule(); // the model's part of New
    strip->clearStrip();
    EXPECT_EQ(strip->Channel.size(), 1u);
    EXPECT_TRUE(strip->Channel[0]->isHidden());
    EXPECT_EQ(strip->DMXname.size(), 1u);
    EXPECT_EQ(strip->channelCount(), 0);
    QStringList zeros;
    for (int c = 1; c <= 8; ++c)
        zeros << QStringLiteral("SetData %1 0").arg(c);
    EXPECT_EQ(sends(), zeros);
    insert(QStringLiteral("Dimmer.dmx"));
    EXPECT_EQ(strip->Channel.size(), 1u);
    EXPECT_FALSE(strip->Channel[0]->isHidden());
    EXPECT_EQ(inContent(strip->Channel[0]).x(), px(120));
}

TEST_F(FaderStripTest, ChannelWithoutPresetsOnlyReadsOutSendsAndMarks)
{
    FixtureDefinition d = ourfixtures::dimmer();
    d.ChannelList.push_back({0, QStringLiteral("Spare"), {}});
    ASSERT_TRUE(writeFixtureFile(library(QStringLiteral("spare.dmx")), d));
    insert(QStringLiteral("spare.dmx"));
    int previewCalls = 0;
    strip->PreviewEffect = [&](int16_t, int16_t) { ++previewCalls; };
    const QImage icon = strip->Image1[1]->pixmap().toImage();
    EXPECT_EQ(strip->Image1[1]->toolTip(), QStringLiteral("Spare"));
    driver.calls.clear();

    hand::set(strip->main(), 1, 55);
    EXPECT_EQ(sends(), QStringList{"SetData 2 200"});
    EXPECT_EQ(strip->Counter[1]->text(), QStringLiteral("200"));
    EXPECT_EQ(strip->tag(1), QStringLiteral("C"));
    EXPECT_EQ(strip->Image1[1]->pixmap().toImage(), icon);
    EXPECT_EQ(previewCalls, 0);
}

TEST_F(FaderStripTest, FaderEventReadsThePresetsAsTheyStandNow)
{
    insert(QStringLiteral("Dimmer.dmx"));
    std::vector<int> effects;
    strip->PreviewEffect = [&](int16_t e, int16_t) { effects.push_back(e); };
    auto levelTo = [&](int level) {
        effects.clear();
        hand::set(strip->main(), 0, int16_t(255 - level));
        return effects;
    };
    ASSERT_EQ(levelTo(100), std::vector<int>{56}); // the dimmer's preset

    // Another list for the channel.
    auto list = std::make_shared<showdeck::ChannelSlider>();
    list->Add(0, 99, QStringLiteral("7"), 0, 0, 0, 0, 0);
    showdeck::ChannelSliders[1] = list;
    EXPECT_EQ(levelTo(50), std::vector<int>{7});
    EXPECT_TRUE(levelTo(150).empty()) << "no preset above 99";
    // A preset added to the list in place.
    list->Add(100, 255, QStringLiteral("49"), 0, 0, 0, 6, 0);
    EXPECT_EQ(levelTo(200), std::vector<int>{49});
    // One taken out of it.
    list->Remove(1);
    EXPECT_TRUE(levelTo(60).empty());
    // No list at all, also where the old list still lives on elsewhere.
    showdeck::ChannelSliders[1] = nullptr;
    EXPECT_TRUE(levelTo(210).empty());
    EXPECT_EQ(strip->Counter[0]->text(), QStringLiteral("210"));
}

TEST_F(FaderStripTest, ScrollingFarRightKeepsTheOffsetAndMovesNothing)
{
    main->show(); // the viewport works out its scrolling while shown
    writeDimmers(QStringLiteral("300.dmx"), 300);
    writeDimmers(QStringLiteral("four.dmx"), 4);
    insert(QStringLiteral("300.dmx"));
    QScrollBar *bar = main->ScrollPanel->horizontalScrollBar();
    ASSERT_GE(bar->maximum(), 3000);
    const QPoint first = inContent(strip->Channel[299]).topLeft();

    // 3000 pixels are 45000 twips: past what a 16-bit offset holds.
    bar->setValue(3000);
    EXPECT_EQ(strip->ScrollOffset, 45000);
    EXPECT_EQ(inContent(strip->Channel[299]).topLeft(), first);

    // A fixture patched while scrolled goes where it would go unscrolled.
    insert(QStringLiteral("four.dmx"));
    using strip::px;
    const double label = 45 + 300 * 515 + 200;
    EXPECT_EQ(inContent(strip->Channel[300]).x(), px(120 + 300 * 515 + 200));
    EXPECT_EQ(strip->DMXname[1]->x(), px(label));
    EXPECT_EQ(strip->Picture1[1]->x(), px(label + (1995 - 1500) / 2.0));
    EXPECT_GE(strip->stage->width(), px(label + 1995));
    // A full strip is thousands of widgets: none of them a native window.
    for (const QWidget *w : std::initializer_list<const QWidget *>{strip->Channel[300], strip->Image1[300], strip->Up[300],
                                                       strip->Counter[300], strip->DMXname[1], strip->Picture1[1]})
        EXPECT_EQ(w->internalWinId(), 0u);
}

TEST_F(FaderStripTest, ColumnsSitInBlocksAndOnlyBlocksInViewTakeUpdates)
{
    main->show();
    writeDimmers(QStringLiteral("512.dmx"), 512);
    insert(QStringLiteral("512.dmx"));
    ASSERT_EQ(strip->Channel.size(), 512u);
    // Qt looks through a widget's siblings on every repaint: none has thousands.
    for (size_t i : {size_t(0), size_t(255), size_t(511)}) {
        QWidget *column = strip->Channel[i]->parentWidget();
        ASSERT_TRUE(column);
        EXPECT_LE(column->children().size(), 7);
        ASSERT_TRUE(column->parentWidget());
        EXPECT_LE(column->parentWidget()->children().size(), 32 + 1) << "32 columns and their readouts' row";
        EXPECT_EQ(column->parentWidget()->parentWidget(), main->ScrollContent);
    }
    EXPECT_LE(main->ScrollContent->children().size(), 24);

    EXPECT_TRUE(strip->Channel[0]->updatesEnabled());
    EXPECT_FALSE(strip->Channel[511]->updatesEnabled());
    QScrollBar *bar = main->ScrollPanel->horizontalScrollBar();
    // Exactly the columns the viewport shows take updates, also within a block.
    auto onlyColumnsInViewTakeUpdates = [&] {
        const QRect view(QPoint(bar->value(), main->ScrollPanel->verticalScrollBar()->value()),
                         main->ScrollPanel->viewport()->size());
        int enabled = 0;
        for (size_t i = 0; i < strip->Channel.size(); ++i) {
            const QWidget *column = strip->Channel[i]->parentWidget();
            const QRect place = column->geometry().translated(column->parentWidget()->pos());
            EXPECT_EQ(strip->Channel[i]->updatesEnabled(), place.intersects(view)) << "column " << i;
            // A block out of view is hidden too, so Qt leaves its columns out
            // of the opaque parts it works out whenever a preview moves.
            EXPECT_EQ(column->parentWidget()->isVisible(), column->parentWidget()->geometry().intersects(view))
                << "block of column " << i;
            enabled += strip->Channel[i]->updatesEnabled();
        }
        EXPECT_GT(enabled, 0);
        EXPECT_LT(enabled, 100);
    };
    onlyColumnsInViewTakeUpdates();
    hand::set(strip->main(), 511, 100); // moved while out of view
    bar->setValue(bar->maximum());
    EXPECT_FALSE(strip->Channel[0]->updatesEnabled());
    EXPECT_TRUE(strip->Channel[511]->updatesEnabled());
    onlyColumnsInViewTakeUpdates();
    bar->setValue(bar->maximum() / 2 + 7);
    onlyColumnsInViewTakeUpdates();
    bar->setValue(bar->maximum());

    // What the window shows once the event loop has run is the fader as it stands.
    QApplication::processEvents();
    const QImage shown = main->screen()->grabWindow(main->winId()).toImage();
    const QRect at(strip->Channel[511]->mapTo(main.get(), QPoint(0, 0)), strip->Channel[511]->size());
    ASSERT_TRUE(shown.rect().contains(at));
    const QImage fader = hand::fader(*main, 511)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(at).convertToFormat(QImage::Format_RGB32), fader);
}

TEST_F(FaderStripTest, TheInsertPanelIsAnsweredWithTheKeyboardAlone)
{
    writeDimmers(QStringLiteral("Four.dmx"), 4);
    main->show();
    panel->chooseFixtureFile = [this](const QString &) -> std::optional<QString> {
        return library(QStringLiteral("Four.dmx"));
    };
    const auto key = [this](Qt::Key k) {
        QTest::keyClick(main->focusWidget() ? main->focusWidget() : main.get(), k);
    };

    // The number of fixtures has the focus, its text chosen: typing replaces it.
    main->btnInsert->setValue(true);
    ASSERT_EQ(main->focusWidget(), panel->Text2);
    QTest::keyClicks(main->focusWidget(), QStringLiteral("3"));
    EXPECT_EQ(panel->Text2->text(), QStringLiteral("3"));
    key(Qt::Key_Return);
    EXPECT_TRUE(main->Picture4->isHidden());
    EXPECT_EQ(strip->channelCount(), 12);

    // Escape closes it; nothing is patched.
    main->btnInsert->setValue(true);
    key(Qt::Key_Escape);
    EXPECT_TRUE(main->Picture4->isHidden());
    EXPECT_EQ(strip->channelCount(), 12);

    // Tab reaches the cross and the tick; Space presses the one with the focus.
    main->btnInsert->setValue(true);
    key(Qt::Key_Tab);
    EXPECT_EQ(main->focusWidget(), panel->SSCommand5);
    key(Qt::Key_Tab);
    EXPECT_EQ(main->focusWidget(), panel->btnOK);
    key(Qt::Key_Space);
    EXPECT_TRUE(main->Picture4->isHidden());
    EXPECT_EQ(strip->channelCount(), 16);

    // Keypad Enter is Return too.
    main->btnInsert->setValue(true);
    QTest::keyClick(main->focusWidget() ? main->focusWidget() : main.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(strip->channelCount(), 20);
}

TEST_F(FaderStripTest, MovedFadersRepaintTheirReadoutsWithTheNewLevels)
{
    writeDimmers(QStringLiteral("three.dmx"), 3);
    insert(QStringLiteral("three.dmx"));
    main->show();
    QApplication::processEvents();
    struct Paints : QObject
    {
        std::map<QObject *, int> count;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            count[o] += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    // The readouts are drawn by their row, in one paint.
    ReadoutRow *row = strip->Counter[0]->row();
    ASSERT_TRUE(row);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(strip->Counter[size_t(i)]->row(), row);
    struct RowPaints : QObject
    {
        QRegion painted;
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                painted += static_cast<QPaintEvent *>(e)->region();
                ++paints;
            }
            return false;
        }
    } rowPaints;
    row->installEventFilter(&rowPaints);
    for (int i = 0; i < 3; ++i)
        strip->Counter[size_t(i)]->installEventFilter(&paints);
    auto inRow = [&](int i) {
        const LevelReadout *r = strip->Counter[size_t(i)];
        return QRect(r->mapTo(row->parentWidget(), QPoint(0, 0)) - row->pos(), r->size());
    };

    // The readouts' repaints are asked for together, after the faders moved.
    hand::set(strip->main(), 0, 55);
    hand::set(strip->main(), 2, 5);
    hand::set(strip->main(), 0, 35);
    EXPECT_EQ(strip->Counter[0]->text(), QStringLiteral("220"));
    EXPECT_EQ(strip->Counter[2]->text(), QStringLiteral("250"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(rowPaints.paints, 1);
    EXPECT_TRUE(rowPaints.painted.contains(inRow(0)));
    EXPECT_TRUE(rowPaints.painted.contains(inRow(2)));
    EXPECT_FALSE(rowPaints.painted.intersects(inRow(1)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(paints.count[strip->Counter[size_t(i)]], 0) << "readout " << i << " drew itself";
}

// The faders' door: a fader changed without a key (its own setValue found
// among the window's children, or through a cast on the read-only view)
// is put back at its event and sends nothing, and the door counts it; the
// hand's drag and a keyed write send and are counted with their writer.
TEST_F(FaderStripTest, AChangeWithoutAKeyIsPutBackAndSendsNothing)
{
    using showdeck::FaderWriter;
    insert(QStringLiteral("Dimmer.dmx"), QStringLiteral("3"));
    hand::set(strip->main(), 1, 100);
    driver.calls.clear();
    const int handBefore = strip->writes(FaderWriter::Hand);
    const std::pair<const char *, std::function<void()>> sideDoors[] = {
        {"a fader found among the children",
         [&] {
             for (OrnScroller *f : main->ScrollContent->findChildren<OrnScroller *>())
                 f->setValue(7);
         }},
        {"the read-only view cast",
         [&] { const_cast<OrnScroller *>(strip->Channel[1])->setValue(7); }},
        {"a clamped value", [&] { const_cast<OrnScroller *>(strip->Channel[1])->setValue(int16_t(-5)); }},
    };
    for (const auto &[door, write] : sideDoors) {
        SCOPED_TRACE(door);
        const int before = strip->writes(FaderWriter::Nobody);
        write();
        EXPECT_EQ(strip->Channel[0]->Value(), 255);
        EXPECT_EQ(strip->Channel[1]->Value(), 100);
        EXPECT_EQ(strip->Counter[1]->text(), QStringLiteral("155"));
        EXPECT_TRUE(sends().isEmpty()) << sends().join(' ').toStdString();
        EXPECT_GT(strip->writes(FaderWriter::Nobody), before);
    }
    // The fader's value redraw at its own value changes nothing and is no write.
    const int nobody = strip->writes(FaderWriter::Nobody);
    const_cast<OrnScroller *>(strip->Channel[1])->setValue();
    EXPECT_EQ(strip->writes(FaderWriter::Nobody), nobody);
    EXPECT_TRUE(sends().isEmpty());

    // The hand's drag: a press on the track moves the knob there.
    OrnScroller *f = hand::fader(*main, 2);
    const QRect r = f->rect();
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(r.center().x(), r.top() + r.height() / 4));
    QTest::mouseMove(f, QPoint(r.center().x(), r.top() + r.height() / 3));
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(r.center().x(), r.top() + r.height() / 3));
    EXPECT_LT(f->Value(), 255);
    EXPECT_EQ(sends().last(), QStringLiteral("SetData 3 %1").arg(255 - f->Value()));
    EXPECT_GT(strip->writes(FaderWriter::Hand), handBefore);
    EXPECT_EQ(strip->writes(FaderWriter::Nobody), nobody);
}

// A writer that takes the strip and is refused by its holder says why,
// once for all the faders of one press; the hand writes under any holder.
TEST_F(FaderStripTest, AShowWriteUnderTheWizardIsRefusedWithItsReason)
{
    using showdeck::FaderWriter;
    insert(QStringLiteral("Dimmer.dmx"), QStringLiteral("3"));
    auto *show = main->findChild<MainPlayback *>();
    ASSERT_NE(show, nullptr);
    main->cmdScene->setValue(true);
    ASSERT_EQ(main->faderOwner().holder(), FaderWriter::Wizard);
    driver.calls.clear();
    const int told = int(messages->texts().size());
    for (int i = 0; i < 3; ++i)
        show->setFaderValue(i, 0);
    EXPECT_EQ(messages->texts().mid(told), QStringList{QString::fromLatin1(showdeck::FinishSceneFirst)});
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_EQ(strip->writes(FaderWriter::Show), 0);
    EXPECT_EQ(strip->Channel[0]->Value(), 255);

    QTest::mouseClick(strip->Up[0], Qt::LeftButton);
    EXPECT_EQ(sends(), QStringList{"SetData 1 1"});
    EXPECT_EQ(strip->writes(FaderWriter::Hand), 1);
}
