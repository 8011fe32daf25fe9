// The library window from the keyboard alone: Tab and Shift+Tab go round
// every button, box and spinner shown, in the order they stand, each shows
// that it has the focus, and Space or the arrow keys work it.

#include "libraryrig.h"

#include "services/sharedstate.h"

#include "ornscroller.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class LibraryKeys : public LibraryRig
{
protected:
    void SetUp() override
    {
        LibraryRig::SetUp();
        lib->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(lib.get()));
    }

    struct Stop
    {
        QWidget *widget;
        std::string name;
    };

    // What Tab (or Shift+Tab) visits from `from` until it comes back; each
    // stop is checked to look otherwise once the focus has left it.
    std::vector<QWidget *> round(QWidget *from, bool back, std::vector<QWidget *> *unmarked)
    {
        std::vector<QWidget *> stops;
        from->setFocus(Qt::TabFocusReason);
        if (!from->hasFocus())
            return stops;
        QWidget *at = from;
        for (int i = 0; i < 300 && at; ++i) {
            stops.push_back(at);
            const QImage focused = at->grab().toImage();
            QTest::keyClick(at, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *next = QApplication::focusWidget();
            if (next != at && at->grab().toImage() == focused)
                unmarked->push_back(at);
            at = next;
            if (at == from)
                break;
        }
        return stops;
    }

    std::string names(const std::vector<QWidget *> &widgets, const std::vector<Stop> &known) const
    {
        std::map<QWidget *, std::string> byWidget;
        for (const Stop &s : known)
            byWidget[s.widget] = s.name;
        std::string out;
        for (QWidget *w : widgets) {
            const auto it = byWidget.find(w);
            out += (it != byWidget.end() ? it->second : std::string(w->metaObject()->className())) + " ";
        }
        return out;
    }

    void expectRound(const std::vector<Stop> &expected)
    {
        std::vector<QWidget *> want;
        for (const Stop &s : expected)
            want.push_back(s.widget);
        std::vector<QWidget *> unmarked;
        const std::vector<QWidget *> forward = round(want.front(), false, &unmarked);
        EXPECT_EQ(forward, want) << "Tab went " << names(forward, expected) << "\nexpected " << names(want, expected);
        std::vector<QWidget *> backward = round(want.front(), true, &unmarked);
        std::vector<QWidget *> wantBack{want.front()};
        wantBack.insert(wantBack.end(), want.rbegin(), want.rend() - 1);
        EXPECT_EQ(backward, wantBack) << "Shift+Tab went " << names(backward, expected);
        EXPECT_TRUE(unmarked.empty()) << "no focus shown on " << names(unmarked, expected);
    }

    std::vector<Stop> toolbar() const
    {
        return {{lib->btnNew, "New"},       {lib->btnOpen, "Open"},           {lib->btnSave, "Save"},
                {lib->btnSlider, "strip"}, {lib->SSRibbon14, "close"}};
    }
    void addRows(std::vector<Stop> &stops) const
    {
        for (int r = 0; r < lib->rowCount(); ++r) {
            const size_t i = size_t(r);
            const std::string n = std::to_string(r);
            stops.push_back({lib->SSCommand1[i], "function" + n});
            stops.push_back({lib->Text2[i], "name" + n});
            stops.push_back({lib->ListView1[i], "presets" + n});
            if (lib->btnAdd[i]->isVisible()) {
                stops.push_back({lib->btnAdd[i], "Add" + n});
                stops.push_back({lib->btnEdit[i], "Edit" + n});
                stops.push_back({lib->btnDelete[i], "Delete" + n});
            }
        }
    }
};

} // namespace

