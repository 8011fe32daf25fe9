/*
 * Holds a fader's properties and keeps value, range, knob size and picture size consistent. A put
 * stores its field, notifies listeners and then redraws or corrects dependent properties through
 * nested puts, so host code may run several times within one call. For that reason setPicture and
 * the range and value puts keep an Alive guard on the stack, which the destructor clears, and test
 * it before touching the fader again.
 */
#include "ornscroller.h"

#include <QMetaMethod>

#include "knobimage.h"
#include "variantnumber.h"
#include "runtime/numbers.h"

#include <QtGlobal>

#include <cmath>
#include <cstring>

using oscroller::numberIn;

OrnScroller::OrnScroller(QWidget *parent)
    : QWidget(parent)
{
    // Tells Qt that painting covers the whole widget, so the background is not erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(177, 101);
    // The picture must be in place before UserControl_Initialize, which already redraws.
    // UserControl_InitProperties then fills in the defaults without notifying or redrawing.
    m_knobShownPicture = oscroller::builtInKnob(false);
    UserControl_Initialize();
    UserControl_InitProperties();
}

OrnScroller::~OrnScroller()
{
    // Walks from the innermost guard outwards. Each cleared guard reads false to the code that
    // holds it, and its own destructor then leaves the freed fader alone.
    for (Alive *guard = m_guards; guard; guard = guard->m_below)
        guard->m_fader = nullptr;
}

// Once anyone has listened to propertyChanged, every put raises it.
void OrnScroller::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&OrnScroller::propertyChanged))
        m_propertyWatched = true;
    else if (signal == QMetaMethod::fromSignal(&OrnScroller::Scroll))
        m_scrollWatched = true;
}

bool OrnScroller::raiseScroll()
{
    const Alive alive(this);
    // Taken once, so the handler and the signal get the same number even when the handler puts
    // Value again in between.
    const qint16 value = m_value;
    if (m_scrollHandler) {
        // A copy: the handler may delete the fader, and with it this one.
        const ScrollHandler handler = m_scrollHandler;
        handler(value);
        if (!alive)
            return false;
    }
    if (m_scrollWatched)
        emit Scroll(value);
    // A slot connected to the signal may have deleted the fader too, so the guard is asked once
    // more.
    return bool(alive);
}

OrnScroller *OrnScroller::copyOf(const OrnScroller &source, QWidget *parent)
{
    // The state travels through a property bag, so only what WriteProperties saves is carried
    // over; the Scroll handler and the connections stay with the source.
    oscroller::MemoryPropertyBag bag;
    source.WriteProperties(bag);
    auto *fader = new OrnScroller(parent);
    fader->resize(source.size());
    fader->ReadProperties(bag); // what one fader wrote, another always reads
    return fader;
}

void OrnScroller::UserControl_Initialize()
{
    m_knob.left = m_minMaxBorder;
    m_knob.top = 0;
    UpdateScroller();
}

void OrnScroller::UserControl_InitProperties()
{
    m_direction = 0;
    m_centerLine = true;
    storeMinValue(QVariant(int(0)));
    m_maxValue = 32766;
    m_value = 0;
    m_minMaxBorder = 0;
    // Colours hold red in the low byte, so 0xFF0000 is blue and the 255 below is red.
    m_centerLineColor = 0xFF0000;
    m_floodColor = 255;
    m_gradientColor1 = 0xFFFFFF;
    m_gradientColor2 = 0;
    m_gradientAngle = 0;
    m_gradientUse = false;
    m_knobGradientColor1 = 0;
    m_knobGradientColor2 = 0xFFFFFF;
    m_knobGradientAngle = 0;
    m_knobGradientUse = false;
    m_knobWidth = 13;
    m_knobHeight = 23;
    m_floodWidth = 2;
    m_caption.clear();
    m_menuEnabled = true;
    m_floodUse = false;
    // floodAlpha turns 100 into 255, a fully opaque bar.
    m_floodTransparency = 100;
    m_cornerRadius = 0;
    m_knobCornerRadius = 0;
}

// ---- simple puts: store, notify, full redraw ----

void OrnScroller::setGradientColor1(quint32 colour)
{
    simplePut(m_gradientColor1, colour, QStringLiteral("GradientColor1"));
}

void OrnScroller::setGradientColor2(quint32 colour)
{
    simplePut(m_gradientColor2, colour, QStringLiteral("GradientColor2"));
}

void OrnScroller::setKnobGradientColor1(quint32 colour)
{
    simplePut(m_knobGradientColor1, colour, QStringLiteral("KnobGradientColor1"));
}

void OrnScroller::setKnobGradientColor2(quint32 colour)
{
    simplePut(m_knobGradientColor2, colour, QStringLiteral("KnobGradientColor2"));
}

void OrnScroller::setCenterLine(bool on)
{
    simplePut(m_centerLine, on, QStringLiteral("CenterLine"));
}

void OrnScroller::setGradientUse(bool on)
{
    simplePut(m_gradientUse, on, QStringLiteral("GradientUse"));
}

