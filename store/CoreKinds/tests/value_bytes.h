// Byte images of stored values, built independently of the handlers' own encoding.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/base/guid.h"

namespace corekindstest {

using Bytes = std::vector<unsigned char>;

// The stored form of a GUID: Data1, Data2, Data3 little-endian, then Data4.
inline Bytes GuidBytes(const GUID& g) {
  Bytes b;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(g.Data1 >> (8 * i)));
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<unsigned char>(g.Data2 >> (8 * i)));
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<unsigned char>(g.Data3 >> (8 * i)));
  for (unsigned char c : g.Data4) b.push_back(c);
  return b;
}

inline Bytes LongBytes(uint32_t v) {
  return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline Bytes TextBytes(const char* text) { return Bytes(text, text + std::strlen(text)); }

// GUIDs whose GUID order differs from their memory order: Data1 decides first, as an unsigned
// number (g1 < g2 < g3), although their first bytes in memory sort the other way.
inline constexpr GUID g1 = MakeGuid("{000000FF-0000-0000-0000-000000000001}");
inline constexpr GUID g2 = MakeGuid("{0000FF00-0000-0000-0000-000000000002}");
inline constexpr GUID g3 = MakeGuid("{FF000000-0000-0000-0000-000000000003}");
// Between g1 and g2.
inline constexpr GUID g12 = MakeGuid("{00000100-0000-0000-0000-000000000012}");

inline constexpr GUID kProp = MakeGuid("{7E570000-1111-4000-8000-000000000001}");

}  // namespace corekindstest
