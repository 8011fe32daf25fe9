// The generator window's settings: the apply routine, the range and function
// buttons, the trackbars, the click-to-edit displays and the sweep limits.

#include "tform1_fgen.h"

#include "genstate.h"
#include "morefunctions.h"

#include "controls/editover.h"
#include "runtime/numbers.h"
#include "runtime/textformat.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSlider>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One decade of the frequency setting, as rangeClick copies it into the state. A row is found by
// its place in kRanges, which is the button row, and not by index or code.
struct RangeRow
{
    // Counts down as the rows go up: 8 for the first row, 1 for the last. read_edit34 tests for 8
    // to raise the sweep's floor.
    int index;
    // Follows neither the row nor the index, so it has to be looked up and cannot be computed from
    // them.
    int code;
    // In the unit of the row's own text, not in hertz: 100 is 100 kHz in the first row and 100 Hz
    // in the fourth.
    double min;
    double max;
    int decimals;
    const char *unit;
    // In hertz whatever the label says, because read_edit34 turns typed kilohertz into hertz
    // before it compares.
    double sweepMin; // 0: unchanged
    double sweepMax;
    // More than a caption: read_edit34 reads the label back to decide whether typed limits are
    // multiplied by 1000.
    const char *sweepLabel; // nullptr: unchanged
};

// In each row max is ten times min. TrackBar1Change steps by a tenth of min and
// setFrequencyPosition divides by max, so the two undo each other only while that ratio holds.
constexpr RangeRow kRanges[8] = {
    {8, 0, 100, 1000, 2, " kHz       ", 1000, 1000000, "kHz"},
    {7, 7, 10, 100, 3, " kHz       ", 0, 0, nullptr},
    {6, 6, 1000, 10000, 1, " Hz       ", 0, 0, nullptr},
    {5, 1, 100, 1000, 2, " Hz       ", 100, 5000, "kHz"},
    {4, 2, 10, 100, 3, " Hz       ", 10, 500, "Hz"},
    {3, 3, 1, 10, 4, " Hz       ", 1, 50, "Hz"},
    {2, 4, 0.1, 1, 5, " Hz       ", 0.1, 5, "Hz"},
    {1, 5, 10, 100, 3, " mHz    ", 0.01, 0.5, nullptr},
};

const QColor kNavy(0, 0, 128);     // $800000
const QColor kYellow(255, 255, 0); // $FFFF
const QColor kGrey(128, 128, 128); // $808080

// Draws a display's text on its navy picture. A new value closes an edit
// left open over it: the display shows what the program applied.
void displayText(GenPicture *picture, int x, int y, const QString &text, int pointSize, bool bold,
                 const QColor &colour = kYellow)
{
    // Compared with the old text before it is replaced below: drawing the same value again leaves
    // an edit open, so a redraw does not interrupt typing.
    if (text != picture->shownText)
        for (QWidget *edit : picture->typing)
            edit->hide();
    QImage &img = picture->image();
    img.fill(kNavy);
    QPainter p(&img);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(x, y, img.width() - x, img.height() - y), Qt::AlignLeft | Qt::AlignTop, text);
    p.end();
    picture->shownText = text;
    picture->refresh();
}

// The limits are applied before the cast, since converting a double outside int's range is
// undefined. A value that is not finite gives position 0.
int trackPosition(double v)
{
    const double r = rt::roundHalfEven(v);
    return std::isfinite(r) ? static_cast<int>(std::clamp(r, -1e6, 1e6)) : 0;
}

} // namespace

// ---- Displays ----

void TForm1_fgen::drawFrequency()
{
    displayText(Image5, 10, 5, rt::fixed(m_s.GenFrequency, m_s.GenFreqDecimals, 4) + m_s.GenUnitText, 18, false);
}

void TForm1_fgen::frequencyText(const QString &text)
{
    displayText(Image5, 10, 5, text, 18, false);
}

