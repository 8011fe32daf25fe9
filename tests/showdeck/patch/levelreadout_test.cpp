// The level readout: what it shows is what a label with the readouts' font
// and style sheet shows over the same label strip, pixel for pixel, and it
// covers what lies behind it only where the strip beneath is opaque.

#include "patch/levelreadout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace {

const char *const Sheet = "color: rgb(240, 200, 60); background: transparent;";

QFont readoutFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(6);
    f.setBold(true);
    return f;
}

// A plate with a transparent rim, like the strip's label strip.
QImage plate()
{
    QImage img(30, 17, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 110, 120), 1));
    p.setBrush(QColor(20, 20, 24));
    p.drawRoundedRect(QRectF(0.5, 0.5, 29, 16), 4, 4);
    return img;
}

// A column: the plate as a label, and on it either readout.
struct Column
{
    QWidget parent;
    QLabel strip{&parent};
    explicit Column()
    {
        parent.resize(40, 30);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(0, 102, 153));
        parent.setPalette(pal);
        strip.setPixmap(QPixmap::fromImage(plate()));
        strip.setScaledContents(true);
        strip.setGeometry(3, 4, 30, 17);
    }
    QImage shot() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST(LevelReadout, ShowsWhatTheLabelShowedOverTheStrip)
{
    // Faces made one by one, and faces made all at once for the levels.
    for (const bool common : {false, true}) {
    SCOPED_TRACE(common ? "levels made at once" : "each face when first shown");
    auto faces = std::make_shared<ReadoutFaces>(readoutFont(), QString::fromLatin1(Sheet), Qt::AlignCenter);
    faces->setBackdrop(plate());
    if (common) {
        std::vector<QString> levels;
        for (int level = 0; level <= 255; ++level)
            levels.push_back(QString::number(level));
        faces->setCommonTexts(std::move(levels));
    }
    const QRect place(8, 8, 20, 10); // on the plate at (5, 4)
    for (const char *text : {"0", "7", "128", "255", "", "x"}) {
        Column withLabel;
        auto *label = new QLabel(&withLabel.parent);
        label->setFont(readoutFont());
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QString::fromLatin1(Sheet));
        label->setGeometry(place);
        label->setText(QString::fromLatin1(text));

        Column withReadout;
        auto *readout = new LevelReadout(faces, &withReadout.parent);
        readout->setGeometry(place);
        readout->setBackdropArea(QRect(place.topLeft() - withReadout.strip.pos(), place.size()));
        readout->setText(QString::fromLatin1(text));

        EXPECT_EQ(readout->text(), QString::fromLatin1(text));
        EXPECT_EQ(withReadout.shot(), withLabel.shot()) << text;
    }
    }
}

TEST(LevelReadout, CoversWhatLiesBehindOnlyOverTheOpaquePartOfTheStrip)
{
    auto faces = std::make_shared<ReadoutFaces>(readoutFont(), QString::fromLatin1(Sheet), Qt::AlignCenter);
    faces->setBackdrop(plate());
    const struct
    {
        QRect area;
        bool opaque;
    } cases[] = {
        {QRect(5, 4, 20, 10), true},   // inside the plate
        {QRect(0, 0, 20, 10), false},  // over the transparent corner
        {QRect(20, 4, 20, 10), false}, // past the plate's edge
        {QRect(), false},              // not placed
    };
    for (const auto &c : cases) {
        LevelReadout readout(faces, nullptr);
        readout.setBackdropArea(c.area);
        EXPECT_EQ(readout.testAttribute(Qt::WA_OpaquePaintEvent), c.opaque) << c.area.x() << "," << c.area.y();
    }

    // A readout placed before the strip was painted covers what lies behind
    // once it is placed again over the painted strip.
    auto late = std::make_shared<ReadoutFaces>(readoutFont(), QString::fromLatin1(Sheet), Qt::AlignCenter);
    LevelReadout readout(late, nullptr);
    readout.setBackdropArea(QRect(5, 4, 20, 10));
    EXPECT_FALSE(readout.testAttribute(Qt::WA_OpaquePaintEvent));
    late->setBackdrop(plate());
    readout.setBackdropArea(QRect(5, 4, 20, 10));
    EXPECT_TRUE(readout.testAttribute(Qt::WA_OpaquePaintEvent));
}

