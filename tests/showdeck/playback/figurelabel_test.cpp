// The clock's label draws each figure as a plain label draws it, keeping the
// layout of each character instead of laying the whole text out anew.

#include "playback/figurelabel.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>

namespace {

// Gives a FigureLabel and a plain QLabel the same size, font, colours, alignment, frame and text,
// then grabs both and requires equal images. Being a template, dress applies one set of calls to
// both types, so a difference in the images can only come from the drawing. The test then changes
// the text and the font of the same pair, which would show any layout kept too long.
template <typename Label> void dress(Label &label, const QString &text, int points, Qt::Alignment align, bool framed)
{
    label.resize(90, 28);
    QFont font = label.font();
    font.setPointSize(points);
    font.setBold(true);
    label.setFont(font);
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, QColor(120, 230, 255));
    pal.setColor(QPalette::Window, QColor(20, 40, 60));
    label.setPalette(pal);
    label.setAutoFillBackground(true);
    label.setAlignment(align);
    if (framed)
        label.setFrameShape(QFrame::Box);
    label.setText(text);
}

} // namespace

TEST(FigureLabel, DrawsEachFigureAsALabelDoes)
{
    const struct
    {
        QString text;
        int points;
        Qt::Alignment align;
        bool framed;
        // The framed case and the two-line case turn this off: there the label is expected not to
        // draw by character.
        bool byCharacter = true;
    } cases[] = {
        {QStringLiteral("00:02.1"), 14, Qt::AlignLeft | Qt::AlignVCenter, false},
        {QStringLiteral("59:59.9"), 14, Qt::AlignLeft | Qt::AlignVCenter, false},
        {QStringLiteral("100 %"), 10, Qt::AlignRight | Qt::AlignVCenter, false},
        {QStringLiteral("17"), 10, Qt::AlignCenter, false},
        {QStringLiteral("3"), 10, Qt::AlignRight | Qt::AlignBottom, false},
        {QStringLiteral("00:00.0"), 14, Qt::AlignLeft | Qt::AlignVCenter, true, false},
        {QStringLiteral("two\nlines"), 10, Qt::AlignLeft | Qt::AlignTop, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        FigureLabel ours;
        QLabel label;
        dress(ours, c.text, c.points, c.align, c.framed);
        dress(label, c.text, c.points, c.align, c.framed);
        // Equal images alone would not tell which way the label drew, so the choice is checked
        // separately.
        EXPECT_EQ(ours.drawsByCharacter(), c.byCharacter);
        EXPECT_EQ(ours.grab().toImage(), label.grab().toImage());
        // Another figure, and another font: nothing kept from before shows.
        ours.setText(QStringLiteral("12:34.5"));
        label.setText(QStringLiteral("12:34.5"));
        EXPECT_EQ(ours.grab().toImage(), label.grab().toImage());
        QFont larger = ours.font();
        larger.setPointSize(c.points + 4);
        // The text stays the same here, so the font change alone must bring new character layouts.
        ours.setFont(larger);
        label.setFont(larger);
        EXPECT_EQ(ours.grab().toImage(), label.grab().toImage());
    }
}