void TForm1_fgen::drawOffset(double volts)
{
    // The highest byte, 255, works out at 128 * 5 / 127 = 5.04 V, and Timer8Timer may pass a value
    // divided by a gain, so the text stops at 5.00. Grey marks an offset the user cannot edit.
    displayText(Image7, 4, 0, rt::fixed(std::min(volts, 5.0), 2, 2) + QStringLiteral("  "), 10, false,
                m_s.GenAutoOffset ? kGrey : kYellow);
}

void TForm1_fgen::drawAmplitude()
{
    // Only the text is halved; GenAmplitude stays the full swing. Image8Click and Edit6Enter test
    // the same condition and must change together with this one, or a typed value would be off by
    // a factor of two.
    const bool half = m_s.GenPeakOffset || m_s.GenFunctionType == 9;
    displayText(Image8, 2, 0, rt::fixed(half ? m_s.GenAmplitude / 2 : m_s.GenAmplitude, 2, 2) + QStringLiteral("  "),
                10, false);
}

void TForm1_fgen::drawVrms()
{
    // Half the peak-to-peak value over the square root of two: 10 Vpp shows 3.54, or 1.77 with
    // GenPeakOffset set.
    double v = m_s.GenAmplitude * 0.5 / std::sqrt(2.0);
    if (m_s.GenPeakOffset)
        v /= 2;
    displayText(Image1, 2, 0, rt::fixed(v, 2, 2), 10, true);
}

// Byte 127 is zero volts, 0 is -5 V and 254 is +5 V, so one step is about 0.04 V.
double TForm1_fgen::offsetVolts() const
{
    return (m_s.GenOffsetByte - 127) * 5.0 / 127;
}

// The inverse of TrackBar1Change: in the range 100 to 1000, a frequency of 550 gives (550 - 100) *
// 100 / 1000 = 45, and the range's maximum gives 90.
void TForm1_fgen::setFrequencyPosition()
{
    setPosition(TrackBar1, trackPosition((m_s.GenFrequency - m_s.GenRangeMin) * 100 / m_s.GenRangeMax));
}

// The bar's top is the largest amplitude: 10 V gives position 0, 2.5 V gives 75 and 0.1 V gives
// 99.
void TForm1_fgen::setAmplitudePosition()
{
    setPosition(TrackBar3, trackPosition((10 - m_s.GenAmplitude) * 10));
}

void TForm1_fgen::setOffsetPosition()
{
    // The bar's top is the highest output, the byte's lowest value: set-up
    // files keep the position.
    setPosition(TrackBar2, 255 - m_s.GenOffsetByte);
}

// Shows one of the four function panels and hides the others; nullptr hides them all.
void TForm1_fgen::showPanel(QWidget *panel)
{
    for (QWidget *p : {Panel5, Panel6, Panel7, Panel8})
        p->setVisible(p == panel);
}

// ---- Apply ----

