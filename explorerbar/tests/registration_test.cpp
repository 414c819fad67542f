// The WebPane library's registration, its removal and the clearing of the web host's cached band
// lists, through the library's own entry points as setup calls them.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/com.h"
#include "platform/com/comcat.h"
#include "platform/registry/registry.h"
#include "platform/web/docobj.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace {

using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;
using tamsel::testing::KeyExists;
using tamsel::testing::ReadText;

// Drives the library at WEBPANE_PATH through its named entry points and then reads the registry,
// the component category manager and the returned codes to see what each call did. Tests that
// register look at the class's keys, its category and the user's button; the installation test
// first plants cache keys under the user's hive and checks which survive. The category checks go
// through COM, so the fixture opens an apartment on the test's thread before each test and closes
// it afterwards. The last test loads the library itself, because it needs raw function pointers
// and a live factory to follow the unload answer.
constexpr char kBar[] = "{27B81292-9F6B-4D2D-972A-F62B701486A3}";
// Holds no hive, so the same path can be looked up in the user's hive, where the button must be,
// and in the machine's, where it must not.
constexpr char kButton[] =
    "Software\\Microsoft\\Internet Explorer\\Extensions\\{A8A5F056-93A0-4723-B081-8B30B1E8C912}";
// Ends in a backslash so that a category id can be appended directly. The two literals join into
// one path, and the space closing the first belongs to the key name "Component Categories".
constexpr char kCaches[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Discardable\\PostSetup\\Component "
    "Categories\\";
constexpr char kInfoBand[] = "{00021493-0000-0000-C000-000000000046}";
constexpr char kCommBand[] = "{00021494-0000-0000-C000-000000000046}";

// Worked out once, then compared with the registered server path and used as the front part of the
// icon values, so the registered text must have this same canonical form.
const std::string& LibraryPath() {
  static const std::string path = Canonical(WEBPANE_PATH);
  return path;
}

// A missing key and a missing value both give nullopt, which compares unequal to any expected
// text, so the check fails without a separate test for presence.
std::optional<std::string> UserText(const std::string& path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  char text[1024] = {};
  // One byte less than the zeroed buffer: even a value stored without its terminator ends in a
  // zero. Text over 1023 bytes makes the query fail and gives nullopt.
  DWORD size = sizeof text - 1;
  const LONG rc = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return std::string(text);
}

bool UserKeyExists(const std::string& path) { return KeyExists(path, HKEY_CURRENT_USER); }

// Creates the missing parent keys too, and merely opens a key that exists. The assertion leaves
// only this helper, not the test that called it.
void MakeUserKey(const std::string& path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// How many subkeys a key of the classes (or of the user's hive) has.
DWORD SubkeyCount(HKEY root, const std::string& path) {
  // A key that cannot be opened counts as 0, the same as one without subkeys; the callers expect
  // 1, so a missing key still fails them.
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD count = 0;
  RegQueryInfoKey(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return count;
}

// Asks the category manager instead of reading keys, so the calling thread must have COM
// initialised. The list is also empty when the manager cannot be created.
std::vector<CLSID> InfoBands() {
  std::vector<CLSID> found;
  ICatInformation* info = nullptr;
  if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                              IID_OF(ICatInformation), reinterpret_cast<void**>(&info))))
    return found;
  CATID band[] = {MakeGuid("{00021493-0000-0000-C000-000000000046}")};
  IEnumCLSID* classes = nullptr;
  if (info->EnumClassesOfCategories(1, band, kAnyCategories, nullptr, &classes) == S_OK) {
    CLSID clsid;
    while (classes->Next(1, &clsid, nullptr) == S_OK) found.push_back(clsid);
    classes->Release();
  }
  info->Release();
  return found;
}

class Registration : public tamsel::testing::TamselTest {
 protected:
  // CoInitialize answers S_FALSE on a thread that is already initialised, so requiring S_OK also
  // shows that no apartment was left open before this test.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }
  int Install() { return CallEntryPoint<int>(LibraryPath(), "ExplorerBarInstall", -1); }
};

TEST_F(Registration, WritesTheClassItsNameItsCategoryAndTheUsersButton) {
  ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllRegisterServer"), S_OK);
  const std::string classKey = std::string("CLSID\\") + kBar;
  EXPECT_EQ(ReadText(classKey, nullptr), "Tamsel Explorer Bar");
  EXPECT_EQ(ReadText(classKey + "\\InprocServer32", nullptr), LibraryPath());
  EXPECT_EQ(ReadText(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_TRUE(KeyExists(classKey + "\\Implemented Categories\\" + kInfoBand));
  EXPECT_EQ(ReadText("Tamsel Explorer Bar\\CLSID", nullptr), kBar);
  // Comparing the whole vector demands that this class is the category's only member, not just one
  // of them.
  EXPECT_EQ(InfoBands(), std::vector<CLSID>{MakeGuid("{27B81292-9F6B-4D2D-972A-F62B701486A3}")});

  EXPECT_EQ(UserText(kButton, "Default Visible"), "yes");
  EXPECT_EQ(UserText(kButton, "ButtonText"), "Tamsel");
  EXPECT_EQ(UserText(kButton, "CLSID"), "{E0DD6CAB-2D10-11D2-8F1A-0000F87ABD16}");
  EXPECT_EQ(UserText(kButton, "BandCLSID"), kBar);
  EXPECT_EQ(UserText(kButton, "Icon"), LibraryPath() + ",2003");
  EXPECT_EQ(UserText(kButton, "HotIcon"), LibraryPath() + ",2004");
  // Per user only: nothing of the machine's.
  HKEY machine = nullptr;
  EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kButton, 0, KEY_READ, &machine), ERROR_SUCCESS);
}

