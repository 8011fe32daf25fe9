#pragma once

// The preview on the main window: fills the window's preview image list and
// binds the fixture preview to the fader strip's fixtures (their shown
// pictures, name labels, stage and timers), its fader event and its
// patching.

#include "preview/fixturepreview.h"

#include <QImage>
#include <QPixmap>
#include <QObject>

#include <vector>

class FaderStrip;
class Main;

class PreviewWindow : public QObject, public PreviewHost
{
    Q_OBJECT

public:
    PreviewWindow(Main &main, FaderStrip &strip);

    FixturePreview &preview() { return m_preview; }

    // The preview attached to a main window, or nullptr.
    static PreviewWindow *of(const Main &main);

    // ------------------------------------------------------- PreviewHost
    PreviewStates &previewStates() override;
    rt::Timer *previewTimer(PreviewTimer kind, int f) override;
    void previewStale(int f) override;
    void showPreview(int f, const QImage &picture) override;
    std::optional<PanTiltGeometry> panTiltGeometry(int f) override;
    void movePreview(int f, double left, double top) override;

    // Draws the waiting pictures of the fixtures in view; the others wait
    // until they come into view.
    void presentInView();
    // What the stage shows has changed (a scroll, a resize, a picture that
    // moved or came into view): the pictures waiting out of view are looked
    // at again on the next drawing.
    void viewChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inView(int f) const;
    // Whether the picture `now` shows what `was` showed.
    bool unchanged(const QImage &was, const QImage &now);
    void schedulePresent();

    Main &m_main;
    FaderStrip &m_strip;
    FixturePreview m_preview;
    std::vector<int> m_stale;     // fixtures whose picture waits to be shown
    std::vector<int> m_outOfView; // of those, the ones out of view at the last drawing
    std::vector<bool> m_listed;   // by fixture: in m_stale or m_outOfView
    bool m_viewChanged = false;   // m_outOfView is looked at again on the next drawing
    bool m_presentWaiting = false; // presentInView is handed to the next frame
    struct Shown
    {
        QImage picture;       // the picture last handed to the label
        qint64 pixmapKey = 0; // the label's pixmap made of it
    };
    std::vector<Shown> m_lastShown; // by fixture
    // The last picture made into a pixmap, and the pixmap: fixtures that
    // show one picture (a row of dimmers at one level) share one pixmap.
    QImage m_convertedFrom;
    QPixmap m_converted;
    struct Comparison
    {
        qint64 was = 0, now = 0; // the pictures' keys
        bool same = false;
    };
    Comparison m_lastComparison;
};

void attachPreview(Main &main);