void TForm1_fgen::Timer8Timer()
{
    if (!mayWrite())
        return;
    // Stops a pending one-shot, so a trackbar move already in the state is not applied a second
    // time after this call.
    Timer8.setEnabled(false);
    // Cleared at every apply, so that the 255 set for a sequence does not carry over to the next
    // function.
    m_s.GenEndMode = 0;
    Panel9->hide();
    Label21->hide();
    const int fn = m_s.GenFunctionType;
    // Rebuilds the words without sending them.
    auto rebuildWords = [this] {
        // GenBusy is raised before asetus because wait pumps messages until it is false. The
        // output flag is forced on for this pass only and is put back after the wait; until then
        // the caller's value lives in the local copy.
        m_s.GenRunBit = 0;
        m_s.GenBusy = true;
        const bool off = m_s.GenOutputOff;
        m_s.GenOutputOff = true;
        asetus();
        wait();
        m_s.GenRunBit = 1;
        m_s.GenOutputOff = off;
    };
    switch (fn) {
    case 5:
        showPanel(Panel5);
        processMessages();
        m_s.GenSampleCount = GeneratorState::kWholeMemory;
        break;
    case 6:
        showPanel(Panel6);
        m_s.GenSampleCount = GeneratorState::kWholeMemory;
        m_s.GenRunBit = 0;
        m_s.GenBusy = true;
        asetus();
        wait();
        m_s.GenRunBit = 1;
        break;
    case 8:
        showPanel(Panel7);
        processMessages();
        m_s.GenRunBit = 1;
        // The sequence is built with one sample more than it has, then the count goes back for the
        // asetus further down: a sequence of 100 is computed as 101 and sent as 100.
        m_s.GenSampleCount = m_s.GenSeqCount + 1;
        m_s.GenEndMode = 255;
        laske();
        wait();
        m_s.GenRunBit = 1;
        m_s.GenSampleCount = m_s.GenSeqCount;
        // With Run down the end mode is 0; otherwise it stays 255.
        m_s.GenEndMode = SpeedButton31->isDown() ? 0 : 255;
        break;
    case 9:
        showPanel(Panel8);
        processMessages();
        rebuildWords();
        break;
    default:
        // The VRMS box belongs to a sine that plays.
        if (fn == 1 && !m_s.GenOutputOff) {
            Panel9->show();
            Label21->show();
            drawVrms();
        }
        showPanel(nullptr);
        processMessages();
        rebuildWords();
        // Has to follow rebuildWords, which puts the earlier output flag back and would undo this.
        if (fn == 0)
            m_s.GenOutputOff = true;
        break;
    }
    drawOffset(offsetVolts());
    drawAmplitude();
    Label3->setText(fn == 9 ? QStringLiteral("Vp") : QStringLiteral("Vpp"));
    // For these four functions the frequency display is left as it stands, so a text put there by
    // frequencyText is not overwritten.
    if (fn != 5 && fn != 6 && fn != 8 && fn != 9)
        drawFrequency();
    // The short way after the offset bar moved: the setting is sent and the preview redrawn
    // without running laske. The flag counts for one apply only, so the next one computes the
    // samples again.
    if (m_s.GenOffsetOnly) {
        m_s.GenOffsetOnly = false;
        m_s.GenBusy = true;
        asetus();
        Curve();
        wait();
    } else if (fn == 8) {
        // The samples were already computed by laske in the switch above, so only the final count
        // and end mode still have to be sent.
        m_s.GenBusy = true;
        asetus();
        wait();
    } else {
        laske();
        wait();
    }
    // Drawn a second time, once the output has been computed, with the gain divided out: with
    // GenGainCapped set, 2.00 V becomes 2 / 0.9785 = 2.04 V.
    if (m_s.GenAutoOffset) {
        const double divisor = m_s.GenGainCapped ? 0.9785 : m_s.GenCalGain * 1.03;
        drawOffset(offsetVolts() / divisor);
    }
}

// Changes the state and moves the bars but sends nothing, and it also stops a pending apply, so
// the caller has to apply afterwards. The range must be chosen first, because the frequency is
// held to the limits of the current one.
void TForm1_fgen::set_fg(double frequency, double offset, double amplitude)
{
    if (!mayWrite())
        return;
    Timer8.setEnabled(false);
    // A damaged set-up file must not reach the synthesis: values that are
    // not numbers are ignored, the amplitude keeps to the controls' range.
    if (std::isfinite(frequency))
        m_s.GenFrequency = frequency;
    if (std::isfinite(amplitude))
        m_s.GenAmplitude = std::clamp(amplitude, 0.1, 10.0);
    if (std::isfinite(offset)) {
        // 127 * 0.2 is 25.4 steps per volt: 1 V rounds to 25 steps, byte 152, which offsetVolts
        // reads back as 0.98 V. The wide clamp only keeps the product within the integer type.
        const auto byte = rt::roundTo<int64_t>(std::clamp(offset, -1e6, 1e6) * 127 * 0.2);
        m_s.GenOffsetByte = rt::byteWrap(byte.value_or(0) + 127);
    }
    m_s.GenFrequency = std::clamp(m_s.GenFrequency, m_s.GenRangeMin, m_s.GenRangeMax);
    setFrequencyPosition();
    setAmplitudePosition();
    setOffsetPosition();
}

