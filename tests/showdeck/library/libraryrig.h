#pragma once

// The library window loaded as the program loads it, beside a library
// folder, with its file dialogs answered by the test and the shell's clean
// start (recording driver, scripted messages).

#include "showdeck/shell/shellfixture.h"

#include "library/fixturefiledialogs.h"
#include "library/librarywindow.h"

#include "runtime/filelookup.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <deque>

// Answers the file dialogs in turn (an empty answer cancels) and records
// which were shown, where they started and what they proposed.
class ScriptedFixtureDialogs : public FixtureFileDialogs
{
public:
    std::deque<QString> answers;
    QStringList asked; // "open <folder>" / "save <folder>"
    QStringList proposed;

    QString chooseOpenFile(QWidget *, const QString &folder, const QString &file) override
    {
        return next(QStringLiteral("open "), folder, file);
    }
    QString chooseSaveFile(QWidget *, const QString &folder, const QString &file) override
    {
        return next(QStringLiteral("save "), folder, file);
    }

private:
    QString next(const QString &kind, const QString &folder, const QString &file)
    {
        asked << kind + folder;
        proposed << file;
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

class LibraryRig : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("DMXlibrary"))));
        rt::setProgramFolder(folder.path());
        lib = std::make_unique<Library>();
        lib->setDialogs(&files);
        lib->Form_Load();
        lib->show();
    }

    void TearDown() override
    {
        lib.reset();
        rt::setProgramFolder(QString());
        ShellTest::TearDown();
    }

    QString path(const QString &name) const { return folder.filePath(QStringLiteral("DMXlibrary/") + name); }

    // A new script of answers (the old one goes first: scripts stack).
    void freshMessages(std::deque<bool> answers = {})
    {
        messages.reset();
        messages = std::make_unique<ScriptedMessages>(std::move(answers));
    }

    static void press(platform::PictureButton *button) { button->setValue(true); }

    void open(const QString &file)
    {
        files.answers.push_back(file);
        press(lib->btnOpen);
    }
    void save(const QString &file)
    {
        files.answers.push_back(file);
        press(lib->btnSave);
    }
    // The count spinner moved by the user to `count`.
    void setCount(int count)
    {
        lib->UpDown4->setValue(count);
        lib->UpDown4_Change();
    }
    void choose(int row, int function)
    {
        lib->SSCommand1[size_t(row)]->click();
        lib->Image6_Click(function);
    }
    // Add on the row, the effect chosen, Next, the picture, Next, levels, Finish.
    void addPreset(int row, int effect, int picture, const QString &first, const QString &last)
    {
        press(lib->btnAdd[size_t(row)]);
        lib->ImageCombo2->setSelectedIndex(effect);
        press(lib->SSRibbon8);
        lib->ImageCombo3->setSelectedIndex(picture);
        lib->ImageCombo3_Click();
        press(lib->SSRibbon7);
        lib->Text4[0]->setText(first);
        lib->Text4[1]->setText(last);
        press(lib->SSRibbon13);
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (int r = 0; r < lib->rowCount(); ++r)
            names << lib->Text2[size_t(r)]->text();
        return names;
    }
    bool wizardShown() const
    {
        return lib->Picture3->isVisible() || lib->Picture4->isVisible() || lib->Picture5->isVisible();
    }

    QTemporaryDir folder;
    ScriptedFixtureDialogs files;
    std::unique_ptr<Library> lib;
};
