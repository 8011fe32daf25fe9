/*
 * Builds the generator's window and binds its controls to their handlers. The constructor makes
 * the menu, the frequency box and the output box, then registers with the ownership record and
 * sets up two timers. Clicks, slider moves and the Enter key all arrive through lambdas that call
 * one method of the form each. Initial slider positions are set without triggering those handlers,
 * since a handler may use controls that are created later in the build.
 */
#include "tform1_fgen.h"

#include "scope/globals.h"

#include "controls/trackbar.h"
#include "controls/windowplace.h"

#include "genstate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The range rows: decade button captions and the captions of the buttons
// bound to the same handler in the noise, sweep and sample-rate panels.
struct RangeCaptions
{
    const char *decade;
    // A null caption means that this panel has no button for the row; the row itself still counts.
    const char *sweep; // nullptr: none
    const char *noise;
    const char *clock;
};
// The row number is what a click passes to rangeClick, so the order of these rows is part of the
// behaviour and all four columns must stay aligned.
constexpr RangeCaptions kRangeCaptions[8] = {
    {"1M", "5k-1M", "2kHz-16MHz", "32MHz"},      {"100k", nullptr, nullptr, nullptr},
    {"10k", nullptr, nullptr, nullptr},          {"1k", "0.1k-5k", "200Hz-1.6MHz", "3.2MHz"},
    {"100", "10-500Hz", "20Hz-160kHz", "320kHz"}, {"10", "1-50Hz", "2Hz-16kHz", "32kHz"},
    {"1", "0.1-5Hz", "0.2Hz-1.6kHz", "3.2kHz"},  {"0.1", "0.01-0.5Hz", "0.02Hz-160Hz", "320Hz"},
};

// The button belongs to its Qt parent. With a null group it stands alone, and the caller makes it
// checkable if it has to stay down.
SpeedButton *makeButton(const QString &caption, SpeedGroup *group, QWidget *parent, std::function<void()> click)
{
    auto *b = new SpeedButton(caption, group, parent);
    b->onClick = std::move(click);
    if (group)
        group->add(b);
    return b;
}

// A control shown only for some functions keeps its space while hidden:
// choosing a function never resizes the window.
void keepSpace(QWidget *w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// An edit that opens over its display when the display is clicked: in no
// layout, so that it takes the display's place and size.
QLineEdit *hiddenEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // The explicit hide keeps the edit out of sight when its parent is shown; a child that was not
    // hidden would appear at the parent's top left corner.
    e->hide();
    return e;
}

} // namespace

GenPicture::GenPicture(int width, int height, QWidget *parent)
    : QLabel(parent)
    , m_image(width, height, QImage::Format_RGB32)
{
    m_image.fill(QColor(0, 0, 128)); // navy, $800000
    setFixedSize(width, height);
    refresh();
}

// The label holds a pixmap made from the image at this moment, so whoever draws into m_image must
// call this afterwards for the change to be seen.
void GenPicture::refresh()
{
    setPixmap(QPixmap::fromImage(m_image));
}

// Replaces QLabel's own painting, so the pixmap lies at the top left corner pixel for pixel,
// without the label's alignment, margin or frame.
void GenPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap());
}

void GenPicture::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onClick)
        onClick();
    QLabel::mousePressEvent(event);
}

