/*
 * Plays a list of generator steps held in an edit box, filled from a text file, by typing or by a
 * serial port. The engine does the playing: it is given this window, through which the list can be
 * read by line number and the running step, the countdown and the button states shown. Run takes
 * the generator from the shared owners, and enabling the buttons again gives it back. Whether the
 * list needs saving is the edit document's modified flag, beside a kept copy for giving edits up.
 * Questions about unsaved text only fill in a quit plan's answer, so saving and restoring wait
 * until the plan carries them out.
 */
#include "tform900.h"

#include "controls/windowplace.h"

#include "comport.h"
#include "comportinput.h"
#include "seqport.h"
#include "wavelist.h"

#include "common/fasttimer.h"
#include "common/help.h"
#include "common/ownership.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"

#include "runtime/textfile.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kCaption = QStringLiteral("Wave Sequence");
const QString kFilter = QStringLiteral("Text file (*.txt);;All files (*.*)");

} // namespace

// The engine receives this window before buildControls() has made any control, so its constructor
// must not call back into the window.
TForm900::TForm900(InstrumentGlobals &g, ScopeDialogs &dialogs, SequenceGenerator &generator, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_g(g)
    , m_dialogs(dialogs)
    , m_engine(generator, *this)
{
    setWindowTitle(kCaption);
    buildControls();
    help = openHelp;
    replaceTimers(makeWindowTimer(50), makeFastTimer(1000, 10, [this] {
                      // Once: a countdown without a timer only stops counting.
                      if (m_fastTimerReported)
                          return;
                      m_fastTimerReported = true;
                      m_dialogs.message(QString::fromLatin1(fastTimerStartFailureText()), kCaption,
                                        ScopeDialogs::Kind::Error, dialogAt());
                  }),
                  makeWindowTimer(500));
    Memo1->setPlainText(wavelist::defaultList().join(QLatin1Char('\n')));
    // The default list counts as unedited and becomes the text that restoreList() goes back to
    // until a file is opened or saved.
    keepList();
    m_comPort1 = std::make_unique<TComPort>();
    // What no handler of ours can catch (a lost device) is still shown.
    m_comPort1->onFailure = [this](const QString &message) { portError(message); };
    m_comInput = std::make_unique<ComPortInput>(*m_comPort1);
    setPort(m_comInput.get());
}

TForm900::~TForm900()
{
    // The handlers capture this window, so they are taken off before the port goes. The adapter
    // refers to m_comPort1 and must therefore be destroyed before it.
    if (m_port) {
        m_port->OnRxChar = nullptr;
        m_port->OnOpen = nullptr;
    }
    m_comInput.reset();
    m_comPort1.reset(); // closes the port
}

// Takes over the three timers. The assignments destroy the old ones while the engine still has
// plain pointers to two of them, so setTimers() must follow before the engine does anything else.
// The third timer belongs to the window and runs all the time.
void TForm900::replaceTimers(std::unique_ptr<SeqTimer> timer1, std::unique_ptr<SeqTimer> fastTimer1,
                             std::unique_ptr<SeqTimer> timer3)
{
    m_timer1 = std::move(timer1);
    m_fastTimer1 = std::move(fastTimer1);
    m_timer3 = std::move(timer3);
    m_timer1->setEnabled(false);
    m_fastTimer1->setEnabled(false);
    m_engine.setTimers(m_timer1.get(), m_fastTimer1.get());
    m_timer3->onTimer = [this] { Timer3Timer(); };
    m_timer3->setEnabled(true);
}

// The port is not owned, and null is allowed: openPort() then reports that it cannot open. A port
// given here must outlive the window or be replaced first, since the destructor still clears its
// handlers.
void TForm900::setPort(SequencePort *port)
{
    m_port = port;
    if (!m_port)
        return;
    m_port->OnOpen = [this] { ComPort1Open(); };
    m_port->OnRxChar = [this](int count) { ComPort1RxChar(count); };
}

void TForm900::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 8);

    auto *bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    Saveas1 = file->addAction(QStringLiteral("Save As..."));
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("E&xit"));
    Help1 = bar->addAction(QStringLiteral("Help"));
    connect(Saveas1, &QAction::triggered, this, [this] { Saveas1Click(); });
    connect(Exit1, &QAction::triggered, this, &TForm900::Exit1Click);
    connect(Help1, &QAction::triggered, this, &TForm900::Help1Click);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(false);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab stops every eight average characters, so that the columns line up.
    Memo1->setTabStopDistance(Memo1->fontMetrics().averageCharWidth() * 8);
    outer->addWidget(Memo1, 1);

    // The running step under its column titles.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    const char *titles[5] = {"Function", "Freq.", "Offset", "Voltage", "Time"};
    const char *units[5] = {"", "Hz", "V", "Vpp", "Sec"};
    auto *running = new QLabel(QStringLiteral("Running:"), this);
    grid->addWidget(running, 1, 0);
    // Pointers to the label members, so that the loop can create all five. Value i goes to column
    // i + 1 because column 0 holds the "Running:" title: Label1 lands in column 1, Label5 in
    // column 5.
    std::array<QLabel **, 5> values{&Label1, &Label2, &Label3, &Label4, &Label5};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(titles[i]), this), 0, i + 1);
        QLabel *v = new QLabel(QStringLiteral("0"), this);
        v->setFrameShape(QFrame::Panel);
        v->setFrameShadow(QFrame::Sunken);
        v->setMinimumWidth(60);
        *values[size_t(i)] = v;
        grid->addWidget(v, 1, i + 1);
        grid->addWidget(new QLabel(QString::fromLatin1(units[i]), this), 2, i + 1);
    }
    outer->addLayout(grid);

    outer->addWidget(
        new QLabel(QStringLiteral("Function: 1 - Sine, 2 - Square, 3 - Triangle, 4 - Library, 0 - Previous "), this));
    outer->addWidget(new QLabel(QStringLiteral("Note: Use Tab as a separator in the data file (do not use spaces)."),
                                this));

    auto *row = new QHBoxLayout;
    auto *source = new QGroupBox(QStringLiteral("Source Data "), this);
    auto *sourceLayout = new QHBoxLayout(source);
    RadioButton1 = new QRadioButton(QStringLiteral("File "), source);
    RadioButton2 = new QRadioButton(QStringLiteral("Serial Port"), source);
    // Set before the toggled signals are connected, so the initial choice does not run
    // RadioButton1Click() on a half-built window.
    RadioButton1->setChecked(true);
    sourceLayout->addWidget(RadioButton1);
    sourceLayout->addWidget(RadioButton2);
    row->addWidget(source);
    CheckBox1 = new QCheckBox(QStringLiteral("Repeat "), this);
    row->addWidget(CheckBox1);
    row->addStretch(1);
    outer->addLayout(row);

    auto *buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Open..."), this);
    Button1 = new QPushButton(QStringLiteral("Run"), this);
    Button3 = new QPushButton(QStringLiteral("Exit"), this);
    Button4 = new QPushButton(QStringLiteral("Next Step"), this);
    Button4->hide();
    for (QPushButton *b : {Button2, Button1, Button3, Button4})
        buttons->addWidget(b);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TForm900::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm900::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm900::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm900::Button4Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm900::CheckBox1Click);
    // Selecting a source runs its handler, also when code selects it.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        // A switch toggles both buttons, one off and one on. Only the one that turns on acts, so
        // each switch runs a single handler.
        if (on)
            RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2Click();
    });
    platform::setOuterGeometry(this, QRect(240, 160, 480, 430)); // the design place
}

