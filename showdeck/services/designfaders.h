#pragma once

// The saved state of the faders placed on the windows at design time: the
// first channel fader of the main window and of the library window's test
// strip, and the main window's speed fader. Loading them from these bags
// gives them their range, look and pictures.

#include "propertybag.h"

class OrnScroller;
class QWidget;

oscroller::MemoryPropertyBag channelFaderBag();
oscroller::MemoryPropertyBag speedFaderBag();

// A design fader created on `parent` and loaded from `bag`.
OrnScroller *createDesignFader(QWidget *parent, const oscroller::PropertyBag &bag);
