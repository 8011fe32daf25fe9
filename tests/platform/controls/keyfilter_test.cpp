/*
 * Checks a line edit whose input passes through a rule that is given character codes. DigitsBox
 * installs a digits rule and records each code offered, so the tests can compare both what the
 * rule was asked and what the box then holds. Input comes by every route: key events, inserted
 * text, the clipboard, and setText, which bypasses the rule.
 */
#include "controls/keyfilter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

// A digits box whose rule records every code it is offered.
struct DigitsBox
{
    DigitsBox()
    {
        // The rule keeps a pointer to this object, so a DigitsBox has to stay where it was built.
        platform::KeyFilter::install(box, [this](int code) {
            offered.push_back(code);
            return code == 8 || (code >= '0' && code <= '9');
        });
    }
    QLineEdit box;
    std::vector<int> offered;
};

} // namespace

TEST(KeyFilter, OffersTypedCharactersAndLeavesTheEditingKeysAlone)
{
    // An empty `offered` means the rule was not asked at all. A character beyond Latin-1 is
    // offered as 0, which the digits rule refuses. "4y" is offered as two codes, and the refused y
    // keeps the 4 out as well, so "12" stays.
    const struct
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::vector<int> offered;
        QString after; // from "12", the cursor at the end
    } cases[] = {
        {"a digit", Qt::Key_3, Qt::NoModifier, "3", {'3'}, "123"},
        {"a letter", Qt::Key_X, Qt::NoModifier, "x", {'x'}, "12"},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", {8}, "1"},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", {13}, "12"},
        {"beyond Latin-1", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x0663)), {0}, "12"},
        {"two characters at once", Qt::Key_unknown, Qt::NoModifier, "4y", {'4', 'y'}, "12"},
        {"select all, as the platform sends it", Qt::Key_A, Qt::ControlModifier, "\x01", {}, "12"},
        {"Delete, as the platform sends it", Qt::Key_Delete, Qt::NoModifier, "\x7f", {}, "12"},
        {"an arrow", Qt::Key_Left, Qt::NoModifier, "", {}, "12"},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", {}, "12"},
    };
    for (const auto &c : cases) {
        DigitsBox d;
        d.box.setText(QStringLiteral("12"));
        // Built by hand so that key, modifiers and text can be paired freely, such as Ctrl+A
        // carrying the control character 1.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        QApplication::sendEvent(&d.box, &press);
        EXPECT_EQ(d.offered, c.offered) << c.what;
        EXPECT_EQ(d.box.text(), c.after) << c.what;
    }
}

TEST(KeyFilter, RefusedReturnEnterAndEscapeStillReachTheWindow)
{
    // The box's window sees the keys the box left: its default and cancel
    // buttons answer them.
    struct Window : QWidget
    {
        std::vector<int> seen;
        void keyPressEvent(QKeyEvent *e) override { seen.push_back(e->key()); }
    } window;
    auto *box = new QLineEdit(&window);
    platform::KeyFilter::install(*box, [](int code) { return code >= '0' && code <= '9'; });
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_X})
        QTest::keyClick(box, key);
    // The rule refuses all four keys, but X stops at the box and never gets to the window.
    EXPECT_EQ(window.seen, (std::vector<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}));
}

TEST(KeyFilter, TextArrivingWholeIsTakenOnlyWhenEveryCharacterPasses)
{
    DigitsBox d;
    d.box.setText(QStringLiteral("12"));
    d.box.selectAll();
    // The a spoils the whole text: neither digit goes in, and the selected "12" is not deleted.
    d.box.insert(QStringLiteral("3a4"));
    EXPECT_EQ(d.box.text(), QStringLiteral("12"));
    d.box.insert(QStringLiteral("345"));
    EXPECT_EQ(d.box.text(), QStringLiteral("345"));
    // Selects the 4 of "345"; a refused character must not remove the selection it would have
    // replaced.
    d.box.setSelection(1, 1);
    d.box.insert(QStringLiteral("-"));
    EXPECT_EQ(d.box.text(), QStringLiteral("345"));
    // The undo history survives a refusal.
    d.box.undo();
    EXPECT_EQ(d.box.text(), QStringLiteral("12"));
}

TEST(KeyFilter, TextSetFromCodeStaysAndTheBoxIsStillFiltered)
{
    DigitsBox d;
    d.box.setText(QStringLiteral("1e3"));
    EXPECT_EQ(d.box.text(), QStringLiteral("1e3"));
    EXPECT_TRUE(d.offered.empty());
    // The first edit after it is checked like any other.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    d.box.paste();
    EXPECT_EQ(d.box.text(), QStringLiteral("1e3"));
    // Only what is new is judged: the 4 goes in although the e already there would fail the rule,
    // and the z is refused.
    QTest::keyClicks(&d.box, QStringLiteral("4z"));
    EXPECT_EQ(d.box.text(), QStringLiteral("1e34"));
    QApplication::clipboard()->setText(QStringLiteral("56"));
    d.box.paste();
    EXPECT_EQ(d.box.text(), QStringLiteral("1e3456"));
    EXPECT_TRUE(d.box.hasAcceptableInput()) << "the box's own text counts as accepted";
}
