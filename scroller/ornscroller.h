#pragma once

// OrnScroller: a fader whose knob slides along a track; its position is the
// 16-bit Value between MinValue and MaxValue.
//
// How a host uses it:
//   - Create it new with `new OrnScroller(parent)` (defaults of a new control),
//     or from saved state: create it, then `ReadProperties(bag)`. A further
//     element of a control array is `OrnScroller::copyOf(element0, parent)`
//     (element 0 written to a bag and read into the new fader).
//   - `setValue(v)` clamps v into MinValue..MaxValue, repaints and raises
//     `Scroll` before it returns, every time, also when the value is unchanged.
//     A value that has to be clamped raises `Scroll` twice.
//   - `Value()` reads the position; `UpdateScroller()` is the full redraw.
//     `setValue()` without an argument is the value redraw (knob to Value,
//     repaint, Scroll); take `qOverload<qint16>(&OrnScroller::setValue)` to
//     connect the put to a signal.
//   - Connect to `Scroll` (and, if wanted, `AfterScroll`, `MouseDown`,
//     `MouseUp`) with direct connections: they are raised synchronously.
//     Their arguments are copies; changing them changes nothing here.
//   - A host with hundreds of faders that it writes many times a second can
//     take Scroll as a plain call instead (`setScrollHandler`): it is called
//     first, then the signal is raised to whoever connected to it.
//   - Every property put emits `propertyChanged(name)` with the property's
//     name ("Value", "MinValue", ...).
//   - A handler may put Value again (the put runs nested) and may delete the
//     fader that raised the event (a host unloading it); the fader then stops
//     at once and raises nothing more. Two exceptions, where deleteLater()
//     is the way: a propertyChanged handler, and the Scroll that a resize
//     made by the host raises (Qt is still inside that resize).
// Sizes are pixels; colours are 0x00BBGGRR (a value with the top bit set is a
// system colour); the control paints into a backing image that it shows.

#include "fadermath.h"
#include "oscroller_global.h"
#include "propertybag.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

class OSCROLLER_EXPORT OrnScroller : public QWidget
{
    Q_OBJECT
    // The host's own text on the fader (not saved). Also reachable as the
    // "Tag" property, without the cost of a dynamic one.
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)

