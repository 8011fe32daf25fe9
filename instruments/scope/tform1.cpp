// The oscilloscope window: controls, layout and small helpers.

#include "tform1.h"

#include "channels.h"
#include "globals.h"
#include "phase.h"
#include "scopescreen.h"
#include "timebase.h"
#include "tform_99.h"

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"

#include "controls/trackbar.h"

#include "common/menuitems.h"
#include "common/idlewait.h"
#include "common/previewform.h"

#include <QCloseEvent>
#include <QPrinter>
#include <QEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <utility>

// The order matters. m_display is built before the body runs, because buildControls() makes the
// screen from its image and refreshes it at once. The display's hooks follow at the end, when the
// controls they lead to exist. The references are kept, not copied, so the globals, driver,
// hardware, dialogs and entry points must outlive the window.
TForm1::TForm1(InstrumentGlobals &g, PortDriver &driver, ScopeHardware &hw, ScopeDialogs &dialogs,
               ScopeEntryPoints &entries, QWidget *parent)
    : QWidget(parent)
    , m_g(g)
    , m_driver(driver)
    , m_hw(hw)
    , m_dialogs(dialogs)
    , m_entries(entries)
    , m_display(g, m_s)
    , m_phase(std::make_unique<PhaseCorrelator>())
{
    setWindowTitle(QStringLiteral("Oscilloscope"));
    // Both are kept as function objects and called through processMessages() and idleWait(), which
    // look them up at each call. A replacement set later therefore also reaches the hardware
    // hooks.
    pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    idle = [this] { sleepUntilDue(); };
    buildControls();
    // Needs the layout that buildControls() creates; before that layout() returns null.
    keepMinimumSize();
    // Held while another owner drives the acquisition.
    m_g.Owners.watch(this, [this] { holdForOwner(); });
    // Both registrations use this window as their key and capture it, so the destructor has to
    // take them out under the same key.
    m_g.Owners.keep(this, Ownership::Acquisition, [this]() -> Ownership::Restore {
        return foundSettings();
    });
    // A write the acquisition's door refuses names who holds it.
    m_g.Door.onRefused = [this](Owner, Setting s) {
        ownerRefuses(Ownership::outputOf(s), QStringLiteral("The setting can be changed"));
    };

    // "Waveform Parameters" exists, hidden, for the window's whole life.
    auto *waveform = new TForm_99(this);
    waveform->onMeasure = [this] { measure(); };
    // The globals get a plain pointer, while ownership stays with this window as the Qt parent.
    // Whoever reads Form_99 must expect null once the window is gone.
    m_g.Form_99 = waveform;

    Timer1.setInterval(100);
    Timer2.setInterval(1000);
    Timer3.setInterval(200);
    Timer4.setInterval(100);
    Timer1.onTimer = [this] { Timer1Timer(); };
    Timer2.onTimer = [this] { Timer2Timer(); };
    Timer3.onTimer = [this] { Timer3Timer(); };
    Timer4.onTimer = [this] { Timer4Timer(); };

    ScopeDisplay::Hooks hooks;
    hooks.refresh = [this] { refreshImage(); };
    hooks.zeroFitError = [this](const QString &text) {
        m_dialogs.message(text, QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Warning, dialogAt(125, 200));
    };
    hooks.redrawNote = [this] { callEntry(m_entries.redrawNote); };
    m_display.setHooks(hooks);
}

// These registrations and pointers live in m_g, which the window refers to but does not own. They
// are cleared while the window is still whole: its child widgets, the waveform window among them,
// are deleted only afterwards, by QWidget's destructor.
TForm1::~TForm1()
{
    m_g.Owners.unwatch(this);
    m_g.Owners.unkeep(this);
    m_g.Door.onRefused = nullptr;
    m_g.Form_99 = nullptr; // a child of this window
    m_g.PreviewForm = nullptr;
}

