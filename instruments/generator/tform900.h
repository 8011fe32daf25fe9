#pragma once

// The wave sequence window: a list of generator steps in a text box, played
// one after the other by the step engine (wavesequence.h), from a list file
// or from lines received on a serial port. Created hidden at program start
// and shown from the generator's Tools menu; it stays on top.

#include "seqtimer.h"
#include "wavesequence.h"

#include "common/quitplan.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ComPortInput;
class ScopeDialogs;
class SequencePort;
class TComPort;
struct InstrumentGlobals;

class TForm900 : public QWidget, private SequenceView
{
    Q_OBJECT

public:
    TForm900(InstrumentGlobals &g, ScopeDialogs &dialogs, SequenceGenerator &generator, QWidget *parent = nullptr);
    ~TForm900() override;

    WaveSequence &engine() { return m_engine; }
    // Timer1 (steps), FastTimer1 (countdown), Timer3 (focus on "Next
    // Step"); tests put a fake clock's timers here.
    void replaceTimers(std::unique_ptr<SeqTimer> timer1, std::unique_ptr<SeqTimer> fastTimer1,
                       std::unique_ptr<SeqTimer> timer3);
    SeqTimer &Timer1() { return *m_timer1; }
    SeqTimer &FastTimer1() { return *m_fastTimer1; }
    SeqTimer &Timer3() { return *m_timer3; }
    // The serial port (9600 baud, COM1, 8 data bits, no parity, one stop
    // bit, as the settings dialog changes them).
    TComPort &ComPort1() { return *m_comPort1; }
    // The serial input: ComPort1 unless a test puts another here; null:
    // no port can be opened.
    void setPort(SequencePort *port);

    QString SeqListFileName = QStringLiteral("noname.txt");
    // Help: ("WFG30.chm", 15, 113, "WFG30.HLP", "Wave_Sequence").
    std::function<bool(const QString &, int, int, const QString &, const QString &)> help;

    // ---- Handlers ----
    void Button1Click(); // "Run"
    void Button2Click(); // "Open..." / "COM Setup.."
    void Button3Click(); // "Exit"
    void Button4Click(); // "Next Step"
    void CheckBox1Click();
    void RadioButton1Click(); // "File "
    void RadioButton2Click(); // "Serial Port"
    // "Save As..."; true when the list was written.
    bool Saveas1Click();
    void Exit1Click();
    void Help1Click();
    void ComPort1Open();
    void ComPort1RxChar(int count);
    void Timer3Timer();
    // An edited list is saved or given up first ("save changes?"); false
    // when the user kept it (the window and a closing program stay open).
    // Then stops the sequence (the output ends off) and closes the port.
    bool FormCloseQuery();
    // The same close as a step of a close or quit that asks other windows
    // too: the list's question now, everything it and the close do once
    // every answer is in. False on Cancel or when no file was chosen.
    bool closeQuestion(QuitPlan::Answer &answer);

    // ---- Controls ----
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QAction *Saveas1 = nullptr, *Exit1 = nullptr, *Help1 = nullptr;

    // The list as it stands (the text box's lines).
    QStringList lines() const;
    bool listEdited() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Hidden by the program (with its generator): nothing plays or listens
    // on without the window.
    void hideEvent(QHideEvent *event) override;

private:
    // ---- SequenceView ----
    QString line(int index) const override;
    void clearList() override;
    void appendLine(const QString &text) override;
    void showFields(const std::array<QString, 5> &texts) override;
    void showCountdown(int32_t seconds) override;
    void warning(const QString &text) override;
    void showNextStep(bool visible, bool focus) override;
    void enableRunOpen(bool enabled) override;

    void buildControls();
    void openList();
    // The port's settings, then the port opened; true when it is open.
    // `cancelled` is set when the settings were closed without OK.
    bool openPort(bool *cancelled = nullptr);
    // An edited list: "save changes?"; false when the user cancelled (or
    // the save did not happen).
    bool mayDiscardList();
    // The question itself: Yes's write and, closing, No's return to the
    // list last opened or saved go into the answer.
    bool listQuestion(QuitPlan::Answer &answer, bool closing);
    // The Save As dialog alone (empty when cancelled), and the write.
    QString saveAsName();
    bool saveListTo(const QString &path);
    // The list as it is in its file (or the default list), unedited.
    void keepList();
    void restoreList();
    void selectFile();
    void caption(const QString &fileName);
    void portError(const QString &text);
    QPoint dialogAt() const;

    InstrumentGlobals &m_g;
    ScopeDialogs &m_dialogs;
    WaveSequence m_engine;
    std::unique_ptr<SeqTimer> m_timer1, m_fastTimer1, m_timer3;
    std::unique_ptr<TComPort> m_comPort1;
    std::unique_ptr<ComPortInput> m_comInput;
    SequencePort *m_port = nullptr;
    QString m_saveName; // the save dialog's file name, kept between uses
    // The list last opened or saved, or the default list, and whether it
    // has a file (its name in the caption).
    QString m_keptList;
    bool m_keptNamed = false;
    bool m_fastTimerReported = false;
};
