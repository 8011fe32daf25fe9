// The keyboard on the picture button and the up-down spinner: they take it
// in a dialog window (the main window stays mouse first), show where it is,
// and the spinner's arrows show at any size.

#include "controls/listview.h"
#include "controls/picturebutton.h"
#include "controls/updown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <memory>

using platform::PictureButton;
using platform::UpDown;

namespace {

// A window of the given type holding a box and one control of each kind,
// shown, the box first in the tab order.
struct Holder
{
    explicit Holder(Qt::WindowType type)
        : window(type == Qt::Dialog ? new QDialog : new QWidget)
    {
        box = new QLineEdit(window.get());
        box->setGeometry(0, 10, 8, 24);
        button = new PictureButton(window.get());
        button->setCaption(QStringLiteral("Go"));
        button->setGeometry(10, 10, 60, 24);
        spinner = new UpDown(0, window.get());
        spinner->setRange(0, 10);
        spinner->setValue(5);
        spinner->setGeometry(80, 10, 17, 24);
        window->resize(120, 50);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
    }
    std::unique_ptr<QWidget> window;
    QLineEdit *box = nullptr;
    PictureButton *button = nullptr;
    UpDown *spinner = nullptr;
};

// The arrow pixels (the button text colour) in the upper or lower half.
QRect arrowBounds(const QImage &image, bool upper, QRgb arrow)
{
    QRect bounds;
    const int half = image.height() / 2;
    for (int y = upper ? 0 : half; y < (upper ? half : image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == arrow)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(ControlKeys, ButtonsAndSpinnersTakeTheKeyboardInDialogsOnly)
{
    const struct
    {
        Qt::WindowType type;
        bool takes;
    } cases[] = {{Qt::Dialog, true}, {Qt::Window, false}};
    for (const auto &c : cases) {
        Holder h(c.type);
        h.box->setFocus();
        ASSERT_TRUE(h.box->hasFocus());
        QTest::keyClick(h.box, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), c.takes ? static_cast<QWidget *>(h.button) : h.box) << "in a " << c.type;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), c.takes ? static_cast<QWidget *>(h.spinner) : h.box) << "in a " << c.type;
    }
}

TEST(ControlKeys, TheFocusShowsAndTheKeysWork)
{
    Holder h(Qt::Dialog);
    for (QWidget *control : {static_cast<QWidget *>(h.button), static_cast<QWidget *>(h.spinner)}) {
        h.box->setFocus();
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_NE(control->grab().toImage(), without) << control->metaObject()->className() << " shows the focus";
    }

    int presses = 0;
    QObject::connect(h.button, &PictureButton::Click, [&](bool down) {
        presses += down;
        h.button->setValue(false);
    });
    h.button->setFocus();
    QTest::keyClick(h.button, Qt::Key_Space);
    EXPECT_EQ(presses, 1);

    int changes = 0;
    QObject::connect(h.spinner, &UpDown::Change, [&] { ++changes; });
    h.spinner->setFocus();
    const struct
    {
        Qt::Key key;
        int value;
    } keys[] = {{Qt::Key_Up, 6}, {Qt::Key_Up, 7}, {Qt::Key_Down, 6}, {Qt::Key_Right, 7}, {Qt::Key_Left, 6}};
    for (const auto &k : keys) {
        QTest::keyClick(h.spinner, k.key);
        EXPECT_EQ(h.spinner->value(), k.value) << "after key " << k.key;
    }
    EXPECT_EQ(changes, 5);
}

