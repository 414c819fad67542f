/*
 * Reads the version text from the stored "Version" category and shows a notice when it is too low.
 * OfferUpgradeOfAnOldDatabase asks StoredDatabaseVersion, which looks the category up, reads its
 * text through ReadStringProperty and turns it into a number with VersionNumber. A missing
 * category, unreadable text or text without a number all come out as 0, so such a database counts
 * as old unless BeingPopulated finds the flag.
 */
#include "curator/DatabaseVersion.h"

#include <cctype>
#include <charconv>
#include <string>

#include "Common/COM/Face.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/PopulationFlag.h"
#include "client/PelServices.h"
#include "curator/Category.h"
#include "curator/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/messagebox.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/PelPersist.h"

namespace curator {

namespace {

constexpr char kUpgradeCaption[] = "Upgrade Available";
constexpr char kUpgradeText[] =
    "This database was made by an earlier release of Tamsel. Run the upgrade program to bring it "
    "up to date.";

// The string property of a stored object, read with the string handler; false when it cannot be
// read.
bool ReadStringProperty(IPersistenceManager* store, const GUID& objectID, const GUID& propertyID,
                        std::string* out) {
  if (!store) return false;
  Face<IPropertySet> set;
  // A success that yields no property set is treated like a failure.
  if (FAILED(store->OpenObject(nullptr, objectID, &set.p)) || !set.p) {
    set.p = nullptr;
    return false;
  }
  Face<IStringHandler> strings;
  strings.p = PelServices::CoCreateA<IStringHandler>(CLSID_StringHandler);
  if (!strings.p) return false;
  Face<IPelPersist> binding;
  if (FAILED(strings->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&binding.p))) ||
      FAILED(binding->SetObject(set.p, objectID))) {
    binding.p = nullptr;
    return false;
  }
  char* text = nullptr;
  HRESULT hr = strings->StrFromProp(propertyID, &text);
  // Unbinds the handler whether or not the read succeeded, so it lets go of the property set
  // before either return.
  binding->SetObject(nullptr, GUID_NULL);
  if (FAILED(hr)) return false;
  *out = text ? text : "";
  CoTaskMemFree(text);
  return true;
}

// Whether the database folder holds the flag of an unfinished population: a database of this
// release, which its population stamps.
bool BeingPopulated() {
  try {
    return PrimaryDBPathExists() && IsCreateIncomplete(PrimaryDBPath().Text());
  } catch (const CException&) {
    // When the folder's path cannot be worked out, the database counts as not being populated, so
    // the notice is not held back.
    return false;
  }
}

}  // namespace

double VersionNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  // std::from_chars takes neither leading blanks nor a plus sign, so both are stepped over by
  // hand: " +2.0 beta" parses from the 2 and gives 2.
  if (at < text.size() && text[at] == '+') ++at;
  double number = 0;
  auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), number);
  // A number out of range for a double is an error too and gives 0.
  return error == std::errc() ? number : 0;
}

double StoredDatabaseVersion(Curator& server) {
  Category* version = server.FindCategory(ArkID_Version);
  if (!version) return 0;
  // The lookup only shows that the category exists; the text comes from the stored object, so the
  // reference goes back at once.
  version->Release();
  std::string text;
  if (!ReadStringProperty(server.PersistenceManager(), ArkID_Version, PropID_Version, &text))
    return 0;
  return VersionNumber(text);
}

bool OfferUpgradeOfAnOldDatabase(Curator& server) {
  // The flag is looked for only when the version is low: 2.0 returns here without touching the
  // folder, while 0 goes on to the check.
  if (StoredDatabaseVersion(server) >= kCurrentDatabaseVersion || BeingPopulated()) return false;
  // The message box until the user-interface layer gives the notice its dialog.
  MessageBox(nullptr, kUpgradeText, kUpgradeCaption, MB_OK | MB_ICONINFORMATION);
  return true;
}

}  // namespace curator
