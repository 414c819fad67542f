// The database record's values beside the Path that the server asks for: writing the record, its
// description and id, the last backup and the folder of web clippings.
#include "Common/PrimaryDB.h"
#include "Common/files/DatabaseSiblings.h"
#include "platform/base/files.h"

namespace {

constexpr char kObjectStores[] = "Software\\Orvale\\Curator\\ObjectStores";
constexpr char kWebClippings[] = "Software\\Orvale\\Curator\\ObjectStores\\Web clippings";

// Opens the user's root key itself (no subkey) and walks the path from there, so a missing key
// answers false instead of throwing. Failing to open the root still throws.
bool UserKeyExists(const char* path) {
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_READ);
  return user.KeyPathExists(path);
}

// The existence check comes first so that a missing key is thrown as REGDB_E_KEYMISSING with the
// caller's own action text. Left to Open, it would surface as the system's error for "opening the
// subkey".
RegistryKey OpenUserKey(const char* path, const char* action) {
  if (!UserKeyExists(path)) throw RegKeyError(action, static_cast<DWORD>(REGDB_E_KEYMISSING), TRUE);
  RegistryKey key;
  key.Open(HKEY_CURRENT_USER, path, KEY_READ);
  return key;
}

}  // namespace

void WritePrimaryDBRecord(const GUID& id, const std::string& description, const std::string& path) {
  RegistryKey record = PrimaryDBKey(KEY_ALL_ACCESS);
  record.SetString("GUID", GuidToString(id));
  record.SetString("Desc", description);
  record.SetString("Path", path);
}

std::string PrimaryDBName() { return "Primary"; }

std::string PrimaryDBDesc() { return OpenPrimaryDBKey(KEY_READ).GetString("Desc"); }

guid PrimaryDBGuid() { return guid(OpenPrimaryDBKey(KEY_READ).GetString("GUID").c_str()); }

DOSPathString PrimaryDBPath() { return DOSPathString(GetPrimaryDBPath().text); }

bool PrimaryDBPathExists() {
  if (!PrimaryDBPathRegExists()) return false;
  const std::string path = GetPrimaryDBPath().text;
  // FinishInterruptedSwap runs only when nothing is found at the path. A database that is in place
  // is never touched by this question.
  return PathFileExists(path.c_str()) || FinishInterruptedSwap(path);
}

RegistryKey OpenObjectStoresKey() {
  return OpenUserKey(kObjectStores, "retrieving the ObjectStores Registry key");
}

RegistryKey OpenWebClippingsKey() {
  return OpenUserKey(kWebClippings, "retrieving the Web clippings Registry key");
}

bool LastBackupExists() {
  // The key is tested before it is opened, since OpenObjectStoresKey throws for a user without
  // one, and here that simply means no backup.
  return UserKeyExists(kObjectStores) && OpenObjectStoresKey().HasValue("Last backup");
}

std::string LastBackupPath() { return OpenObjectStoresKey().GetString("Last backup"); }

bool WebClippingsRegExists() { return UserKeyExists(kWebClippings); }

std::string WebClippingsPath() { return OpenWebClippingsKey().GetString("Path"); }

void SetWebClippingsPath(const std::string& path) {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, kWebClippings, KEY_ALL_ACCESS);
  key.SetString("Path", path);
}

void SetLastBackupPath(const std::string& path) {
  ObjectStoresKey().SetString("Last backup", path);
}

RegistryKey ObjectStoresKey() {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, kObjectStores, KEY_ALL_ACCESS);
  return key;
}

void DeletePrimaryDBRecord(bool alsoBackupAndClippings) {
  {
    // Created when missing, so the steps below need no case for its absence; a key made just for
    // this is left empty and goes with DeleteEmptyKeys. The block closes this handle before
    // ObjectStores itself is up for removal.
    RegistryKey stores = ObjectStoresKey();
    if (stores.KeyExists("Primary")) stores.DeleteKeyTree("Primary");
    // DeleteKeyTree reports a failure but does not throw, so looking for the key again is how a
    // record that survived becomes an error for the caller.
    if (stores.KeyExists("Primary"))
      throw RegKeyError("deleting the database Registry key",
                        static_cast<DWORD>(ERROR_ACCESS_DENIED), TRUE);
    if (alsoBackupAndClippings) {
      if (stores.KeyExists("Web clippings")) stores.DeleteKeyTree("Web clippings");
      try {
        stores.DeleteValue("Last backup");
      } catch (const RegKeyError&) {
        // Passed over, as the clippings key's removal is.
      }
    }
  }
  // Reopened at the root because the path given to DeleteEmptyKeys starts there and the keys above
  // ObjectStores are to be removed too.
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_ALL_ACCESS);
  user.DeleteEmptyKeys(kObjectStores);
}