TEST(ControlKeys, TheSpinnersArrowsShowAtEverySize)
{
    // Tall and narrow as beside a box, wide and flat as under one.
    const QSize sizes[] = {{17, 24}, {17, 20}, {103, 16}, {103, 20}, {40, 40}};
    for (const QSize &size : sizes) {
        UpDown spinner;
        spinner.resize(size);
        const QImage image = spinner.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb arrow = spinner.palette().color(QPalette::ButtonText).rgb();
        for (bool upper : {true, false}) {
            const QRect r = arrowBounds(image, upper, arrow);
            EXPECT_GE(r.width(), 7) << size.width() << "x" << size.height() << (upper ? " up" : " down");
            EXPECT_GE(r.height(), 4) << size.width() << "x" << size.height() << (upper ? " up" : " down");
            // The arrow points the right way: its widest row on the far side.
            if (r.isValid()) {
                auto rowWidth = [&](int y) {
                    int n = 0;
                    for (int x = r.left(); x <= r.right(); ++x)
                        n += image.pixel(x, y) == arrow;
                    return n;
                };
                EXPECT_GT(upper ? rowWidth(r.bottom()) : rowWidth(r.top()), upper ? rowWidth(r.top()) : rowWidth(r.bottom()))
                    << size.width() << "x" << size.height();
            }
        }
    }
}

TEST(ControlKeys, TheListsArrowKeysChooseAndKeepTheChoiceInView)
{
    QDialog window;
    auto *list = new platform::ListView(&window);
    list->addColumn(80);
    for (int i = 1; i <= 6; ++i)
        list->add(platform::ListItem{QStringLiteral("item %1").arg(i)});
    list->resize(92, 3 * platform::ListView::LineHeight);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(list->focusPolicy() & Qt::TabFocus);
    list->setFocus(Qt::TabFocusReason);
    std::vector<int> clicked;
    QObject::connect(list, &platform::ListView::ItemClick, [&](int i) { clicked.push_back(i); });
    const struct
    {
        Qt::Key key;
        int selected, first;
    } keys[] = {{Qt::Key_Down, 1, 1}, {Qt::Key_Down, 2, 1}, {Qt::Key_End, 6, 4},
                {Qt::Key_Down, 6, 4}, {Qt::Key_Home, 1, 1}, {Qt::Key_Up, 1, 1}};
    for (const auto &k : keys) {
        QTest::keyClick(list, k.key);
        EXPECT_EQ(list->selectedIndex(), k.selected) << "after key " << k.key;
        EXPECT_EQ(list->firstVisibleIndex(), k.first) << "after key " << k.key;
    }
    EXPECT_EQ(clicked, (std::vector<int>{1, 2, 6, 1, 1}));
}

namespace {

// Escape in a panel puts away the panel's step at most: it presses the
// cancel button, or runs the escape action of a panel without one (a
// chooser), and never reaches the window under the panel, which a dialog
// would close.
TEST(ControlKeys, EscapeInAPanelNeverClosesTheWindowUnderIt)
{
    const char *kinds[] = {"a cancel button", "an escape action", "neither"};
    for (int kind = 0; kind < 3; ++kind) {
        QDialog dlg;
        auto *panel = new QWidget(&dlg);
        panel->setGeometry(0, 0, 100, 60);
        auto *field = new QLineEdit(panel);
        field->setGeometry(0, 0, 60, 24);
        auto *cancel = new PictureButton(panel);
        cancel->setGeometry(0, 30, 40, 20);
        int cancelled = 0;
        int actions = 0;
        QObject::connect(cancel, &PictureButton::Click, [&cancelled](bool v) { cancelled += v ? 1 : 0; });
        platform::DialogKeys *keys = platform::DialogKeys::install(*panel, nullptr, kind == 0 ? cancel : nullptr);
        if (kind == 1)
            keys->setEscapeAction([&actions] { ++actions; });
        dlg.resize(120, 80);
        dlg.show();
        dlg.activateWindow();
        (void)QTest::qWaitForWindowActive(&dlg);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible()) << kinds[kind];
        EXPECT_EQ(cancelled, kind == 0 ? 1 : 0) << kinds[kind];
        EXPECT_EQ(actions, kind == 1 ? 1 : 0) << kinds[kind];
    }
}

} // namespace