// Clears the offset shortcut first; with it still set, Timer8Timer would send the old samples.
void TForm1_fgen::applyWhole()
{
    if (!mayWrite())
        return;
    m_s.GenOffsetOnly = false;
    Timer8Timer();
}

// ---- Ranges ----

void TForm1_fgen::rangeClick(int row)
{
    if (row < 0 || row >= 8 || !mayWrite())
        return;
    const RangeRow &r = kRanges[row];
    if (r.sweepLabel) {
        Label17->setText(QString::fromLatin1(r.sweepLabel));
        Label18->setText(QString::fromLatin1(r.sweepLabel));
    }
    // The range is also set from code, as foundSettings does, so the button is pressed here and
    // not left to the mouse.
    RangeButtons[row]->setDown(true);
    m_s.GenRangeIndex = r.index;
    m_s.GenRangeBit = r.code;
    m_s.GenRangeMin = r.min;
    m_s.GenRangeMax = r.max;
    if (r.sweepMin > 0) {
        m_s.GenSweepMin = r.sweepMin;
        m_s.GenSweepMax = r.sweepMax;
    }
    m_s.GenFreqDecimals = r.decimals;
    m_s.GenUnitText = QString::fromLatin1(r.unit);
    // Only the decade changes; a frequency that is no positive number (the
    // loops below would never end) starts at the minimum.
    double &f = m_s.GenFrequency;
    if (!(std::isfinite(f) && f > 0))
        f = r.min;
    // The number moves by decades and keeps its digits, while the unit comes from the row: 550 kHz
    // becomes 55 kHz in the second row, but 550 Hz in the fourth.
    while (f < r.min)
        f *= 10;
    while (f > r.max)
        f *= 0.1;
    // A decade's edge fits two ranges, so the bar's old position decides. Going from 0.1-1 Hz to
    // 1-10 Hz with the bar at 90, the frequency 1 already fits as the new minimum; it is set to
    // 10, so the bar stays at its end. This has to run before the bar is moved below.
    const double ratio = f / r.min;
    if (std::fabs(ratio - std::nearbyint(ratio)) < 1e-6) {
        if (TrackBar1->value() == 90)
            f = r.max;
        else if (TrackBar1->value() == 0)
            f = r.min;
    }
    setFrequencyPosition();
    processMessages();
    // The sweep's limits depend on the range, so they are read again. read_edit34 ends in
    // Timer8Timer itself, hence one call or the other.
    if (m_s.GenFunctionType == 6)
        read_edit34();
    else
        Timer8Timer();
}

// Brings both sweep edits into the limits of the current range, writes the accepted values back,
// rebuilds the sweep table and applies. rangeClick must have set the limits and the unit label
// before.
void TForm1_fgen::read_edit34()
{
    if (!mayWrite())
        return;
    const bool kilo = Label17->text() == QStringLiteral("kHz");
    auto limit = [this, kilo](QLineEdit *edit, double &into) {
        // A value that is no positive number (also once in Hz) reads as
        // invalid: the loops below would never end.
        const double factor = kilo ? 1000 : 1;
        double x = typed(edit).value_or(1);
        if (!(x > 0 && std::isfinite(x * factor)))
            x = 1;
        x *= factor;
        const double floor = m_s.GenRangeIndex == 8 ? 5 * m_s.GenSweepMin : m_s.GenSweepMin;
        // Like the frequency, a limit moves by decades and is not cut off. With limits of 100 to
        // 5000 Hz and the label in kHz, a typed 0.05 becomes 50 Hz, then 500 Hz, and shows as 0.5;
        // a typed 20 ends as 2.
        while (x < floor)
            x *= 10;
        while (x > m_s.GenSweepMax)
            x *= 0.1;
        into = x;
        edit->setText(QString::number(kilo ? x / 1000 : x, 'g', 15));
    };
    limit(Edit3, m_s.GenSweepStart);
    limit(Edit4, m_s.GenSweepStop);
    sweep_count();
    processMessages();
    m_s.GenFilterOn = 1;
    Timer8Timer();
}

// ---- Functions ----

void TForm1_fgen::dutyControls(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{TrackBar4, Label25, Label23, Label24})
        w->setVisible(visible);
}

