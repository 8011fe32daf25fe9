#pragma once

#include <QtCore/qglobal.h>

// Symbols of the OScroller shared library that its hosts use.
#if defined(OSCROLLER_BUILDING)
#define OSCROLLER_EXPORT Q_DECL_EXPORT
#else
#define OSCROLLER_EXPORT Q_DECL_IMPORT
#endif

namespace oscroller {
// The library's version, as its hosts may ask for it.
OSCROLLER_EXPORT const char *libraryVersion();
} // namespace oscroller
