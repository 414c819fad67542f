// GUIDs and collections of them for the tests of the IdBag library.
#pragma once

#include <vector>

#include "store/interfaces/GuidCollections.h"

namespace idbagtest {

// A GUID whose Data1 is n and everything else 0.
inline GUID G(uint32_t n) { return GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}; }

inline const GUID A = G(0xA), B = G(0xB), C = G(0xC), D = G(0xD), X = G(0x58), Y = G(0x59);

// Everything the enumerator yields while HasMore answers S_OK.
inline std::vector<GUID> Drain(IObjectEnum* e) {
  std::vector<GUID> out;
  GUID id;
  while (e->HasMore() == S_OK && e->GetNext(&id) == S_OK) out.push_back(id);
  return out;
}

}  // namespace idbagtest