TForm1_fgen::TForm1_fgen(InstrumentGlobals &g, GeneratorState &s, PortDriver &driver, ScopeDialogs &dialogs,
                         QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_g(g)
    , m_s(s)
    , m_dialogs(dialogs)
    , m_port(s, g, driver)
{
    setWindowTitle(QStringLiteral("Function Generator"));
    // The first place, until "FGen.ini" holds one: high enough for the Bode
    // plotter to open below it on a 1280x1024 screen, clear of the scope's
    // title bar.
    platform::setOuterGeometry(this, QRect(140, 30, 600, 470));
    // AllEvents includes user input, so handlers of this window can run inside a pump. It is a
    // replaceable function, and an empty one makes processMessages do nothing but take the user
    // key for a moment.
    pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    buildControls();
    // Registered after buildControls, so that the callbacks find the controls in place.
    m_g.Owners.watch(this, [this] { holdForOwner(); });
    holdForOwner(); // made during a run that holds the generator
    m_g.Owners.keep(this, Ownership::Generator, [this]() -> Ownership::Restore {
        return foundSettings();
    });
    Timer8.setInterval(1000);
    Timer8.onTimer = [this] { Timer8Timer(); };
    Timer6.setInterval(100);
    Timer6.onTimer = [this] { Timer6Timer(); };
}

// Both registrations hold lambdas that capture this window, so they must go before it does;
// otherwise a later change of owner would call into a destroyed object.
TForm1_fgen::~TForm1_fgen()
{
    m_g.Owners.unwatch(this);
    m_g.Owners.unkeep(this);
}

// Moves a slider without its valueChanged signal, so the change handler does not run as if the
// user had moved it. The blocker ends with the function, and signals return to their former state.
void TForm1_fgen::setPosition(QSlider *bar, int position)
{
    const QSignalBlocker block(bar);
    bar->setValue(position);
}

// Any handler may run in here, so a caller has to expect that settings it read before the call
// have changed when it returns. The user key is held until the pump is done.
void TForm1_fgen::processMessages()
{
    // What runs meanwhile is the user's, also inside an owner's write.
    const WriteAs user(this, UserKey{});
    if (pump)
        pump();
}

void TForm1_fgen::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QMenuBar(this);
    // Must come before buildMenu, which fetches the bar back from the layout.
    outer->setMenuBar(bar);
    buildMenu();
    auto *top = new QHBoxLayout;
    m_frequencyBox = buildFrequencyBox();
    m_outputBox = buildOutputBox();
    top->addWidget(m_frequencyBox, 3);
    top->addWidget(m_outputBox, 2);
    outer->addLayout(top);
}

