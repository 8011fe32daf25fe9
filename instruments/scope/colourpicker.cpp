/*
 * Wraps Qt's colour dialog as a ColourPicker; the returned function keeps the bare parent pointer,
 * so the parent must outlive it.
 */
#include "scope/colourpicker.h"

#include "scope/display.h"

#include <QColorDialog>

ColourPicker systemColourPicker(QWidget *parent)
{
    return [parent](uint32_t current) -> std::optional<uint32_t> {
        const QColor c = QColorDialog::getColor(QColor::fromRgb(bgrToRgb(current)), parent);
        if (!c.isValid())
            return std::nullopt;
        // Red 255, green 128 and blue 0 pack to 0x0080FF.
        return static_cast<uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
    };
}
