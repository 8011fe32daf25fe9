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

} // namespace
