#pragma once

// Library: the fixture library window. Loaded hidden when the program
// starts and kept for the whole run; the main window shows it modally and
// its close button hides it again. The fixture editor fills the window; this
// file holds its load, its close button and the guard on its test faders.

#include "controls/picturebutton.h"

#include <QDialog>

#include <functional>
#include <vector>

class OrnScroller;

class Library : public QDialog
{
    Q_OBJECT

public:
    explicit Library(QWidget *owner = nullptr);

    platform::PictureButton *SSRibbon14; // close button
    // The test strip's faders; element 0 is placed at design time (hidden);
    // the test strip puts it into its panel and loads the others.
    std::vector<OrnScroller *> Channel;

    void Form_Load();
    void SSRibbon14_Click(bool value);
    void btnSave_Click(bool value);
    // The test faders' event: nothing is sent before the load has finished.
    void Channel_Scroll(int index, int value);

    bool isLoaded() const { return m_loaded; }

    struct Hooks
    {
        // Sets up the editor's controls at load (after the driver call).
        std::function<void()> setUpControls;
        std::function<void(bool)> btnSave_Click;
        std::function<void(int index, int value)> Channel_Scroll;
    } hooks;

    // Esc and the window manager's close take the close button's path.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_loaded = false;
    bool m_hiding = false;
};
