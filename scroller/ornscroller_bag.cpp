// Saving and loading a fader through the host's property bag, and following
// the size of the background picture.

#include "ornscroller.h"

#include "knobimage.h"
#include "variantnumber.h"
#include "runtime/numbers.h"

#include <QResizeEvent>

#include <cmath>

namespace {

using oscroller::PropertyBag;

using oscroller::isNumeric;
using oscroller::numberIn;

// Loads a fader's settings from a property bag, writes them back, and lays the fader out again
// when its size changes. Loading goes through Reader, which turns each stored variant into a typed
// value and remembers the first key that fails. ReadProperties collects the results in locals,
// repairs the range, and only then fills the members and redraws through UpdateScroller and
// setValue, the same pair that ends a resize. Saving uses the same keys and defaults as loading,
// and the two lists must stay in step.
struct Reader
{
    const PropertyBag &bag;
    // Empty as long as the reads have passed. Once it is set, the typed readers return zero or
    // empty without touching the bag, so the message names the first bad key and not a later one.
    QString failedKey;

    QVariant raw(const char *key, const QVariant &def) const { return bag.readProperty(QLatin1String(key), def); }

    // If the variant holds no number, or roundTo gives no T for it, the key is marked as failed
    // and 0 comes back. That 0 looks like a real value, so failedKey must be checked before the
    // result is used.
    template <typename T> T integer(const char *key, int def)
    {
        if (!failedKey.isEmpty())
            return T{};
        const auto n = numberIn(raw(key, QVariant(def)));
        const auto v = n ? rt::roundTo<T>(*n) : std::nullopt;
        if (!v)
            failedKey = QLatin1String(key);
        return v.value_or(T{});
    }
    quint32 colour(const char *key, quint32 def)
    {
        if (!failedKey.isEmpty())
            return 0;
        const auto n = numberIn(raw(key, QVariant(def)));
        const auto v = n ? rt::roundTo<int64_t>(*n) : std::nullopt;
        // Accepts a colour saved as either a signed or an unsigned 32-bit number; the cast brings
        // both to the same bits. For example, -2147483633 and 2147483663 both become 0x8000000F.
        if (!v || *v < -2147483648LL || *v > 4294967295LL) {
            failedKey = QLatin1String(key);
            return 0;
        }
        return static_cast<quint32>(*v);
    }
    bool boolean(const char *key, const QVariant &def)
    {
        if (!failedKey.isEmpty())
            return false;
        const QVariant v = raw(key, def);
        // Text is tried as a flag first. Text that rt::flag does not recognise is not yet a
        // failure: it goes on to the numeric test below.
        if (v.metaType().id() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            if (const auto f = rt::flag(std::string_view(text.constData(), size_t(text.size()))))
                return *f;
        }
        const auto n = numberIn(v);
        if (!n)
            failedKey = QLatin1String(key);
        // A number other than zero counts as true, so 1 and -1 load alike.
        return n && *n != 0;
    }
    QString text(const char *key)
    {
        if (!failedKey.isEmpty())
            return {};
        const QVariant v = raw(key, QVariant(QString()));
        if (!v.isValid())
            return {};
        // A number is accepted as text, so a caption that the bag hands back as 12 loads as "12".
        if (v.metaType().id() == QMetaType::QString || isNumeric(v))
            return v.toString();
        failedKey = QLatin1String(key);
        return {};
    }
    QImage picture(const char *key)
    {
        if (!failedKey.isEmpty())
            return {};
        const QVariant v = raw(key, QVariant());
        // WriteProperties stores a null image as an invalid variant, so an invalid one has to load
        // as "no picture" and not as a failure.
        if (!v.isValid())
            return {};
        if (v.metaType().id() == QMetaType::QImage)
            return v.value<QImage>();
        failedKey = QLatin1String(key);
        return {};
    }
    QVariant minValue(const char *key)
    {
        if (!failedKey.isEmpty())
            return {};
        const QVariant v = raw(key, QVariant(int(0)));
        // Only checks that a number is there; the variant goes back with its own type. This check
        // is what allows ReadProperties to dereference numberIn(minValue) without a test of its
        // own.
        if (!numberIn(v))
            failedKey = QLatin1String(key);
        return v;
    }
};

} // namespace

