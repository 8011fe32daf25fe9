#pragma once

#include <QDialog>
#include <QIcon>

class QPushButton;

// The About box each instrument shows from its Help menu; what differs
// between them (caption, product line, icon) is given.
class TAboutBox : public QDialog
{
public:
    TAboutBox(const QString &caption, const QString &productLine, const QIcon &icon, QWidget *parent = nullptr);

    void OKButtonClick();
    // Shown modally (platform::runModal), centred on the screen.
    void run();

    QPushButton *OKButton = nullptr;
};
