#pragma once

// Every message box and question of the oscilloscope window goes through
// this interface, so tests answer them and no test waits on a dialog.

#include <QPoint>
#include <QString>

class QWidget;

// A file to save or open. The filter is in Qt's form ("Text file (*.txt);;
// All files (*.*)"); a relative folder is taken from the current directory.
struct FileQuestion
{
    QString caption, folder, filter, defaultSuffix, fileName;
    bool askOverwrite = false; // saving: ask before replacing a file
};

// Saving one kind of file: "*.<suffix>" offered, replacing a file asked.
inline FileQuestion saveQuestion(const QString &caption, const QString &folder, const QString &filter,
                                 const QString &suffix)
{
    return {caption, folder, filter, suffix, QStringLiteral("*.") + suffix, true};
}

class ScopeDialogs
{
public:
    enum class Kind { Information, Warning, Error };
    enum class Answer { Yes, No, Cancel };

    virtual ~ScopeDialogs() = default;
    // Each dialog opens over the window that asks (platform::askingWindow).
    // A message with an OK button, placed at `at` (screen coordinates); a
    // null point centres it over the window that asks.
    virtual void message(const QString &text, const QString &caption, Kind kind, QPoint at) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const QString &text, const QString &caption, QPoint at) = 0;
    // An OK/Cancel question (information icon); true for OK.
    virtual bool confirm(const QString &text, const QString &caption, QPoint at) = 0;
    // A Yes/No/Cancel question (information icon); closing it is Cancel.
    virtual Answer yesNoCancel(const QString &text, const QString &caption, QPoint at) = 0;
    // The modal "No hardware response!" dialog.
    virtual void noHardware() = 0;
    // The file chosen to save to or to open; empty when cancelled.
    virtual QString saveFile(const FileQuestion &q) = 0;
    virtual QString openFile(const FileQuestion &q) = 0;
};

// The real dialogs. Texts use "\r" as line breaks, as the instrument wrote
// them; they are shown as lines. The parent given is the owner only when no
// window of the program asks (at the start, before any window shows).
class QtScopeDialogs : public ScopeDialogs
{
public:
    explicit QtScopeDialogs(QWidget *parent = nullptr)
        : m_parent(parent)
    {}
    void setParent(QWidget *parent) { m_parent = parent; }
    void message(const QString &text, const QString &caption, Kind kind, QPoint at) override;
    bool question(const QString &text, const QString &caption, QPoint at) override;
    bool confirm(const QString &text, const QString &caption, QPoint at) override;
    Answer yesNoCancel(const QString &text, const QString &caption, QPoint at) override;
    void noHardware() override;
    QString saveFile(const FileQuestion &q) override;
    QString openFile(const FileQuestion &q) override;

private:
    QWidget *owner() const;
    QWidget *m_parent;
};