QWidget *TForm1_fgen::buildFrequencyBox()
{
    auto *box = new QGroupBox(QStringLiteral("Frequency"), this);
    auto *v = new QVBoxLayout(box);

    // The frequency display with the BUSY picture over it.
    Image5 = new GenPicture(260, 36, box);
    Image5->onClick = [this] { Image5Click(); };
    // A child of the display, so its position is relative to the display and it lies over the left
    // part of it.
    Image9 = new GenPicture(60, 30, Image5);
    Image9->move(0, 0);
    Image9->onClick = [this] { Image5Click(); };
    Image9->hide();
    Edit1 = hiddenEdit(box);
    Edit2 = new QLineEdit(box); // the unit, beside the display
    // Unlike the controls given to keepSpace, this one takes no room while hidden; the stretch
    // after it absorbs the difference when it appears.
    Edit2->hide();
    Edit2->setReadOnly(true);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1Enter(); });
    Image5->typing = {Edit1, Edit2};
    auto *freqRow = new QHBoxLayout;
    freqRow->addWidget(Image5);
    freqRow->addWidget(Edit2);
    freqRow->addStretch();
    v->addLayout(freqRow);

    TrackBar1 = new QSlider(Qt::Horizontal, box);
    TrackBar1->setRange(0, 90);
    keepSpace(TrackBar1);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    v->addWidget(TrackBar1);

    // Decade buttons.
    auto rangeGroup = std::make_unique<SpeedGroup>(false);
    // A plain pointer kept for later use. Moving the unique_ptr into m_groups below does not move
    // the group itself, so the pointer stays valid as long as m_groups holds it.
    m_rangeGroup = rangeGroup.get();
    auto *decades = new QHBoxLayout;
    decades->addWidget(new QLabel(QStringLiteral("Range:"), box));
    for (int row = 0; row < 8; ++row) {
        auto *b = makeButton(QString::fromLatin1(kRangeCaptions[row].decade), m_rangeGroup, box,
                             [this, row] { rangeClick(row); });
        RangeButtons.push_back(b);
        decades->addWidget(b);
    }
    m_groups.push_back(std::move(rangeGroup));
    v->addLayout(decades);

    // The four panels, one visible at a time.
    // Three buttons to a row: the panels fit the box the decade buttons make.
    auto panelButtons = [&](QWidget *panel, const char *RangeCaptions::*caption, std::vector<SpeedButton *> &out,
                            QGridLayout *into) {
        // Fills one panel from the caption column that the member pointer selects. The list gets
        // an entry for every row, null where there is no caption, so it can be indexed by row and
        // entries 1 and 2 must be checked before use. The grid counts only the buttons made: in
        // the sweep panel row 5, "1-50Hz", is the fourth button and lands in grid row 1, column 0.
        auto group = std::make_unique<SpeedGroup>(false);
        int placed = 0;
        for (int row = 0; row < 8; ++row) {
            const char *text = kRangeCaptions[row].*caption;
            if (!text) {
                out.push_back(nullptr);
                continue;
            }
            // The lambda captures the table row, not the place in the grid, so buttons of one row
            // act alike in every panel.
            auto *b = makeButton(QString::fromLatin1(text), group.get(), panel, [this, row] { rangeClick(row); });
            out.push_back(b);
            into->addWidget(b, placed / 3, placed % 3);
            ++placed;
        }
        m_groups.push_back(std::move(group));
    };

    Panel5 = new QGroupBox(QStringLiteral("Noise frequency range"), box);
    auto *noise = new QGridLayout(Panel5);
    panelButtons(Panel5, &RangeCaptions::noise, NoiseRangeButtons, noise);
    // Indexed by table row: this is the "2Hz-16kHz" button.
    SpeedButton16 = NoiseRangeButtons[5];

    Panel6 = new QGroupBox(QStringLiteral("Sweep range  Hz"), box);
    auto *sweep = new QGridLayout(Panel6);
    auto *sweepButtons = new QGridLayout;
    panelButtons(Panel6, &RangeCaptions::sweep, SweepRangeButtons, sweepButtons);
    // The hidden button stays in the list, so index 7 is still a real button.
    SweepRangeButtons[7]->hide(); // "0.01-0.5Hz" is not offered
    SpeedButton19 = SweepRangeButtons[3];
    sweep->addLayout(sweepButtons, 0, 0, 1, 6);
    sweep->addWidget(new QLabel(QStringLiteral("Start"), Panel6), 1, 0);
    Edit3 = new QLineEdit(QStringLiteral("1"), Panel6);
    sweep->addWidget(Edit3, 1, 1);
    Label17 = new QLabel(QStringLiteral("kHz"), Panel6);
    sweep->addWidget(Label17, 1, 2);
    sweep->addWidget(new QLabel(QStringLiteral("Stop"), Panel6), 1, 3);
    Edit4 = new QLineEdit(QStringLiteral("2"), Panel6);
    sweep->addWidget(Edit4, 1, 4);
    Label18 = new QLabel(QStringLiteral("kHz"), Panel6);
    sweep->addWidget(Label18, 1, 5);
    // Enter in either field runs the same handler; text typed without Enter does not reach it from
    // here.
    connect(Edit3, &QLineEdit::returnPressed, this, [this] { read_edit34(); });
    connect(Edit4, &QLineEdit::returnPressed, this, [this] { read_edit34(); });

    Panel7 = new QGroupBox(QStringLiteral("Sample Rate"), box);
    auto *seq = new QGridLayout(Panel7);
    auto *clocks = new QGridLayout;
    panelButtons(Panel7, &RangeCaptions::clock, ClockButtons, clocks);
    seq->addLayout(clocks, 0, 0, 1, 4);
    SpeedButton31 = makeButton(QStringLiteral("Run"), nullptr, Panel7, [this] { SpeedButton31Click(); });
    // Checkable without a group: Run and Single do not release each other by themselves, so their
    // handlers have to keep them in step.
    SpeedButton31->setCheckable(true);
    SpeedButton32 = makeButton(QStringLiteral("Single"), nullptr, Panel7, [this] { SpeedButton32Click(); });
    SpeedButton32->setCheckable(true);
    seq->addWidget(SpeedButton31, 1, 0);
    seq->addWidget(SpeedButton32, 1, 1);
    seq->addWidget(new QLabel(QStringLiteral("Number of samples:"), Panel7), 1, 2);
    Label19 = new QLabel(QStringLiteral("0"), Panel7);
    seq->addWidget(Label19, 1, 3);

    Panel8 = new QWidget(box);
    // The panels share one place, as big as the biggest of them.
    auto *panels = new QGridLayout;
    panels->setContentsMargins(0, 0, 0, 0);
    for (QWidget *p : {Panel5, Panel6, Panel7, Panel8}) {
        keepSpace(p);
        panels->addWidget(p, 0, 0);
        p->hide();
    }
    v->addLayout(panels);

    // Function buttons: one group in which all may be up.
    auto functions = std::make_unique<SpeedGroup>(true);
    auto *fn = new QHBoxLayout;
    SpeedButton10 = makeButton(QStringLiteral("Sine"), functions.get(), box, [this] { SpeedButton10Click(); });
    SpeedButton11 = makeButton(QStringLiteral("Square"), functions.get(), box, [this] { SpeedButton11Click(); });
    SpeedButton12 = makeButton(QStringLiteral("Triangle"), functions.get(), box, [this] { SpeedButton12Click(); });
    SpeedButton1 =
        makeButton(QStringLiteral("More Functions"), functions.get(), box, [this] { SpeedButton1Click(); });
    for (auto *b : {SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton1})
        fn->addWidget(b);
    // Moved only after the last functions.get(), which would return null from here on.
    m_groups.push_back(std::move(functions));
    fn->addStretch();
    v->addLayout(fn);

    // Duty cycle, for the square only, and "Filter On", for library
    // waveforms only, share a row.
    auto *duty = new QHBoxLayout;
    Label25 = new QLabel(QStringLiteral("Duty cycle "), box);
    TrackBar4 = new QSlider(Qt::Horizontal, box);
    // A new slider stands at 0, so this range pushes it to 10 and emits valueChanged. The handler
    // is connected only afterwards; it would otherwise run during the build, before the labels
    // below exist.
    TrackBar4->setRange(10, 90);
    setPosition(TrackBar4, 50);
    connect(TrackBar4, &QSlider::valueChanged, this, [this] { TrackBar4Change(); });
    Label23 = new QLabel(QStringLiteral("50"), box);
    Label24 = new QLabel(QStringLiteral("%"), box);
    SpeedButton34 = makeButton(QStringLiteral("Filter On"), nullptr, box, [this] { SpeedButton34Click(); });
    SpeedButton34->setCheckable(true);
    SpeedButton34->hide();
    Label22 = new QLabel(box);
    Label22->hide();
    for (QWidget *w :
         std::initializer_list<QWidget *>{Label25, TrackBar4, Label23, Label24, SpeedButton34, Label22}) {
        keepSpace(w);
        duty->addWidget(w);
    }
    v->addLayout(duty);
    // Needs the labels and the slider made above, so it comes after the row is filled.
    dutyControls(false);

    Image6 = new GenPicture(160, 128, box);
    auto *preview = new QHBoxLayout;
    auto *scale = new QVBoxLayout;
    for (const char *t : {"+10", "+5", "0", "-5", "-10"}) {
        scale->addWidget(new QLabel(QString::fromLatin1(t), box));
        scale->addStretch();
    }
    preview->addLayout(scale);
    preview->addWidget(Image6);
    preview->addStretch();
    v->addLayout(preview);
    v->addStretch();
    return box;
}