// Pending events are handled inside this call, user input included. A click handler or even
// closeEvent() can therefore run before it returns, and a caller must read again any state that
// these may change. With an empty pump it does nothing.
void TForm1::processMessages()
{
    if (pump)
        pump();
}

void TForm1::idleWait()
{
    if (idle)
        idle();
}

void TForm1::sleepUntilDue()
{
    // Read before the flag below is cleared, so m_waitForDemo still counts for this wait but no
    // longer for one started by an event handled during it.
    const auto bound = idleBound();
    m_waitForDemo = false; // a wait nested in this one keeps the usual bound
    sleepUntilEvent(bound);
}

// Call this once the window is constructed, since the release hook uses the Run and Single
// buttons. The clock comes from the caller; waiting and event handling go back through this
// window's own pump and idle.
void TForm1::connectHardwareHooks(std::function<int64_t()> nowMs)
{
    ScopeHardware::Hooks hooks;
    hooks.nowMs = std::move(nowMs);
    hooks.processMessages = [this] { processMessages(); };
    hooks.idle = [this] { idleWait(); };
    hooks.releaseRunButtons = [this] {
        // setDown(false) takes effect because both buttons belong to groups that allow all up; in
        // an exclusive group it would return without a change. It runs no click handler, so
        // releasing the buttons here does not start SpeedButtonRunClick() or
        // SpeedButtonSingleClick().
        SpeedButtonRun->setDown(false);
        SpeedButtonSingle->setDown(false);
    };
    m_hw.setHooks(hooks);
}

// Turns an offset from the window's frame corner into a screen position. With the window at (300,
// 100), dialogAt(125, 200) gives (425, 300).
QPoint TForm1::dialogAt(int dx, int dy) const
{
    // pos(), not x() and y(): only pos() knows a frame corner given before
    // the window was first shown.
    return pos() + QPoint(dx, dy);
}

void TForm1::refreshImage()
{
    // The cast is unchecked and relies on buildControls() creating Image1 as a ScopeScreen. Anyone
    // who changes the widget's type there must change this line too.
    if (Image1)
        static_cast<ScopeScreen *>(Image1)->showChanged(m_display.takeChanged());
}

void TForm1::setStatus(const QString &text)
{
    Label3->setText(text);
}

// Changes the text colour in a copy of the label's palette, so its other colours stay as they are.
// The colour is also stored unconverted in the "bgr" property, where it can be read back in the
// form the caller gave it.
void TForm1::colourLabel(QLabel *label, uint32_t bgr)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgb(bgrToRgb(bgr)));
    label->setPalette(pal);
    label->setProperty("bgr", static_cast<qulonglong>(bgr));
}

bool TForm1::timeDown(const char *caption) const
{
    const int i = timeBaseIndex(caption);
    // An unknown caption gives a negative index, and a table row without a time caption has a null
    // entry. Both answer false, so callers need not check the caption first.
    return i >= 0 && TimeDivButtons[i] && TimeDivButtons[i]->isDown();
}

// Searches the Time/Div buttons but not GsButtons, which belong to the same exclusive group. While
// a 1GS/s button is down the Time/Div buttons are up, and the result is an empty string.
QString TForm1::downTimeCaption() const
{
    for (SpeedButton *b : TimeDivButtons)
        if (b && b->isDown())
            return b->text();
    return {};
}

// A close passes up to three gates: decideQuit() asks the questions, FormCloseQuery() tells
// whether the runs have ended, and FormClose() does the closing. m_quitAtOnce skips the first two
// but not the last. An ignored event leaves the window open.
void TForm1::closeEvent(QCloseEvent *event)
{
    // A further close event after the window has closed is accepted at once, so no question is
    // asked and no shutdown step is run twice.
    if (m_closed) {
        event->accept();
        return;
    }
    // Every question first, with every run going on; the runs end only once
    // the quit goes through. Answered, the quit waits for the acquisition
    // (Timer1 retries) without asking again.
    if (!m_quitAtOnce && !decideQuit()) {
        m_launchAtQuit.clear(); // kept: Exit to Menu starts nothing
        event->ignore();
        return;
    }
    // Here the quit is only postponed, not refused. That is why m_launchAtQuit is kept, unlike in
    // the branches before and after this one.
    if (!m_quitAtOnce && !FormCloseQuery()) {
        event->ignore(); // Timer1 closes once the runs have ended
        return;
    }
    if (!FormClose()) {
        m_launchAtQuit.clear();
        event->ignore();
        return;
    }
    event->accept();
}

