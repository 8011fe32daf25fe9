#include "librarywindow.h"

#include "shell/artwork.h"
#include "shell/designfaders.h"
#include "shell/dmxdriver.h"
#include "shell/messagedialog.h"
#include "shell/sharedstate.h"

#include "runtime/filelookup.h"

#include "ornscroller.h"

#include <QCloseEvent>
#include <QPainter>

Library::Library(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Library"));
    setWindowTitle(QStringLiteral("DMX Library"));
    setModal(true);
    resize(800, 560);
    SSRibbon14 = new platform::PictureButton(this);
    SSRibbon14->setToolTip(QStringLiteral("Close the DMX Library"));
    SSRibbon14->setPicture(artwork::titleButtonPicture(5));
    SSRibbon14->setGeometry(width() - 30, 10, 16, 14);
    connect(SSRibbon14, &platform::PictureButton::Click, this, &Library::SSRibbon14_Click);

    // The test fader sends nothing until the window's load has finished.
    OrnScroller *first = createDesignFader(this, channelFaderBag());
    first->setObjectName(QStringLiteral("Channel0"));
    first->move(128, 44); // 1920, 660 twips
    first->hide();
    connect(first, &OrnScroller::Scroll, this, [this](qint16 v) { Channel_Scroll(0, v); });
    Channel.push_back(first);
}

void Library::Form_Load()
{
    if (!shared().LibraryLoading) {
        shared().HelpFile = rt::programFolder() + QStringLiteral("/help/DMXShowdeck.chm");
        dmx().SetChannelCount(512);
        if (hooks.setUpControls)
            hooks.setUpControls();
    }
    m_loaded = true;
}

void Library::SSRibbon14_Click(bool value)
{
    if (!value)
        return;
    // Only the fixture's own changes are asked about here, and only they
    // are cleared: the show's unsaved changes stay marked.
    if (shared().LibraryModified && MessageDialog(QStringLiteral("YesNo"), QStringLiteral("Save the changes?"))) {
        btnSave_Click(true);
        SSRibbon14->setValue(false);
        return;
    }
    shared().LibraryModified = false;
    m_hiding = true;
    done(QDialog::Accepted);
    hide();
    m_hiding = false;
    SSRibbon14->setValue(false);
}

void Library::btnSave_Click(bool value)
{
    if (!value)
        return;
    if (hooks.btnSave_Click)
        hooks.btnSave_Click(value);
}

void Library::Channel_Scroll(int index, int value)
{
    if (!m_loaded)
        return;
    if (hooks.Channel_Scroll)
        hooks.Channel_Scroll(index, value);
}

void Library::reject()
{
    SSRibbon14->setValue(true);
}

void Library::closeEvent(QCloseEvent *event)
{
    if (m_hiding) {
        event->accept();
        return;
    }
    event->ignore();
    SSRibbon14->setValue(true);
}

void Library::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 102, 153));
    p.setPen(QColor(150, 196, 228));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
