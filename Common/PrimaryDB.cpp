#include "Common/PrimaryDB.h"

#include <cstdint>
#include <mutex>
#include <string>

#include "Common/ReportMacros.h"
#include "Common/files/DatabaseContent.h"
#include "Common/files/DatabaseSiblings.h"
#include "platform/base/files.h"

namespace {
constexpr char kPrimaryDBPath[] = "Software\\Orvale\\Curator\\ObjectStores\\Primary";

// What the registry recorded of the database, with the registry's change count at the time.
struct RecordedDatabase {
  uint64_t changeCount = 0;
  bool read = false;
  bool hasPath = false;
  std::string path;
  bool folderFound = false;  // the folder was there
};
}  // namespace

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

namespace {

std::mutex recordMutex;
RecordedDatabase recorded;

// The registry's record of the database, read again only when the registry changed. Returns the
// lock on `recorded`.
std::unique_lock<std::mutex> CurrentRecord() {
  const uint64_t changeCount = RegistryChangeCount();
  std::unique_lock<std::mutex> lock(recordMutex);
  if (!recorded.read || recorded.changeCount != changeCount) {
    lock.unlock();
    RecordedDatabase now;
    now.changeCount = changeCount;
    now.read = true;
    now.hasPath = PrimaryDBPathRegExists();
    if (now.hasPath) now.path = OpenPrimaryDBKey(KEY_READ).GetString("Path");
    lock.lock();
    recorded = std::move(now);
  }
  return lock;
}

}  // namespace

CoTaskString GetPrimaryDBPath() {
  // Components ask at every object they open or make: the record is read again only when the
  // registry changed. Without a path the key is read as ever, which throws.
  {
    std::unique_lock<std::mutex> lock = CurrentRecord();
    if (recorded.hasPath) return CoTaskString(recorded.path);
  }
  return CoTaskString(OpenPrimaryDBKey(KEY_READ).GetString("Path"));
}

bool PrimaryDBExists() {
  // The server asks at every object a component opens: the record is read again only when the
  // registry changed, and so is a folder that was found there. A folder not there yet is looked
  // for at every question (a database made later is found).
  std::unique_lock<std::mutex> lock = CurrentRecord();
  if (!recorded.hasPath) return false;
  if (recorded.folderFound) return true;
  const std::string path = recorded.path;
  const uint64_t readAt = recorded.changeCount;
  lock.unlock();
  // A restoration cut short between its two renames is finished before the folder counts as
  // missing.
  if (PathFileExists(path.c_str()) == FALSE && !FinishInterruptedSwap(path)) return false;
  lock.lock();
  if (recorded.changeCount == readAt && recorded.path == path) recorded.folderFound = true;
  return true;
}

std::string PrimaryDBFolderWithoutDatabase() {
  if (!PrimaryDBExists()) return std::string();
  std::string folder = GetPrimaryDBPath().text;
  return HoldsNoDatabase(folder) ? folder : std::string();
}

std::string FolderWithoutDatabaseToTell() {
  try {
    std::string folder = PrimaryDBFolderWithoutDatabase();
    if (!folder.empty())
      REPORT_FAILURE("The recorded database folder \"%s\" holds no database.", folder.c_str());
    return folder;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    return std::string();
  }
}
