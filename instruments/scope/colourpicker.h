#pragma once

// The colour picker of the instruments' colour dialogs: the current colour
// in, the chosen one out, or nothing when it was cancelled; both as Windows
// BGR colour integers. Tests put their own in its place.

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

using ColourPicker = std::function<std::optional<uint32_t>(uint32_t)>;

// The system's colour dialog over parent.
ColourPicker systemColourPicker(QWidget *parent);
