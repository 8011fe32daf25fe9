#pragma once

// The insert panel (Main.Picture4): the toolbar's insert button lets the
// user choose a fixture file (fixtures are patched from the library folder;
// a file from elsewhere may be copied there), then the panel shows
// the start address (the next free channel; fixtures are patched back to
// back, so it cannot be edited) and the number of fixtures. OK patches the
// group; a refused patch keeps the panel open; Cancel closes it.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class FaderStrip;
class Main;
class QLabel;
class QLineEdit;
namespace platform {
class PictureButton;
}

class InsertPanel : public QObject
{
    Q_OBJECT

public:
    InsertPanel(Main &main, FaderStrip &strip);

    QLabel *Label2_0 = nullptr; // "Starting DMX Address:"
    QLineEdit *Text1 = nullptr;
    QLabel *Label2_1 = nullptr; // "Number of Fixtures:"
    QLineEdit *Text2 = nullptr;
    platform::PictureButton *SSCommand5 = nullptr; // Cancel
    platform::PictureButton *btnOK = nullptr;

    QString InsertFileName;

    // The open-file dialog: the chosen file's path, or nothing when
    // cancelled. Starts in initialFolder. Tests replace it.
    std::function<std::optional<QString>(const QString &initialFolder)> chooseFixtureFile;

    void btnInsert_Click(bool value);
    // Key filters: KeyAscii becomes 0 for a key that does not pass. Pasted
    // text goes in only when each of its characters would pass.
    void Text1_KeyPress(int &KeyAscii);
    void Text2_KeyPress(int &KeyAscii);
    void btnOK_Click();
    void SSCommand5_Click();

private:
    // Normal picture back on the insert button, which is released.
    void releaseInsertButton();
    // The start box shows the address OK patches at: the next free channel.
    void showStartAddress();
    // The name under which patching finds the chosen file in the library
    // folder. A file from elsewhere is copied there when the user agrees
    // and no file of its name is there yet; nothing when it cannot be used
    // (the user was told why) or the user declined.
    std::optional<QString> nameInLibrary(const QString &chosen);

    Main &m_main;
    FaderStrip &m_strip;
};

// Builds the fader strip and the insert panel on the main window and hooks
// them to its fader event and insert button.
void attachPatching(Main &main);
