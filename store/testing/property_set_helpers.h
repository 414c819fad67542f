// Helpers of the tests that use property sets: writing and reading whole properties, the GUIDs an
// enumerator yields, element names of a storage.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "store/interfaces/PropertySet.h"
#include "store/testing/store_test_fixture.h"
#include "testsupport/storage_elements.h"

// GUIDs in test messages in their braced form.
inline void PrintTo(const GUID& id, std::ostream* out) { *out << GuidToString(id); }

namespace storetest {

// Creates (or opens) the property and replaces its value.
inline HRESULT WriteProperty(IPropertySet* set, const GUID& id, const std::string& value) {
  Ref<IProperty> property;
  HRESULT hr = set->OpenOrCreateProp(id, property.Out());
  if (FAILED(hr)) return hr;
  ULARGE_INTEGER empty{};
  property->SetSize(empty);
  ULONG written = 0;
  hr = property->Write(value.data(), static_cast<ULONG>(value.size()), &written);
  return SUCCEEDED(hr) && written != value.size() ? STG_E_WRITEFAULT : hr;
}

// The whole value of the property, from its start; *status gets the open's result.
inline std::string ReadProperty(IPropertySet* set, const GUID& id, HRESULT* status = nullptr) {
  Ref<IProperty> property;
  HRESULT hr = set->OpenProperty(id, property.Out());
  if (status) *status = hr;
  std::string value;
  if (FAILED(hr)) return value;
  LARGE_INTEGER start{};
  property->Seek(start, STREAM_SEEK_SET, nullptr);
  char buffer[8192];
  ULONG got = 0;
  while (SUCCEEDED(property->Read(buffer, sizeof buffer, &got)) && got > 0)
    value.append(buffer, got);
  return value;
}

inline std::vector<GUID> Drain(IObjectEnum* enumerator) {
  std::vector<GUID> ids;
  GUID id;
  while (enumerator && enumerator->HasMore() == S_OK && enumerator->GetNext(&id) == S_OK)
    ids.push_back(id);
  return ids;
}

inline std::vector<GUID> PropertiesOf(IPropertySet* set) {
  Ref<IObjectEnum> enumerator;
  set->ListProperties(enumerator.Out());
  return Drain(enumerator.get());
}

inline std::vector<GUID> SubsetsOf(IPropertySet* set) {
  Ref<IObjectEnum> enumerator;
  set->ListSubSets(enumerator.Out());
  return Drain(enumerator.get());
}

using tamsel::testing::ElementNames;

// The name under which a property or subset is stored: the braced text without braces, cut to 30.
inline std::string StoredNameOf(const GUID& id) { return GuidToString(id).substr(1, 30); }

// The stored form of an index of these GUIDs (docs/formats/object-file.md).
inline std::string IndexBytes(std::vector<GUID> ids) {
  std::sort(ids.begin(), ids.end(), GuidLess());
  const DWORD header[2] = {1, static_cast<DWORD>(ids.size())};
  std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
  for (const GUID& id : ids) bytes.append(reinterpret_cast<const char*>(&id), sizeof id);
  return bytes;
}

// A value of the given size whose bytes depend on seed.
inline std::string Pattern(size_t size, unsigned seed) {
  std::string value(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (char& c : value) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return value;
}

}  // namespace storetest