bool TForm1::event(QEvent *e)
{
    // The base class goes first, so the layout has dealt with the request before its minimum size
    // is read below.
    const bool handled = QWidget::event(e);
    // Controls shown, hidden or restyled may need more room.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Polish)
        keepMinimumSize();
    return handled;
}

// ---- Layout ----

void TForm1::keepMinimumSize()
{
    // Takes the larger value for width and height separately. If the design size were 800 by 600
    // and the layout needed 900 by 500, the result would be 900 by 600. totalMinimumSize() counts
    // the margins and the menu bar as well.
    const QSize least =
        layout()->totalMinimumSize().expandedTo(QSize(kScopeDesignWidth, kScopeDesignHeight));
    // Called for every layout request, so the size is set only when it differs; setting it again
    // each time could cause needless further layout work.
    if (minimumSize() != least)
        setMinimumSize(least);
}

namespace {

// The handler goes into onClick, which press() runs after the Down state has changed; a handler
// thus sees the new state. The 44 is a lower limit that gives short captions such as "AC" an even
// width, while a longer caption still gets the room it needs.
SpeedButton *button(const QString &caption, SpeedGroup *group, QWidget *parent, std::function<void()> handler)
{
    auto *b = new SpeedButton(caption, group, parent);
    b->onClick = std::move(handler);
    b->setLeastWidth(44);
    return b;
}

} // namespace

