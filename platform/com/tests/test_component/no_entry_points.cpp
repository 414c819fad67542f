// A library that loads but serves no classes: it exports none of the component entry points.
#include "platform/com/com.h"

TAMSEL_EXPORT int TamselTestLibraryWithoutEntryPoints() { return 1; }