QPoint TForm900::dialogAt() const
{
    return pos() + QPoint(60, 120);
}

void TForm900::caption(const QString &fileName)
{
    setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(fileName).fileName());
}

// ---- The list ----

QStringList TForm900::lines() const
{
    QStringList r;
    for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next())
        r << b.text();
    return r;
}

bool TForm900::listEdited() const
{
    return Memo1->document()->isModified();
}

// Any index outside the list gives an empty string, which by its text cannot be told from a blank
// line within the list.
QString TForm900::line(int index) const
{
    if (index < 0 || index >= Memo1->document()->blockCount())
        return {};
    return Memo1->document()->findBlockByNumber(index).text();
}

void TForm900::clearList()
{
    Memo1->clear();
    Memo1->document()->setModified(false);
}

void TForm900::appendLine(const QString &text)
{
    // Received lines are no edit of the user's.
    const bool edited = listEdited();
    // Appending sets the modified flag, so its earlier value is put back: an unedited list stays
    // unedited, and one the user has changed still asks to be saved.
    Memo1->appendPlainText(text);
    Memo1->document()->setModified(edited);
}

void TForm900::showFields(const std::array<QString, 5> &texts)
{
    const std::array<QLabel *, 5> labels{Label1, Label2, Label3, Label4, Label5};
    for (size_t i = 0; i < 5; ++i)
        labels[i]->setText(texts[i]);
}