// Builds the menu bar, the left column with screen and run controls, then the right column with
// channels and trigger. The AUTOSET buttons must exist before buildChannel() runs, because it
// moves them into its panels. Start states are set with setDown(), or before a signal is
// connected, so no handler runs while the window is half built.
void TForm1::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 4, 4);
    auto *bar = new QMenuBar(this);
    buildMenu(bar);
    outer->setMenuBar(bar);

    auto *main = new QHBoxLayout;
    outer->addLayout(main);

    auto *left = new QVBoxLayout;
    main->addLayout(left);
    auto *top = new QHBoxLayout;
    LabelCh1 = new QLabel(QStringLiteral("CH1"), this);
    LabelCh2 = new QLabel(QStringLiteral("CH2"), this);
    Panel2 = new QWidget(this);
    Panel2->setAutoFillBackground(true);
    auto *statusLayout = new QHBoxLayout(Panel2);
    statusLayout->setContentsMargins(6, 2, 6, 2);
    Label3 = new QLabel(QStringLiteral("Trigger off"), Panel2);
    statusLayout->addWidget(Label3);
    top->addWidget(LabelCh1);
    top->addWidget(LabelCh2);
    m_mathButtonBox = holdBox({buildMathButton()}, this);
    top->addWidget(m_mathButtonBox);
    top->addStretch();
    top->addWidget(Panel2);
    left->addLayout(top);

    Image1 = new ScopeScreen(std::as_const(m_display).image(), this);
    Image1->setFixedSize(ScopeDisplay::kWidth, ScopeDisplay::kHeight);
    Image1->installEventFilter(this); // the markers' mouse
    left->addWidget(Image1);
    refreshImage();
    // Panels over the screen while the hardware is tested or calibrated
    // and while AUTOSET searches.
    auto panel = [this](const QString &text) {
        // The panel is a child of the screen and in no layout, so its geometry counts from the
        // screen's corner: it covers x 160 to 359 and y 120 to 159. It stays hidden until it is
        // shown explicitly.
        auto *p = new QLabel(text, Image1);
        p->setAutoFillBackground(true);
        p->setAlignment(Qt::AlignCenter);
        p->setGeometry(160, 120, 200, 40);
        p->hide();
        return p;
    };
    CheckingPanel = panel(QStringLiteral("Checking the hardware..."));
    CalibratingPanel = panel(QStringLiteral("Calibrating - Please wait..."));
    Panel1 = panel(QStringLiteral("AUTOSET- Please wait..."));
    {
        QPalette pal = Panel1->palette();
        pal.setColor(QPalette::Window, Qt::black);
        pal.setColor(QPalette::WindowText, Qt::white);
        Panel1->setPalette(pal);
        QFont font = Panel1->font();
        font.setBold(true);
        Panel1->setFont(font);
    }

    ScrollBar2 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar2->setRange(0, 127);
    ScrollBar2->setPageStep(5);
    ScrollBar2->setValue(32);
    // Connected after the start value is set; otherwise setValue(32) would already call
    // ScrollBar2Change() here.
    connect(ScrollBar2, &QScrollBar::valueChanged, this, [this] { ScrollBar2Change(); });
    left->addWidget(ScrollBar2);

    auto *runRow = new QHBoxLayout;
    // Run, Single and PERSIST each get a group of their own that allows all up. A second click
    // then releases the button, and pressing one does not release the others. m_groups owns the
    // groups through unique_ptr, so the plain pointers held by the buttons stay valid when the
    // vector grows.
    m_groups.push_back(std::make_unique<SpeedGroup>(true));
    SpeedButtonRun = button(QStringLiteral("Run"), m_groups.back().get(), this, [this] { SpeedButtonRunClick(); });
    m_groups.push_back(std::make_unique<SpeedGroup>(true));
    SpeedButtonSingle =
        button(QStringLiteral("Single"), m_groups.back().get(), this, [this] { SpeedButtonSingleClick(); });
    m_groups.push_back(std::make_unique<SpeedGroup>(true));
    SpeedButton23 = button(QStringLiteral("PERSIST"), m_groups.back().get(), this, [this] { SpeedButton23Click(); });
    // Each channel panel shows its own AUTOSET (buildChannel).
    Autoset1 = button(QStringLiteral("AUTOSET"), nullptr, this, [this] { Autoset1Click(); });
    Autoset2 = button(QStringLiteral("AUTOSET"), nullptr, this, [this] { Autoset2Click(); });
    // Makes it a plain push button. Without a group, press() ends in setDown(true), so a checkable
    // button would stay down after the first click. When not checkable it ignores setChecked(),
    // and a click just runs the handler.
    Autoset1->setCheckable(false);
    Autoset2->setCheckable(false);
    // "Oscilloscope" and "Spectrum Analyzer" are one group: the mode shown.
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedButton22 = button(QStringLiteral("Oscilloscope"), m_groups.back().get(), this, [this] { SpeedButton22Click(); });
    SpectrumButton =
        button(QStringLiteral("Spectrum Analyzer"), m_groups.back().get(), this, [this] { fft1Click(); });
    // An exclusive group starts with no button down, so one has to be pressed here for the group
    // to show a mode from the start.
    SpeedButton22->setDown(true);
    SpeedButton25 =
        button(QStringLiteral("Function Generator"), nullptr, this, [this] { SpeedButton25Click(); });
    SpeedButton25->setCheckable(false);
    SpeedButton26 = button(QStringLiteral("Circuit Analyzer"), nullptr, this, [this] { SpeedButton26Click(); });
    SpeedButton26->setCheckable(false);
    SpeedButton27 = button(QStringLiteral("Transient Recorder"), nullptr, this, [this] { SpeedButton27Click(); });
    SpeedButton27->setCheckable(false);
    m_runButtons = holdBox({SpeedButtonRun, SpeedButtonSingle}, this);
    runRow->addWidget(m_runButtons);
    runRow->addWidget(SpeedButton23);
    runRow->addStretch();
    left->addLayout(runRow);
    auto *instrumentRow = new QHBoxLayout;
    m_modeButtons = holdBox({SpeedButton22, SpectrumButton}, this);
    for (QWidget *w : std::initializer_list<QWidget *>{m_modeButtons, SpeedButton25, SpeedButton26, SpeedButton27})
        instrumentRow->addWidget(w);
    instrumentRow->addStretch();
    left->addLayout(instrumentRow);
    m_timeBasePanel = buildTimeBase();
    left->addWidget(m_timeBasePanel);
    left->addStretch();

    auto *right = new QVBoxLayout;
    main->addLayout(right);
    right->addWidget(buildChannel(1));
    right->addWidget(buildChannel(2));
    m_triggerPanel = buildTrigger();
    right->addWidget(m_triggerPanel);
    right->addStretch();
}