TEST_F(LibraryKeys, TabGoesRoundTheHeaderAndTheRows)
{
    choose(1, 5); // a row that takes presets: Add, Edit and Delete show
    ASSERT_TRUE(lib->btnAdd[1]->isVisible());
    press(lib->SSRibbon2); // entry mode: the name box and its tick show
    std::vector<Stop> stops = toolbar();
    const std::vector<Stop> header = {{lib->SSRibbon2, "Name:"}, {lib->Text1, "name box"}, {lib->SSRibbon1, "tick"},
                                      {lib->SSRibbon15, "Change"}, {lib->UpDown4, "count"}, {lib->UpDown1, "tilt"},
                                      {lib->UpDown2, "pan"},       {lib->UpDown3, "beam"}};
    stops.insert(stops.end(), header.begin(), header.end());
    addRows(stops);
    expectRound(stops);
}

TEST_F(LibraryKeys, TabGoesRoundTheTestStripOverTheHeader)
{
    setCount(6); // sets made while the window is shown, and rows too
    press(lib->btnSlider);
    std::vector<Stop> stops = toolbar();
    stops.push_back({lib->UpDown6, "start"});
    for (size_t i = 0; i < lib->Up.size(); ++i) {
        stops.push_back({lib->Up[i], "up" + std::to_string(i)});
        stops.push_back({lib->Down[i], "down" + std::to_string(i)});
    }
    addRows(stops);
    expectRound(stops);
}

TEST_F(LibraryKeys, SpaceAndTheArrowKeysWorkTheControlWithTheFocus)
{
    // A preset chosen with the arrow keys is the one Delete removes.
    choose(0, 5);
    addPreset(0, 2, 1, QStringLiteral("0"), QStringLiteral("127"));
    addPreset(0, 2, 7, QStringLiteral("128"), QStringLiteral("255"));
    platform::ListView *presets = lib->ListView1[0];
    presets->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(presets->hasFocus());
    QTest::keyClick(presets, Qt::Key_Down);
    QTest::keyClick(presets, Qt::Key_Down);
    EXPECT_EQ(presets->selectedIndex(), 2);
    lib->btnDelete[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lib->btnDelete[0], Qt::Key_Space);
    ASSERT_EQ(presets->count(), 1);
    EXPECT_EQ(presets->item(1)->sub(2).text, QStringLiteral("0 --> 127")) << "the second one went";

    lib->btnSlider->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lib->btnSlider->hasFocus());
    QTest::keyClick(lib->btnSlider, Qt::Key_Space);
    EXPECT_TRUE(lib->SliderView->isVisible());

    lib->Up[1]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lib->Up[1]->hasFocus());
    driver.calls.clear();
    QTest::keyClick(lib->Up[1], Qt::Key_Space);
    EXPECT_EQ(lib->Channel[1]->Value(), 254);
    EXPECT_EQ(driver.calls.first(), QStringLiteral("SetData 2 1"));

    lib->UpDown6->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lib->UpDown6->hasFocus());
    QTest::keyClick(lib->UpDown6, Qt::Key_Up);
    EXPECT_EQ(lib->Text5->text(), QStringLiteral("2"));
    QTest::keyClick(lib->btnSlider, Qt::Key_Space);

    lib->UpDown1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lib->UpDown1->hasFocus());
    QTest::keyClick(lib->UpDown1, Qt::Key_Down);
    EXPECT_EQ(lib->Label1[2]->text(), QStringLiteral("Tilt Angle: 299°"));
}

