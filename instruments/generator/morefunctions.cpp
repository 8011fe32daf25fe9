/*
 * Builds the generator's small tool windows and turns their buttons into output settings. A click
 * in More Functions asks generator() for a window that may be written, lets pressed() handle a
 * released button, and takes the settings through output(). It then fills the samples, sets
 * function type, filter and mode, and starts the generator's own update. Fine Tune stores a
 * calibration value and has the generator recompute, while the port speed dialog only sets a flag
 * that the next transfer reads.
 */
#include "morefunctions.h"

#include "controls/windowplace.h"

#include "fgenini.h"
#include "genstate.h"
#include "tform1_fgen.h"

#include "scope/globals.h"

#include "controls/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pads on the right and never shortens: "NOISE" at width 18 gets 13 blanks.
QString padded(const char *text, int width)
{
    return QString::fromLatin1(text).leftJustified(width, QLatin1Char(' '));
}

} // namespace

// ---- More Functions ----

void TBtnBottomDlg1_fgen::showEvent(QShowEvent *event)
{
    // Looked up at every show, because the generator window may be made long after this dialog.
    platform::lendOwner(*this, m_g.GenCreated ? m_g.Form1_fgen : nullptr);
    QDialog::showEvent(event);
}

TBtnBottomDlg1_fgen::TBtnBottomDlg1_fgen(InstrumentGlobals &g, QWidget *parent)
    : QDialog(parent)
    , m_g(g)
{
    setWindowTitle(QStringLiteral("More Functions"));
    auto *outer = new QVBoxLayout(this);
    // The functions in a box of their own: held as one, each button keeps
    // its own state.
    m_functions = new QWidget(this);
    outer->addWidget(m_functions);
    auto *grid = new QGridLayout(m_functions);
    grid->setContentsMargins(0, 0, 0, 0);
    // Makes one button with its click handler and, when a label is given, puts the label in the
    // next column. A null group leaves the button outside the set of functions.
    auto add = [&](const QString &caption, const QString &label, int row, int column, void (TBtnBottomDlg1_fgen::*h)(),
                   SpeedGroup *group) {
        auto *b = new SpeedButton(caption, group, m_functions);
        if (group)
            group->add(b);
        b->onClick = [this, h] { (this->*h)(); };
        grid->addWidget(b, row, column);
        if (!label.isEmpty())
            grid->addWidget(new QLabel(label, m_functions), row, column + 1);
        return b;
    };
    SpeedButton1 = add(QStringLiteral("Sin(x)/x"), QStringLiteral("Sine(x)/x"), 0, 0,
                       &TBtnBottomDlg1_fgen::SpeedButton1Click, &m_group);
    SpeedButton2 = add(QStringLiteral("Noise"), QStringLiteral("Noise"), 1, 0, &TBtnBottomDlg1_fgen::SpeedButton2Click,
                       &m_group);
    SpeedButton3 = add(QStringLiteral("Sweep"), QStringLiteral("Sweep"), 2, 0, &TBtnBottomDlg1_fgen::SpeedButton3Click,
                       &m_group);
    SpeedButton4 = add(QStringLiteral("LIB"), QStringLiteral("Library waveforms"), 3, 0,
                       &TBtnBottomDlg1_fgen::SpeedButton4Click, &m_group);
    grid->addWidget(new QLabel(QStringLiteral("DC"), m_functions), 4, 0);
    SpeedButton5 = add(QStringLiteral("+DC"), QString(), 5, 0, &TBtnBottomDlg1_fgen::SpeedButton5Click, &m_group);
    SpeedButton6 = add(QStringLiteral("-DC"), QString(), 5, 1, &TBtnBottomDlg1_fgen::SpeedButton6Click, &m_group);
    SpeedButton7 = add(QStringLiteral("SEQ"), QString(), 6, 0, &TBtnBottomDlg1_fgen::SpeedButton7Click, nullptr);
    // SEQ is in no group and acts as a single command: it goes down on the click and its handler
    // lets it up again.
    SpeedButton7->setCheckable(true);
    SpeedButton7->hide(); // with its hidden label "Data sequence"
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, [this] { CloseClick(); });
    outer->addWidget(close);
    m_g.Owners.watch(this, [this] { holdForOwner(); });
    // Its content's size, taken before it is placed: a place keeps the size
    // the window has.
    adjustSize();
    platform::moveOuter(this, QPoint(420, 160)); // the design place, until "FGen.ini" holds one
}