// Adding a widget to the row also makes the box its parent, whatever parent it was created with.
// Hiding or disabling the box therefore acts on its whole content at once. The zero margins keep
// the box from shifting its buttons against their neighbours.
QWidget *TForm1::holdBox(std::initializer_list<QWidget *> widgets, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets)
        row->addWidget(w);
    return box;
}

QAction *TForm1::toggleItem(QMenu *menu, const QString &text, void (TForm1::*handler)())
{
    return selfTickedItem(menu, text, [this, handler] { (this->*handler)(); });
}

// The menu bar, one block per menu. Each menu is built by its own function
// so that the parts that add items to it have one place to do so.
void TForm1::buildMenu(QMenuBar *bar)
{
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    OpenData1 = file->addAction(QStringLiteral("Open DSO Data..."), this, [this] { OpenData1Click(); });
    SaveDataAs1 = file->addAction(QStringLiteral("Save FFT &Data..."), this, [this] { SaveDataAs1Click(); });
    SaveDataAs1->setVisible(false); // spectrum mode only
    buildFileMenu(file);
    // The doubled ampersand shows as a single one; the first, single one marks C as the shortcut
    // letter.
    file->addAction(QStringLiteral("&Calibrate && Exit"), this, [this] { CalibrateExit1Click(); });
    file->addAction(QStringLiteral("Exit to Menu"), this, [this] { ExittoMenu1Click(); });
    file->addAction(QStringLiteral("E&xit"), this, [this] { ExitClick(); });
    buildEditMenu(bar);

    View1 = bar->addMenu(QStringLiteral("&View"));
    // aboutToShow comes just before the menu opens, so changes View1Click() makes to the items are
    // visible in that same opening. Options1 below works the same way.
    connect(View1, &QMenu::aboutToShow, this, [this] { View1Click(); });
    buildViewMenu(View1);

    Options1 = bar->addMenu(QStringLiteral("&Options"));
    connect(Options1, &QMenu::aboutToShow, this, [this] { Options1Click(); });
    buildOptionsMenu(Options1);

    buildMarkerMenus(bar);
    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents"), this, [this] { Help2Click(); });
    help->addAction(QStringLiteral("&Setting up the parallel port"), this, [this] { InstallingNT4driver1Click(); });
    help->addAction(QStringLiteral("&About..."), this, [this] { About2Click(); });
}

// "&View": the readouts and "Waveform Parameters"; the marker items follow
// them.
void TForm1::buildViewMenu(QMenu *view)
{
    RMScalculation1 = toggleItem(view, QStringLiteral("&RMS Value"), &TForm1::RMSCalculation1Click);
    dBmValue1 = toggleItem(view, QStringLiteral("&dBm Value"), &TForm1::dBmValue1Click);
    SampleRate1 = toggleItem(view, QStringLiteral("&Sample Rate"), &TForm1::SampleRate1Click);
    MoreData1 = view->addAction(QStringLiteral("&Waveform Parameters..."));
    MoreData1->setCheckable(true);
    // Qt flips the tick of a checkable action before it sends triggered, so MoreData1Click() finds
    // the new tick already set. Ticking the action from code does not send triggered.
    connect(MoreData1, &QAction::triggered, this, [this] { MoreData1Click(); });
}

