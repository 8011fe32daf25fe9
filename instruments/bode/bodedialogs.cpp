/*
 * Builds the Bode plotter's dialogs in code and ties their controls to the BodeState each settings
 * dialog holds by reference, so that state must outlive the windows. Constructors lay out the
 * widgets, and the handlers write picks straight into the state. Both colour dialogs share one
 * frame and repaint a small preview after a pick; their OK and Cancel only set flags and hide the
 * window, leaving the caller to act on the result. The choosers turn a list row into a value by
 * its index in a table from the header, so captions and tables must keep the same order.
 */
#include "bodedialogs.h"

#include "bodestate.h"

#include "scope/display.h"
#include "scope/globals.h"
#include "scope/speedbutton.h"

#include "runtime/timer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPreviewWidth = 140;
constexpr int kPreviewHeight = 140;

const char *const kColourNote =
    "Please note:\nFull color selection \nis possible only if \nTrue Color (24 bit)\ndisplay mode is used.";

// A horizontal line across the preview; notXor shows the colour as the
// plot's markers do: NOT(pen XOR background) drawn NOT-XOR on it.
void previewLine(QImage &img, int y, uint32_t bgr, uint32_t background, bool notXor)
{
    // Rows outside the image are skipped here because scanLine needs a valid row.
    if (y < 0 || y >= img.height())
        return;
    uint32_t pen = bgrToRgb(bgr);
    // The two inversions cancel out on an untouched background. For one channel with pen F0 and
    // background 0F, the XOR is FF and its inverse 00; drawing gives NOT(00 XOR 0F) = F0, the
    // chosen colour again. On any other pixel value the result would differ, so the row must still
    // hold the plain background.
    if (notXor)
        pen = bgrToRgb(InstrumentGlobals::xorPen(bgr, background));
    // Treating a row as 32-bit words is valid only because both previews are created as
    // Format_RGB32; that format also expects the top byte to be FF.
    auto *row = reinterpret_cast<uint32_t *>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
        row[x] = notXor ? (0xFF000000u | (~(pen ^ row[x]) & 0xFFFFFFu)) : (0xFF000000u | pen);
}

QLabel *previewLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFixedSize(kPreviewWidth, kPreviewHeight);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// The colour dialogs' common frame: the buttons on the left, the preview
// and the note on the right, OK and Cancel below. Returns the preview.
QLabel *colourDialogFrame(QDialog *dialog, QGridLayout *grid, QVBoxLayout *buttons, const std::function<void()> &ok,
                          const std::function<void()> &cancel)
{
    // The grid is already the dialog's own layout, so the widgets in the nested layouts end up as
    // children of the dialog and are deleted with it.
    grid->addLayout(buttons, 0, 0);
    QLabel *picture = previewLabel(dialog);
    auto *right = new QVBoxLayout;
    right->addWidget(picture);
    right->addWidget(new QLabel(QString::fromLatin1(kColourNote), dialog));
    grid->addLayout(right, 0, 1);
    auto *okButton = new QPushButton(QStringLiteral("OK"), dialog);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), dialog);
    okButton->setDefault(true);
    // The buttons run the given callbacks instead of accept() and reject(), so the outcome is
    // found in the BodeState flags and not in the dialog's result code. Passing the dialog as
    // context drops the connections when it is destroyed, which matters because the callbacks
    // capture it.
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, cancel);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    // The button row sits in grid row 1 and spans both columns.
    grid->addLayout(row, 1, 0, 1, 2);
    return picture;
}

} // namespace

// ---- Plot colours ----

TBtnBottomDlg_2::TBtnBottomDlg_2(BodeState &s, QWidget *parent)
    : QDialog(parent)
    , m_s(s)
    , m_preview(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32)
    , m_group(std::make_unique<SpeedGroup>(true))
{
    setWindowTitle(QStringLiteral("Color"));
    // The picker is a public member, so a caller can put another one in its place; the click
    // handler also accepts an empty one.
    pickColour = systemColourPicker(this);
    auto *grid = new QGridLayout(this);
    // The order must match the targets array in colourButtonClick, since only the index links a
    // caption to its colour.
    const char *captions[] = {"Background", "Trace", "Volt. Markers", "Freq. Marker", "Text", "Grid", "Grid Border"};
    auto *buttons = new QVBoxLayout;
    for (int i = 0; i < 7; ++i) {
        auto *b = new SpeedButton(QString::fromLatin1(captions[i]), m_group.get(), this);
        b->setLeastWidth(100);
        b->onClick = [this, i] { colourButtonClick(i); };
        buttons->addWidget(b);
        m_buttons.push_back(b);
    }
    // A plain push button outside the speed-button group: it closes the dialog instead of picking
    // a colour.
    auto *defaults = new QPushButton(QStringLiteral("Default Colors"), this);
    connect(defaults, &QPushButton::clicked, this, [this] { SpeedButton9Click(); });
    buttons->addWidget(defaults);
    m_picture = colourDialogFrame(this, grid, buttons, [this] { OKBtnClick(); }, [this] { CancelBtnClick(); });
    // With both flags cleared here, a new dialog that is closed without using its buttons reports
    // neither OK nor defaults.
    m_s.BodeColorsOk = false;
    m_s.BodeColorsDefault = false;
    // Drawing comes last because draw_1 puts the pixmap into m_picture, which is null until the
    // frame has been built.
    draw_1();
}

