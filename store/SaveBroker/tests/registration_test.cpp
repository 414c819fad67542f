// What each store library writes into the registry and answers to the population driver.
#include "store/interfaces/PellinRegister.h"
#include "store/interfaces/PersistenceManager.h"
#include "store/testing/store_test_fixture.h"

namespace storetest {
namespace {

// One table row per store library drives these tests, which compare registry entries and the
// answers of exported entry points with it. The parameterised test expects the class to be
// registered when it starts, reads its keys, then unregisters it. The other two call the
// population entry points before and after a database record exists, and ask each library for a
// class that is not its own.
struct Library {
  const char* name;
  const char* path;
  CLSID clsid;
  const char* description;
  const char* progId;  // NULL: no ProgID subkey
  LONG phases;
};
// GoogleTest finds this by argument lookup in the type's namespace and prints the name instead of
// the raw bytes.
void PrintTo(const Library& library, std::ostream* out) { *out << library.name; }

const Library kLibraries[] = {
    {"Vault", VAULT_LIBRARY_PATH, CLSID_StorageManager, "Pellin.StorageManager.Local", nullptr,
     0x4},
    {"AttributeHost", ATTRIBUTEHOST_LIBRARY_PATH, CLSID_PropHandler, "Pellin.AttributeHost",
     nullptr, 0x10},
    {"SaveBroker", SAVEBROKER_LIBRARY_PATH, CLSID_PersistenceManager, "Pellin.PersistenceManager",
     "Pellin.PersistenceManager", 0x10},
};

// The base already derives from Test, so only the parameter interface is added.
class Registration : public StoreTest, public ::testing::WithParamInterface<Library> {};

TEST_P(Registration, WritesTheClassKeyAndAnswersItsPhases) {
  using tamsel::testing::ReadText;
  // The path is made canonical because that form is what InprocServer32 holds.
  const std::string path = tamsel::testing::Canonical(GetParam().path);
  const std::string key = tamsel::testing::ClassKey(GetParam().clsid);
  EXPECT_EQ(ReadText(key, nullptr), GetParam().description);
  EXPECT_EQ(ReadText(key + "\\InprocServer32", nullptr), path);
  EXPECT_EQ(ReadText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  if (GetParam().progId) {
    EXPECT_EQ(ReadText(key + "\\ProgID", nullptr), GetParam().progId);
  } else {
    // A null progId is checked too: the subkey must be absent, not merely empty.
    EXPECT_FALSE(tamsel::testing::KeyExists(key + "\\ProgID"));
  }

  EXPECT_EQ(tamsel::testing::CallEntryPoint<LONG>(path, "PellinRegisterInfo", -1),
            GetParam().phases);
  // Comes last, as it removes the keys read above.
  EXPECT_EQ(tamsel::testing::CallEntryPoint(path, "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(tamsel::testing::KeyExists(key));
}

// The row's name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Libraries, Registration, ::testing::ValuesIn(kLibraries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, PopulationOfTheStoreChecksTheDatabaseRecordOnly) {
  const std::string vault = tamsel::testing::Canonical(VAULT_LIBRARY_PATH);
  EXPECT_EQ(tamsel::testing::CallEntryPoint<LONG>(vault, "PellinRegister", 1), E_UNEXPECTED);
  EXPECT_EQ(CountLogged("Failed \"PrimaryDBRegExists()\"."), 1);
  // Makes the record without the folder: the call then succeeds, and the folder is still missing
  // afterwards.
  MakeDatabase(false);
  EXPECT_EQ(tamsel::testing::CallEntryPoint<LONG>(vault, "PellinRegister", 1), S_OK);
  EXPECT_FALSE(PathFileExists(Folder().c_str()));
  for (const char* path : {ATTRIBUTEHOST_LIBRARY_PATH, SAVEBROKER_LIBRARY_PATH})
    EXPECT_EQ(tamsel::testing::CallEntryPoint<LONG>(tamsel::testing::Canonical(path),
                                                    "PellinRegister", 1),
              S_OK);
}

TEST_F(StoreTest, EachLibraryServesOnlyItsOwnClass) {
  for (const Library& library : kLibraries) {
    HMODULE module = LoadLibrary(tamsel::testing::Canonical(library.path).c_str());
    ASSERT_TRUE(module);
    auto getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
    void* factory = reinterpret_cast<void*>(0x1);
    // IClassFactory is an interface a class object does offer, so the refusal can only come from
    // the class id.
    EXPECT_EQ(getClassObject(MakeGuid("{34D27140-8692-11CF-B348-00006E248512}"),
                             IID_OF(IClassFactory), &factory),
              CLASS_E_CLASSNOTAVAILABLE);
    // The pointer started non-null, so the library itself must have cleared it.
    EXPECT_EQ(factory, nullptr);
    FreeLibrary(module);
  }
}

}  // namespace
}  // namespace storetest