// Two columns side by side in a row, each with its plate and a readout
// standing on the opaque middle of it, or over its transparent corner.
struct TwoColumns
{
    QWidget row;
    Column left, right;
    LevelReadout *readouts[2] = {};
    TwoColumns(const std::shared_ptr<ReadoutFaces> &faces, bool rightOverCorner)
    {
        row.resize(80, 30);
        left.parent.setParent(&row);
        right.parent.setParent(&row);
        right.parent.move(40, 0);
        Column *columns[2] = {&left, &right};
        for (int i = 0; i < 2; ++i) {
            const QRect place = i == 1 && rightOverCorner ? QRect(3, 4, 20, 10) : QRect(8, 8, 20, 10);
            readouts[i] = new LevelReadout(faces, &columns[i]->parent);
            readouts[i]->setGeometry(place);
            readouts[i]->setBackdropArea(QRect(place.topLeft() - columns[i]->strip.pos(), place.size()));
            readouts[i]->setText(QString::number(100 + i));
        }
    }
    QImage shot() { return row.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST(ReadoutRow, DrawsTheOpaqueReadoutsAsTheyDrewThemselves)
{
    auto faces = std::make_shared<ReadoutFaces>(readoutFont(), QString::fromLatin1(Sheet), Qt::AlignCenter);
    faces->setBackdrop(plate());
    for (const bool rightOverCorner : {false, true}) {
        SCOPED_TRACE(rightOverCorner ? "the right readout over the plate's corner" : "both on the plate");
        TwoColumns alone(faces, rightOverCorner);
        TwoColumns drawn(faces, rightOverCorner);
        auto *row = new ReadoutRow(&drawn.row);
        row->setReadouts({drawn.readouts[0], drawn.readouts[1]});
        EXPECT_EQ(drawn.readouts[0]->row(), row);
        // One that does not cover what lies behind it draws itself.
        EXPECT_EQ(drawn.readouts[1]->row(), rightOverCorner ? nullptr : row);
        EXPECT_EQ(drawn.shot(), alone.shot());

        // A new text, a hidden readout and one shown again look the same.
        for (TwoColumns *c : {&alone, &drawn})
            c->readouts[0]->setText(QStringLiteral("7"));
        EXPECT_EQ(drawn.shot(), alone.shot());
        for (TwoColumns *c : {&alone, &drawn})
            c->readouts[0]->hide();
        EXPECT_EQ(drawn.shot(), alone.shot());
        for (TwoColumns *c : {&alone, &drawn})
            c->readouts[0]->show();
        EXPECT_EQ(drawn.shot(), alone.shot());

        // Placed again where it no longer covers what lies behind, a readout
        // draws itself.
        for (TwoColumns *c : {&alone, &drawn})
            c->readouts[0]->setBackdropArea(QRect(0, 0, 20, 10));
        EXPECT_EQ(drawn.readouts[0]->row(), nullptr);
        EXPECT_EQ(drawn.shot(), alone.shot());

        // A readout that goes leaves the row; a row that goes leaves the
        // readouts to draw themselves.
        delete drawn.readouts[0];
        delete alone.readouts[0];
        EXPECT_EQ(row->readouts().size(), rightOverCorner ? 0u : 1u);
        EXPECT_EQ(drawn.shot(), alone.shot());
        delete row;
        EXPECT_EQ(drawn.readouts[1]->row(), nullptr);
        EXPECT_EQ(drawn.shot(), alone.shot());
    }
}

} // namespace
