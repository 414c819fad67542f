// The element names of a compound-file storage, for tests of the layers that write them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/base/unicode.h"
#include "platform/storage/storage.h"
#include "testsupport/ref.h"

namespace tamsel::testing {

// The names of a storage's elements, in enumeration order, as UTF-8; empty when they cannot be
// enumerated.
inline std::vector<std::string> ElementNames(IStorage* storage) {
  std::vector<std::string> names;
  Ref<IEnumSTATSTG> elements;
  if (FAILED(storage->EnumElements(0, nullptr, 0, elements.Out()))) return names;
  STATSTG stat{};
  while (elements->Next(1, &stat, nullptr) == S_OK) {
    names.push_back(Utf16ToUtf8(stat.pwcsName));
    CoTaskMemFree(stat.pwcsName);
  }
  return names;
}

}  // namespace tamsel::testing
