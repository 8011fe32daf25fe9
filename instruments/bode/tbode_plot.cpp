// The Bode plotter window: controls and menus, the sweep's settings, its
// buttons and what the window does around a sweep.

#include "tbode_plot.h"

#include "common/menuitems.h"
#include "controls/statuslabel.h"

#include "bodestate.h"

#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/speedbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <array>

namespace {

constexpr std::array<int32_t, 4> kRanges{10000, 100000, 1000000, 10000000};
constexpr std::array<int32_t, 4> kSpans{10000, 1000, 100, 10};
constexpr std::array<int32_t, 4> kDbPerDiv{0, 10, 5, 1};
const char *const kRangeCaptions[] = {"1kHz", "10kHz", "100kHz", "1MHz"};
const char *const kVRangeCaptions[] = {"15V", "5V", "1.5V", "0.5V", "0.15V", "50mV", "15mV", "5mV"};

// A start frequency in Hz as the radio buttons read it.
QString hzCaption(int64_t hz)
{
    if (hz >= 1000)
        return QStringLiteral("%1kHz").arg(hz / 1000);
    return QStringLiteral("%1Hz").arg(hz);
}

} // namespace

void BodeImage::mousePressEvent(QMouseEvent *event)
{
    if (onDown)
        onDown(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void BodeImage::mouseMoveEvent(QMouseEvent *event)
{
    if (onMove)
        onMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void BodeImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (onUp)
        onUp(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

TBode_plot::TBode_plot(BodeState &s, InstrumentGlobals &g, ScopeDialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , colours(s, this)
    , traceColours(s, this)
    , notice(this)
    , waitChooser(s, Timer2, this)
    , stepChooser(s, this)
    , m_s(s)
    , m_g(g)
    , m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("Bode Plotter"));
    buildControls();
    Timer1.setInterval(1000);
    Timer1.onTimer = [this] { Timer1Timer(); };
    Timer2.onTimer = [this] { Timer2Timer(); };
}

TBode_plot::~TBode_plot() = default;

// ---- Controls ----

void TBode_plot::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    buildMenus(bar);

    auto *body = new QGridLayout;
    body->setContentsMargins(6, 6, 6, 6);
    outer->addLayout(body);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    Image1 = new BodeImage(panel);
    Image1->setFixedSize(bode::BodePicture::kWidth, bode::BodePicture::kHeight);
    Image1->setMouseTracking(false);
    Image1->onDown = [this](Qt::MouseButton b, int x, int y) { Image1MouseDown(b, x, y); };
    Image1->onMove = [this](int x, int y) { Image1MouseMove(x, y); };
    Image1->onUp = [this](Qt::MouseButton b, int x, int y) { Image1MouseUp(b, x, y); };
    panelLayout->addWidget(Image1);
    panel->setFixedSize(panel->sizeHint());
    body->addWidget(panel, 0, 0, Qt::AlignLeft | Qt::AlignTop);

    // Start, Stop, Pause, Clear All and the status.
    auto *buttons = new QVBoxLayout;
    m_groups.push_back(std::make_unique<SpeedGroup>(false));
    SpeedGroup *startStop = m_groups.back().get();
    SpeedButton1 = new SpeedButton(QStringLiteral("Start"), startStop, this);
    SpeedButton2 = new SpeedButton(QStringLiteral("Stop"), startStop, this);
    m_groups.push_back(std::make_unique<SpeedGroup>(true));
    SpeedButton3 = new SpeedButton(QStringLiteral("Pause"), m_groups.back().get(), this);
    for (SpeedButton *b : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        b->setLeastWidth(90);
        buttons->addWidget(b);
    }
    SpeedButton2->setDown(true);
    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    auto *clearAll = new QToolButton(this);
    clearAll->setText(QStringLiteral("Clear All"));
    clearAll->setMinimumWidth(std::max(90, clearAll->sizeHint().width()));
    connect(clearAll, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    SpeedButton4 = clearAll;
    SpeedButton4->hide();
    buttons->addWidget(SpeedButton4);
    CheckBox1 = new QCheckBox(QStringLiteral("Log. Freq. Steps"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Log. Freq. Scale"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Start from DC"), this);
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    CheckBox3->setEnabled(false);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3})
        buttons->addWidget(c);
    buttons->addStretch();
    body->addLayout(buttons, 0, 1, 2, 1);

    // The radio button groups.
    const auto group = [this](const QString &title, std::vector<QRadioButton *> &list, const QStringList &captions) {
        auto *box = new QGroupBox(title, this);
        auto *v = new QGridLayout(box);
        v->setSpacing(0);
        v->setContentsMargins(6, 2, 6, 2);
        int i = 0;
        for (const QString &c : captions) {
            auto *r = new QRadioButton(c, box);
            v->addWidget(r, i % 4, i / 4);
            list.push_back(r);
            ++i;
        }
        return box;
    };
    RangeBox = group(QStringLiteral("Frequency Range"), FreqRange,
                     {QStringLiteral("1kHz"), QStringLiteral("10kHz"), QStringLiteral("100kHz"), QStringLiteral("1MHz")});
    StartBox = group(QStringLiteral("Frequency Start"), FreqStart,
                     {QStringLiteral("1Hz"), QStringLiteral("10Hz"), QStringLiteral("100Hz"), QStringLiteral("1kHz")});
    QStringList vCaptions;
    for (const char *c : kVRangeCaptions)
        vCaptions << QString::fromLatin1(c);
    VRangeBox = group(QStringLiteral("V Range"), VRange, vCaptions);
    GroupBox1 = group(QStringLiteral("Vertical Scale"), VerticalScale,
                      {QStringLiteral("Volts"), QStringLiteral("10dB/div"), QStringLiteral("5dB/div"),
                       QStringLiteral("1dB/div")});
    for (int i = 0; i < 4; ++i) {
        connect(VerticalScale[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { verticalScaleClick(i); });
        connect(FreqRange[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { rangeClick(i); });
        connect(FreqStart[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { startClick(i); });
    }
    // The "V Range" buttons act on the press and leave the check to the
    // oscilloscope's handler.
    for (QRadioButton *r : VRange) {
        r->setAutoExclusive(false);
        connect(r, &QRadioButton::pressed, this, [this, r] { vRangeMouseDown(r->text()); });
        connect(r, &QRadioButton::clicked, this, [this] { FormPaint(); });
    }
    VerticalScale[0]->setChecked(true);
    FreqRange[1]->setChecked(true);
    FreqStart[1]->setChecked(true);
    auto *groups = new QHBoxLayout;
    for (QGroupBox *b : {RangeBox, StartBox, VRangeBox, GroupBox1})
        groups->addWidget(b, 0, Qt::AlignTop);
    groups->addStretch();

    // Status, message and the memo with its column captions.
    // Status lines: a long message (a refusal, why a sweep stopped) is cut
    // within the window, whole in its tool tip, and never widens it; one
    // line each, so the window keeps its designed height.
    Label1 = new platform::StatusLabel(this);
    Label5 = new platform::StatusLabel(this);
    Label5->setStyleSheet(QStringLiteral("color: red"));
    auto *memoBox = new QGridLayout;
    memoBox->setHorizontalSpacing(0);
    Label2 = new QLabel(QStringLiteral("Hz"), this);
    Label3 = new QLabel(QStringLiteral(" Vrms"), this);
    Label4 = new QLabel(QStringLiteral("dBV"), this);
    Label7 = new QLabel(QStringLiteral("deg"), this);
    memoBox->addWidget(Label2, 0, 0);
    memoBox->addWidget(Label3, 0, 1);
    memoBox->addWidget(Label4, 0, 2);
    memoBox->addWidget(Label7, 0, 3);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFixedSize(205 + 40, 49 + 40);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabStopDistance(50);
    // A sweep, a clear or an edit makes a table that no file holds yet.
    connect(Memo1->document(), &QTextDocument::contentsChanged, this, [this] {
        if (std::exchange(m_tableIsFile, false))
            caption();
    });
    memoBox->addWidget(Memo1, 1, 0, 1, 4);
    auto *status = new QHBoxLayout;
    status->addWidget(Label1, 1);
    status->addWidget(Label5, 2);
    auto *left = new QVBoxLayout;
    left->addLayout(status);
    left->addLayout(groups);
    body->addLayout(left, 1, 0);
    buttons->insertLayout(buttons->count() - 1, memoBox);
}

void TBode_plot::buildMenus(QWidget *barWidget)
{
    auto *bar = static_cast<QMenuBar *>(barWidget);
    const auto item = [this](QMenu *menu, const QString &text, void (TBode_plot::*handler)()) {
        QAction *a = menu->addAction(text);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    const auto toggle = [this](QMenu *menu, const QString &text, void (TBode_plot::*handler)()) {
        return selfTickedItem(menu, text, [this, handler] { (this->*handler)(); });
    };
    File1 = bar->addMenu(QStringLiteral("&File"));
    OpenImage1 = item(File1, QStringLiteral("&Open Image..."), &TBode_plot::OpenImage1Click);
    OpenData1 = item(File1, QStringLiteral("Open &Data..."), &TBode_plot::OpenData1Click);
    File1->addSeparator();
    SaveImage1 = item(File1, QStringLiteral("&Save Image..."), &TBode_plot::SaveImage1Click);
    SaveData1 = item(File1, QStringLiteral("Save &Data..."), &TBode_plot::SaveData1Click);
    File1->addSeparator();
    Exit1 = item(File1, QStringLiteral("E&xit"), &TBode_plot::Exit1Click);

    Edit1 = bar->addMenu(QStringLiteral("&Edit"));
    connect(Edit1, &QMenu::aboutToShow, this, [this] { Edit1Click(); });
    Copy1 = item(Edit1, QStringLiteral("&Copy Image"), &TBode_plot::Copy1Click);
    Copy1->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    Paste1 = item(Edit1, QStringLiteral("&Paste Image"), &TBode_plot::Paste1Click);
    Paste1->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    Edit1->addSeparator();
    CopyData1 = item(Edit1, QStringLiteral("Copy &Data"), &TBode_plot::CopyData1Click);

    Options1 = bar->addMenu(QStringLiteral("&Options"));
    AutomaticVoltageScale1 =
        toggle(Options1, QStringLiteral("&Automatic Voltage Scale"), &TBode_plot::AutomaticVoltageScale1Click);
    DontClearTraces1 = toggle(Options1, QStringLiteral("&Show Multiple Traces"), &TBode_plot::DontClearTraces1Click);
    Options1->addSeparator();
    FrequencyStep1 = item(Options1, QStringLiteral("&Frequency Step Size..."), &TBode_plot::FrequencyStep1Click);
    WaitTime1 = item(Options1, QStringLiteral("&Wait Time..."), &TBode_plot::WaitTime1Click);
    Options1->addSeparator();
    Colors1 = item(Options1, QStringLiteral("&Colors..."), &TBode_plot::Colors1Click);
    ColorsofTraces1 = item(Options1, QStringLiteral("Colors of &Multiple Traces..."), &TBode_plot::ColorsofTraces1Click);

    View1 = bar->addMenu(QStringLiteral("View"));
    MarkersfV1 = toggle(View1, QStringLiteral("&Markers  f && V"), &TBode_plot::MarkersfV1Click);
    MarkersfdV1 = toggle(View1, QStringLiteral("M&arkers  f && dV"), &TBode_plot::MarkersfdV1Click);
    View1->addSeparator();
    PhasePlot1 = toggle(View1, QStringLiteral("&Phase Plot"), &TBode_plot::PhasePlot1Click);
    Markersfph1 = toggle(View1, QStringLiteral("Ma&rkers  f && ph"), &TBode_plot::Markersfph1Click);

    // The menu title itself opens the help.
    Help1 = bar->addAction(QStringLiteral("&Help"));
    connect(Help1, &QAction::triggered, this, [this] { Help1Click(); });
}

// ---- Creation ----

void TBode_plot::FormCreate()
{
    const bode::PictureColors colors = m_s.BodeColors;
    const auto traces = m_s.BodeTraceColors;
    const bool phase = m_s.BodePhasePlot;
    m_s = BodeState{};
    // What the generator's settings file gave stays.
    m_s.BodeColors = colors;
    m_s.BodeTraceColors = traces;
    m_s.BodePhasePlot = phase;
    recomputePens();
    PhasePlot1->setChecked(phase);
    Markersfph1->setEnabled(phase);
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    Label1->clear();
    const int m = m_picture.margin();
    m_s.BodeFreqMarkerX = m + 13;
    m_s.BodeVMarker1Y = m + 13;
    m_s.BodeVMarker2Y = bode::BodePicture::kHeight - m - 13;
    Memo1->clear();
    m_s.BodeUnsaved = false;
    Label5->clear();
    curve_0();
    tekstit();
    refreshImage();
    m_created = true;
}

// ---- Sweep ----

void TBode_plot::SpeedButton1Click()
{
    if (!scope || !generator) {
        SpeedButton2->setDown(true);
        return;
    }
    SpeedButton1->setDown(true);
    BodeSweep(m_s, m_g, *scope, *generator, *this).run();
}

void TBode_plot::SpeedButton2Click()
{
    SpeedButton3->setDown(false);
    Label5->clear();
    m_s.BodePaused = false;
    m_s.BodeStopRequest = true;
    // A Single that waits for its trigger ends too.
    if (m_s.BodeRunning && scope)
        scope->stopAcquisition();
}

void TBode_plot::SpeedButton3Click()
{
    m_s.BodePaused = SpeedButton3->isDown();
    if (!m_s.BodePaused)
        Label5->clear();
}

void TBode_plot::SpeedButton4Click()
{
    Memo1->clear();
    m_s.BodeUnsaved = false;
    m_s.BodeTraceIndex = 0;
    curve_0();
    tekstit();
    refreshImage();
}

void TBode_plot::Timer1Timer()
{
    Timer1.setEnabled(false);
    // A sweep started in the meantime takes its own acquisitions.
    if (scope && !m_s.BodeRunning)
        scope->pressRun();
}

void TBode_plot::Timer2Timer()
{
    Timer2.setEnabled(false);
    m_s.BodeWaitElapsed = true;
}

void TBode_plot::CheckBox1Click()
{
    m_s.BodeLogSteps = CheckBox1->isChecked();
}

void TBode_plot::CheckBox2Click()
{
    m_s.BodeLogScale = CheckBox2->isChecked();
    CheckBox3->setEnabled(!m_s.BodeLogScale);
    draw();
}

void TBode_plot::CheckBox3Click()
{
    m_s.BodeStartDC = CheckBox3->isChecked();
    draw();
}

void TBode_plot::verticalScaleClick(int index)
{
    if (index < 0 || index >= 4)
        return;
    VerticalScale[static_cast<size_t>(index)]->setChecked(true);
    m_s.BodeDbPerDiv = kDbPerDiv[static_cast<size_t>(index)];
    draw();
}

void TBode_plot::rangeClick(int index)
{
    if (index < 0 || index >= 4)
        return;
    FreqRange[static_cast<size_t>(index)]->setChecked(true);
    m_s.BodeRange = kRanges[static_cast<size_t>(index)];
    startCaptions();
    if (index == 0 && FreqStart[0]->isChecked()) {
        startClick(1);
        return;
    }
    draw();
}

void TBode_plot::startCaptions()
{
    FreqStart[0]->setVisible(m_s.BodeRange != kRanges[0]);
    for (size_t j = 0; j < 4; ++j)
        FreqStart[j]->setText(hzCaption(int64_t{m_s.BodeRange} / 10 / kSpans[j]));
}

void TBode_plot::startClick(int index)
{
    if (index < 0 || index >= 4)
        return;
    FreqStart[static_cast<size_t>(index)]->setChecked(true);
    m_s.BodeSpan = kSpans[static_cast<size_t>(index)];
    draw();
}

void TBode_plot::vRangeMouseDown(const QString &caption)
{
    if (scope)
        scope->voltsCh1ByUser(caption);
    FormPaint();
}

void TBode_plot::ch1RangeChanged(const QString &caption)
{
    for (QRadioButton *r : VRange)
        r->setChecked(r->text() == caption);
    if (!m_s.BodeAutoScaleSweep)
        draw();
}

void TBode_plot::FormPaint()
{
    const QString caption = QString::fromLatin1(bode::rangeRow(m_g.AttCh1).caption);
    for (QRadioButton *r : VRange)
        r->setChecked(r->text() == caption);
}

bool TBode_plot::FormCloseQuery()
{
    SpeedButton2->setDown(true);
    SpeedButton2Click();
    return true;
}

void TBode_plot::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; a sweep ends at its next check.
    FormCloseQuery();
    event->accept();
}

void TBode_plot::Exit1Click()
{
    close();
}

void TBode_plot::AutomaticVoltageScale1Click()
{
    AutomaticVoltageScale1->setChecked(!AutomaticVoltageScale1->isChecked());
    m_s.BodeAutoScale = AutomaticVoltageScale1->isChecked();
    if (!m_s.BodeAutoScale)
        return;
    if (scope) {
        scope->oscilloscopeMode();
        scope->triggerOff();
        scope->showCh1();
        scope->show();
    }
    Timer1.setEnabled(true);
    notice.show();
    notice.raise();
}

void TBode_plot::DontClearTraces1Click()
{
    DontClearTraces1->setChecked(!DontClearTraces1->isChecked());
    m_s.BodeMultiTrace = DontClearTraces1->isChecked();
    SpeedButton4->setVisible(m_s.BodeMultiTrace);
    draw();
}

void TBode_plot::WaitTime1Click()
{
    waitChooser.preselect();
    waitChooser.show();
    waitChooser.raise();
}

void TBode_plot::FrequencyStep1Click()
{
    stepChooser.preselect();
    stepChooser.show();
    stepChooser.raise();
}

// ---- What the window does around a sweep (BodeView) ----

void TBode_plot::statusText(const QString &text)
{
    Label1->setText(text);
}

void TBode_plot::messageText(const QString &text)
{
    Label5->setText(text);
}

void TBode_plot::unitCaption(const QString &text)
{
    Label3->setText(text);
}

void TBode_plot::clearMemo()
{
    Memo1->clear();
}

void TBode_plot::appendMemo(const QString &line)
{
    Memo1->appendPlainText(line);
}

QStringList TBode_plot::memoLines() const
{
    if (Memo1->document()->isEmpty())
        return {};
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}

void TBode_plot::gridAndTexts()
{
    curve_0();
    tekstit();
    refreshImage();
}

void TBode_plot::sweepControls(bool running)
{
    for (QAction *a : {AutomaticVoltageScale1, ColorsofTraces1, OpenImage1, SaveImage1, SaveData1, OpenData1,
                       DontClearTraces1, Colors1})
        a->setEnabled(!running);
    Edit1->menuAction()->setEnabled(!running);
    View1->menuAction()->setEnabled(!running);
    for (QRadioButton *r : FreqRange)
        r->setEnabled(!running);
    for (QRadioButton *r : FreqStart)
        r->setEnabled(!running);
    if (running) {
        Label1->clear();
        Label5->clear();
        Label1->show();
        SpeedButton2->setDown(false);
        SpeedButton1->setDown(true);
        SpeedButton3->setDown(false);
        SpeedButton4->hide();
        CheckBox3->setEnabled(false);
        if (m_s.BodeAutoScale)
            for (QRadioButton *r : VerticalScale)
                r->setEnabled(false);
    } else {
        CheckBox3->setEnabled(!CheckBox2->isChecked());
        for (QRadioButton *r : VerticalScale)
            r->setEnabled(true);
        SpeedButton1->setEnabled(true);
        SpeedButton4->setVisible(m_s.BodeMultiTrace);
    }
}

void TBode_plot::waitTimer(int64_t ms)
{
    if (ms <= 0) {
        Timer2.setEnabled(false);
        return;
    }
    Timer2.setInterval(ms);
    Timer2.setEnabled(true);
}

void TBode_plot::stopPressed()
{
    SpeedButton2->setDown(true);
    SpeedButton2Click();
}

QString TBode_plot::rangeCaption() const
{
    for (size_t i = 0; i < 4; ++i)
        if (m_s.BodeRange == kRanges[i])
            return QString::fromLatin1(kRangeCaptions[i]);
    return QString();
}

QString TBode_plot::startCaption() const
{
    return hzCaption(int64_t{m_s.BodeRange} / 10 / std::max<int32_t>(m_s.BodeSpan, 1));
}

bode::PlotSettings TBode_plot::plotSettings() const
{
    bode::PlotSettings p;
    p.range = m_s.BodeRange;
    p.span = m_s.BodeSpan;
    p.logScale = m_s.BodeLogScale;
    p.startDC = m_s.BodeStartDC;
    p.dbPerDiv = m_s.BodeDbPerDiv;
    p.phasePlot = m_s.BodePhasePlot;
    p.multiTrace = m_s.BodeMultiTrace;
    p.att = m_g.AttCh1;
    p.rangeCaption = rangeCaption();
    p.startCaption = startCaption();
    return p;
}

QPoint TBode_plot::dialogAt() const
{
    return pos() + QPoint(100, 100);
}