public:
    // The class name a host asks for to create this control.
    static constexpr const char *ClassName = "OScroller.OrnScroller";

    // A control created new: the defaults of a fresh fader (Direction 0,
    // range 0..32766, Value 0, the design knob with tooltip "HEJ").
    explicit OrnScroller(QWidget *parent = nullptr);
    ~OrnScroller() override;

    // A new fader with the saved state of another (a further array element).
    static OrnScroller *copyOf(const OrnScroller &source, QWidget *parent = nullptr);

    // ---- Persistence ----
    // Loads the 29 saved values. All values are read and checked before any is
    // applied: on a value that cannot be converted nothing changes, false is
    // returned and *error names the key. A saved range that breaks the rules
    // (MaxValue <= MinValue, MaxValue 32767, Value outside the range...) is
    // brought into it. Ends with UpdateScroller and setValue (raises Scroll).
    bool ReadProperties(const oscroller::PropertyBag &bag, QString *error = nullptr);
    // Writes the 29 values; a value equal to its default is left out.
    void WriteProperties(oscroller::PropertyBag &bag) const;

    // ---- Properties (getter, put) ----
    QImage Picture() const { return m_backgroundPicture; }
    void setPicture(const QImage &picture); // null clears; size snaps to picture + 1
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    quint32 GradientColor1() const { return m_gradientColor1; }
    void setGradientColor1(quint32 colour);
    quint32 GradientColor2() const { return m_gradientColor2; }
    void setGradientColor2(quint32 colour);
    quint32 KnobGradientColor1() const { return m_knobGradientColor1; }
    void setKnobGradientColor1(quint32 colour);
    quint32 KnobGradientColor2() const { return m_knobGradientColor2; }
    void setKnobGradientColor2(quint32 colour);
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool on);
    // The picture the knob shows now: the custom one or the built-in one.
    QImage KnobPicture() const { return m_knobShownPicture; }
    void setKnobPicture(const QImage &picture); // null restores the built-in knob
    bool CenterLine() const { return m_centerLine; }
    void setCenterLine(bool on);
    bool GradientUse() const { return m_gradientUse; }
    void setGradientUse(bool on);
    bool KnobGradientUse() const { return m_knobGradientUse; }
    void setKnobGradientUse(bool on);
    qint16 FloodTransparency() const { return m_floodTransparency; }
    void setFloodTransparency(qint16 percent);
    qint16 GradientAngle() const { return m_gradientAngle; }
    void setGradientAngle(qint16 degrees);
    qint16 KnobGradientAngle() const { return m_knobGradientAngle; }
    void setKnobGradientAngle(qint16 degrees);
    // Reading KnobWidth/KnobHeight also gives the knob that size. Puts and
    // loads keep them within 0..MaxKnobSize: the knob's face is an image of
    // that size, and the control may be sized after its knob, so the bound
    // cannot be the control's own size.
    static constexpr qint16 MaxKnobSize = 2048;
    qint16 KnobWidth();
    void setKnobWidth(qint16 pixels);
    qint16 KnobHeight();
    void setKnobHeight(qint16 pixels);
    qint16 CornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qint16 pixels);
    qint16 KnobCornerRadius() const { return m_knobCornerRadius; }
    void setKnobCornerRadius(qint16 pixels);
    qint16 FloodWidth() const { return m_floodWidth; }
    void setFloodWidth(qint16 pixels);
    bool FloodUse() const { return m_floodUse; }
    void setFloodUse(bool on);
    bool MenuEnabled() const { return m_menuEnabled; }
    void setMenuEnabled(bool on);
    // MinValue keeps the type it was given (a text "1" stays a text). A put of
    // a value that is not a number is refused (returns false, nothing changes).
    QVariant MinValue() const { return m_minValue; }
    bool setMinValue(const QVariant &value);
    qint16 MaxValue() const { return m_maxValue; }
    void setMaxValue(qint16 value);
    qint16 Value() const { return m_value; }
    void setValue(qint16 value);
    qint16 MinMaxBorder() const { return m_minMaxBorder; }
    void setMinMaxBorder(qint16 pixels);
    quint32 CenterLineColor() const { return m_centerLineColor; }
    void setCenterLineColor(quint32 colour);
    quint32 FloodColor() const { return m_floodColor; }
    void setFloodColor(quint32 colour);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &text); // the knob's tooltip
    QString Tag() const { return m_tag; }
    void setTag(const QString &text) { m_tag = text; }

    // 0 = horizontal track, 1 = vertical; only loading sets it, and any
    // saved value other than 0 loads as 1.
    qint32 Direction() const { return m_direction; }

    // The region the last region builder made (the knob's after a redraw).
    QRegion ResultRegion() const { return m_resultRegion; }
    void setResultRegion(const QRegion &region) { m_resultRegion = region; }

    // ---- Methods ----
    // Full redraw: knob size, regions, background, knob place, flood, line.
    void UpdateScroller();
    // Value redraw: moves the knob to Value, repaints and raises Scroll.
    void setValue();
    void Enabled(bool enabled);
    // Constant-alpha blend of a source rectangle onto a destination
    // rectangle (stretched when the sizes differ). Always returns 0.
    int AlphaBlend(QImage &dest, int xDest, int yDest, int destWidth, int destHeight, const QImage &src, int xSrc,
                   int ySrc, int srcWidth, int srcHeight, int alphaSource);
    // Linear two-colour gradient at any angle over (0,0)..(lwidth,lheight);
    // returns twice the number of lines drawn, 0 on bad input.
    int drawgradient(QImage &image, int lwidth, int lheight, double mfangle, quint32 mlcolor1, quint32 mlcolor2);

    // ---- Read-only views for hosts and tests ----
    // The knob's Left, Top, Width and Height (Left/Top may be fractional).
    QRectF knobGeometry() const { return QRectF(m_knob.left, m_knob.top, m_knob.width, m_knob.height); }
    QString knobToolTip() const { return m_knob.toolTip; }
    // What the control shows, knob and window regions included.
    QImage renderImage() const;
    // The control surface alone (background, flood bar, centre line).
    const QImage &surfaceImage() const
    {
        const_cast<OrnScroller *>(this)->drawSurfaceIfStale();
        return m_surface;
    }

    // The plain Scroll handler (none to remove it). A call through the
    // connection data of an object that is not in the cache costs more than
    // the rest of a value write: a show's fade writes 512 faders on every
    // tick.
    using ScrollHandler = std::function<void(qint16)>;
    void setScrollHandler(ScrollHandler handler) { m_scrollHandler = std::move(handler); }

    // A mouse button went down on the control and is not up yet: the user
    // holds the fader.
    bool mouseHeld() const { return m_target != Target::None; }

signals:
    void Scroll(qint16 newValue);
    void AfterScroll(qint16 newValue);
    void MouseDown(qint16 Button, qint16 Shift, float x, float y);
    void MouseUp(qint16 Button, qint16 Shift, float x, float y);
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void connectNotify(const QMetaMethod &signal) override;

