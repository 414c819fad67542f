// DataEntry: one object or category that a copy, drag, drop or paste carries, by GUID.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/types.h"

struct DataEntry {
  // Kinds: an identifier of unknown kind (read from an identifier set), an object, a category.
  static constexpr LONG kUnknown = 0;
  static constexpr LONG kObject = 1;
  static constexpr LONG kCategory = 2;

  GUID id;
  LONG kind;
};
