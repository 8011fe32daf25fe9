// A fader's saved properties: a property bag filled from the input (a name,
// a type and a value at a time) loaded into an OrnScroller.

#include "fuzzinput.h"

#include "ornscroller.h"
#include "propertybag.h"

#include <QImage>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// The loop below draws its property names from this table only, so a name missing here is never
// put into the bag.
const char *const kNames[] = {
    "AutoRedraw",     "BackColor",      "Caption",        "CenterLine",         "CenterLineColor",
    "CornerRadius",   "Direction",      "FloodColor",     "FloodTransparency",  "FloodUse",
    "FloodWidth",     "GradientAngle",  "GradientColor1", "GradientColor2",     "GradientUse",
    "KnobCornerRadius", "KnobGradientAngle", "KnobGradientColor1", "KnobGradientColor2", "KnobGradientUse",
    "KnobHeight",     "KnobPicture",    "KnobWidth",      "MaxValue",           "MenuEnabled",
    "MinMaxBorder",   "MinValue",       "Picture",        "Value",              "ToolTipText",
};

// The first draw picks the stored type without looking at the property name, so "Value" may well
// receive an image. Once the input is used up the provider gives range minimums: selector 0, then
// the smallest int32_t.
QVariant value(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
        return in.ConsumeIntegral<int32_t>();
    case 1:
        // The int16_t promotes to int, so the variant holds an int within the short range.
        return in.ConsumeIntegral<int16_t>();
    case 2:
        return in.ConsumeBool();
    case 3:
        return in.ConsumeFloatingPoint<double>();
    case 4:
        return QString::fromLatin1(in.ConsumeRandomLengthString(64));
    case 5: {
        const int w = in.ConsumeIntegralInRange<int>(0, 300);
        const int h = in.ConsumeIntegralInRange<int>(0, 300);
        // A width or height of 0 gives a null image, on which fill() does nothing.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(in.ConsumeIntegral<uint32_t>());
        return image;
    }
    default:
        // int64_t may be long, for which QVariant has no constructor of its own; the cast settles
        // the choice.
        return static_cast<qlonglong>(in.ConsumeIntegral<int64_t>());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A QWidget cannot be built without a QApplication, so this precedes the fader.
    fuzzinput::ensureApplication();
    FuzzedDataProvider in(data, size);
    OrnScroller fader;
    fader.resize(in.ConsumeIntegralInRange<int>(1, 400), 200);
    oscroller::MemoryPropertyBag bag;
    // Picking a name takes at least one byte, so the loop ends.
    while (in.remaining_bytes() > 0) {
        const char *name = kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
        bag.set(QString::fromLatin1(name), value(in));
    }
    QString error;
    if (fader.ReadProperties(bag, &error))
        (void)fader.grab();
    return 0;
}