bool OrnScroller::ReadProperties(const oscroller::PropertyBag &bag, QString *error)
{
    Reader r{bag, {}};
    const QImage picture = r.picture("Picture");
    const quint32 backColor = r.colour("BackColor", 0x8000000F);
    const bool autoRedraw = r.boolean("AutoRedraw", QVariant(true));
    const qint32 direction = r.integer<qint32>("Direction", 0);
    const QImage knobPicture = r.picture("KnobPicture");
    const bool centerLine = r.boolean("CenterLine", QVariant(int(1)));
    QVariant minValue = r.minValue("MinValue");
    qint16 maxValue = r.integer<qint16>("MaxValue", 32766);
    qint16 value = r.integer<qint16>("Value", 0);
    const qint16 minMaxBorder = r.integer<qint16>("MinMaxBorder", 0);
    const quint32 centerLineColor = r.colour("CenterLineColor", 0xFF0000);
    const quint32 floodColor = r.colour("FloodColor", 255);
    const quint32 gradientColor1 = r.colour("GradientColor1", 0xFFFFFF);
    const quint32 gradientColor2 = r.colour("GradientColor2", 0);
    const qint16 gradientAngle = r.integer<qint16>("GradientAngle", 0);
    const bool gradientUse = r.boolean("GradientUse", QVariant(false));
    const quint32 knobGradientColor1 = r.colour("KnobGradientColor1", 0);
    const quint32 knobGradientColor2 = r.colour("KnobGradientColor2", 0xFFFFFF);
    const qint16 knobGradientAngle = r.integer<qint16>("KnobGradientAngle", 0);
    const bool knobGradientUse = r.boolean("KnobGradientUse", QVariant(false));
    const qint16 floodWidth = r.integer<qint16>("FloodWidth", 2);
    const QString caption = r.text("Caption");
    const bool menuEnabled = r.boolean("MenuEnabled", QVariant(true));
    const bool floodUse = r.boolean("FloodUse", QVariant(false));
    const qint16 floodTransparency = r.integer<qint16>("FloodTransparency", 100);
    const qint16 cornerRadius = r.integer<qint16>("CornerRadius", 0);
    const qint16 knobCornerRadius = r.integer<qint16>("KnobCornerRadius", 0);
    const qint16 knobWidth = r.integer<qint16>("KnobWidth", 13);
    const qint16 knobHeight = r.integer<qint16>("KnobHeight", 23);
    // No member has been written up to here, so a bad key leaves the fader as it was. The caller
    // may pass a null error.
    if (!r.failedKey.isEmpty()) {
        if (error)
            *error = QStringLiteral("The saved value of \"%1\" cannot be read.").arg(r.failedKey);
        return false;
    }

    // A saved range outside the rules would make the value rules put back and
    // forth without end; bring it into them once, here.
    double low = *numberIn(minValue);
    // A whole number from 0 to 32765 keeps its original variant. Anything else is replaced by an
    // int: 2.5 becomes 2, -3 becomes 0 and 40000 becomes 32765. The upper limit leaves room for a
    // maximum one higher.
    if (low != std::floor(low) || low < 0 || low > 32765) {
        low = std::clamp(rt::roundHalfEven(low), 0.0, 32765.0);
        minValue = QVariant(int(low));
    }
    // The maximum stays at least one above the minimum: with a minimum of 50, a saved maximum of
    // 20 becomes 51. As low is at most 32765, the sum fits a qint16.
    if (maxValue < low + 1)
        maxValue = static_cast<qint16>(low + 1);
    if (maxValue > 32766)
        maxValue = 32766;
    // The value comes last because it is held against the corrected limits, not the saved ones.
    if (value < low)
        value = static_cast<qint16>(low);
    if (value > maxValue)
        value = maxValue;

    m_backColor = backColor;
    m_autoRedraw = autoRedraw;
    // Drag code compares the direction with exactly 0 and 1, so other nonzero values are folded
    // into 1.
    m_direction = direction != 0 ? 1 : 0;
    m_customKnobPicture = knobPicture;
    m_centerLine = centerLine;
    storeMinValue(minValue);
    m_maxValue = maxValue;
    m_value = value;
    m_minMaxBorder = minMaxBorder;
    m_centerLineColor = centerLineColor;
    m_floodColor = floodColor;
    m_gradientColor1 = gradientColor1;
    m_gradientColor2 = gradientColor2;
    m_gradientAngle = gradientAngle;
    m_gradientUse = gradientUse;
    m_knobGradientColor1 = knobGradientColor1;
    m_knobGradientColor2 = knobGradientColor2;
    m_knobGradientAngle = knobGradientAngle;
    m_knobGradientUse = knobGradientUse;
    m_floodWidth = floodWidth;
    m_caption = caption;
    m_menuEnabled = menuEnabled;
    m_floodUse = floodUse;
    m_floodTransparency = floodTransparency;
    m_cornerRadius = cornerRadius;
    m_knobCornerRadius = knobCornerRadius;
    m_knobWidth = knobSize(knobWidth);
    m_knobHeight = knobSize(knobHeight);
    // The cached clear was painted with the old colours and gradient; clearSurface rebuilds it
    // when this is false.
    m_baseValid = false;

    // The control may be destroyed during setPicture. The settings were stored by then, so the
    // load still reports success, but no member may be touched.
    const Alive alive(this);
    setPicture(picture);
    if (!alive)
        return true;
    m_knob.toolTip = m_caption;
    if (!m_customKnobPicture.isNull() || !m_knobGradientUse)
        useBuiltInOrCustomKnob();
    // Needs the range, value and knob size in place, since it computes the knob's position from
    // them. setValue then redraws for the value and calls raiseScroll.
    UpdateScroller();
    setValue();
    return true;
}

