#pragma once

// The fixture library's file dialogs: "DMX Files (*.dmx)", default
// extension ".dmx", starting in the library folder. Tests install their
// own answers.

#include <QString>

class QWidget;

class FixtureFileDialogs
{
public:
    virtual ~FixtureFileDialogs() = default;
    // The chosen file, or an empty text when the user cancelled. The save
    // dialog asks before replacing an existing file.
    virtual QString chooseOpenFile(QWidget *owner, const QString &startFolder) = 0;
    virtual QString chooseSaveFile(QWidget *owner, const QString &startFolder) = 0;
};

// The desktop's dialogs. Both propose the name last chosen in either.
class QtFixtureFileDialogs : public FixtureFileDialogs
{
public:
    QString chooseOpenFile(QWidget *owner, const QString &startFolder) override;
    QString chooseSaveFile(QWidget *owner, const QString &startFolder) override;

private:
    QString m_lastFile;
};
