// The recorder window's controls, menus and creation, the switch back to the
// oscilloscope and the close.

#include "tform1_rec.h"

#include "bode/tbode_plot.h"
#include "common/menuitems.h"
#include "common/scopeentrypoints.h"
#include "controls/trackbar.h"
#include "controls/windowplace.h"
#include "hardware/scopehardware.h"
#include "scope/display.h"
#include "scope/globals.h"
#include "scope/tform1.h"
#include "scope/tform_99.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Volts/div rows: caption, attenuator code.
constexpr const char *kVoltsCaptions[] = {"15V", "5V", "1.5V", "0.5V", "0.15V", "50mV", "15mV", "5mV"};

} // namespace

// The screen picture and, while recording, the live picture over it. While
// recording the picture gets no mouse events (the live view covers it).
class TForm1_rec::ScreenView : public QWidget
{
public:
    // The view has exactly the picture's size, so a mouse position is a picture coordinate without
    // conversion. Tracking is on because moves have to arrive without a pressed button too.
    explicit ScreenView(TForm1_rec &form)
        : QWidget(&form)
        , m_f(form)
    {
        setFixedSize(recorder::RecorderScreen::kWidth, recorder::RecorderScreen::kHeight);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const recorder::RecorderScreen &s = m_f.m_screen;
        // The state's live flag alone decides which picture is seen; the handlers below test the
        // same flag, so clicks count only on the stored picture.
        p.drawImage(0, 0, s.state().live ? s.live() : s.image());
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (!m_f.m_screen.state().live)
            m_f.Image1MouseDown(e->button(), int(e->position().x()), int(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_f.m_screen.state().live)
            m_f.Image1MouseMove(int(e->position().x()), int(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_f.m_screen.state().live)
            m_f.Image1MouseUp(e->button(), int(e->position().x()), int(e->position().y()));
    }

private:
    TForm1_rec &m_f;
};

// Construction builds the controls and connects the callbacks. The global pointer, the starting
// values of the store and the first clearing of the screen come later, in FormCreate().
TForm1_rec::TForm1_rec(InstrumentGlobals &g, PortDriver &driver, ScopeHardware &hw, ScopeDialogs &dialogs,
                       ScopeEntryPoints &entries, TForm1 &scope, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_g(g)
    , m_driver(driver)
    , m_hw(hw)
    , m_dialogs(dialogs)
    , m_entries(entries)
    , m_scope(scope)
    , m_screen(g, m_store)
    , m_timer(std::make_unique<TFastTimer>(this))
{
    setWindowTitle(QStringLiteral("Transient Recorder"));
    resize(736, 578);
    m_timer->setInterval(10);
    m_timer->setResolution(10);
    // The timer is only prepared here; construction does not enable it.
    m_timer->OnTimer = [this](TFastTimer *) { FastTimer1Timer(); };
    m_timer->onError = [this](const QString &text) {
        m_dialogs.message(text, QStringLiteral("Transient Recorder"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
    };
    buildControls();
    buildMenu();
    // Connected after buildControls(), when Image1 exists, so a change of the picture finds a view
    // to repaint.
    m_screen.changed = [this] {
        if (Image1)
            Image1->update();
    };
}

TForm1_rec::~TForm1_rec()
{
    // No tick may reach a window that is going.
    m_timer->OnTimer = nullptr;
    m_timer->setEnabled(false);
    // The pointer is cleared only if it still names this window.
    if (m_g.Form1_rec == this)
        m_g.Form1_rec = nullptr;
}

// The offset counts from the corner of the window's frame, so dialogs follow the window when it is
// moved.
QPoint TForm1_rec::dialogAt(int dx, int dy) const
{
    return pos() + QPoint(dx, dy);
}

// ---- Controls ----

QWidget *TForm1_rec::buildChannel(int channel)
{
    // Both channels are built by the same steps; this flag only chooses which members receive the
    // controls. The handlers get the channel number by value.
    const bool one = channel == 1;
    // The box is made without a parent; the layout it is added to in buildControls() gives it one.
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    auto *label = new QLabel(one ? QStringLiteral("CH1") : QStringLiteral("CH2"));
    (one ? LabelCh1 : LabelCh2) = label;
    grid->addWidget(label, 0, 0);
    // m_groups owns the groups and the buttons get plain pointers. Each group sits in its own
    // allocation, so the pointers stay valid when the vector grows.
    auto *onGroup = m_groups.emplace_back(std::make_unique<SpeedGroup>(true)).get();
    auto *on = new SpeedButton(QStringLiteral("ON"), onGroup);
    on->setDown(true);
    on->onClick = [this, channel] { channelOnClick(channel); };
    (one ? CH1on : CH2on) = on;
    grid->addWidget(on, 0, 1);
    auto *volts = m_groups.emplace_back(std::make_unique<SpeedGroup>()).get();
    auto &list = one ? VoltsCh1 : VoltsCh2;
    // The index is the one voltsDivClick() and reapplyVolts() use, so the captions, the list and
    // the handler have to keep one order. The buttons fill two columns below the ON row: index 5,
    // "50mV", lands in grid row 3, column 1.
    for (int row = 0; row < 8; ++row) {
        auto *b = new SpeedButton(QString::fromLatin1(kVoltsCaptions[row]), volts);
        b->setLeastWidth(44);
        b->onClick = [this, channel, row] { voltsDivClick(channel, row); };
        list.push_back(b);
        grid->addWidget(b, 1 + row / 2, row % 2);
    }
    // Has to agree with FormCreate(), which sets the text "5V" and code 11 for both channels.
    list[1]->setDown(true); // 5V
    auto *coupling = m_groups.emplace_back(std::make_unique<SpeedGroup>()).get();
    const std::pair<const char *, CouplingKind> kinds[] = {
        {"AC", CouplingKind::AC}, {"DC", CouplingKind::DC}, {"GND", CouplingKind::GND}};
    SpeedButton *made[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto *b = new SpeedButton(QString::fromLatin1(kinds[i].first), coupling);
        const CouplingKind kind = kinds[i].second;
        b->onClick = [this, channel, kind] { couplingClick(channel, kind); };
        made[i] = b;
    }
    auto *couplingRow = new QHBoxLayout;
    for (SpeedButton *b : made)
        couplingRow->addWidget(b);
    grid->addLayout(couplingRow, 5, 0, 1, 2);
    // DC starts pressed. It takes effect when applyPanel() runs the handler of each pressed
    // coupling button.
    made[1]->setDown(true);
    if (one) {
        SpeedButton_ac1 = made[0];
        SpeedButton_dc1 = made[1];
        SpeedButton_gnd1 = made[2];
    } else {
        SpeedButton__ac2 = made[0];
        SpeedButton_dc2 = made[1];
        SpeedButton_gnd2 = made[2];
    }
    auto *bar = new platform::TrackBar(Qt::Vertical);
    // The range is that of a signed byte, the same as the demo source's positions.
    bar->setRange(-128, 127);
    bar->setMinimumHeight(120);
    // Code that moves the bar blocks its signals: only the user's movement
    // runs the handler.
    connect(bar, &QSlider::valueChanged, this, [this, channel] { positionChange(channel); });
    (one ? TrackBar1 : TrackBar2) = bar;
    // The bar spans rows 0..5, from the ON button down to the coupling row.
    grid->addWidget(bar, 0, 2, 6, 1);
    return box;
}

QWidget *TForm1_rec::buildTimeBase()
{
    TimeDiv = new QGroupBox(QStringLiteral("Time/Div."));
    auto *grid = new QGridLayout(TimeDiv);
    grid->setSpacing(1);
    auto *group = m_groups.emplace_back(std::make_unique<SpeedGroup>()).get();
    const auto &bases = recorder::timeBases();
    // Each button takes its caption from the time base of the same index, and timeDivClick()
    // receives that index. A row added to the table therefore gets a button by itself, but index
    // 10 below has to stay "1s".
    for (int row = 0; row < int(bases.size()); ++row) {
        auto *b = new SpeedButton(QString::fromLatin1(bases[size_t(row)].caption), group);
        b->setLeastWidth(44);
        b->onClick = [this, row] { timeDivClick(row); };
        TimeDivButtons.push_back(b);
        grid->addWidget(b, row / 4, row % 4);
    }
    // The pressed button has to match the scale, interval and step that FormCreate() sets for
    // "1s".
    TimeDivButtons[10]->setDown(true); // "1s"
    return TimeDiv;
}

void TForm1_rec::buildControls()
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 0, 4, 4);
    top->setSpacing(3);
    auto *bar = new QMenuBar(this);
    // buildMenu() fetches the bar from this layout, so it has to be set before that method runs.
    top->setMenuBar(bar);

    auto *instruments = new QHBoxLayout;
    // The three instruments share a group, as one of them has the screen. The function generator
    // is opened beside them, so it has no group and cannot stay pressed.
    auto *instrumentGroup = m_groups.emplace_back(std::make_unique<SpeedGroup>()).get();
    SpeedButton5 = new SpeedButton(QStringLiteral("Oscilloscope"), instrumentGroup);
    SpeedButton7 = new SpeedButton(QStringLiteral("Spectrum Analyzer"), instrumentGroup);
    SpeedButton6 = new SpeedButton(QStringLiteral("Transient Recorder"), instrumentGroup);
    SpeedButton3 = new SpeedButton(QStringLiteral("Function Generator"), nullptr);
    SpeedButton3->setCheckable(false);
    SpeedButton6->setDown(true);
    SpeedButton5->onClick = [this] { SpeedButton5Click(); };
    SpeedButton7->onClick = [this] { SpeedButton7Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    for (SpeedButton *b : {SpeedButton5, SpeedButton7, SpeedButton6, SpeedButton3})
        instruments->addWidget(b);
    instruments->addStretch();
    top->addLayout(instruments);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *screenPanel = new QFrame;
    screenPanel->setFrameShape(QFrame::Panel);
    screenPanel->setFrameShadow(QFrame::Sunken);
    auto *screenLayout = new QVBoxLayout(screenPanel);
    screenLayout->setContentsMargins(2, 2, 2, 2);
    // The view reads m_screen when it paints and passes its mouse events to this window's
    // handlers.
    Image1 = new ScreenView(*this);
    screenLayout->addWidget(Image1);
    auto *scrollRow = new QHBoxLayout;
    SpeedButton1 = new SpeedButton(QStringLiteral("<<"), nullptr);
    SpeedButton2 = new SpeedButton(QStringLiteral(">>"), nullptr);
    for (SpeedButton *b : {SpeedButton1, SpeedButton2})
        b->setCheckable(false);
    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    ScrollBar2 = new QScrollBar(Qt::Horizontal);
    ScrollBar2->setRange(0, 1700);
    ScrollBar2->setPageStep(100);
    ScrollBar2->setSingleStep(10);
    // Connected after the range and steps are set, so setting them up cannot run the handler.
    connect(ScrollBar2, &QScrollBar::valueChanged, this, [this] { ScrollBar2Change(); });
    scrollRow->addWidget(SpeedButton1);
    scrollRow->addWidget(ScrollBar2, 1);
    scrollRow->addWidget(SpeedButton2);
    screenLayout->addLayout(scrollRow);
    left->addWidget(screenPanel);

    auto *controlsRow = new QHBoxLayout;
    controlsRow->addWidget(buildTimeBase());
    auto *runBox = new QVBoxLayout;
    // Run and Single each have a group of their own, so neither is released through the group when
    // the other is pressed.
    auto *runGroup = m_groups.emplace_back(std::make_unique<SpeedGroup>(true)).get();
    auto *singleGroup = m_groups.emplace_back(std::make_unique<SpeedGroup>(true)).get();
    SpeedButtonRun = new SpeedButton(QStringLiteral("Run"), runGroup);
    SpeedButtonSingle = new SpeedButton(QStringLiteral("Single"), singleGroup);
    SpeedButtonRun->onClick = [this] { SpeedButtonRunClick(); };
    SpeedButtonSingle->onClick = [this] { SpeedButtonSingleClick(); };
    SpeedButtonRun->setMinimumSize(70, 28);
    SpeedButtonSingle->setMinimumSize(70, 28);
    runBox->addWidget(SpeedButtonRun);
    runBox->addWidget(SpeedButtonSingle);
    StatusPanel = new QFrame;
    StatusPanel->setFrameShape(QFrame::Panel);
    StatusPanel->setFrameShadow(QFrame::Sunken);
    // Needed for the red of a recording: setStatus() changes the palette's window colour, which a
    // plain frame would not paint by itself.
    StatusPanel->setAutoFillBackground(true);
    auto *statusLayout = new QHBoxLayout(StatusPanel);
    statusLayout->setContentsMargins(2, 2, 2, 2);
    Label3 = new QLabel(QStringLiteral("      Ready"));
    statusLayout->addWidget(Label3);
    runBox->addWidget(StatusPanel);
    runBox->addStretch();
    controlsRow->addLayout(runBox);
    left->addLayout(controlsRow);
    middle->addLayout(left);

    VoltsDiv = new QGroupBox(QStringLiteral("Volts/Div."));
    auto *voltsLayout = new QVBoxLayout(VoltsDiv);
    voltsLayout->addWidget(buildChannel(1));
    voltsLayout->addWidget(buildChannel(2));
    voltsLayout->addStretch();
    middle->addWidget(VoltsDiv);
    top->addLayout(middle);
}

void TForm1_rec::buildMenu()
{
    // The bar was put on the layout by buildControls(), which therefore has to run first.
    auto *bar = static_cast<QMenuBar *>(layout()->menuBar());
    File1 = bar->addMenu(QStringLiteral("&File"));
    // File and Edit run their handlers each time just before they open, ahead of any item being
    // chosen.
    connect(File1, &QMenu::aboutToShow, this, [this] { File1Click(); });
    Open1 = File1->addAction(QStringLiteral("&Open Image..."), this, [this] { OpenClick(); });
    OpenData1 = File1->addAction(QStringLiteral("Open Da&ta..."), this, [this] { OpenData1Click(); });
    Save1 = File1->addAction(QStringLiteral("&Save Image..."), this, [this] { SaveClick(); });
    N1 = File1->addAction(QStringLiteral("Save &Data..."), this, [this] { N1Click(); });
    N2 = File1->addAction(QStringLiteral("&AutoSave Data..."), this, [this] { N2Click(); });
    File1->addSeparator();
    SaveSettings1 = File1->addAction(QStringLiteral("Save Settings..."), this, [this] { SaveSettings1Click(); });
    RecallSettings1 = File1->addAction(QStringLiteral("Recall Settings..."), this, [this] { RecallSettings1Click(); });
    File1->addSeparator();
    Print1 = File1->addAction(QStringLiteral("&Print..."), this, [this] { Print1Click(); });
    PrintSetup1 = File1->addAction(QStringLiteral("P&rint Setup..."), this, [this] { PrintSetup1Click(); });
    File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("E&xit"), this, [this] { ExitClick(); });
    ExittoMenu1 = File1->addAction(QStringLiteral("Exit to Menu"), this, [this] { ExittoMenu1Click(); });

    Edit2 = bar->addMenu(QStringLiteral("&Edit"));
    connect(Edit2, &QMenu::aboutToShow, this, [this] { Edit2Click(); });
    Copy1 = Edit2->addAction(QStringLiteral("&Copy"), this, [this] { Copy1Click(); });
    Paste1 = Edit2->addAction(QStringLiteral("&Paste"), this, [this] { Paste1Click(); });

    Options1 = bar->addMenu(QStringLiteral("&Options"));
    Colors1 = Options1->addAction(QStringLiteral("&Colors..."), this, [this] { Colors1Click(); });

    View1 = bar->addMenu(QStringLiteral("&View"));
    // The handler comes as a member pointer and is copied into the item's callback, since the
    // callback is used long after this helper has returned.
    const auto toggle = [this](const QString &text, void (TForm1_rec::*handler)()) {
        return selfTickedItem(View1, text, [this, handler] { (this->*handler)(); });
    };
    // The set-up keys refer to the two marker items: "Markers_1" means this one, any other key of
    // that section the next.
    Markers1 = toggle(QStringLiteral("&Markers  dV && t"), &TForm1_rec::Markers1Click);
    MarkersVdt1 = toggle(QStringLiteral("M&arkers  dV && dt"), &TForm1_rec::MarkersVdt1Click);
    BrightGrid1 = toggle(QStringLiteral("Bright &Grid"), &TForm1_rec::BrightGrid1Click);
    SampleRate1 = toggle(QStringLiteral("Sample &Rate"), &TForm1_rec::SampleRate1Click);

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help2 = Help1->addAction(QStringLiteral("&Contents"), this, [this] { Help2Click(); });
    About2 = Help1->addAction(QStringLiteral("&About..."), this, [this] { About2Click(); });
}

// ---- Creation ----

void TForm1_rec::FormCreate()
{
    // Brings the store, the screen state and the hardware settings to the values that the pressed
    // buttons already show: both channels on, 5V and 1s. It has to run after the construction and
    // before the window is used, because the rest of the program finds the recorder through this
    // global pointer.
    m_g.Form1_rec = this;
    m_store.ch1.fill(recfile::NoSample);
    m_store.ch2.fill(recfile::NoSample);
    m_store.sampleIndex = 0;
    m_store.shownCount = recfile::PageSamples;
    m_store.stopAtEnd = false;
    m_store.idle = true;
    m_fileMode = m_keepScale = false;
    m_nextLine = recfile::PageSamples;
    setStatus(QStringLiteral("      Ready"), false);
    // 500 is 50 times the 10 ms interval, as in the table's "1s" row; the interval and the step of
    // 6.25 come from the same row. Change them together.
    m_timeScale = m_recordedScale = 500;
    m_timer->setInterval(10);
    m_stepBase = 6.25;
    auto &s = m_screen.state();
    s.sampleStep = 6.25;
    s.ch1On = s.ch2On = true;
    s.ch1Level = s.ch2Level = 127;
    // Code 11 is also the one the demo source starts from, for both channels.
    m_g.Door.setVolts(RecorderKey{}, 1, 11);
    m_g.Door.setVolts(RecorderKey{}, 2, 11);
    m_g.Door.setTimeCode(RecorderKey{}, 0);
    m_timeDivText = QStringLiteral("1s");
    s.timeDivText = m_timeDivText;
    s.ch1DivText = s.ch2DivText = QStringLiteral("5V");
    m_ch1Plain = m_ch2Plain = QStringLiteral("5V");
    // For "1s" the table gives "100S/s"; an unknown caption would leave the rate text as it was.
    if (const recorder::TimeBase *t = recorder::timeBaseOf(m_timeDivText))
        m_rateText = QString::fromLatin1(t->rate);
    s.rateText = m_rateText;
    // putsataanko() clears only when a clear is pending, so the flag has to be set before the
    // call.
    s.clearPending = true;
    m_screen.putsataanko();
    m_created = true;
}

// ---- Hand-over from the scope ----

void TForm1_rec::refreshPositions()
{
    // Works once per request: the flag is reset at the end, and further calls return here until it
    // is set again.
    if (!m_g.RecPosRefresh)
        return;
    // setPosition() moves the bars silently, so their handlers are called directly to put the
    // positions into effect.
    TrackBar1Change();
    TrackBar2Change();
    m_screen.state().clearPending = true;
    putsataanko();
    m_g.RecPosRefresh = false;
}

// Puts the recorder's panel into effect by running the handlers of the buttons that are down, so
// the same code serves a hand-over and a click. The order is positions (first time only), volts,
// then coupling.
void TForm1_rec::applyPanel()
{
    // Taking the screen from the scope: how it comes back is how it was.
    if (!isVisible()) {
        // This is read only while the recorder is hidden. A repeated call with the recorder on the
        // screen keeps the state remembered at the hand-over, which resumeScope() uses up later.
        m_scopeReturn = m_scope.SpeedButtonRun->isDown() ? ScopeReturn::Running : ScopeReturn::Stopped;
        m_bodeReturns = m_g.Bode_plot && m_g.Bode_plot->isVisible();
    }
    // The first hand-over also applies the positions.
    if (!m_panelApplied) {
        m_panelApplied = true;
        TrackBar1Change();
        TrackBar2Change();
    }
    reapplyVolts();
    const std::pair<SpeedButton *, std::pair<int, CouplingKind>> coupling[] = {
        {SpeedButton_ac1, {1, CouplingKind::AC}},   {SpeedButton__ac2, {2, CouplingKind::AC}},
        {SpeedButton_dc1, {1, CouplingKind::DC}},   {SpeedButton_dc2, {2, CouplingKind::DC}},
        {SpeedButton_gnd1, {1, CouplingKind::GND}}, {SpeedButton_gnd2, {2, CouplingKind::GND}}};
    // Each button carries its channel and kind, so for every channel the pressed coupling is the
    // one applied.
    for (const auto &[button, which] : coupling)
        if (button->isDown())
            couplingClick(which.first, which.second);
}

// Clicks the pressed volts button of each channel again through its handler; a channel without a
// pressed button is passed over.
void TForm1_rec::reapplyVolts()
{
    for (int channel = 1; channel <= 2; ++channel)
        for (int row = 0; row < 8; ++row)
            if ((channel == 1 ? VoltsCh1 : VoltsCh2)[size_t(row)]->isDown())
                voltsDivClick(channel, row);
}

void TForm1_rec::place(const QRect &frame)
{
    // The rectangle includes the window's frame, as does the one FormClose() hands to the scope,
    // so switching back and forth does not shift the place.
    platform::setOuterGeometry(this, frame);
}

void TForm1_rec::showRecorder()
{
    const auto &c = m_screen.state().colours;
    // The colours may have been set while the window was hidden, so the channel labels take them
    // again at every showing.
    colourLabel(LabelCh1, c[ColCh1]);
    colourLabel(LabelCh2, c[ColCh2]);
    // The tick is put opposite and toggled back: the grid colour follows.
    BrightGrid1->setChecked(!m_g.RecBrightGrid);
    BrightGrid1Click();
    // The instrument buttons show the instrument on the screen, whichever
    // of them was pressed to leave.
    SpeedButton6->setDown(true);
    show();
    raise();
}

// Moves the bar without running its handler, as the signals are blocked until the end of the
// method. A caller that wants the position to take effect has to call TrackBar1Change() or
// TrackBar2Change() as well, as the set-up recall does through run(). A value outside -128..127 is
// limited by the bar.
void TForm1_rec::setPosition(int channel, int position)
{
    QSlider *bar = channel == 1 ? TrackBar1 : TrackBar2;
    const QSignalBlocker block(bar);
    bar->setValue(position);
}

// ---- Switching back ----

void TForm1_rec::SpeedButton5Click()
{
    switchBack(false);
}

void TForm1_rec::SpeedButton7Click()
{
    switchBack(true);
}

// Goes back to the scope in a fixed order: the recording ends and the settings are handed over,
// the scope is put into the wanted mode, the scope's earlier run is scheduled, and only then does
// this window close.
void TForm1_rec::switchBack(bool spectrum)
{
    handBack();
    // The extra window comes back only in oscilloscope mode, and only if its menu item is still
    // ticked and the window exists.
    if (!spectrum && m_scope.MoreData1 && m_scope.MoreData1->isChecked() && m_g.Form_99)
        m_g.Form_99->show();
    if (spectrum) {
        // The spectrum handler always runs, whereas the oscilloscope's runs only if its button is
        // not down yet.
        if (m_scope.SpectrumButton) {
            m_scope.SpectrumButton->setDown(true);
            m_scope.spectrumModeClick(RecorderKey{});
        }
    } else if (m_scope.SpeedButton22 && !m_scope.SpeedButton22->isDown()) {
        m_scope.SpeedButton22->setDown(true);
        m_scope.oscilloscopeModeClick(RecorderKey{});
    }
    // Must be set before close(): closeEvent() takes a close without this flag as the user ending
    // the program.
    m_g.RecSwitch = true;
    if (hooks.hideNote)
        hooks.hideNote();
    resumeScope();
    close();
}

// Restores what applyPanel() remembered. Both values are taken with an exchange that resets them,
// so a second call neither shows the plotter nor starts the scope again.
void TForm1_rec::resumeScope()
{
    // The plotter as it stood: at its place, minimised if it was, and shown
    // before the scope, which then lies over it as when it handed over.
    if (std::exchange(m_bodeReturns, false) && m_g.Bode_plot) {
        m_g.Bode_plot->show();
        m_g.Bode_plot->FormPaint(); // the scope's range, which the recorder may have changed
    }
    const ScopeReturn back = std::exchange(m_scopeReturn, ScopeReturn::Stopped);
    // Once this handler has returned: a Run loop started here would keep it
    // (and a recall's walk that shows the recorder again) from going on.
    QTimer::singleShot(0, this, [this, back] {
        // By the time this runs, a recall may have shown the recorder again or the scope may have
        // been closed; in both cases nothing is started. The timer is bound to this window, so the
        // call is dropped if the window is destroyed first.
        if (isVisible() || m_scope.isClosed())
            return;
        // A scope that was stopped gives no button, and the next test then ends the call.
        SpeedButton *button = back == ScopeReturn::Running  ? m_scope.SpeedButtonRun
                              : back == ScopeReturn::Single ? m_scope.SpeedButtonSingle
                                                            : nullptr;
        // If the scope has been started in the meantime, it is left running as it is.
        if (!button || m_scope.SpeedButtonRun->isDown() || m_scope.SpeedButtonSingle->isDown())
            return;
        // The handler is called directly and not through a click, so the button is put down first,
        // as a press would have done.
        button->setDown(true);
        if (back == ScopeReturn::Running)
            m_scope.SpeedButtonRunClick();
        else
            m_scope.SpeedButtonSingleClick();
    });
}

// Shared by both ways out, switchBack() and leaveForQuit(). It returns the holder of the
// acquisition, read after the recording has ended and before the scope's panel is applied; those
// two callers make no use of it.
Owner TForm1_rec::handBack()
{
    // The recording ends before the scope's settings reach the hardware.
    if (!m_store.idle)
        lopetus();
    // The recorder's time code and trigger state go first; the scope's own
    // settings are put into effect last.
    m_g.Door.setTimeCode(RecorderKey{}, m_g.SavedTimeCode);
    m_g.Door.setTrigOff(RecorderKey{}, m_g.SavedTrigOff);
    // The panel is put into effect by the recorder that hands it back, for
    // whoever drives the acquisition now (the recording has given it back):
    // the user, or a recall walking through the recorder (an allowance).
    const Owner to = m_g.Owners.holder(Ownership::Acquisition);
    m_scope.applyShownPanel(RecorderKey{});
    return to;
}

// Opens the generator through the scope's own button handler. Its menus are told false while the
// recorder is in front and true again in FormClose(), in both cases only if the generator has been
// created.
void TForm1_rec::SpeedButton3Click()
{
    m_scope.SpeedButton25Click();
    if (m_g.GenCreated)
        callEntry(m_entries.generatorRecorderMenus, false);
}

// ---- Close ----

void TForm1_rec::FormClose()
{
    // The timer stops first, so no further tick is started for a window that is being hidden.
    m_timer->setEnabled(false);
    hide();
    // The scope takes over this window's outer frame before it is shown, so it appears in the same
    // place without jumping.
    platform::setOuterGeometry(&m_scope, platform::outerGeometry(this));
    m_scope.show();
    if (m_g.GenCreated)
        callEntry(m_entries.generatorRecorderMenus, true);
}

// The way out when the whole program ends. Unlike switchBack() it does not choose a scope mode or
// restart the scope's run, and it calls FormClose() directly instead of going through close().
void TForm1_rec::leaveForQuit()
{
    // A hidden recorder has nothing to hand back: the scope already has the screen.
    if (!isVisible())
        return;
    handBack();
    // With the flag set, a close event that still arrives is accepted and does not start the
    // scope's close again.
    m_g.RecSwitch = true;
    if (hooks.hideNote)
        hooks.hideNote();
    FormClose();
}

void TForm1_rec::closeEvent(QCloseEvent *event)
{
    // Left for the scope ("Oscilloscope", "Spectrum Analyzer"), handed back.
    if (m_g.RecSwitch) {
        event->accept();
        FormClose();
        return;
    }
    // Closed by the user (its close box, Exit, Exit to Menu): the program
    // ends, through the scope's close, which asks every window first. Its
    // answers done, the recorder has left (leaveForQuit); after a Cancel it
    // stays as it was, its recording going on.
    event->ignore();
    // The recorder's part in that close is the recorderQuit entry: it puts the recording question
    // and, once the answers are in, calls leaveForQuit().
    m_scope.close();
}

// ---- Small helpers ----

void TForm1_rec::colourLabel(QLabel *label, uint32_t bgr)
{
    if (!label)
        return;
    // Colours are kept with blue in the high byte, the reverse of what Qt expects: 0x00FFFF is
    // yellow and becomes 0xFFFF00. The unconverted value is also stored as a property, so it can
    // be read back from the label.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgb(bgrToRgb(bgr)));
    label->setPalette(pal);
    label->setProperty("bgr", uint(bgr));
}

// Shows the text and marks a recording by bold type on red. Both are set on every call, so a call
// with false also removes the marks of the last recording.
void TForm1_rec::setStatus(const QString &text, bool recording)
{
    Label3->setText(text);
    QFont f = Label3->font();
    f.setBold(recording);
    Label3->setFont(f);
    QPalette pal = StatusPanel->palette();
    // The normal colour comes from the window's palette, not the panel's, whose window colour may
    // still be the red of a recording.
    pal.setColor(QPalette::Window, recording ? QColor(Qt::red) : palette().color(QPalette::Button));
    StatusPanel->setPalette(pal);
}
