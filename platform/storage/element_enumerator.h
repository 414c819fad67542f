// IEnumSTATSTG over a snapshot of a storage's elements, taken when EnumElements is called.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/storage.h"

namespace tamsel::storage {

struct ElementRecord {
  std::u16string name;
  STATSTG stat;  // without its name
};

// An enumerator over the records, in their order.
IEnumSTATSTG* NewElementEnumerator(std::vector<ElementRecord> records);

}  // namespace tamsel::storage