TBtnBottomDlg1_fgen::~TBtnBottomDlg1_fgen()
{
    // The watch callback captures this window, so it has to be removed before the window is gone.
    m_g.Owners.unwatch(this);
}

void TBtnBottomDlg1_fgen::holdForOwner()
{
    // The Close button lies outside this box and keeps working while another owner holds the
    // generator.
    m_functions->setEnabled(!m_g.Owners.held(Ownership::Generator));
}

TForm1_fgen *TBtnBottomDlg1_fgen::generator() const
{
    // Each function writes the output: asked before anything changes.
    TForm1_fgen *gen = m_g.GenCreated ? m_g.Form1_fgen : nullptr;
    // Null stands for a missing window as well as a refused write, so the handlers need only one
    // test.
    return gen && gen->mayWrite() ? gen : nullptr;
}

void TBtnBottomDlg1_fgen::releaseAll()
{
    for (auto *b : m_group.buttons())
        b->setDown(false);
}

bool TBtnBottomDlg1_fgen::functionDown() const
{
    return std::any_of(m_group.buttons().begin(), m_group.buttons().begin() + 5,
                       [](const SpeedButton *b) { return b->isDown(); });
}

void TBtnBottomDlg1_fgen::enableDc(bool enabled)
{
    SpeedButton5->setEnabled(enabled);
    SpeedButton6->setEnabled(enabled);
}

// The click has already changed the button when this runs. Down means the function was chosen and
// the caller goes on; up means it was released, so the output is switched off and the caller must
// stop.
bool TBtnBottomDlg1_fgen::pressed(SpeedButton *button, TForm1_fgen &gen)
{
    if (button->isDown())
        return true;
    if (GeneratorState *s = gen.output())
        s->GenOutputOff = true;
    gen.pump();
    gen.Disable();
    return false;
}

// Releases the main window's sine, square and triangle buttons, since a function from this dialog
// replaces them. SpeedButton34 is hidden because only library waves take their filter setting from
// it.
void TBtnBottomDlg1_fgen::common(TForm1_fgen &gen)
{
    for (auto *b : {gen.SpeedButton10, gen.SpeedButton11, gen.SpeedButton12})
        b->setDown(false);
    gen.SpeedButton34->hide();
}

void TBtnBottomDlg1_fgen::SpeedButton1Click()
{
    TForm1_fgen *gen = generator();
    if (!gen || !pressed(SpeedButton1, *gen))
        return;
    // The settings are taken before any control is touched, so a refusal here leaves the window as
    // it was.
    GeneratorState *const door = gen->output();
    if (!door)
        return;
    GeneratorState &s = *door;
    common(*gen);
    gen->TrackBar1->show();
    s.GenOutputOff = false;
    gen->sinxx_count();
    s.GenFunctionType = 4;
    // The filter ends up in bit 15 of the frequency word and the mode in bit 9 of the control
    // word, so both must be set before the generator sends them.
    s.GenFilterOn = 1;
    s.GenModeBit9 = 0;
    gen->pump();
    gen->Timer8Timer();
}