// "&Options": trigger options, the spectrum's submenus (filled by the
// spectrum mode), the display options and the colours.
void TForm1::buildOptionsMenu(QMenu *options)
{
    TriggerOptions1 = options->addMenu(QStringLiteral("Trigge&r Options"));
    HFReject1 = toggleItem(TriggerOptions1, QStringLiteral("Noise Reject"), &TForm1::HFReject1Click);
    FFTWindow1 = options->addMenu(QStringLiteral("FFT &Window"));
    FFTOptions1 = options->addMenu(QStringLiteral("FFT &Options"));
    options->addSeparator();
    BrightGrid1 = toggleItem(options, QStringLiteral("Bright &Grid"), &TForm1::BrightGrid1Click);
    DotJoin1 = toggleItem(options, QStringLiteral("Dot &Join"), &TForm1::DotJoin1Click);
    Colors1 = options->addAction(QStringLiteral("&Colors..."), this, [this] { Colors1Click(); });
    options->addAction(QStringLiteral("Hardware &Setup..."), this, [this] { Hardware1Click(); });
    buildSpectrumMenus();
}

// Builds the Time/Div and Frequency Range buttons from one table. The two button lists are indexed
// by table row, and a row that lacks one of the captions leaves null in that list. Both buttons of
// a row call timeBaseClick() with the same row index, which ties the two views together.
QWidget *TForm1::buildTimeBase()
{
    auto *box = new QGroupBox(QStringLiteral("Time/Div"), this);
    box->setObjectName(QStringLiteral("Time_div"));
    auto *grid = new QGridLayout(box);
    grid->setSpacing(1);
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *timeGroup = m_groups.back().get();
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *rangeGroup = m_groups.back().get();
    auto *rangeBox = new QGroupBox(QStringLiteral("Frequency Range"), this);
    rangeBox->setObjectName(QStringLiteral("Freq_Range"));
    auto *rangeGrid = new QGridLayout(rangeBox);
    TimeDivButtons.assign(kTimeBaseCount, nullptr);
    RangeButtons.assign(kTimeBaseCount, nullptr);
    // These count the buttons placed, not the table rows, so a row without a caption leaves no gap
    // in the grid.
    int cell = 0, rangeCell = 0;
    for (int i = 0; i < kTimeBaseCount; ++i) {
        const TimeBaseRow &r = kTimeBaseRows[i];
        if (r.caption) {
            TimeDivButtons[i] = button(QString::fromLatin1(r.caption), timeGroup, box, [this, i] { timeBaseClick(i, UserKey{}); });
            grid->addWidget(TimeDivButtons[i], cell / 10, cell % 10);
            ++cell;
        }
        if (r.rangeCaption) {
            RangeButtons[i] =
                button(QString::fromLatin1(r.rangeCaption), rangeGroup, rangeBox, [this, i] { timeBaseClick(i, UserKey{}); });
            rangeGrid->addWidget(RangeButtons[i], rangeCell / 8, rangeCell % 8);
            ++rangeCell;
        }
    }
    auto *gsLabel = new QLabel(QStringLiteral("1GS/s"), box);
    grid->addWidget(gsLabel, 2, 0);
    for (int i = 0; i < static_cast<int>(kGsRows.size()); ++i) {
        // These join the Time/Div group, so pressing one releases the Time/Div button that was
        // down, and the reverse. Columns 1 to 5 are free for them, as "S/L" sits in column 6.
        GsButtons.push_back(button(QString::fromLatin1(kGsRows[i].caption), timeGroup, box, [this, i] { gsClick(i, UserKey{}); }));
        grid->addWidget(GsButtons.back(), 2, 1 + i);
    }
    m_groups.push_back(std::make_unique<SpeedGroup>(true));
    SpeedButton005us = button(QStringLiteral("S/L"), m_groups.back().get(), box, [this] { SpeedButton005usClick(); });
    // While disabled, the button also ignores press() called from code, since press() returns
    // before it changes the state or runs the handler.
    SpeedButton005us->setEnabled(false);
    grid->addWidget(SpeedButton005us, 2, 6);
    // The index is used directly, so "1ms" must remain a time caption in the table, and "120kHz"
    // on the next line a range caption.
    TimeDivButtons[timeBaseIndex("1ms")]->setDown(true);
    RangeButtons[timeBaseIndex("120kHz")]->setDown(true);
    buildSpectrumControls(rangeGrid, rangeBox);
    rangeBox->hide(); // shown in spectrum mode
    Time_div = box;
    Freq_Range = rangeBox;
    // The wrapper takes both boxes over as children and stacks them. A hidden box takes no room in
    // the layout, so showing one and hiding the other swaps them in the same place.
    auto *wrap = new QWidget(this);
    auto *l = new QVBoxLayout(wrap);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
    l->addWidget(rangeBox);
    return wrap;
}

