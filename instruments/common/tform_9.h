#pragma once

// The "Add Text" window: a few lines of text the user places on an
// instrument's screen picture as a note. Each screen (oscilloscope,
// recorder, Bode plotter) has its own window; what differs between them is
// given: the note state it keeps, how its screen is redrawn, and the
// colours the note is drawn in. It hides and shows with the program's hides
// and shows of its screen's window.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;

// The note state of one screen, kept by that screen.
struct NoteFields
{
    bool &shown;       // placed on the screen
    uint16_t &x;       // top left corner of the first line, picture pixels
    uint16_t &y;
    bool &transparent; // drawn without a background box
};

// How a note is drawn on its picture.
struct NoteLook
{
    QColor text;
    QColor brush; // background box of each line when not transparent
    QFont font;
    int pitch = 13; // pixels from one line to the next
};

class TForm_9 : public QWidget
{
public:
    // redraw: clears the owner's screen and draws it again (with the note
    // when it is shown). height: the window's design height.
    TForm_9(NoteFields fields, std::function<void()> redraw, int height = 263, QWidget *parent = nullptr);

    void FormCreate();
    // "Add Text": the window opens, or comes to the front, active with the
    // caret in its text, so that what the user types goes there.
    void open();
    void Button1Click();   // "Add Text on Screen"
    void Button2Click();   // "Remove"
    void Button3Click();   // "Close"
    void CheckBox1Click(); // "Transparent text"
    void Copy1Click();
    void Paste1Click(); // only when the clipboard holds text
    void SelectAll1Click();

    // Draws the note's lines when it is shown.
    void note(QPainter &p, const NoteLook &look) const;

    QStringList lines() const;
    void setLines(const QStringList &lines);
    // A note put on the screen from outside (a data file): the check box
    // follows the state, "Remove" and the hint as after "Add Text on Screen".
    void notePlaced();
    // Puts the window at the top right corner of its owner's outer place,
    // below the owner's title bar, with a stored outer size when there is
    // one. Once docked, it docks again each time it shows, at the corner
    // its owner's window has then.
    void dockTo(const QRect &owner, const QSize &stored = {});

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placedControls(bool placed);
    // At the owner's top right corner under its title bar, by the width it
    // has now.
    void dock(const QRect &owner);

    NoteFields m_f;
    std::function<void()> m_redraw;
    std::optional<QRect> m_dockedTo; // the owner's place when last docked
};
