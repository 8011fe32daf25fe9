#pragma once

// MessageDialog: every question and notice of the program goes through it
// and its one rounded window, frmMessage. Kinds "YesNo", "Yes" and "OK" are
// modal and return the answer; "None" is a modeless notice that returns at
// once. Modal display goes through platform::runModal, so tests answer by
// pressing the buttons (ScriptedMessages below).

#include "controls/picturebutton.h"

#include <QDialog>
#include <QString>

#include <deque>
#include <vector>

class QLabel;
class QPlainTextEdit;

class frmMessage : public QDialog
{
    Q_OBJECT

public:
    explicit frmMessage(QWidget *parent = nullptr);

    platform::PictureButton *Command1 = nullptr;
    platform::PictureButton *Command2 = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *Text1 = nullptr;

    // Puts the controls back into their design state and shapes the window
    // (the first access after an unload loads the window afresh).
    void Form_Load();
    void Form_Activate();
    void Command1_Click(bool value);
    void Command2_Click(bool value);

    bool isLoaded() const { return m_loaded; }
    // Loads the window when it is not loaded (every access does this).
    void ensureLoaded();

    // The text area (label and text box) at textHeight, or the design
    // height when that is more; the window and its buttons follow it.
    void fitTextArea(int textHeight);

    // The rounded shape: the client area with 21 x 21 corner ellipses.
    static QRegion MakeRegion(int width, int height);

    // Only the buttons close the dialog, so no old answer is ever handed
    // back. From the keyboard: Return or Enter presses the default button
    // (Yes or OK, or No where the caller puts No first), Tab goes between
    // the buttons, Space presses the one with the focus. Escape and the
    // window manager's close press OK where it is the only answer, and do
    // nothing to a question: Escape never answers it.
    void reject() override;
    platform::DialogKeys *keys() const { return m_keys; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void unload();

    bool m_loaded = false;
    bool m_unloading = false;
    platform::DialogKeys *m_keys = nullptr;
};

// The one dialog instance (created on first use).
frmMessage &messageForm();
// Destroys the instance (tests and program end).
void destroyMessageForm();

// The button that Return presses and that has the focus first. A question
// whose Yes throws work away has No first.
enum class MessageDefault { Yes, No };

bool MessageDialog(const QString &Kind, const QString &Text, MessageDefault first = MessageDefault::Yes);

// Answers message dialogs in tests: presses Yes/OK (true) or No (false) for
// each dialog in turn and records what was asked. With no answer queued it
// presses No where there is one, otherwise the single button.
class ScriptedMessages
{
public:
    struct Asked
    {
        QString kind;
        QString text;
        bool textBox = false;
        bool yesVisible = false;
        bool noVisible = false;
        QString yesCaption;
        QString noCaption;
        int yesLeft = 0;
        bool noFirst = false; // No is the default button
    };

    explicit ScriptedMessages(std::deque<bool> answers = {});
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    void answer(bool yes) { m_answers.push_back(yes); }
    const std::vector<Asked> &asked() const { return m_asked; }
    QStringList texts() const;

private:
    friend bool MessageDialog(const QString &, const QString &, MessageDefault);
    void run(frmMessage &form, const QString &kind, const QString &text);

    std::deque<bool> m_answers;
    std::vector<Asked> m_asked;
    ScriptedMessages *m_previous = nullptr;
};
