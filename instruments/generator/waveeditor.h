#pragma once

// The wave editor: a small text editor for waveform library files with a
// preview of two cycles of the waveform the text describes. The preview
// goes through the generator's second table and preview image, never
// through its output. Created hidden at program start and shown from the
// generator's Tools menu; its text and file name survive hiding. Its close
// question decides whether the generator (and the program) may close.

#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "common/quitplan.h"

#include <functional>

class QAction;
class QMenuBar;
class QPlainTextEdit;
struct GeneratorState;
struct InstrumentGlobals;
class ScopeDialogs;

class TWave_editor1 : public QWidget
{
    Q_OBJECT

public:
    TWave_editor1(InstrumentGlobals &g, GeneratorState &s, ScopeDialogs &dialogs, QWidget *parent = nullptr);

    // The generator's laske_1, which ends in curve_1. Empty: the image is
    // built here (no generator window yet).
    std::function<void()> laske_1;
    // Help: ("WFG30.chm", 15, 108, "WFG30.HLP", "Editing_the_Wave").
    std::function<bool(const QString &, int, int, const QString &, const QString &)> help;

    // The file the text was opened from or last saved to; empty for a new
    // text.
    QString WaveEditorFileName;

    void FormCreate();
    // Empties the text and the name, draws the empty preview.
    void curve_0();
    // Draws the preview from the generator's preview image.
    void curve_1();

    void SpeedButton1Click(); // "Open..."
    void Open1Click() { SpeedButton1Click(); }
    void SpeedButton4Click(); // "Preview"
    void SpeedButton2Click(); // "Save"
    void Save1Click() { SpeedButton2Click(); }
    void SpeedButton3Click(); // "Save As..."
    void SaveAs1Click() { SpeedButton3Click(); }
    void New1Click();
    void SaveAsBitmap1Click();
    void SpeedButton5Click(); // "Close"
    void Exit1Click() { SpeedButton5Click(); }
    // The close question; true when the window may close. Also sets the
    // generator's WaveEditorMayClose.
    bool FormCloseQuery();
    // The same question as a step of a close or quit that asks other
    // windows too: Yes chooses the file, written once every answer is in;
    // No gives the edits up only then. False on Cancel or when no file was
    // chosen.
    bool closeQuestion(QuitPlan::Answer &answer) { return changesQuestion(answer, true); }
    void Edit1Click(); // "&Edit" opening: Undo and Paste enabled as they can act
    void Undo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SelectAll1Click();
    void Help1Click();

    bool modified() const;
    QImage picture() const { return m_picture; }
    QString caption() const { return windowTitle(); }

    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label4 = nullptr; // "Two cycles of the wave "
    QAction *Undo1 = nullptr, *Paste1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu(QMenuBar *bar);
    QPoint dialogAt() const;
    // "Save changes to file?" when the text is modified: true when the
    // caller may go on (saved, or No); false for Cancel or a save that did
    // not happen.
    bool settleChanges(bool closing);
    // The question itself: what Yes and No do is put into the answer.
    bool changesQuestion(QuitPlan::Answer &answer, bool closing);
    // The save dialog prefilled as for Save As; true when the file was
    // written.
    bool saveAs();
    // Its file choice alone; empty when cancelled.
    QString saveAsName();
    // Writes the text and takes the file's name.
    bool saveTo(const QString &path);
    bool writeTo(const QString &path);
    void named(const QString &path);
    void showPicture(const QImage &img);

    InstrumentGlobals &m_g;
    GeneratorState &m_s;
    ScopeDialogs &m_dialogs;
    QImage m_picture;
    QString m_saveName; // the save dialog's file name
};