// Setup may call the entry points from a thread in no apartment.
TEST_F(Registration, AThreadInNoApartmentRegistersAndUnregistersTheCategoryToo) {
  // Both start as failures, so only a result stored by the thread can pass. Each join comes before
  // the read, and InfoBands then runs on the test's thread, which has the apartment the new thread
  // lacks.
  HRESULT registered = E_FAIL, unregistered = E_FAIL;
  std::thread([&] { registered = CallEntryPoint(LibraryPath(), "DllRegisterServer"); }).join();
  ASSERT_EQ(registered, S_OK);
  EXPECT_EQ(InfoBands().size(), 1u);
  std::thread([&] { unregistered = CallEntryPoint(LibraryPath(), "DllUnregisterServer"); }).join();
  ASSERT_EQ(unregistered, S_OK);
  EXPECT_TRUE(InfoBands().empty());
}

TEST_F(Registration, UnregisteringRemovesEverythingAndRegisteringAgainLeavesOneOfEach) {
  // Nothing registered: nothing to remove, and no failure.
  EXPECT_EQ(CallEntryPoint(LibraryPath(), "DllUnregisterServer"), S_OK);
  ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllRegisterServer"), S_OK);
  ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(std::string("CLSID\\") + kBar));
  EXPECT_FALSE(KeyExists("Tamsel Explorer Bar"));
  EXPECT_FALSE(UserKeyExists(kButton));
  EXPECT_TRUE(InfoBands().empty());

  ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllRegisterServer"), S_OK);
  // Registers over an existing registration; the counts below would show a second entry.
  ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllRegisterServer"), S_OK);
  EXPECT_EQ(InfoBands().size(), 1u);
  EXPECT_EQ(SubkeyCount(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kBar + "\\Implemented Categories"),
            1u);
  EXPECT_EQ(SubkeyCount(HKEY_CLASSES_ROOT, "Tamsel Explorer Bar"), 1u);
  // Counts everything under Extensions, so it relies on the test's user hive holding no other
  // extension.
  EXPECT_EQ(SubkeyCount(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Extensions"),
            1u);
}

TEST_F(Registration, InstallationClearsBothCachedListsWhicheverIsMissing) {
  const std::string info = std::string(kCaches) + kInfoBand;
  const std::string comm = std::string(kCaches) + kCommBand;
  // Both cached: both cleared; what else the category key holds stays.
  MakeUserKey(info + "\\Enum");
  MakeUserKey(comm + "\\Enum");
  MakeUserKey(comm + "\\Other");
  EXPECT_EQ(Install(), 0);
  EXPECT_FALSE(UserKeyExists(info + "\\Enum"));
  EXPECT_FALSE(UserKeyExists(comm + "\\Enum"));
  EXPECT_TRUE(UserKeyExists(comm + "\\Other"));
  // The first list missing: the second is cleared all the same, and the answer is still 0.
  MakeUserKey(comm + "\\Enum");
  // The first list's key is missing here because the previous Install removed it and only the
  // second was made again.
  EXPECT_EQ(Install(), 0);
  EXPECT_FALSE(UserKeyExists(comm + "\\Enum"));
  // Neither there: 0, and the categories' keys exist afterwards.
  EXPECT_EQ(Install(), 0);
  EXPECT_TRUE(UserKeyExists(info));
}

TEST_F(Registration, TheClassObjectServesOnlyTheBandAndTheLibraryUnloadsWhenUnused) {
  HMODULE module = LoadLibrary(LibraryPath().c_str());
  ASSERT_NE(module, nullptr);
  auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(
      GetProcAddress(module, "DllGetClassObject"));
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnload, nullptr);
  // Starts non-null so that the null check below proves the refused call cleared the pointer.
  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(getClassObject(MakeGuid("{00000000-1111-2222-3333-444444444444}"),
                           IID_OF(IClassFactory), &none),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(canUnload(), S_OK);
  const CLSID bar = MakeGuid("{27B81292-9F6B-4D2D-972A-F62B701486A3}");
  EXPECT_EQ(getClassObject(bar, IID_OF(IOleCommandTarget), &none), E_NOINTERFACE);
  EXPECT_EQ(canUnload(), S_OK) << "a factory that was refused holds no lock";

  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(bar, IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  // This lock outlives the factory it was taken through: after the release the library must still
  // refuse to unload.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  EXPECT_EQ(canUnload(), S_FALSE) << "locked";
  // A fresh factory undoes the lock, since the count belongs to the library and not to one
  // factory. The locks go from 1 to 0 and stay at 0 on the extra call.
  ASSERT_EQ(getClassObject(bar, IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK) << "one too many is ignored";
  factory->Release();
  EXPECT_EQ(canUnload(), S_OK);
  // Comes after the last factory's release, whose code lives in the module; the two function
  // pointers are unusable from here on.
  FreeLibrary(module);
}

}  // namespace