void OrnScroller::setKnobGradientUse(bool on)
{
    simplePut(m_knobGradientUse, on, QStringLiteral("KnobGradientUse"));
}

void OrnScroller::setFloodTransparency(qint16 percent)
{
    simplePut(m_floodTransparency, percent, QStringLiteral("FloodTransparency"));
}

void OrnScroller::setGradientAngle(qint16 degrees)
{
    simplePut(m_gradientAngle, degrees, QStringLiteral("GradientAngle"));
}

void OrnScroller::setKnobGradientAngle(qint16 degrees)
{
    simplePut(m_knobGradientAngle, degrees, QStringLiteral("KnobGradientAngle"));
}

qint16 OrnScroller::KnobWidth()
{
    m_knob.width = m_knobWidth;
    return m_knobWidth;
}

void OrnScroller::setKnobWidth(qint16 pixels)
{
    // knobSize bounds the number before it is stored: -5 becomes 0 and 3000 becomes 2048.
    // Listeners that read the property back see the bounded size.
    simplePut(m_knobWidth, knobSize(pixels), QStringLiteral("KnobWidth"));
}

qint16 OrnScroller::KnobHeight()
{
    m_knob.height = m_knobHeight;
    return m_knobHeight;
}

void OrnScroller::setKnobHeight(qint16 pixels)
{
    simplePut(m_knobHeight, knobSize(pixels), QStringLiteral("KnobHeight"));
}

void OrnScroller::setCornerRadius(qint16 pixels)
{
    simplePut(m_cornerRadius, pixels, QStringLiteral("CornerRadius"));
}

void OrnScroller::setKnobCornerRadius(qint16 pixels)
{
    simplePut(m_knobCornerRadius, pixels, QStringLiteral("KnobCornerRadius"));
}

void OrnScroller::setFloodWidth(qint16 pixels)
{
    simplePut(m_floodWidth, pixels, QStringLiteral("FloodWidth"));
}

void OrnScroller::setFloodUse(bool on)
{
    simplePut(m_floodUse, on, QStringLiteral("FloodUse"));
}

void OrnScroller::setMinMaxBorder(qint16 pixels)
{
    simplePut(m_minMaxBorder, pixels, QStringLiteral("MinMaxBorder"));
}

void OrnScroller::setCenterLineColor(quint32 colour)
{
    simplePut(m_centerLineColor, colour, QStringLiteral("CenterLineColor"));
}

void OrnScroller::setFloodColor(quint32 colour)
{
    simplePut(m_floodColor, colour, QStringLiteral("FloodColor"));
}

// ---- surface, stored and caption puts ----

void OrnScroller::setBackColor(quint32 colour)
{
    simplePut(m_backColor, colour, QStringLiteral("BackColor"));
}

void OrnScroller::setAutoRedraw(bool on)
{
    // The surface always keeps its image here; the flag is kept for saving.
    m_autoRedraw = on;
    notify(QStringLiteral("AutoRedraw"));
}

void OrnScroller::setMenuEnabled(bool on)
{
    m_menuEnabled = on;
    notify(QStringLiteral("MenuEnabled"));
}

void OrnScroller::setCaption(const QString &text)
{
    m_caption = text;
    // The tooltip is set after the notification, so a listener that reads knobToolTip() at this
    // point still gets the previous text.
    notify(QStringLiteral("Caption"));
    m_knob.toolTip = m_caption;
}

// ---- picture puts ----