// Shared by three of the function buttons. The button has already changed when this runs, so its
// state is the request: up turns the output off, down selects the function and applies it.
void TForm1_fgen::functionPressed(SpeedButton *button, int function, int filterOn, bool rebuildSquare)
{
    if (!mayWrite())
        return;
    dutyControls(button == SpeedButton11);
    if (button == SpeedButton11)
        Panel7->hide();
    if (!button->isDown()) {
        outputOff();
        return;
    }
    if (moreFunctions)
        moreFunctions->releaseAll();
    SpeedButton34->hide();
    Label22->hide();
    TrackBar1->show();
    m_s.GenOutputOff = false;
    // The duty cycle may have changed, so this table is computed at every press. The other two
    // buttons need the sine table, which is computed only when it is not marked ready.
    if (rebuildSquare)
        skew_count();
    else if (!m_s.GenSineTableReady)
        sine_count();
    m_s.GenFunctionType = function;
    m_s.GenFilterOn = filterOn;
    m_s.GenModeBit9 = 0;
    Timer8Timer();
}

void TForm1_fgen::outputOff()
{
    if (!mayWrite())
        return;
    // GenFunctionType is kept, so the function last chosen is still known while the output is off.
    m_s.GenOutputOff = true;
    Panel9->hide();
    Label21->hide();
    Disable();
}

void TForm1_fgen::SpeedButton10Click()
{
    functionPressed(SpeedButton10, 1, 1, false);
}

void TForm1_fgen::SpeedButton11Click()
{
    functionPressed(SpeedButton11, 2, 0, true);
}

void TForm1_fgen::SpeedButton12Click()
{
    functionPressed(SpeedButton12, 3, 1, false);
}

void TForm1_fgen::SpeedButton1Click()
{
    if (!mayWrite())
        return;
    dutyControls(false);
    if (!SpeedButton1->isDown()) {
        if (moreFunctions)
            moreFunctions->hide();
        outputOff();
        return;
    }
    if (moreFunctions)
        moreFunctions->show();
    // Types below 4 are set by this window's own buttons, so the output goes off until the dialog
    // selects something. A higher type plays on at once if its button in the dialog is still down.
    if (m_s.GenFunctionType < 4) {
        m_s.GenOutputOff = true;
        Disable();
    } else if (moreFunctions && moreFunctions->functionDown()) {
        m_s.GenOutputOff = false;
        Timer8Timer();
    }
}

// Computes the samples again directly, without Timer8Timer, so panels and displays stay as they
// are.
void TForm1_fgen::SpeedButton34Click()
{
    if (!mayWrite())
        return;
    m_s.GenFilterOn = SpeedButton34->isDown() ? 1 : 0;
    laske();
    wait();
}

void TForm1_fgen::SpeedButton31Click()
{
    if (!mayWrite())
        return;
    if (!SpeedButton31->isDown()) {
        Disable();
        return;
    }
    m_s.GenRunBit = 1;
    // Works in two passes, as the sequence case of Timer8Timer does: compute with one sample more
    // and end mode 255, then send the true count with end mode 0.
    m_s.GenSampleCount = m_s.GenSeqCount + 1;
    m_s.GenEndMode = 255;
    laske();
    wait();
    m_s.GenSampleCount = m_s.GenSeqCount;
    m_s.GenEndMode = 0;
    m_s.GenBusy = true;
    asetus();
    wait();
    SpeedButton32->setDown(false);
}

void TForm1_fgen::SpeedButton32Click()
{
    if (!mayWrite())
        return;
    SpeedButton31->setDown(false);
    if (!SpeedButton32->isDown())
        return;
    m_s.GenRunBit = 1;
    // A single run is computed with three samples more than the sequence has and with
    // GenExtraSample set. It is then sent with a count of 2, whatever the sequence's length.
    m_s.GenSampleCount = m_s.GenSeqCount + 3;
    m_s.GenEndMode = 255;
    m_s.GenExtraSample = 1;
    laske();
    wait();
    // Cleared only after the wait, so the computation sees it, and cleared at all so that later
    // ones do not.
    m_s.GenExtraSample = 0;
    m_s.GenSampleCount = 2;
    m_s.GenEndMode = 0;
    m_s.GenBusy = true;
    asetus();
    wait();
    // The button comes up again by itself, so the next click counts as a new press.
    SpeedButton32->setDown(false);
}