// Builds the panel for channel 1, or for channel 2 with any other number. The lambdas capture the
// channel and row by value, so each button keeps its own. The finished widgets go into the members
// of that channel at the end.
QWidget *TForm1::buildChannel(int channel)
{
    const bool one = channel == 1;
    auto *box = new QGroupBox(one ? QStringLiteral("CH1") : QStringLiteral("CH2"), this);
    auto *grid = new QGridLayout(box);
    grid->setSpacing(1);
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *volts = m_groups.back().get();
    // Must be a reference: the buttons are added to the member list itself, not to a copy.
    auto &list = one ? VoltsCh1 : VoltsCh2;
    for (int i = 0; i < static_cast<int>(kVoltsDivRows.size()); ++i) {
        list.push_back(button(QString::fromLatin1(kVoltsDivRows[i].caption), volts, box,
                              [this, channel, i] { voltsDivClick(channel, i, UserKey{}); }));
        grid->addWidget(list.back(), i / 4, i % 4);
    }
    list[voltsDivIndex("5V")]->setDown(true);
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *coupling = m_groups.back().get();
    auto *ac =
        button(QStringLiteral("AC"), coupling, box, [this, channel] { couplingClick(channel, CouplingKind::AC, UserKey{}); });
    auto *dc =
        button(QStringLiteral("DC"), coupling, box, [this, channel] { couplingClick(channel, CouplingKind::DC, UserKey{}); });
    auto *gnd =
        button(QStringLiteral("GND"), coupling, box, [this, channel] { couplingClick(channel, CouplingKind::GND, UserKey{}); });
    dc->setDown(true);
    grid->addWidget(ac, 2, 0);
    grid->addWidget(dc, 2, 1);
    grid->addWidget(gnd, 2, 2);
    // OFF and ON sit in separate groups, so pressing one does not release the other. Code that
    // changes one of them has to set the other itself if the two are to agree.
    m_groups.push_back(std::make_unique<SpeedGroup>(true));
    auto *off = button(QStringLiteral("OFF"), m_groups.back().get(), box,
                       [this, one] { one ? SpeedButtonCh1Click() : SpeedButtonCh2Click(); });
    m_groups.push_back(std::make_unique<SpeedGroup>(true));
    auto *on =
        button(QStringLiteral("ON"), m_groups.back().get(), box, [this, one] { one ? CH1onClick() : CH2onClick(); });
    on->setDown(true);
    grid->addWidget(off, 3, 0);
    grid->addWidget(on, 3, 1);
    (one ? m_autosetBoxes[0] : m_autosetBoxes[1]) = holdBox({one ? Autoset1 : Autoset2}, box);
    grid->addWidget(one ? m_autosetBoxes[0] : m_autosetBoxes[1], 3, 2, 1, 2);
    off->hide(); // the hidden twin of "ON"
    auto *slider = new platform::TrackBar(Qt::Vertical, box);
    slider->setRange(-128, 127);
    slider->setValue(0);
    grid->addWidget(slider, 0, 4, 4, 1);
    // Connected after the range and value are set, and before TrackBar1 or TrackBar2 is assigned
    // below. A change signal during the setup would otherwise reach the handler before its member
    // points to this slider.
    connect(slider, &QSlider::valueChanged, this, [this, one] { one ? TrackBar1Change() : TrackBar2Change(); });
    if (one) {
        SpeedButton_ac1 = ac;
        SpeedButton_dc1 = dc;
        SpeedButton_gnd1 = gnd;
        SpeedButtonCh1 = off;
        CH1on = on;
        TrackBar1 = slider;
    } else {
        SpeedButton__ac2 = ac;
        SpeedButton_dc2 = dc;
        SpeedButton_gnd2 = gnd;
        SpeedButtonCh2 = off;
        CH2on = on;
        TrackBar2 = slider;
    }
    return box;
}