void TBtnBottomDlg_2::colourButtonClick(int index)
{
    if (index < 0 || index >= 7)
        return;
    // The button stays down while the picker is open and is released afterwards, whether or not a
    // colour was chosen.
    m_buttons[static_cast<size_t>(index)]->setDown(true);
    bode::PictureColors &c = m_s.BodeColors;
    uint32_t *targets[] = {&c.background, &c.trace, &c.vMarker, &c.fMarker, &c.text, &c.grid, &c.border};
    // An empty picker or an empty result keeps the old colour. The mask leaves only the 24 colour
    // bits.
    if (pickColour)
        if (const auto chosen = pickColour(*targets[index]))
            *targets[index] = *chosen & 0xFFFFFFu;
    m_buttons[static_cast<size_t>(index)]->setDown(false);
    draw_1();
}

void TBtnBottomDlg_2::OKBtnClick()
{
    m_s.BodeColorsOk = true;
    m_s.BodeColorsDefault = false;
    hide();
}

void TBtnBottomDlg_2::CancelBtnClick()
{
    // Nothing is rolled back: colours picked before Cancel are already in BodeColors, so a caller
    // that wants the earlier ones must have kept a copy.
    m_s.BodeColorsOk = false;
    hide();
}

void TBtnBottomDlg_2::SpeedButton9Click()
{
    // The default colours are not loaded here. OK is cleared while the default flag is raised, so
    // at most one of the two is set and the caller can tell the cases apart.
    m_s.BodeColorsOk = false;
    m_s.BodeColorsDefault = true;
    hide();
}

void TBtnBottomDlg_2::draw_1()
{
    const bode::PictureColors &c = m_s.BodeColors;
    // The fill must precede the lines, because the two marker lines combine their pen with the
    // pixels already there.
    m_preview.fill(bgrToRgb(c.background));
    previewLine(m_preview, 10, c.trace, c.background, false);
    previewLine(m_preview, 34, c.vMarker, c.background, true);
    previewLine(m_preview, 58, c.fMarker, c.background, true);
    previewLine(m_preview, 82, c.grid, c.background, false);
    previewLine(m_preview, 106, c.border, c.background, false);
    previewLine(m_preview, 130, c.text, c.background, false);
    m_picture->setPixmap(QPixmap::fromImage(m_preview));
}

// ---- Trace colours ----

TBtnBottomDlg_21::TBtnBottomDlg_21(BodeState &s, QWidget *parent)
    : QDialog(parent)
    , m_s(s)
    , m_preview(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32)
    , m_group(std::make_unique<SpeedGroup>(true))
{
    setWindowTitle(QStringLiteral("Color"));
    pickColour = systemColourPicker(this);
    auto *grid = new QGridLayout(this);
    auto *buttons = new QVBoxLayout;
    // Buttons count from 1 as their captions do; traceButtonClick takes off one for the array
    // index.
    for (int n = 1; n <= 5; ++n) {
        auto *b = new SpeedButton(QStringLiteral("Trace %1").arg(n), m_group.get(), this);
        b->setLeastWidth(100);
        b->onClick = [this, n] { traceButtonClick(n); };
        buttons->addWidget(b);
        m_buttons.push_back(b);
    }
    m_picture = colourDialogFrame(this, grid, buttons, [this] { OKBtnClick(); }, [this] { CancelBtnClick(); });
    // The first preview already reads BodeTraceColorEdit, so the caller has to fill it before
    // building the dialog.
    draw_1();
}

void TBtnBottomDlg_21::traceButtonClick(int n)
{
    if (n < 1 || n > 5)
        return;
    const size_t i = static_cast<size_t>(n - 1);
    m_buttons[i]->setDown(true);
    // The picker opens on the colour in BodeTraceColors, but the choice goes to
    // BodeTraceColorEdit, so the traces' own colours do not change here.
    if (pickColour)
        if (const auto chosen = pickColour(m_s.BodeTraceColors[i]))
            m_s.BodeTraceColorEdit[i] = *chosen & 0xFFFFFFu;
    m_buttons[i]->setDown(false);
    draw_1();
}

void TBtnBottomDlg_21::OKBtnClick()
{
    // Only the flag is set; copying the edited colours to BodeTraceColors is left to the caller.
    m_s.BodeTraceColorsOk = true;
    hide();
}

void TBtnBottomDlg_21::CancelBtnClick()
{
    m_s.BodeTraceColorsOk = false;
    hide();
}

void TBtnBottomDlg_21::draw_1()
{
    const uint32_t bg = m_s.BodeColors.background;
    m_preview.fill(bgrToRgb(bg));
    // Lines are 24 pixels apart, from row 10 for trace 1 to row 106 for trace 5, all inside the
    // 140-pixel image.
    for (int n = 1; n <= 5; ++n)
        previewLine(m_preview, 10 + 24 * (n - 1), m_s.BodeTraceColorEdit[static_cast<size_t>(n - 1)], bg, false);
    m_picture->setPixmap(QPixmap::fromImage(m_preview));
}