TEST_F(LibraryKeys, TheFunctionChooserIsWorkedFromTheKeyboard)
{
    lib->SSCommand1[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lib->SSCommand1[2], Qt::Key_Space);
    ASSERT_TRUE(lib->SV1->isVisible());
    // It opens on its first picture; Tab goes round its pictures only, top
    // to bottom as they stand, and Shift+Tab back.
    QWidget *first = QApplication::focusWidget();
    ASSERT_TRUE(first);
    EXPECT_TRUE(lib->SV1->isAncestorOf(first));
    std::vector<Stop> shown;
    for (size_t code = 0; code < lib->Image6.size(); ++code)
        shown.push_back({lib->Image6[code], lib->Label4[code]->text().toStdString()});
    std::sort(shown.begin(), shown.end(), [](const Stop &a, const Stop &b) { return a.widget->y() < b.widget->y(); });
    ASSERT_EQ(shown.size(), 10u) << "one picture per function";
    EXPECT_EQ(first, shown.front().widget) << "opened on " << names({first}, shown);
    EXPECT_EQ(shown[3].name, "Pan/Tilt Speed") << "the fourth shown";
    expectRound(shown);

    // Space on the Color picture gives the row that function.
    QWidget *color = lib->Image6[5];
    color->setFocus(Qt::TabFocusReason);
    QTest::keyClick(color, Qt::Key_Space);
    EXPECT_FALSE(lib->SV1->isVisible());
    EXPECT_EQ(lib->Text2[2]->text(), QStringLiteral("Color"));
    EXPECT_EQ(QApplication::focusWidget(), lib->SSCommand1[2]) << "back where it was";
}

// Escape in the chooser puts away only the chooser, as Escape in the
// wizard's steps does: the row keeps its function and the window stays.
// Where opening the chooser was the only change, the change mark goes
// with it, so closing asks nothing.
TEST_F(LibraryKeys, EscapeInTheChooserPutsAwayOnlyTheChooser)
{
    const struct
    {
        const char *what;
        std::function<void(Library &)> before; // before the chooser opens
        std::function<void(Library &)> within; // while it is open
        bool staysModified;
    } cases[] = {
        {"nothing else changed", {}, {}, false},
        {"a name typed before", [](Library &l) { l.Text2[1]->setText(QStringLiteral("Mine")); shared().LibraryModified = true; }, {}, true},
        {"a name typed while it is open", {}, [](Library &l) {
             l.Text2[1]->setFocus();
             QTest::keyClicks(l.Text2[1], QStringLiteral("x"));
             l.SSCommand1[2]->setFocus(Qt::TabFocusReason);
         }, true},
    };
    for (const auto &c : cases) {
        shared().LibraryModified = false; // New asks nothing
        press(lib->btnNew);
        freshMessages();
        ASSERT_FALSE(shared().LibraryModified) << c.what;
        choose(2, 5); // Color
        shared().LibraryModified = false;
        if (c.before)
            c.before(*lib);
        lib->SSCommand1[2]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lib->SSCommand1[2], Qt::Key_Space);
        ASSERT_TRUE(lib->SV1->isVisible()) << c.what;
        if (c.within)
            c.within(*lib);
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at) << c.what;
        QTest::keyClick(at, Qt::Key_Escape);
        EXPECT_FALSE(lib->SV1->isVisible()) << c.what;
        EXPECT_TRUE(lib->isVisible()) << c.what << ": the window stays";
        EXPECT_TRUE(messages->asked().empty()) << c.what << ": " << messages->texts().join(' ').toStdString();
        EXPECT_EQ(lib->SSCommand1[2]->property("Tag").toString(), QStringLiteral("5")) << c.what;
        EXPECT_EQ(lib->Text2[2]->text(), QStringLiteral("Color")) << c.what;
        EXPECT_EQ(shared().LibraryModified, c.staysModified) << c.what;
    }
}

// The chooser is the innermost step wherever the keyboard is: Escape puts
// it away first. A window closed with it open opens again without it.
TEST_F(LibraryKeys, TheChooserIsTheInnermostStep)
{
    lib->SSCommand1[0]->click();
    ASSERT_TRUE(lib->SV1->isVisible());
    lib->UpDown1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lib->UpDown1, Qt::Key_Escape);
    EXPECT_FALSE(lib->SV1->isVisible());
    EXPECT_TRUE(lib->isVisible());

    lib->SSCommand1[0]->click();
    messages->answer(false); // "Save the changes?" No
    press(lib->SSRibbon14);
    ASSERT_FALSE(lib->isVisible());
    lib->show();
    EXPECT_FALSE(lib->SV1->isVisible()) << "still open over Name and Type";
}