// On/off, source and edge are three exclusive groups, each with one button pressed at the start.
// setDown() runs no handler, so the trigger starts as off, in line with the status label's first
// text, without SpeedButton8Click() being called.
QWidget *TForm1::buildTrigger()
{
    auto *box = new QGroupBox(QStringLiteral("Trigger"), this);
    auto *grid = new QGridLayout(box);
    grid->setSpacing(1);
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *onOff = m_groups.back().get();
    SpeedButton7 = button(QStringLiteral("ON"), onOff, box, [this] { SpeedButton7Click(); });
    SpeedButton8 = button(QStringLiteral("OFF"), onOff, box, [this] { SpeedButton8Click(); });
    SpeedButton8->setDown(true);
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *source = m_groups.back().get();
    SpeedButton3 = button(QStringLiteral("CH1"), source, box, [this] { SpeedButton3Click(); });
    SpeedButton4 = button(QStringLiteral("CH2"), source, box, [this] { SpeedButton4Click(); });
    SpeedButton_ext = button(QStringLiteral("EXT"), source, box, [this] { SpeedButton_extClick(); });
    SpeedButton3->setDown(true);
    m_groups.push_back(std::make_unique<SpeedGroup>());
    SpeedGroup *edge = m_groups.back().get();
    SpeedButton5 = button(QStringLiteral("/"), edge, box, [this] { SpeedButton5Click(); });
    SpeedButton6 = button(QStringLiteral("\\"), edge, box, [this] { SpeedButton6Click(); });
    SpeedButton5->setDown(true);
    SpeedButton24 = button(QStringLiteral("T"), nullptr, box, [this] { SpeedButton24Click(); });
    // Like the AUTOSET buttons: with no group to release it, a checkable button would stay down
    // after the first click.
    SpeedButton24->setCheckable(false);
    grid->addWidget(SpeedButton7, 0, 0);
    grid->addWidget(SpeedButton8, 0, 1);
    grid->addWidget(SpeedButton3, 1, 0);
    grid->addWidget(SpeedButton4, 1, 1);
    grid->addWidget(SpeedButton_ext, 1, 2);
    grid->addWidget(SpeedButton5, 2, 0);
    grid->addWidget(SpeedButton6, 2, 1);
    grid->addWidget(SpeedButton24, 2, 2);
    TrackBar3 = new platform::TrackBar(Qt::Vertical, box);
    TrackBar3->setRange(0, 255);
    TrackBar3->setValue(128);
    // Connected last, so that moving the slider to its middle position does not call
    // TrackBar3Change() during the build.
    connect(TrackBar3, &QSlider::valueChanged, this, [this] { TrackBar3Change(); });
    grid->addWidget(TrackBar3, 0, 3, 3, 1);
    return box;
}