// ---- Automatic scale notice ----

QString TOKBottomDlg_1::noticeText()
{
    return QStringLiteral(
        "Automatic Voltage Scale Mode is now enabled.\n"
        "\n"
        "Oscilloscope automatically changes the voltage scale if the input \n"
        "signal is too low or too high.  \n"
        "To avoid oscilloscope's voltage scale overdrive by DC, it is good \n"
        "to do the following operations before the start of the measurements:\n"
        "\n"
        "1. Turn the oscilloscope's input switch to AC position.\n"
        "2. Adjust the scope's trace to the middle of the screen.\n"
        "\n"
        "Note: When oscilloscope's input switch is in the AC position there is \n"
        "attenuation at frequencies below 5Hz. \n"
        "For the tests at low frequencies use DC coupling and be aware of the \n"
        "possible oscilloscope display overdrive at the most sensitive Volt/DIV ranges.");
}

TOKBottomDlg_1::TOKBottomDlg_1(QWidget *parent)
    : QDialog(parent, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Bode Plotter"));
    auto *v = new QVBoxLayout(this);
    auto *text = new QPlainTextEdit(noticeText(), this);
    text->setReadOnly(true);
    text->setMinimumSize(520, 240);
    v->addWidget(text);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    // Hiding keeps the window and its text, so the same object can be shown again.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
    v->addWidget(ok, 0, Qt::AlignHCenter);
}

// ---- Choosers ----

BodeChooser::BodeChooser(const QString &caption, const QString &label, const QStringList &items, QWidget *parent)
    : QDialog(parent, Qt::Dialog)
{
    setWindowTitle(caption);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(label, this));
    ListBox1 = new QComboBox(this);
    ListBox1->addItems(items);
    ListBox1->setCurrentIndex(0);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so handlers
    // and preselect can move the selection without calling ListBox1Click again. The call is
    // virtual and reaches the derived chooser, which is complete by the time a user can click.
    connect(ListBox1, &QComboBox::activated, this, [this](int i) { ListBox1Click(i); });
    v->addWidget(ListBox1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    // OK has nothing left to apply, since each choice took effect when it was made.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
    v->addWidget(ok);
}

// ---- Wait time ----

TOKRightDlg_1::TOKRightDlg_1(BodeState &s, rt::Timer &waitTimer, QWidget *parent)
    : BodeChooser(QStringLiteral("Wait Time"), QStringLiteral("Wait time:"),
                  {"0s", "1s", "2s", "5s", "10s", "20s", "50s", "100s"}, parent)
    , m_s(s)
    , m_timer(waitTimer)
{}

void TOKRightDlg_1::ListBox1Click(int index)
{
    if (index < 0 || index >= static_cast<int>(kSeconds.size()))
        return;
    // Keeps the list in step when the handler is called from code; after a user's click it changes
    // nothing.
    ListBox1->setCurrentIndex(index);
    m_s.BodeWaitSeconds = kSeconds[static_cast<size_t>(index)];
    // A running wait starts again with the new interval.
    m_timer.setInterval(int64_t{m_s.BodeWaitSeconds} * 1000);
    // With no wait the timer is stopped and the wait marked as elapsed at once, so a wait already
    // under way ends here instead of on a timer tick.
    if (m_s.BodeWaitSeconds == 0) {
        m_timer.setEnabled(false);
        m_s.BodeWaitElapsed = true;
    }
}

void TOKRightDlg_1::preselect()
{
    // A wait time that is not in the table leaves the selection as it was.
    for (size_t i = 0; i < kSeconds.size(); ++i)
        if (kSeconds[i] == m_s.BodeWaitSeconds)
            ListBox1->setCurrentIndex(static_cast<int>(i));
}

// ---- Frequency step ----

TOKRightDlg_2::TOKRightDlg_2(BodeState &s, QWidget *parent)
    : BodeChooser(QStringLiteral("Frequency Step"), QStringLiteral("Frequency step:"),
                  {"100%", "50%", "20%", "10%", "5%", "2%", "1%", "0.1%", "0.01%"}, parent)
    , m_s(s)
{}

void TOKRightDlg_2::ListBox1Click(int index)
{
    if (index < 0 || index >= static_cast<int>(kSteps.size()))
        return;
    ListBox1->setCurrentIndex(index);
    // The index picks the factor behind the caption: row 4, "5%", stores 0.05.
    m_s.BodeFreqStep = kSteps[static_cast<size_t>(index)];
}

void TOKRightDlg_2::preselect()
{
    // Comparing whole ten-thousandths hides binary rounding in the stored step: 0.05 becomes 500
    // on both sides. The smallest entry, 0.0001, is still 1, so no two entries coincide.
    const double ticks = std::nearbyint(m_s.BodeFreqStep * 10000);
    for (size_t i = 0; i < kSteps.size(); ++i)
        if (std::nearbyint(kSteps[i] * 10000) == ticks)
            ListBox1->setCurrentIndex(static_cast<int>(i));
}