QWidget *TForm1_fgen::buildOutputBox()
{
    auto *box = new QGroupBox(QStringLiteral("Output"), this);
    auto *grid = new QGridLayout(box);

    grid->addWidget(new QLabel(QStringLiteral("Offset V"), box), 0, 0);
    Image7 = new GenPicture(80, 22, box);
    Image7->onClick = [this] { Image7Click(); };
    grid->addWidget(Image7, 1, 0);
    Edit5 = hiddenEdit(box);
    connect(Edit5, &QLineEdit::returnPressed, this, [this] { Edit5Enter(); });
    Image7->typing = {Edit5};
    TrackBar2 = new platform::TrackBar(Qt::Vertical, box);
    // Ticks at every 127 mark both ends of the travel closely and its middle: 0, 127 and 254.
    TrackBar2->setRange(0, 255);
    TrackBar2->setTickPosition(QSlider::TicksRight);
    TrackBar2->setTickInterval(127);
    // Placed before the connect, so that taking over the stored offset does not count as a move by
    // the user.
    setOffsetPosition();
    connect(TrackBar2, &QSlider::valueChanged, this, [this] { TrackBar2Change(); });
    grid->addWidget(TrackBar2, 3, 0, Qt::AlignHCenter);

    grid->addWidget(new QLabel(QStringLiteral("Amplitude"), box), 0, 1);
    auto *amp = new QHBoxLayout;
    Image8 = new GenPicture(80, 22, box);
    Image8->onClick = [this] { Image8Click(); };
    Label3 = new QLabel(QStringLiteral("Vpp"), box);
    Label3->setMinimumWidth(Label3->sizeHint().width()); // also while it reads "Vp"
    amp->addWidget(Image8);
    amp->addWidget(Label3);
    grid->addLayout(amp, 1, 1);
    Edit6 = hiddenEdit(box);
    connect(Edit6, &QLineEdit::returnPressed, this, [this] { Edit6Enter(); });
    Image8->typing = {Edit6};
    TrackBar3 = new platform::TrackBar(Qt::Vertical, box);
    TrackBar3->setRange(0, 99);
    setPosition(TrackBar3, 50);
    connect(TrackBar3, &QSlider::valueChanged, this, [this] { TrackBar3Change(); });
    grid->addWidget(TrackBar3, 3, 1, Qt::AlignHCenter);

    Panel9 = new QWidget(box);
    auto *vrms = new QHBoxLayout(Panel9);
    vrms->setContentsMargins(0, 0, 0, 0);
    Image1 = new GenPicture(60, 20, Panel9);
    Image1->onClick = [this] { Image1Click(); };
    vrms->addWidget(Image1);
    Label21 = new QLabel(QStringLiteral("VRMS"), box);
    vrms->addWidget(Label21);
    Edit8 = hiddenEdit(Panel9);
    connect(Edit8, &QLineEdit::returnPressed, this, [this] { Edit8Enter(); });
    Image1->typing = {Edit8};
    grid->addWidget(Panel9, 4, 0, 1, 2);
    Panel9->hide();
    // Hidden in its own right as well as with the panel: showing Panel9 alone leaves the label out
    // until it is shown itself.
    Label21->hide();
    keepSpace(Panel9);
    return box;
}

