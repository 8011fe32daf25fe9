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
    // The chosen file, or an empty text when the user cancelled. Both
    // propose `proposed` (none when empty). The save dialog asks before
    // replacing an existing file.
    virtual QString chooseOpenFile(QWidget *owner, const QString &startFolder, const QString &proposed) = 0;
    virtual QString chooseSaveFile(QWidget *owner, const QString &startFolder, const QString &proposed) = 0;
};

// The desktop's dialogs.
class QtFixtureFileDialogs : public FixtureFileDialogs
{
public:
    QString chooseOpenFile(QWidget *owner, const QString &startFolder, const QString &proposed) override;
    QString chooseSaveFile(QWidget *owner, const QString &startFolder, const QString &proposed) override;
};
