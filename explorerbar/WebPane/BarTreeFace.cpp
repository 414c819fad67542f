#include "explorerbar/WebPane/BarTreeFace.h"

BarTreeFace::~BarTreeFace() { DestroyWindow(); }
