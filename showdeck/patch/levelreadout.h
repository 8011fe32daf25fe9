#pragma once

// The level readout under each channel fader: a short text (the level)
// drawn over the part of the label strip it stands on.
//
// A fade changes every readout on every playback tick, so the text is only
// stored on a change; the face is drawn when the readout is painted, and
// faces are made once per text and shared by all readouts (a full universe
// shows the same 256 levels). Each face is what a label with the readouts'
// font and style sheet paints over the label strip, pixel for pixel; where
// the strip beneath is opaque the readout paints its whole face and nothing
// behind it needs repainting.

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

// The faces of one kind of readout: its look (a template label) over one
// backdrop picture (the label strip as painted).
class ReadoutFaces
{
public:
    ReadoutFaces(const QFont &font, const QString &styleSheet, Qt::Alignment alignment);

    // The picture the readouts stand on, as painted (clears the faces).
    void setBackdrop(const QImage &backdrop);
    // Texts every readout will show (the levels): the first face asked for
    // over an area makes theirs too, so a fade makes none while it runs.
    void setCommonTexts(std::vector<QString> texts) { m_commonTexts = std::move(texts); }
    // The face of `text` for a readout covering `area` of the backdrop.
    QPixmap face(const QString &text, const QRect &area, qreal pixelRatio);
    // Whether a readout over `area` of the backdrop covers everything behind it.
    bool opaqueOver(const QRect &area) const;

private:
    struct FaceKey
    {
        QRect area;
        qreal ratio;
        QString text;
        bool operator==(const FaceKey &o) const { return area == o.area && ratio == o.ratio && text == o.text; }
        friend size_t qHash(const FaceKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.area.x(), k.area.y(), k.area.width(), k.area.height(), k.text);
        }
    };
    QPixmap make(const QString &text, const QRect &area, qreal pixelRatio);

    QLabel m_template;
    QImage m_backdrop;
    QHash<FaceKey, QPixmap> m_faces;
    std::vector<QString> m_commonTexts;
    std::vector<std::pair<QRect, qreal>> m_prepared; // areas whose common faces are made
};

class ReadoutRow;

class LevelReadout : public QWidget
{
    Q_OBJECT

public:
    LevelReadout(std::shared_ptr<ReadoutFaces> faces, QWidget *parent);
    ~LevelReadout() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    // setText in two halves, for a caller that asks for the repaints of many
    // readouts together: the text (true when it changed), then the repaint.
    bool storeText(const QString &text);
    void requestPaint();
    // Where the readout stands on the backdrop (set after it is placed).
    void setBackdropArea(const QRect &area);
    // Whether the readout paints its whole face, hiding what lies behind.
    bool opaque() const { return testAttribute(Qt::WA_OpaquePaintEvent); }
    // The face that shows the text, over the readout's part of the backdrop.
    const QPixmap &face() { return face(devicePixelRatio()); }
    // The same at `pixelRatio`, the readout's own.
    const QPixmap &face(qreal pixelRatio);
    // The row that draws the readout, or nullptr when it draws itself.
    ReadoutRow *row() const { return m_row; }

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class ReadoutRow;
    std::shared_ptr<ReadoutFaces> m_faces;
    QString m_text;
    QRect m_area;
    QPixmap m_face;
    bool m_faceValid = false;
    bool m_paintPending = false; // an update() asked for is not painted yet
    ReadoutRow *m_row = nullptr;
    QRect m_placeInRow;
};

// The opaque readouts of a row of columns, drawn by one widget. A fade gives
// every readout a new text on every frame, and Qt's work for a repaint is
// mostly its work per widget (the region arithmetic, a painter, the walk
// down to it): one widget over all of them, masked to their places, draws
// the faces of those that changed in one paint. The readouts keep their
// text, place, visibility and face; a hidden one leaves its place to what
// lies beneath, and one that is not opaque draws itself.
class ReadoutRow : public QWidget
{
    Q_OBJECT

public:
    // A row over the columns of `parent` (the readouts lie in its children).
    explicit ReadoutRow(QWidget *parent);
    ~ReadoutRow() override;

    // Draws these readouts (descendants of the row's parent) from now on, at
    // their places now; the readouts it drew before and are not listed draw
    // themselves again.
    void setReadouts(const std::vector<LevelReadout *> &readouts);
    // Places the row over the readouts that show and masks it to them.
    void fit();
    // The readout's face is drawn again in the next frame.
    void redraw(const LevelReadout &readout);
    const std::vector<LevelReadout *> &readouts() const { return m_readouts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class LevelReadout;
    void release(LevelReadout &readout);
    std::vector<LevelReadout *> m_readouts;
};
