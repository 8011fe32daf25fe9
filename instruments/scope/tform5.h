#pragma once

// The DSO data-file loader and its "File Error" box. The loader reads the
// whole file first; only a complete, valid record changes the screen, the
// buttons and Samples, which it then shows as if just acquired.

#include <QDialog>

class QLabel;
class QPushButton;
class ScopeDialogs;
class TForm1;

class TForm5 : public QDialog
{
public:
    TForm5(TForm1 &scope, ScopeDialogs &dialogs, QWidget *parent = nullptr);

    // "Open DSO Data...": asks for a file and loads it.
    void LoadDsoData();
    // Loads path without asking; false when it was refused or unreadable.
    bool loadFrom(const QString &path);
    void BitBtn1Click(); // "Close"

    QLabel *Label1 = nullptr;
    QPushButton *BitBtn1 = nullptr;

private:
    void refuse(const QString &text);

    TForm1 &m_scope;
    ScopeDialogs &m_dialogs;
};
