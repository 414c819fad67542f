// The type categories of CoreKinds: fixed categories under the root, each naming the handler
// classes that serve one kind of value. Installing them is the library's part in populating a
// new database.
#pragma once

#include <span>

#include "platform/base/guid.h"
#include "platform/base/types.h"

struct TypeCategory {
  const char* name;
  GUID id;
  std::span<const CLSID> handlers;  // in order of installation
};

// The twelve rows, in order of installation.
std::span<const TypeCategory> TypeCategories();

// Through the server object: each type category is found (and renamed to its fixed name) or made
// under the root, and its handler classes are installed on it. 0 done; 1 when the root category
// cannot be had (call again later); E_UNEXPECTED (negative) when the work failed.
LONG InstallTypeCategories();