private:
    struct Knob
    {
        float left = 0;
        float top = 0;
        int width = 11;
        int height = 21;
        QImage face;   // picture plus knob gradient, width x height
        QSize faceSize; // face.size(), read on every value write without touching the picture
        QRegion region;
        // The face with everything outside the region see-through, made
        // again when either changes: drawn as it is, it shows what the face
        // clipped to the region shows, without a clip worked out per paint.
        QImage shaped;
        qint64 shapedFrom = 0; // the face's cache key
        QRegion shapedBy;
        QString toolTip = QStringLiteral("HEJ");
    };
    // The hidden flood work picture: only its colour and rectangle matter.
    struct FloodPicture
    {
        quint32 colour = 0x0000FF;
        float left = 0, top = 0, width = 123, height = 18;
    };
    enum class Target { None, Knob, Track };

    // construction
    void UserControl_Initialize();
    void UserControl_InitProperties();
    void UserControl_Resize();
    // An event handler may delete this fader: whatever goes on after raising
    // an event (directly or through a nested put) checks one of these first.
    // A guard on the stack that the destructor clears: no shared reference
    // count to take, as a fade writes thousands of values a second.
    class Alive
    {
    public:
        explicit Alive(OrnScroller *fader)
            : m_fader(fader)
            , m_below(fader->m_guards)
        {
            fader->m_guards = this;
        }
        ~Alive()
        {
            if (m_fader)
                m_fader->m_guards = m_below;
        }
        Alive(const Alive &) = delete;
        Alive &operator=(const Alive &) = delete;
        explicit operator bool() const { return m_fader != nullptr; }

    private:
        friend class OrnScroller;
        OrnScroller *m_fader;
        Alive *m_below;
    };
    // Scroll with the value: the handler, then the signal. False when a
    // handler deleted the fader.
    bool raiseScroll();
    // put helpers
    // Only when someone listens: a fade puts Value thousands of times a second.
    void notify(const QString &name)
    {
        if (m_propertyWatched)
            emit propertyChanged(name);
    }
    // Stores the value as given, notifies and redraws in full.
    template <typename T> void simplePut(T &field, T value, const QString &name)
    {
        field = value;
        notify(name);
        UpdateScroller();
    }
    // A window has no negative size, and a huge knob would only cost memory.
    static qint16 knobSize(qint16 pixels) { return std::clamp<qint16>(pixels, 0, MaxKnobSize); }
    void snapToPicture();
    void applyKnobImage(const QImage &picture);
    void useBuiltInOrCustomKnob();
    double minNumber() const;
    void storeMinValue(const QVariant &value);
    std::optional<qint16> minAsInteger() const;
    // painting
    void clearSurface();
    void paintBackgroundGradient();
    void paintKnobGradient(int width, int height);
    void rebuildKnobFace();
    const QImage &shapedKnobFace();
    oscroller::TrackMetrics trackMetrics() const;
    std::optional<float> KnobOffsetForValue() const;
    std::optional<qint16> ValueForKnobOffset() const;
    void DrawFloodAndCenterLine();
    // A value write only places the flood bar and marks the surface stale;
    // it is drawn once, when it is painted or read (a fade writes every
    // fader on every tick, most of them out of view).
    void placeFlood();
    // `overBase`: the surface is the clear just copied, so the flood comes
    // from the cached clear with the flood over its whole band.
    void paintFloodAndCenterLine(bool overBase = false);
    void drawCenterLine();
    QRect floodBand(const QRect &dest) const;
    bool copyFloodFromFloodedBase(const QRect &dest, int alpha);
    void drawSurfaceIfStale();
    QRegion MakeScrollerRegion();
    QRegion MakeKnobRegion();
    bool KnobMoved(); // false when a handler deleted the fader
    void refresh();
    bool vertical() const { return m_direction != 0; }
    // mouse
    void Picture1_MouseDown(qint16 Button, qint16 Shift, float x, float y);
    void Picture1_MouseMove(qint16 Button, qint16 Shift, float x, float y);
    void Picture1_MouseUp(qint16 Button, qint16 Shift, float x, float y);
    void UserControl_MouseDown(qint16 Button, qint16 Shift, float x, float y);
    void UserControl_MouseUp(qint16 Button, qint16 Shift, float x, float y);
    bool ValueFromKnob();                                              // false when a handler deleted the fader
    bool ReleaseEvents(qint16 Button, qint16 Shift, float x, float y); // likewise
    void CaptureKnob() { m_target = Target::Knob; }
    using MouseHandler = void (OrnScroller::*)(qint16, qint16, float, float);
    void deliver(Target target, MouseHandler onKnob, MouseHandler onTrack, qint16 button, qint16 shift, QPointF pos);
    bool overKnob(QPointF pos) const;
    QPointF toKnob(QPointF pos) const;

    // property fields
    QImage m_backgroundPicture;
    quint32 m_backColor = 0x8000000F;
    bool m_autoRedraw = false;
    QString m_caption;
    QString m_tag;
    quint32 m_centerLineColor = 0;
    bool m_centerLine = false;
    qint16 m_cornerRadius = 0;
    qint32 m_direction = 0;
    bool m_floodUse = false;
    quint32 m_floodColor = 0;
    qint16 m_floodTransparency = 0;
    qint16 m_floodWidth = 0;
    bool m_gradientUse = false;
    qint16 m_gradientAngle = 0;
    quint32 m_gradientColor1 = 0;
    quint32 m_gradientColor2 = 0;
    qint16 m_knobCornerRadius = 0;
    qint16 m_knobWidth = 0;
    qint16 m_knobHeight = 0;
    bool m_knobGradientUse = false;
    qint16 m_knobGradientAngle = 0;
    quint32 m_knobGradientColor1 = 0;
    quint32 m_knobGradientColor2 = 0;
    bool m_menuEnabled = false;
    QVariant m_minValue;        // set through storeMinValue only
    double m_minNumber = 0.0;   // its number, read on every value write
    qint16 m_maxValue = 0;
    qint16 m_minMaxBorder = 0;
    qint16 m_value = 0;
    QRegion m_resultRegion;

    // child pictures
    Knob m_knob;
    QImage m_customKnobPicture; // Picture2
    QImage m_knobShownPicture;  // what Picture1 shows
    FloodPicture m_floodPicture;
    QImage m_floodSource; // filled with the flood colour, grown as needed

    // backing image and the cached clear (back colour, picture, gradient)
    QImage m_surface;
    QImage m_base;
    bool m_baseValid = false;
    bool m_surfaceStale = false;
    QRect m_floodDest; // where the flood bar goes, set by placeFlood()
    // What decides a value write's picture: the knob's pixel place and face,
    // the flood bar's rectangle and source size. A write that leaves it as
    // the surface was last drawn by a write changes nothing on the screen.
    struct WrittenPicture
    {
        int knobX = 0, knobY = 0;
        QRect flood;
        int sourceW = 0, sourceH = 0;
        qint64 face = 0;
        bool operator==(const WrittenPicture &) const = default;
    };
    WrittenPicture writtenPicture() const;
    WrittenPicture m_drawnPicture;
    bool m_drawnByWrite = false; // the surface is what a write at m_drawnPicture draws
    // The clear with the flood blended over the whole band the bar can
    // take (the full height of a vertical fader's bar column, the full
    // width of a horizontal one's row), and what it was made from. A value
    // write then copies its bar instead of blending it again.
    struct FloodedBase
    {
        QImage image;
        qint64 baseKey = 0;
        QRgb colour = 0;
        int alpha = -1;
        QRect band;
    } m_floodedBase;
    // What the surface holds when a write last copied its bar from the
    // flooded base: the clear, that flooded base, the bar, and the centre
    // line over them. A fade moves the bar's end by a pixel or two a frame;
    // the next write then copies only the rows (or columns) where the bar
    // grew or shrank, instead of the whole clear and the whole bar.
    struct WrittenBar
    {
        bool valid = false;
        qint64 baseKey = 0, floodedKey = 0;
        QRect bar;
        bool centerLine = false;
        quint32 centerLineColor = 0;
        qint16 minMaxBorder = 0;
    } m_writtenBar;
    bool moveWrittenBar();
    QRegion m_controlRegion;

    Alive *m_guards = nullptr; // the innermost guard on the stack
    bool m_propertyWatched = false; // propertyChanged was connected
    bool m_scrollWatched = false;   // Scroll was connected
    ScrollHandler m_scrollHandler;
    bool m_paintPending = false; // an update() asked for is not painted yet

    // mouse state
    bool m_knobDragging = false;
    float m_grabX = 0, m_grabY = 0;
    float m_dragKnobLeft = 0;
    qint32 m_dragKnobTop = 0;
    Target m_target = Target::None;

    // the size the resize handling last ran for
    QSize m_handledSize;
    bool m_snapping = false; // snapToPicture runs the resize handling itself
};

// Creates a control by class name ("OScroller.OrnScroller"); null for any
// other name. Takes the place of the class factory.
extern "C" OSCROLLER_EXPORT QWidget *oscroller_createControl(const char *className, QWidget *parent);