// Overwrites only the time field; the other four keep what showFields() put there.
void TForm900::showCountdown(int32_t seconds)
{
    Label5->setText(QString::number(seconds));
}

void TForm900::warning(const QString &text)
{
    m_dialogs.message(text, QStringLiteral("Warning"), ScopeDialogs::Kind::Warning, dialogAt());
}

void TForm900::showNextStep(bool visible, bool focus)
{
    Button4->setVisible(visible);
    if (visible && focus)
        Button4->setFocus();
}

// Disabling touches only the buttons, while enabling also gives up the generator. The end of a run
// must come through here with true, or the generator stays held by the sequence.
void TForm900::enableRunOpen(bool enabled)
{
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
    // "Run" comes back when the sequence has ended: the generator is the
    // user's again.
    if (enabled)
        m_g.Owners.give(SequenceKey{});
}

// ---- Handlers ----

void TForm900::Button1Click()
{
    if (refusedByOwner(m_g.Owners, Ownership::Generator, m_dialogs, QStringLiteral("The wave sequence can run"),
                       kCaption, dialogAt()))
        return;
    // It drives the generator until it has ended; a path that takes the
    // generator (its close) stops it.
    m_g.Owners.take(SequenceKey{}, Ownership::Generator, [this](const QString &) { m_engine.stop(); });
    // Run comes after take(), because a run that ends at once gives the generator back through
    // enableRunOpen(); in the other order it would stay taken with nothing playing.
    m_engine.run();
}

void TForm900::Button3Click()
{
    m_engine.exit();
}

void TForm900::Button4Click()
{
    m_engine.nextStep();
}

void TForm900::CheckBox1Click()
{
    m_engine.SeqRepeat = CheckBox1->isChecked();
}

// One button serves both sources: it opens a list file, or shows the port setup when the serial
// port is chosen.
void TForm900::Button2Click()
{
    Button4->hide();
    if (RadioButton1->isChecked()) {
        openList();
        return;
    }
    openPort();
}

// True means that the list may be replaced: it was unedited, was saved, or the user gave it up.
// Closing is passed as false, so a No restores nothing, as the caller replaces the text anyway.
bool TForm900::mayDiscardList()
{
    QuitPlan plan;
    plan.ask([this](QuitPlan::Answer &answer) { return listQuestion(answer, false); });
    return plan.run();
}

// Asks and records, but changes nothing itself. Yes asks for the file name at once and leaves the
// writing to answer.save; No lets the plan go on; Cancel, or no file name, returns false and stops
// it.
bool TForm900::listQuestion(QuitPlan::Answer &answer, bool closing)
{
    if (!listEdited())
        return true;
    switch (m_dialogs.yesNoCancel(
        QStringLiteral("The text in the edit window has changed.\rDo you want to save changes?"), kCaption,
        dialogAt())) {
    case ScopeDialogs::Answer::Yes: {
        // A save that did not happen keeps the list: as Cancel.
        const QString path = saveAsName();
        if (path.isEmpty())
            return false;
        answer.save = [this, path] { return saveListTo(path); };
        return true;
    }
    case ScopeDialogs::Answer::No:
        // No gives the edits up: the list last opened or saved, with its name.
        if (closing)
            answer.act = [this] { restoreList(); };
        return true;
    case ScopeDialogs::Answer::Cancel:
        break;
    }
    return false;
}