void TBtnBottomDlg1_fgen::SpeedButton2Click()
{
    TForm1_fgen *gen = generator();
    if (!gen || !pressed(SpeedButton2, *gen))
        return;
    GeneratorState *const door = gen->output();
    if (!door)
        return;
    GeneratorState &s = *door;
    common(*gen);
    gen->TrackBar1->hide();
    gen->frequencyText(padded("NOISE", 18));
    s.GenOutputOff = false;
    gen->noise_count();
    s.GenFunctionType = 5;
    // Noise uses the opposite pair to Sin(x)/x: filter off and mode bit set.
    s.GenFilterOn = 0;
    s.GenModeBit9 = 1;
    gen->pump();
    // The handler is called directly, with no real click to press a button, so SpeedButton16 is
    // put down first.
    gen->SpeedButton16->setDown(true);
    gen->SpeedButton6Click();
}

void TBtnBottomDlg1_fgen::SpeedButton3Click()
{
    TForm1_fgen *gen = generator();
    if (!gen || !pressed(SpeedButton3, *gen))
        return;
    GeneratorState *const door = gen->output();
    if (!door)
        return;
    GeneratorState &s = *door;
    common(*gen);
    gen->TrackBar1->hide();
    gen->SpeedButton19->setDown(true);
    gen->frequencyText(padded("SWEEP", 17));
    s.GenOutputOff = false;
    // No samples are made in this handler. SpeedButton9Click() comes last, once the two fields,
    // the type and the mode are in place.
    gen->Edit3->setText(QStringLiteral("1"));
    gen->Edit4->setText(QStringLiteral("2"));
    s.GenFunctionType = 6;
    s.GenModeBit9 = 1;
    gen->pump();
    gen->SpeedButton9Click();
}

void TBtnBottomDlg1_fgen::SpeedButton4Click()
{
    TForm1_fgen *gen = generator();
    if (!gen || !pressed(SpeedButton4, *gen))
        return;
    // When the read fails or is cancelled "LIB" is released and the
    // output stays as it was.
    if (!gen->file1_count()) {
        SpeedButton4->setDown(false);
        return;
    }
    GeneratorState *const door = gen->output();
    if (!door)
        return;
    GeneratorState &s = *door;
    // The three buttons are released here and not through common(), which would hide SpeedButton34
    // just when it is needed.
    for (auto *b : {gen->SpeedButton10, gen->SpeedButton11, gen->SpeedButton12})
        b->setDown(false);
    gen->SpeedButton34->show();
    gen->TrackBar1->show();
    s.GenOutputOff = false;
    s.GenFunctionType = 7;
    // The filter follows the switch as the user left it, so choosing LIB again keeps the earlier
    // choice.
    s.GenFilterOn = gen->SpeedButton34->isDown() ? 1 : 0;
    s.GenModeBit9 = 0;
    gen->pump();
    gen->Timer8Timer();
}

// Shared by both DC buttons. The function type is 9 for either sign, so the polarity lies only in
// the samples and the displayed text.
void TBtnBottomDlg1_fgen::dc(SpeedButton *button, bool positive)
{
    TForm1_fgen *gen = generator();
    if (!gen || !pressed(button, *gen))
        return;
    GeneratorState *const door = gen->output();
    if (!door)
        return;
    GeneratorState &s = *door;
    common(*gen);
    gen->TrackBar1->hide();
    s.GenOutputOff = false;
    // The sample mapping inverts: the negative table gives the positive level.
    if (positive)
        gen->dcn_count();
    else
        gen->dcp_count();
    s.GenFunctionType = 9;
    s.GenFilterOn = 1;
    s.GenModeBit9 = 0;
    gen->pump();
    gen->Timer8Timer();
    gen->frequencyText(padded(positive ? "+DC" : "-DC", 18));
}

void TBtnBottomDlg1_fgen::SpeedButton5Click()
{
    dc(SpeedButton5, true);
}

void TBtnBottomDlg1_fgen::SpeedButton6Click()
{
    dc(SpeedButton6, false);
}

