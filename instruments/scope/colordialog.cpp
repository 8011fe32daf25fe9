/*
 * Lets the user edit eight colours and shows them on a sample picture. run() loads the colours
 * into m_result and blocks until the dialog closes. Meanwhile the colour buttons change m_result
 * in place and redraw the picture, and the three closing buttons set its flags. The caller reads
 * the outcome from the returned copy.
 */
#include "colordialog.h"

#include "display.h"
#include "globals.h"

#include "controls/modal.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Button order top to bottom and the colour each one edits.
struct ButtonDef
{
    const char *caption;
    // The place in the colour array, which need not equal the button's place in the column.
    int index;
};
constexpr ButtonDef kButtons[8] = {{"Ch1", ColCh1},
                                   {"Ch2", ColCh2},
                                   {"Math 1", ColMath1},
                                   {"Math 2", ColMath2},
                                   {"Dark Grid", ColDarkGrid},
                                   {"Bright Grid", ColBrightGrid},
                                   {"Time Marker", ColTimeMarker},
                                   {"Background", ColBackground}};

} // namespace

TBtnBottomDlg2::TBtnBottomDlg2(QWidget *parent)
    : QDialog(parent)
    , m_samples(89, 189, QImage::Format_RGB32)
{
    setWindowTitle(QStringLiteral("Color"));
    // A default only: the member is public, so another picker can be put in before a button is
    // clicked.
    pickColour = systemColourPicker(this);
    auto *layout = new QGridLayout(this);
    for (int i = 0; i < 8; ++i) {
        auto *b = new SpeedButton(QString::fromLatin1(kButtons[i].caption), &m_group, this);
        b->setLeastWidth(85);
        b->setFixedHeight(21);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // one column, one width
        const int index = kButtons[i].index;
        // The index is captured by value because the local is gone when the click comes.
        b->onClick = [this, index] { colourButtonClick(index); };
        m_buttons.push_back(b);
        layout->addWidget(b, i, 0);
    }
    m_picture = new QLabel(this);
    m_picture->setFixedSize(m_samples.size());
    // The picture and the note span rows 0 to 7 beside the buttons, which leaves row 8 for the
    // closing buttons.
    layout->addWidget(m_picture, 0, 1, 8, 1);
    auto *note = new QLabel(QStringLiteral("Please note:\nFull color selection \nis possible only if \nTrue Color (24 "
                                           "bit)\ndisplay mode is used."),
                            this);
    layout->addWidget(note, 0, 2, 8, 1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *defaults = new QPushButton(QStringLiteral("Default Colors"), this);
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(defaults, &QPushButton::clicked, this, [this] { SpeedButton9Click(); });
    layout->addWidget(ok, 8, 0);
    layout->addWidget(cancel, 8, 1);
    layout->addWidget(defaults, 8, 2);
}

ColorDialogResult TBtnBottomDlg2::run(const std::array<uint32_t, 8> &colours)
{
    // A fresh result, so that the flags of an earlier run do not carry over.
    m_result = ColorDialogResult{};
    m_result.colours = colours;
    draw_1();
    platform::runModal(*this);
    return m_result;
}

void TBtnBottomDlg2::colourButtonClick(int index)
{
    // An empty picker is caught here, since calling an empty std::function throws.
    if (index < 0 || index >= 8 || !pickColour)
        return;
    // A cancelled picker returns nothing and the colour stays. The mask keeps the three colour
    // bytes.
    if (const auto c = pickColour(m_result.colours[index]))
        m_result.colours[index] = *c & 0xFFFFFFu;
    draw_1();
}

void TBtnBottomDlg2::OKBtnClick()
{
    m_result.ok = true;
    m_result.defaults = false;
    accept();
}

void TBtnBottomDlg2::CancelBtnClick()
{
    // The edited colours stay in the result, so the caller has to look at ok before it uses them.
    m_result.ok = false;
    reject();
}

void TBtnBottomDlg2::SpeedButton9Click()
{
    // The dialog closes as accepted although ok is false; the defaults flag tells this outcome
    // from OK. The default colours are not filled in here.
    m_result.ok = false;
    m_result.defaults = true;
    accept();
}

void TBtnBottomDlg2::draw_1()
{
    const auto &c = m_result.colours;
    const uint32_t bg = c[ColBackground];
    // The fill comes first because the XOR lines combine with the pixels already there.
    m_samples.fill(bgrToRgb(bg));
    QPainter p(&m_samples);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto line = [&](uint32_t colour, int y, bool xorMode) {
        // This raster operation leaves ~(pen ^ pixel), so the pen is first worked out against the
        // background by xorPen. The grid colours are copied as they are.
        p.setCompositionMode(xorMode ? QPainter::RasterOp_NotSourceXorDestination : QPainter::CompositionMode_Source);
        const uint32_t pen = xorMode ? InstrumentGlobals::xorPen(colour, bg) : colour;
        p.setPen(QPen(QColor::fromRgb(bgrToRgb(pen)), 0));
        p.drawLine(0, y, m_samples.width() - 1, y);
    };
    // The rows lie 24 pixels apart in the order of the buttons; the background colour has no line
    // and shows as the fill.
    line(c[ColCh1], 10, true);
    line(c[ColCh2], 34, true);
    line(c[ColMath1], 58, true);
    line(c[ColMath2], 82, true);
    line(c[ColDarkGrid], 106, false);
    line(c[ColBrightGrid], 130, false);
    line(c[ColTimeMarker], 154, true);
    // Painting has to end before the image is turned into a pixmap.
    p.end();
    m_picture->setPixmap(QPixmap::fromImage(m_samples));
}
