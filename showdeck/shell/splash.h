#pragma once

// Splash: the start-up window. Its first activation shows the logo, plays
// "loading.avi" from the program's folder and hands over to the main
// window, then unloads itself.

#include "controls/animation.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>

class Splash : public QWidget
{
    Q_OBJECT

public:
    explicit Splash(QWidget *parent = nullptr);

    QLabel *Image1;
    platform::Animation *Animation1;
    QPushButton *Command1;

    void Form_Activate();
    void Command1_Click();

    // Loads and returns the main window (the hand-over shows it).
    std::function<QWidget *()> loadMain;

    bool hasActivated() const { return m_activated; }

    static constexpr int kTwipsPerPixel = 15;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_activated = false;
    bool m_cursorSet = false;
};
