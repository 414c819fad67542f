// Iteration positions of the keyed containers: an opaque pointer; NULL is the end,
// BEFORE_START_POSITION is before the first element.
#pragma once

#include <cstdint>

struct PositionTag;
using POSITION = PositionTag*;

#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))