void OrnScroller::WriteProperties(oscroller::PropertyBag &bag) const
{
    // The third argument must equal the default that ReadProperties uses for the key; otherwise a
    // key missing from the bag would load as a different setting.
    auto put = [&](const char *key, const QVariant &value, const QVariant &def) {
        bag.writeProperty(QLatin1String(key), value, def);
    };
    auto picture = [](const QImage &image) { return image.isNull() ? QVariant() : QVariant(image); };
    put("Picture", picture(m_backgroundPicture), QVariant());
    put("BackColor", QVariant(m_backColor), QVariant(quint32(0x8000000F)));
    put("AutoRedraw", QVariant(m_autoRedraw), QVariant(true));
    put("Direction", QVariant(m_direction), QVariant(int(0)));
    put("KnobPicture", picture(m_customKnobPicture), QVariant());
    put("CenterLine", QVariant(m_centerLine), QVariant(int(1)));
    put("MinValue", m_minValue, QVariant(int(0)));
    put("MaxValue", QVariant(int(m_maxValue)), QVariant(int(32766)));
    put("Value", QVariant(int(m_value)), QVariant(int(0)));
    put("MinMaxBorder", QVariant(int(m_minMaxBorder)), QVariant(int(0)));
    put("CenterLineColor", QVariant(m_centerLineColor), QVariant(quint32(0xFF0000)));
    put("FloodColor", QVariant(m_floodColor), QVariant(quint32(255)));
    put("GradientColor1", QVariant(m_gradientColor1), QVariant(quint32(0xFFFFFF)));
    put("GradientColor2", QVariant(m_gradientColor2), QVariant(quint32(0)));
    put("GradientAngle", QVariant(int(m_gradientAngle)), QVariant(int(0)));
    put("GradientUse", QVariant(m_gradientUse), QVariant(false));
    put("KnobGradientColor1", QVariant(m_knobGradientColor1), QVariant(quint32(0)));
    put("KnobGradientColor2", QVariant(m_knobGradientColor2), QVariant(quint32(0xFFFFFF)));
    put("KnobGradientAngle", QVariant(int(m_knobGradientAngle)), QVariant(int(0)));
    put("KnobGradientUse", QVariant(m_knobGradientUse), QVariant(false));
    put("FloodWidth", QVariant(int(m_floodWidth)), QVariant(int(2)));
    put("Caption", QVariant(m_caption), QVariant(QString()));
    put("MenuEnabled", QVariant(m_menuEnabled), QVariant(true));
    put("FloodUse", QVariant(m_floodUse), QVariant(false));
    put("FloodTransparency", QVariant(int(m_floodTransparency)), QVariant(int(100)));
    put("CornerRadius", QVariant(int(m_cornerRadius)), QVariant(int(0)));
    put("KnobCornerRadius", QVariant(int(m_knobCornerRadius)), QVariant(int(0)));
    put("KnobWidth", QVariant(int(m_knobWidth)), QVariant(int(13)));
    put("KnobHeight", QVariant(int(m_knobHeight)), QVariant(int(23)));
}

void OrnScroller::UserControl_Resize()
{
    // Recorded before any work, so that a resize event arriving later for this same size is not
    // handled twice.
    m_handledSize = size();
    if (!m_backgroundPicture.isNull()) {
        const Alive alive(this);
        // Comes before the drawing because it can change the size, and UpdateScroller builds the
        // surface and shape from the current width and height.
        snapToPicture();
        if (!alive)
            return;
    }
    UpdateScroller();
    setValue();
}

void OrnScroller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes made while snapping are left to the UserControl_Resize call already running, which
    // draws once the snap is over.
    if (!m_snapping && size() != m_handledSize)
        UserControl_Resize();
}