void TForm900::openList()
{
    if (!mayDiscardList())
        return;
    FileQuestion q;
    q.caption = QStringLiteral("Open");
    q.folder = m_g.AppFolder;
    q.filter = kFilter;
    q.defaultSuffix = QStringLiteral("txt");
    const QString path = m_dialogs.openFile(q);
    if (path.isEmpty())
        return;
    // Read whole first: a file that cannot be read leaves the list, its
    // name and the caption as they were.
    QString error;
    const auto read = rt::readLines(path, &error);
    if (!read) {
        m_dialogs.message(error, kCaption, ScopeDialogs::Kind::Warning, dialogAt());
        return;
    }
    Memo1->setPlainText(read->join(QLatin1Char('\n')));
    // The name and m_keptNamed are set together with the kept text, so that restoreList() later
    // brings back a text and a caption that belong to each other.
    SeqListFileName = path;
    m_keptNamed = true;
    keepList();
    caption(path);
}

// Makes the present text the one to return to and clears the modified flag, so listEdited() is
// false until the next edit.
void TForm900::keepList()
{
    m_keptList = Memo1->toPlainText();
    Memo1->document()->setModified(false);
}

void TForm900::restoreList()
{
    Memo1->setPlainText(m_keptList);
    Memo1->document()->setModified(false);
    // The default list of the start has no file, so going back to it shows the plain caption.
    if (m_keptNamed)
        caption(SeqListFileName);
    else
        setWindowTitle(kCaption);
}

bool TForm900::Saveas1Click()
{
    const QString path = saveAsName();
    return !path.isEmpty() && saveListTo(path);
}

// An empty result means that the dialog was cancelled; both callers take it as a save that did not
// happen.
QString TForm900::saveAsName()
{
    if (m_saveName.isEmpty())
        m_saveName = SeqListFileName;
    FileQuestion q;
    q.caption = QStringLiteral("Save As");
    q.folder = m_g.AppFolder;
    q.filter = kFilter;
    q.defaultSuffix = QStringLiteral("txt");
    q.fileName = m_saveName;
    return m_dialogs.saveFile(q);
}

bool TForm900::saveListTo(const QString &path)
{
    m_saveName = path;
    QString error;
    // The list's name, the kept copy and the caption change only after the write succeeded. On
    // failure the list stays marked as edited, and false tells the caller that the text is not on
    // disk.
    if (!rt::writeFileAtomic(path, wavelist::joinForSave(lines()), &error)) {
        m_dialogs.message(error, kCaption, ScopeDialogs::Kind::Warning, dialogAt());
        return false;
    }
    SeqListFileName = path;
    m_keptNamed = true;
    keepList();
    caption(path);
    return true;
}

void TForm900::portError(const QString &text)
{
    m_dialogs.message(text, QCoreApplication::applicationName(), ScopeDialogs::Kind::Error, dialogAt());
}

// Returns whether a port is open at the end, not whether the setup was confirmed: leaving the
// dialog while a port is already open gives true and also sets *cancelled. That flag is only ever
// set to true, so the caller must start it at false; null is allowed.
bool TForm900::openPort(bool *cancelled)
{
    if (!m_port) {
        portError(comtext::cannotOpen());
        return false;
    }
    try {
        // Closed without OK (Escape): the port stays as it was, open or not.
        if (!m_port->ShowSetupDialog()) {
            if (cancelled)
                *cancelled = true;
            return m_port->Connected();
        }
        // The plain caption comes first. If the port opens, ComPort1Open() adds its settings; if
        // Open() throws, no old port text is left in the title.
        setWindowTitle(kCaption);
        m_port->Open();
    } catch (const std::exception &e) {
        portError(QString::fromLocal8Bit(e.what()));
        return false;
    }
    return m_port->Connected();
}

void TForm900::ComPort1Open()
{
    if (m_port)
        setWindowTitle(kCaption + QStringLiteral(" - Input Port: ") + m_port->settingsText());
}

void TForm900::ComPort1RxChar(int count)
{
    // Without a port or with no characters waiting there is nothing to read, and the engine is not
    // called.
    if (!m_port || count <= 0)
        return;
    try {
        m_engine.receive(m_port->ReadStr(count));
    } catch (const std::exception &e) {
        // Reported; reception goes on with the next characters.
        portError(QString::fromLocal8Bit(e.what()));
    }
}

// Works through the signal: if the serial port was selected, the change runs RadioButton1Click()
// before this returns; if the file was already selected, nothing happens.
void TForm900::selectFile()
{
    RadioButton1->setChecked(true);
}