void TForm1_fgen::buildMenu()
{
    // The cast relies on buildControls having put a QMenuBar into this layout; called earlier, it
    // would yield null.
    auto *bar = static_cast<QMenuBar *>(layout()->menuBar());
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"), this, [this] { Exit1Click(); });

    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    // Qt ticks a checkable item before its handler runs; the handlers tick
    // their own item, as when other code calls them.
    HideOscilloscope1 = options->addAction(QStringLiteral("&Hide Oscilloscope"), this, [this] {
        HideOscilloscope1->setChecked(!HideOscilloscope1->isChecked());
        HideOscilloscope1Click();
    });
    HideOscilloscope1->setCheckable(true);
    Calibrate1 = options->addAction(QStringLiteral("&Fine Tune..."), this, [this] { Calibrate1Click(); });
    options->addAction(QStringLiteral("Hardware &Setup..."), this, [this] { HardwareSetup1Click(); });
    options->addSeparator();
    FixedNegativePeak1 =
        options->addAction(QStringLiteral("Peak Offset (Negative peak at offset voltage && max 5Vpp)"), this,
                           [this] {
                               // Takes back Qt's own tick: a click on an unticked item arrives
                               // ticked, is unticked here, and the handler starts from the state
                               // before the click.
                               FixedNegativePeak1->setChecked(!FixedNegativePeak1->isChecked());
                               FixedNegativePeak1Click();
                           });
    FixedNegativePeak1->setCheckable(true);
    GroundFixedNegativePeak1 = options->addAction(QStringLiteral("Auto Offset (Negative peak at 0V)"), this,
                                                  [this] {
                                                      GroundFixedNegativePeak1->setChecked(
                                                          !GroundFixedNegativePeak1->isChecked());
                                                      GroundFixedNegativePeak1Click();
                                                  });
    GroundFixedNegativePeak1->setCheckable(true);

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->addAction(QStringLiteral("&Wave Editor"), this, [this] { Wavedataeditor1Click(); });
    BodePlot1 = tools->addAction(QStringLiteral("&Bode Plotter"), this, [this] { BodePlot1Click(); });
    tools->addAction(QStringLiteral("Wave &Sequence"), this, [this] { WaveSequence1Click(); });

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents"), this, [this] { Contents1Click(); });
    help->addAction(QStringLiteral("&About"), this, [this] { About1Click(); });
}

// FormClose decides: on false the event is ignored and the window stays open. Accepting it hides
// the window, and Qt deletes it only if that attribute was set.
void TForm1_fgen::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}