// ---- Trackbars ----

void TForm1_fgen::TrackBar1Change()
{
    if (!mayWrite())
        return;
    // Stopping and starting the one-shot begins its interval again, so a drag updates the display
    // at every step but is applied only once it pauses. The other three bars work the same way.
    Timer8.setEnabled(false);
    // Each step is a tenth of the minimum: in the range 100 to 1000, position 45 gives 550 and 90
    // gives 1000. Higher positions are held at the maximum.
    m_s.GenFrequency = std::clamp(m_s.GenRangeMin + m_s.GenRangeMin * 0.1 * TrackBar1->value(), m_s.GenRangeMin,
                                  m_s.GenRangeMax);
    drawFrequency();
    Timer8.setEnabled(true);
}

void TForm1_fgen::TrackBar2Change()
{
    if (!mayWrite())
        return;
    Timer8.setEnabled(false);
    m_s.GenOffsetByte = 255 - TrackBar2->value();
    drawOffset(offsetVolts());
    // Tells Timer8Timer that the samples can stay as they are.
    m_s.GenOffsetOnly = true;
    Timer8.setEnabled(true);
}

void TForm1_fgen::TrackBar3Change()
{
    if (!mayWrite())
        return;
    Timer8.setEnabled(false);
    m_s.GenAmplitude = (100 - TrackBar3->value()) * 0.1;
    drawAmplitude();
    // isVisibleTo asks whether the box would show with the window, so the value is kept up to date
    // while the window itself is hidden.
    if (Panel9->isVisibleTo(this))
        drawVrms();
    Timer8.setEnabled(true);
}

void TForm1_fgen::TrackBar4Change()
{
    if (!mayWrite())
        return;
    Timer8.setEnabled(false);
    m_s.GenDutyCycle = TrackBar4->value();
    Label23->setText(QString::number(m_s.GenDutyCycle));
    Timer8.setEnabled(true);
}

// ---- Click-to-edit displays ----

