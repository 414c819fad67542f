// The subkey enumeration of RegistryKey and the copying of a key's values.
#include <vector>

#include "Common/RegistryKey.h"

namespace {

// A name that does not fit in this many characters makes ValueName throw, which ends CopyValuesTo
// with the earlier values already written.
constexpr DWORD kLongestValueName = 260;

}  // namespace

DWORD RegistryKey::NumSubkeys() const {
  DWORD subkeys = 0;
  LONG rc = RegQueryInfoKey(hkey_, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) ThrowError(rc, "querying a key", __FILE__, __LINE__);
  return subkeys;
}

std::string RegistryKey::SubkeyName(LONG index) const {
  if (index < 0) return {};
  DWORD longestName = 0;
  DWORD longestClass = 0;
  LONG rc = RegQueryInfoKey(hkey_, nullptr, nullptr, nullptr, nullptr, &longestName, &longestClass,
                            nullptr, nullptr, nullptr, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) ThrowError(rc, "querying a key", __FILE__, __LINE__);
  // The longest lengths leave out the terminator, while RegEnumKeyEx wants it counted in the
  // capacity, so a longest name of 8 characters needs 9. On return nameLength is again without it.
  std::vector<char> name(longestName + 1, '\0');
  std::vector<char> keyClass(longestClass + 1, '\0');
  DWORD nameLength = longestName + 1;
  DWORD classLength = longestClass + 1;
  rc = RegEnumKeyEx(hkey_, static_cast<DWORD>(index), name.data(), &nameLength, nullptr,
                    keyClass.data(), &classLength, nullptr);
  if (rc != ERROR_SUCCESS) ThrowError(rc, "enumerating a key", __FILE__, __LINE__);
  return std::string(name.data(), nameLength);
}

void RegistryKey::CopyValuesTo(RegistryKey& target) const {
  const DWORD count = NumValues();
  // Values are addressed by position, so this key must not lose values while the loop runs. Data
  // is cut at its first NUL: the bytes 41 00 42 are copied as "A".
  for (DWORD index = 0; index < count; ++index)
    target.SetString(ValueName(index, kLongestValueName).c_str(), ValueDataAt(index));
}
