#include "Common/PrimaryDB.h"

#include "platform/base/files.h"

namespace {
constexpr char kPrimaryDBPath[] = "Software\\Orvale\\Curator\\ObjectStores\\Primary";
}

bool PrimaryDBRegExists() {
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_READ);
  return user.KeyPathExists(kPrimaryDBPath);
}

RegistryKey PrimaryDBKey(REGSAM access) {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, kPrimaryDBPath, access);
  return key;
}

RegistryKey OpenPrimaryDBKey(REGSAM access) {
  if (!PrimaryDBRegExists())
    throw RegKeyError("retrieving the database Registry key",
                      static_cast<DWORD>(REGDB_E_KEYMISSING), TRUE);
  return PrimaryDBKey(access);
}

bool PrimaryDBPathRegExists() {
  if (!PrimaryDBRegExists()) return false;
  return OpenPrimaryDBKey(KEY_READ).HasValue("Path");
}

CoTaskString GetPrimaryDBPath() {
  return CoTaskString(OpenPrimaryDBKey(KEY_READ).GetString("Path"));
}

bool PrimaryDBExists() {
  if (!PrimaryDBPathRegExists()) return false;
  return PathFileExists(GetPrimaryDBPath().c_str()) != FALSE;
}