std::optional<double> TForm1_fgen::typed(const QLineEdit *edit)
{
    // Only the first comma is turned into a point, so "1,5" reads as 1.5.
    QString t = edit->text();
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    const auto v = rt::parseNumber(t.toStdString());
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

void TForm1_fgen::openEdit(QLineEdit *edit, GenPicture *over, const QString &text)
{
    platform::openEditOver(edit, over, text);
}

void TForm1_fgen::Image5Click()
{
    const int fn = m_s.GenFunctionType;
    if (fn == 5 || fn == 6 || fn == 8)
        return;
    // Rounded to four decimals before printing, so a value such as 33.300000000000004, left by the
    // decade steps, opens as 33.3.
    openEdit(Edit1, Image5, QString::number(rt::roundHalfEven(m_s.GenFrequency * 10000) / 10000, 'g', 15));
    Edit2->setText(m_s.GenUnitText);
    Edit2->show();
}

void TForm1_fgen::Edit1Enter()
{
    if (!mayWrite())
        return;
    Edit1->hide();
    Edit2->hide();
    const auto x = typed(Edit1);
    // A value outside the range is dropped, not clamped, and the old frequency stays. The small
    // margin accepts a typed minimum that differs from the stored one by rounding.
    if (!x || !(m_s.GenRangeMin - 1e-9 <= *x && *x <= m_s.GenRangeMax))
        return;
    m_s.GenFrequency = *x;
    drawFrequency();
    setFrequencyPosition();
    processMessages();
    Timer8Timer();
}

void TForm1_fgen::Image7Click()
{
    if (m_s.GenAutoOffset)
        return;
    openEdit(Edit5, Image7, rt::fixed(offsetVolts(), 2));
}

void TForm1_fgen::Edit5Enter()
{
    if (!mayWrite())
        return;
    Edit5->hide();
    if (const auto typedValue = typed(Edit5)) {
        const double x = std::clamp(*typedValue, -5.0, 5.0);
        // The typed value snaps to a step of the byte: 2 V gives 50.8, so 51 steps and byte 178,
        // shown as 2.01.
        m_s.GenOffsetByte = static_cast<int32_t>(rt::roundHalfEven(x * 127 * 0.2)) + 127;
        drawOffset(offsetVolts()); // the step the output takes
        processMessages();
        Curve();
        setOffsetPosition();
    }
    // Started even when the text was no number. Unlike TrackBar2Change, this handler does not ask
    // for the offset shortcut.
    Timer8.setEnabled(true);
}

void TForm1_fgen::Image8Click()
{
    const bool half = m_s.GenFunctionType == 9 || m_s.GenPeakOffset;
    openEdit(Edit6, Image8, rt::fixed(half ? m_s.GenAmplitude / 2 : m_s.GenAmplitude, 2));
}

void TForm1_fgen::Edit6Enter()
{
    if (!mayWrite())
        return;
    Edit6->hide();
    if (const auto typedValue = typed(Edit6)) {
        if (m_s.GenFunctionType == 9 || m_s.GenPeakOffset) {
            // The typed value is half the swing here: 2.5 is stored as 5. The limits are halved
            // too, so the stored amplitude keeps its range of 0.1 to 10.
            m_s.GenAmplitude = 2 * std::clamp(*typedValue, 0.05, 5.0);
            Label3->setText(m_s.GenPeakOffset ? QStringLiteral("Vpp") : QStringLiteral("Vp"));
        } else {
            m_s.GenAmplitude = std::clamp(*typedValue, 0.1, 10.0);
            Label3->setText(QStringLiteral("Vpp"));
        }
        drawAmplitude();
        setAmplitudePosition();
        if (m_s.GenFunctionType == 1)
            drawVrms();
    }
    Timer8.setEnabled(true);
}

void TForm1_fgen::Image1Click()
{
    openEdit(Edit8, Image1, rt::fixed(m_s.GenAmplitude * 0.5 / std::sqrt(2.0), 2));
}

void TForm1_fgen::Edit8Enter()
{
    if (!mayWrite())
        return;
    Edit8->hide();
    if (const auto typedValue = typed(Edit8)) {
        // Turns RMS into peak-to-peak volts: 1.00 gives 2.83. The upper limit of 10 is reached at
        // about 3.54.
        m_s.GenAmplitude = std::clamp(*typedValue * 2 * std::sqrt(2.0), 0.1, 10.0);
        Label3->setText(QStringLiteral("Vpp"));
        drawAmplitude();
        drawVrms();
        setAmplitudePosition();
    }
    Timer8.setEnabled(true);
}

// ---- Offset modes ----

void TForm1_fgen::offsetMode(bool peak)
{
    if (!mayWrite())
        return;
    QAction *own = peak ? FixedNegativePeak1 : GroundFixedNegativePeak1;
    QAction *other = peak ? GroundFixedNegativePeak1 : FixedNegativePeak1;
    other->setChecked(false);
    // Choosing the mode that is already on turns it off. The other one is always unchecked first,
    // so at most one of the two state flags is set.
    own->setChecked(!own->isChecked());
    m_s.GenPeakOffset = peak && own->isChecked();
    m_s.GenAutoOffset = !peak && own->isChecked();
    // A change of mode stops the output and releases the buttons; the user has to press a function
    // again to start it.
    for (auto *b : {SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton1})
        b->setDown(false);
    outputOff();
    if (moreFunctions)
        moreFunctions->enableDc(!own->isChecked());
    TrackBar2->setEnabled(true);
    Edit5->setEnabled(true);
    // Position 128 is byte 127, zero volts. setPosition runs no handler, so TrackBar2Change is
    // called by hand to bring the state in line and start the apply.
    setPosition(TrackBar2, 128);
    TrackBar2Change();
    if (!peak) {
        TrackBar2->setEnabled(!m_s.GenAutoOffset);
        Edit5->setEnabled(!m_s.GenAutoOffset);
    }
    drawOffset(offsetVolts());
}

void TForm1_fgen::FixedNegativePeak1Click()
{
    offsetMode(true);
}

void TForm1_fgen::GroundFixedNegativePeak1Click()
{
    offsetMode(false);
}

// ---- What a run found ----

std::function<void(Writer)> TForm1_fgen::foundSettings()
{
    std::vector<SpeedButton *> functions = {SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton1};
    if (moreFunctions)
        for (SpeedButton *b : {moreFunctions->SpeedButton1, moreFunctions->SpeedButton2, moreFunctions->SpeedButton3,
                               moreFunctions->SpeedButton4, moreFunctions->SpeedButton5, moreFunctions->SpeedButton6})
            functions.push_back(b);
    std::vector<bool> functionsDown;
    for (SpeedButton *b : functions)
        functionsDown.push_back(b && b->isDown());
    // Stays -1 when no range button is down; the range is then left alone when the settings are
    // put back.
    int rangeRow = -1;
    for (size_t i = 0; i < RangeButtons.size(); ++i)
        if (RangeButtons[i] && RangeButtons[i]->isDown())
            rangeRow = int(i);
    const std::array<int, 4> bars{TrackBar1->value(), TrackBar2->value(), TrackBar3->value(), TrackBar4->value()};
    // The state is copied here, so what the run changes later does not reach the copy. QPointer
    // turns null when the window is destroyed, and the call then does nothing.
    return [gen = QPointer<TForm1_fgen>(this), s = m_s, functions, functionsDown, rangeRow, bars,
            busyShown = Image9->isVisibleTo(this)](Writer who) {
        if (!gen)
            return;
        // Lives until the lambda returns, so the handlers called below write as `who`, and the
        // former writer is back on every way out.
        const WriteAs as(gen, who);
        if (!gen->mayWrite())
            return;
        GeneratorState &now = gen->m_s;
        // The range first: its handler sets the range's limits and texts.
        if (rangeRow >= 0)
            gen->rangeClick(rangeRow);
        // Must follow rangeClick, which applies at once with the run's own function and may shift
        // the frequency by decades; these copies then replace what it left.
        now.GenWaveTable = s.GenWaveTable;
        now.GenSampleCount = s.GenSampleCount;
        now.GenPeriodCount = s.GenPeriodCount;
        now.GenFunctionType = s.GenFunctionType;
        now.GenFrequency = s.GenFrequency;
        now.GenAmplitude = s.GenAmplitude;
        now.GenOffsetByte = s.GenOffsetByte;
        now.GenDutyCycle = s.GenDutyCycle;
        now.GenTableDuty = s.GenTableDuty;
        now.GenFilterOn = s.GenFilterOn;
        now.GenModeBit9 = s.GenModeBit9;
        now.GenSineTableReady = s.GenSineTableReady;
        now.GenOutputOff = s.GenOutputOff;
        now.GenShowDisplay = s.GenShowDisplay;
        for (size_t i = 0; i < functions.size(); ++i)
            if (functions[i])
                functions[i]->setDown(functionsDown[i]);
        // Set without their handlers, which would compute the values anew from the bar positions
        // and lose what was typed between two steps.
        for (size_t i = 0; i < bars.size(); ++i)
            setPosition(std::array{gen->TrackBar1, gen->TrackBar2, gen->TrackBar3, gen->TrackBar4}[i], bars[i]);
        gen->Image5->setVisible(s.GenShowDisplay);
        gen->Image9->setVisible(busyShown);
        gen->dutyControls(gen->SpeedButton11->isDown());
        // With the output off no apply runs, so the displays are drawn here by hand. Otherwise
        // everything is computed again, since the tables were just replaced.
        if (s.GenOutputOff) {
            gen->drawFrequency();
            gen->drawOffset(gen->offsetVolts());
            gen->drawAmplitude();
            gen->outputOff();
        } else {
            gen->applyWhole();
        }
    };
}