void TBtnBottomDlg1_fgen::SpeedButton7Click()
{
    TForm1_fgen *gen = generator();
    // There is no pressed() step, as SEQ has no released state to handle. A failed or cancelled
    // read skips the block and just lets the button up.
    if (gen && gen->file2_count()) {
        GeneratorState *const door = gen->output();
        if (!door)
            return;
        GeneratorState &s = *door;
        for (auto *b : {gen->SpeedButton10, gen->SpeedButton11, gen->SpeedButton12})
            b->setDown(false);
        gen->TrackBar1->hide();
        gen->frequencyText(padded("SEQUENCE", 17));
        s.GenOutputOff = false;
        s.GenFunctionType = 8;
        s.GenFilterOn = 0;
        s.GenModeBit9 = 1;
        // The range of the sample clock that is down.
        static constexpr int kRows[6] = {0, 3, 4, 5, 6, 7};
        // The index is both the place in ClockButtons and the row given to rangeClick(). With the
        // button of row 4 down, rows 0 and 3 are passed over, rangeClick(4) runs and the loop
        // ends. Rows 1 and 2 are not looked at.
        for (int row : kRows) {
            SpeedButton *clock = gen->ClockButtons[row];
            if (clock && clock->isDown()) {
                gen->rangeClick(row);
                break;
            }
        }
        gen->pump();
    }
    SpeedButton7->setDown(false);
}

void TBtnBottomDlg1_fgen::CloseClick()
{
    // Hiding keeps the window and its button states for the next show; the chosen function goes on
    // running.
    hide();
    if (TForm1_fgen *gen = generator())
        gen->update();
}

// ---- About box ----

TAboutBox_fgen::TAboutBox_fgen(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Function generator"));
    auto *v = new QVBoxLayout(this);
    // Read as UTF-8 because of the registered sign, which takes two bytes there; read as Latin-1
    // it would show as two characters.
    for (const char *line : {"Software for Korvane PC", "Version  2.03", "Function Generator",
                             "For Windows\u00AE 95/98/ME/2000/NT4/XP", "Function generators", "WFG30 and Z3391"})
        v->addWidget(new QLabel(QString::fromUtf8(line), this), 0, Qt::AlignHCenter);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(ok, 0, Qt::AlignHCenter);
}

// ---- Fine Tune ----