void OrnScroller::setPicture(const QImage &picture)
{
    m_backgroundPicture = picture;
    // The cached clear contains the old picture, so it is marked invalid before the resize or the
    // redraw below can use it.
    m_baseValid = false;
    notify(QStringLiteral("Picture"));
    if (!m_backgroundPicture.isNull()) {
        const Alive alive(this);
        snapToPicture(); // a new size raises Scroll
        if (!alive)
            return;
    } else {
        // Any size again, starting from the present one.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    UpdateScroller();
}

// The control is as large as its background picture plus one pixel each way,
// whatever size a host asks for, hidden or shown.
void OrnScroller::snapToPicture()
{
    const QSize wanted =
        m_backgroundPicture.size().boundedTo(QSize(QWIDGETSIZE_MAX - 1, QWIDGETSIZE_MAX - 1)) + QSize(1, 1);
    // With the size already right and fixed, a new picture of the same size causes no resize
    // handling.
    if (minimumSize() == wanted && maximumSize() == wanted && size() == wanted)
        return;
    // The resize handling (it raises Scroll) runs here, after the window
    // system's resize has returned, so a handler may delete the fader; a
    // hidden widget gets no resize event before it is shown anyway.
    m_snapping = true;
    setFixedSize(wanted);
    // Reset before UserControl_Resize, because a handler called from there may delete the fader
    // and no member may be touched afterwards.
    m_snapping = false;
    if (m_handledSize != size())
        UserControl_Resize();
}

void OrnScroller::applyKnobImage(const QImage &picture)
{
    // Stored first, since both puts below redraw. The size is the picture plus one pixel, so the
    // 11 x 21 built-in knob gives 12 x 22. The cap at 32767 keeps the cast in range, and the puts
    // then limit it to MaxKnobSize.
    m_knobShownPicture = picture;
    setKnobWidth(static_cast<qint16>(qMin(picture.width() + 1, 32767)));
    setKnobHeight(static_cast<qint16>(qMin(picture.height() + 1, 32767)));
}

void OrnScroller::useBuiltInOrCustomKnob()
{
    if (!m_customKnobPicture.isNull())
        applyKnobImage(m_customKnobPicture);
    else
        applyKnobImage(oscroller::builtInKnob(m_direction != 0));
}

void OrnScroller::setKnobPicture(const QImage &picture)
{
    m_customKnobPicture = picture;
    notify(QStringLiteral("KnobPicture"));
    useBuiltInOrCustomKnob();
    UpdateScroller();
}

// ---- range and value rules ----
// Loading and these rules keep 0 <= MinValue <= MaxValue - 1, MaxValue <= 32766
// and MinValue <= Value <= MaxValue, so every nested put below ends after one
// more level.

double OrnScroller::minNumber() const
{
    return m_minNumber;
}

void OrnScroller::storeMinValue(const QVariant &value)
{
    // The original variant and its number must change together: MinValue() returns the first,
    // while the range rules calculate with the second.
    m_minValue = value;
    m_minNumber = numberIn(value).value_or(0.0);
}

std::optional<qint16> OrnScroller::minAsInteger() const
{
    return rt::roundTo<int16_t>(minNumber());
}

// Clamping works by putting the corrected value in a nested call. With MaxValue 100, a put of 150
// is stored and notified, the nested put stores 100, redraws and raises Scroll, and the outer call
// then does the same again with 100.
void OrnScroller::setValue(qint16 value)
{
    const Alive alive(this);
    m_value = value;
    notify(QStringLiteral("Value"));
    if (m_value > m_maxValue)
        setValue(m_maxValue);
    // The nested put has raised events, so the guard comes before the next read of m_value.
    if (!alive)
        return;
    if (m_value < minNumber()) {
        if (const auto low = minAsInteger())
            setValue(*low);
    }
    if (alive)
        setValue();
}

void OrnScroller::setMaxValue(qint16 value)
{
    const Alive alive(this);
    m_maxValue = value;
    notify(QStringLiteral("MaxValue"));
    // The range must span at least one step. With MinValue 10, a put of 5 is raised to 11 by a
    // nested put; later tests read m_maxValue, not the argument, and so see the corrected number.
    if (m_maxValue < minNumber() + 1) {
        if (const auto raised = rt::roundTo<int16_t>(minNumber() + 1))
            setMaxValue(*raised);
    }
    if (!alive)
        return;
    if (m_maxValue > 32766)
        setMaxValue(32766);
    if (alive && m_value > m_maxValue)
        setValue(m_maxValue);
}

bool OrnScroller::setMinValue(const QVariant &value)
{
    const auto number = numberIn(value);
    if (!number)
        return false; // a text that is no number would break every later rule
    QVariant stored = value;
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. A number too large for int
    // stays a double and is brought down by the MaxValue rule below, while a whole number keeps
    // the type it came in.
    if (*number != std::floor(*number)) {
        // A fraction could never be reached by the whole Value.
        const double whole = rt::roundHalfEven(*number);
        stored = std::fabs(whole) < 2147483647.0 ? QVariant(int(whole)) : QVariant(whole);
    }
    const Alive alive(this);
    storeMinValue(stored);
    notify(QStringLiteral("MinValue"));
    if (minNumber() < 0)
        setMinValue(QVariant(int(0)));
    if (!alive)
        return true;
    int16_t maxMinus1 = m_maxValue;
    // With MaxValue 100, a put of 150 ends as 99. The subtraction is done in 16 bits, and the rule
    // is skipped if it does not fit.
    if (rt::sub16(maxMinus1, 1) && minNumber() > maxMinus1)
        setMinValue(QVariant(int(maxMinus1)));
    // The put was accepted even if a handler has since deleted the fader, so the answer is still
    // true.
    if (!alive)
        return true;
    // Raising the minimum above Value pulls Value up with it. The redraw after this runs even when
    // Value stays the same, as the knob's place depends on the range.
    if (m_value < minNumber()) {
        if (const auto low = minAsInteger())
            setValue(*low);
    }
    if (alive)
        setValue();
    return true;
}

void OrnScroller::Enabled(bool enabled)
{
    setEnabled(enabled);
}

QWidget *oscroller_createControl(const char *className, QWidget *parent)
{
    // Upper and lower case are treated alike, and a null name gives null. The new control belongs
    // to parent; without one, the caller must delete it.
    if (!className ||
        QString::fromLatin1(className).compare(QLatin1String(OrnScroller::ClassName), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new OrnScroller(parent);
}
