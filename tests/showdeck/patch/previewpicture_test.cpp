// The stage's preview pictures: drawn as a label draws them, without
// asking the stage to lay out again for every new picture.

#include "patch/previewpicture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter p(&image);
    p.fillRect(w / 4, h / 4, w / 2, h / 2, QColor(250, 200, 20));
    p.drawLine(0, 0, w - 1, h - 1);
    return QPixmap::fromImage(image);
}

template <typename Label> void dress(Label &label, const QPixmap &shown, bool scaled, bool enabled)
{
    label.setAutoFillBackground(true);
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, Qt::black);
    label.setPalette(pal);
    label.setScaledContents(scaled);
    label.setEnabled(enabled);
    label.setPixmap(shown);
}

struct LayoutRequests : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::LayoutRequest;
        return false;
    }
};

} // namespace

TEST(PreviewPicture, DrawsWhatALabelDraws)
{
    const struct
    {
        const char *name;
        QPixmap shown;
        bool scaled, enabled;
    } cases[] = {
        {"own size", picture(100, 100), false, true},
        {"smaller, centred by the label", picture(40, 60), false, true},
        {"scaled to the label", picture(40, 60), true, true},
        {"disabled", picture(100, 100), false, false},
        {"nothing to show", QPixmap(), false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget stage;
        stage.resize(300, 150);
        PreviewPicture ours(&stage);
        ours.place(QRect(10, 20, 100, 100));
        QLabel label(&stage);
        label.setGeometry(150, 20, 100, 100);
        dress(ours, c.shown, c.scaled, c.enabled);
        dress(label, c.shown, c.scaled, c.enabled);
        label.setAlignment(ours.alignment());
        EXPECT_EQ(ours.grab().toImage(), label.grab().toImage());
    }
}

TEST(PreviewPicture, ANewPictureLeavesTheStageItsLayout)
{
    QWidget stage;
    stage.resize(300, 150);
    PreviewPicture ours(&stage);
    ours.place(QRect(10, 20, 100, 100));
    EXPECT_EQ(ours.geometry(), QRect(10, 20, 100, 100));
    stage.show();
    QApplication::processEvents();
    LayoutRequests requests;
    stage.installEventFilter(&requests);
    for (int i = 0; i < 5; ++i)
        ours.setPixmap(picture(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 0);

    // Placed elsewhere at another size, it takes that size.
    ours.place(QRect(40, 5, 80, 70));
    EXPECT_EQ(ours.geometry(), QRect(40, 5, 80, 70));
}