TForm8::TForm8(InstrumentGlobals &g, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_g(g)
{
    setWindowTitle(QStringLiteral("Fine Tune"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Voltage Amplitude"), this), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("-5%"), this), 1, 0);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    // The middle position 20 stands for the default gain of 0.95. Button1Click() and
    // showCalibration() depend on this range.
    TrackBar1->setRange(0, 40);
    TrackBar1->setValue(20);
    TrackBar1->setTickInterval(2);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    grid->addWidget(TrackBar1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("+5%"), this), 1, 2);
    auto *apply1 = new QPushButton(QStringLiteral("Apply"), this);
    m_apply[0] = apply1;
    connect(apply1, &QPushButton::clicked, this, [this] { Button1Click(); });
    grid->addWidget(apply1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Square Wave Offset Voltage"), this), 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("-120mV"), this), 3, 0);
    TrackBar2 = new QSlider(Qt::Horizontal, this);
    // Positions 0 to 6 stand for offsets of -3 to +3, which by the labels makes one step 40 mV.
    TrackBar2->setRange(0, 6);
    TrackBar2->setValue(3);
    TrackBar2->setTickPosition(QSlider::TicksBelow);
    grid->addWidget(TrackBar2, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("+120mV"), this), 3, 2);
    auto *apply2 = new QPushButton(QStringLiteral("Apply"), this);
    m_apply[1] = apply2;
    connect(apply2, &QPushButton::clicked, this, [this] { Button2Click(); });
    grid->addWidget(apply2, 3, 3);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, [this] { Button3Click(); });
    grid->addWidget(close, 4, 3);
    // The calibration changes the output of the run that drives it.
    m_g.Owners.watch(this, [this] {
        // Only the Apply buttons are blocked. The sliders can still be moved, as they change
        // nothing until Apply is clicked.
        for (QWidget *w : m_apply)
            w->setEnabled(!m_g.Owners.held(Ownership::Generator));
    });
}

TForm8::~TForm8()
{
    m_g.Owners.unwatch(this);
}

// Sets the sliders from the stored calibration. No handler is connected to their movement, so this
// does not write anything back.
void TForm8::showCalibration()
{
    if (!m_g.Generator)
        return;
    TrackBar1->setValue(FGenIni::gainPosition(m_g.Generator->GenCalGain));
    TrackBar2->setValue(FGenIni::offsetPosition(m_g.Generator->GenCalOffset));
}

bool TForm8::mayApply()
{
    // The calibration scales the output: the generator asks who holds it.
    if (!m_g.Generator)
        return false;
    // With no generator window there is nobody to ask and the answer is yes, but calibrated() then
    // gives null and apply() does nothing, so the click has no effect.
    return !(m_g.GenCreated && m_g.Form1_fgen) || m_g.Form1_fgen->mayWrite();
}

GeneratorState *TForm8::calibrated()
{
    // Fine Tune is the generator's: written through its door, as the user.
    return m_g.GenCreated && m_g.Form1_fgen ? m_g.Form1_fgen->output() : nullptr;
}

void TForm8::apply()
{
    // Called after the new value is stored, so that the recomputed output already uses it.
    if (m_g.GenCreated && m_g.Form1_fgen)
        m_g.Form1_fgen->recompute();
}

void TForm8::Button1Click()
{
    if (!mayApply())
        return;
    // Each step is 0.0025 around the middle: position 0 gives 0.90, 20 gives 0.95 and 40 gives
    // 1.00.
    if (GeneratorState *s = calibrated())
        s->GenCalGain = (TrackBar1->value() - 20) * 0.0025 + 0.95;
    apply();
}

void TForm8::Button2Click()
{
    if (!mayApply())
        return;
    // The middle position 3 means no correction; position 5 stores +2 and position 0 stores -3.
    if (GeneratorState *s = calibrated())
        s->GenCalOffset = TrackBar2->value() - 3;
    apply();
}

void TForm8::Button3Click()
{
    close();
}

// ---- Port speed ----

TBtnBottomDlg_fgen::TBtnBottomDlg_fgen(InstrumentGlobals &g, QWidget *parent)
    : QDialog(parent)
    , m_g(g)
{
    setWindowTitle(QStringLiteral("Function Generator"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("LPT Port Communication Speed"), this));
    RadioButton6 = new QRadioButton(QStringLiteral("Normal"), this);
    RadioButton6->setChecked(true);
    RadioButton7 = new QRadioButton(QStringLiteral("Slow"), this);
    // The clicked signal comes from the user only, so the setChecked() in run() selects a button
    // without writing the setting.
    connect(RadioButton6, &QRadioButton::clicked, this, [this] { RadioButton6Click(); });
    connect(RadioButton7, &QRadioButton::clicked, this, [this] { RadioButton7Click(); });
    v->addWidget(RadioButton6);
    v->addWidget(RadioButton7);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(ok, 0, Qt::AlignHCenter);
}

void TBtnBottomDlg_fgen::RadioButton6Click()
{
    // Without settings attached the button changes but nothing is stored.
    if (settings)
        settings->GenLptSlow = false;
}

void TBtnBottomDlg_fgen::RadioButton7Click()
{
    // Slow makes GenPort write each step of a sample upload twice and hold select for 20000 writes
    // instead of 10000 before it.
    if (settings)
        settings->GenLptSlow = true;
}

// Shows the stored speed, or Normal when there are no settings, and then waits for the dialog to
// end. A choice is stored as soon as it is clicked, so closing the dialog another way than OK does
// not undo it.
void TBtnBottomDlg_fgen::run()
{
    const bool slow = m_g.Generator && m_g.Generator->GenLptSlow;
    (slow ? RadioButton7 : RadioButton6)->setChecked(true);
    platform::runModal(*this);
}
