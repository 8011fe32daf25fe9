#include "controls/statuslabel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

using platform::StatusLabel;

namespace {

// A window of a given width with a status line beside a fixed control.
struct StatusWindow
{
    explicit StatusWindow(int lines)
    {
        auto *row = new QHBoxLayout(&window);
        auto *fixed = new QWidget;
        fixed->setFixedSize(200, 30);
        row->addWidget(fixed);
        status = new StatusLabel(&window, lines);
        row->addWidget(status, 1);
        window.resize(480, 60);
        window.show();
    }
    QWidget window;
    StatusLabel *status = nullptr;
};

} // namespace

// Whatever it is given, the status line leaves its window's width and least
// width alone, shows what fits on its lines and keeps the whole text.
TEST(StatusLabel, ALongTextNeverWidensItsWindow)
{
    const QString words = QStringLiteral("The wave sequence is driving the function generator. A sweep can start when it "
                                         "has ended; \"Exit\" in the Wave Sequence window ends it now.");
    const struct
    {
        const char *what;
        QString text;
        int lines;
        bool cut;
    } cases[] = {
        {"short", QStringLiteral("Ready"), 1, false},
        {"words on one line", words, 1, true},
        {"words on two lines", words, 2, true},
        {"one long word", QString(400, QLatin1Char('x')), 2, true},
        {"lines broken by CR", QStringLiteral("First part.\rSecond part."), 2, false},
        {"empty", QString(), 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StatusWindow w(c.lines);
        const int width = w.window.width();
        const int least = w.window.minimumSizeHint().width();
        const int height = w.status->height();
        w.status->setText(c.text);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.window.width(), width);
        EXPECT_EQ(w.window.minimumSizeHint().width(), least);
        EXPECT_EQ(w.status->height(), height) << "its height stays";
        EXPECT_EQ(w.status->text(), c.text);
        const QStringList shown = w.status->shownLines();
        EXPECT_LE(shown.size(), c.lines);
        const QFontMetrics metrics(w.status->font());
        for (const QString &line : shown)
            EXPECT_LE(metrics.horizontalAdvance(line), w.status->contentsRect().width()) << line.toStdString();
        EXPECT_EQ(w.status->isCut(), c.cut);
        if (!c.text.isEmpty())
            EXPECT_TRUE(shown.value(0).startsWith(c.text.left(3)));
    }
}

// Two lines: the text wraps at a word end and only the last line is cut.
TEST(StatusLabel, WrapsAtWordEndsAndCutsTheLastLine)
{
    StatusWindow w(2);
    w.status->setText(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron "
                                     "pi rho sigma tau upsilon phi chi psi omega"));
    const QStringList shown = w.status->shownLines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("alpha beta")));
    EXPECT_FALSE(shown[0].endsWith(QChar(0x2026)));
    EXPECT_TRUE(shown[1].endsWith(QChar(0x2026))) << shown[1].toStdString();
    // Whole words on the first line.
    const QStringList words = shown[0].split(QLatin1Char(' '));
    EXPECT_TRUE(w.status->text().startsWith(words.join(QLatin1Char(' ')) + QLatin1Char(' ')));
}