void TForm900::RadioButton1Click()
{
    if (m_port) {
        try {
            // A failure to close is shown but does not stop the switch back to the file.
            m_port->Close();
        } catch (const std::exception &e) {
            portError(QString::fromLocal8Bit(e.what()));
        }
    }
    // Leaving the serial port ends what it played: the list would otherwise
    // wait with "Run" and "Open..." disabled for lines that cannot come.
    if (m_engine.serialMode)
        m_engine.stop();
    // Cleared only after the test above, which needs the old value: a sequence played from a file
    // is not stopped by this handler.
    m_engine.serialMode = false;
    Memo1->setReadOnly(false);
    setWindowTitle(kCaption);
    Button2->setText(QStringLiteral("Open..."));
    CheckBox1->setEnabled(true);
}

void TForm900::RadioButton2Click()
{
    // A repeated call would stop the run and clear the lines already received.
    if (m_engine.serialMode)
        return;
    if (!mayDiscardList()) {
        // serialMode is not set yet, so the handler this triggers does not stop a file sequence
        // that is playing.
        selectFile();
        return;
    }
    // Whatever the file list played ends here.
    m_engine.stop();
    // Set before the port opens, because characters can arrive as soon as it is open. It also
    // makes selectFile() undo the whole switch if the setup is cancelled.
    m_engine.serialMode = true;
    // The list is what the port delivers: the steps are read from it by
    // their place, so typing in it would take the place of lines received.
    Memo1->setReadOnly(true);
    Button2->setText(QStringLiteral("COM Setup.."));
    Button4->hide();
    setWindowTitle(kCaption);
    bool cancelled = false;
    if (!openPort(&cancelled)) {
        // Closed without OK, no port is open: the file stays the source. A
        // port that failed to open keeps the choice, for COM Setup.
        if (cancelled)
            selectFile();
        return;
    }
    // Emptied only once a port is open, so a cancelled setup keeps the text. The modified flag is
    // cleared too, and the run starts on an empty list that the port fills.
    clearList();
    Button1Click();
    CheckBox1->setChecked(false);
    CheckBox1->setEnabled(false);
    // Set by hand, since CheckBox1Click() is connected to clicked, which setChecked() does not
    // emit.
    m_engine.SeqRepeat = false;
}

void TForm900::Exit1Click()
{
    close();
}

void TForm900::Help1Click()
{
    if (help)
        help(QStringLiteral("WFG30.chm"), kHelpContext, 113, QStringLiteral("WFG30.HLP"),
             QStringLiteral("Wave_Sequence"));
}

// While "Next Step" is shown in a visible window, each tick takes the focus back to it, so the
// keyboard stays on that button even after a click elsewhere.
void TForm900::Timer3Timer()
{
    if (!Button4->isHidden() && isVisible())
        Button4->setFocus();
}

// Puts the close question in a plan of its own. closeQuestion() takes its answer object from
// outside, so the same question can also be one step of a larger plan.
bool TForm900::FormCloseQuery()
{
    QuitPlan plan;
    plan.ask([this](QuitPlan::Answer &answer) { return closeQuestion(answer); });
    return plan.run();
}

bool TForm900::closeQuestion(QuitPlan::Answer &answer)
{
    // The list's answer is collected apart, so that its save passes through unchanged while its
    // act can be placed after the steps added here.
    QuitPlan::Answer list;
    if (!listQuestion(list, true))
        return false;
    answer.save = std::move(list.save);
    // The file source again, and what plays stops (the output ends off);
    // then a No's list comes back.
    answer.act = [this] {
        selectFile();
        m_engine.stop();
    };
    // The order matters: switching to the file source sets the plain caption, and restoreList()
    // then puts the list's file name back. The other way round the name would be lost from the
    // title.
    answer.andThen(std::move(list.act));
    return true;
}

// A hide by the program, which includes the one after an accepted close, returns to the file
// source and ends the run. After a close the engine was already stopped by the plan, so stop() is
// called here with nothing playing as well. Minimising is spontaneous and lets the sequence go on.
void TForm900::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return; // minimised
    selectFile();
    m_engine.stop();
}

void TForm900::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
