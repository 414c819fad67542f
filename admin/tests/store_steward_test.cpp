// The StoreSteward library through the runtime, as clients reach it: its four classes by class
// id and ProgID, their interfaces, factories that refuse aggregation, the steward's methods, and
// registration and unregistration.
#include <gtest/gtest.h>

#include "Common/COM/Face.h"
#include "Common/COM/guid.h"
#include "Common/PrimaryDB.h"
#include "Common/tests/report_fixture.h"
#include "admin/StoreSteward/StewardClasses.h"
#include "platform/base/module.h"
#include "platform/com/com.h"
#include "testsupport/component_library.h"

namespace {

using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;

// The id that a test writes into the user's record itself, so a setter that replaced it with a
// steward's own id would show up as a mismatch.
const GUID kRecorded = MakeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

// Each test starts with the library freshly registered through its own entry point and COM
// initialized on the test's thread, so the tests can create the classes by id as a client would.
class StoreStewardTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    ASSERT_EQ(CallEntryPoint(Library(), "DllRegisterServer"), S_OK);
    // S_OK exactly: S_FALSE would mean the thread was already initialized, that is, an earlier
    // CoInitialize was never balanced.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    ReportTest::TearDown();
  }
  // The registered server path is compared with this as plain text, so both must be in the same
  // canonical form.
  static std::string Library() { return Canonical(STORE_STEWARD_PATH); }

  // Takes the interface id from the type of the out pointer, so the two cannot disagree. A
  // non-null outer turns the call into a request for aggregation.
  template <class I>
  static HRESULT Make(REFCLSID clsid, I** out, IUnknown* outer = nullptr) {
    *out = nullptr;
    return CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, IID_OF(I),
                            reinterpret_cast<void**>(out));
  }
};

TEST_F(StoreStewardTest, FourClassesEachWithItsOneInterface) {
  // The interface is a run-time value here, so each object is created as IUnknown and then asked
  // for the row's iid.
  struct Case {
    CLSID clsid;
    IID iid;
    const char* progId;
  } cases[] = {
      {CLSID_LocalDBHub, IID_OF(ILocalDBHub), "Pellin.LocalDBHub"},
      {CLSID_SimpleDBInfo, IID_OF(ISimpleDBInfo), "Pellin.SimpleDBInfo"},
      {CLSID_SimpleStoreSteward, IID_OF(IStoreSteward), "Pellin.SimpleStoreSteward"},
      {CLSID_LocalDBEnum, IID_OF(ILocalDBEnum), "Pellin.LocalDBEnum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progId);
    const std::string key = tamsel::testing::ClassKey(c.clsid);
    EXPECT_EQ(tamsel::testing::ReadText(key + "\\InprocServer32", nullptr), Library());
    EXPECT_EQ(tamsel::testing::ReadText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(tamsel::testing::ReadText(key, nullptr), c.progId);
    EXPECT_EQ(tamsel::testing::ReadText(key + "\\ProgID", nullptr), c.progId);
    // The way back: the class key names the ProgID, and the ProgID must lead to the same class id.
    EXPECT_EQ(tamsel::testing::ReadText(std::string(c.progId) + "\\CLSID", nullptr),
              GuidToString(c.clsid));

    Face<IUnknown> object;
    ASSERT_EQ(Make(c.clsid, &object.p), S_OK);
    Face<IUnknown> asked;
    EXPECT_EQ(object->QueryInterface(c.iid, reinterpret_cast<void**>(&asked.p)), S_OK);
    Face<IUnknown> other;
    EXPECT_EQ(object->QueryInterface(IID_OF(IClassFactory), reinterpret_cast<void**>(&other.p)),
              E_NOINTERFACE);
    EXPECT_EQ(other.p, nullptr);
    // An outer object is refused, and nothing comes back.
    IUnknown* inner = reinterpret_cast<IUnknown*>(0x1);
    // COM lets an aggregating caller ask only for IUnknown, which is what inner's type requests,
    // so the refusal is due to the outer object and not to a wrong interface.
    EXPECT_EQ(Make(c.clsid, &inner, object.p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(inner, nullptr);
  }
  // The library itself knows no other class.
  HMODULE module = LoadLibrary(Library().c_str());
  ASSERT_NE(module, nullptr);
  // Called directly, because CoCreateInstance would already fail in the registry lookup for an
  // unregistered id and never reach the library's own check.
  auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(
      GetProcAddress(module, "DllGetClassObject"));
  ASSERT_NE(getClassObject, nullptr);
  // A non-null start value, so the null found afterwards proves that the entry point cleared the
  // pointer on failure.
  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(getClassObject(MakeGuid("{00000000-1111-2222-3333-444444444444}"),
                           IID_OF(IClassFactory), &none),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
  FreeLibrary(module);
}

TEST_F(StoreStewardTest, TheStewardsMethodsAndItsHub) {
  Configure(0, 8);
  Face<IStoreSteward> steward;
  ASSERT_EQ(Make(CLSID_SimpleStoreSteward, &steward.p), S_OK);
  // This process shows no windows: the wizards answer S_FALSE (and say why in the log).
  for (HRESULT hr : {steward->CreateWithDlg(), steward->PopulateWithDlg(), steward->Backup(),
                     steward->Restore(), steward->Purge(), steward->Destroy()})
    EXPECT_EQ(hr, S_FALSE);
  // All six calls ran while the list was being built, before the first result was compared.
  // S_FALSE passes SUCCEEDED, so a caller that tests only for failure does not notice that no
  // wizard ran.
  EXPECT_NE(LogText().find("The wizard for database creation needs windows"), std::string::npos)
      << LogText();
  EXPECT_EQ(steward->Reserved(), E_NOTIMPL);
  // Without a record the setters write nothing; with one they keep its id and folder.
  EXPECT_EQ(steward->SetName("Other"), S_OK);
  EXPECT_FALSE(PrimaryDBRegExists());
  // The steward was created before this record existed, so the id and folder that survive the next
  // call cannot be values it picked up at creation.
  WritePrimaryDBRecord(kRecorded, "The category database of the current user.", home());
  EXPECT_EQ(steward->SetDescription("Described"), S_OK);
  EXPECT_EQ(PrimaryDBGuid(), kRecorded);
  EXPECT_EQ(PrimaryDBPath().Text(), home());
  EXPECT_EQ(PrimaryDBDesc(), "Described");

  Face<ILocalDBHub> hub;
  ASSERT_EQ(Make(CLSID_LocalDBHub, &hub.p), S_OK);
  Face<IStoreSteward> other;
  EXPECT_EQ(hub->GetSteward(guid(), &other.p), S_OK);  // any id, the record's or not
  EXPECT_FALSE(other.IsEmpty());
  EXPECT_EQ(hub->Reserved1(GUID_NULL, nullptr), E_NOTIMPL);
  Face<ILocalDBEnum> databases;
  ASSERT_EQ(Make(CLSID_LocalDBEnum, &databases.p), S_OK);
  EXPECT_EQ(databases->Reserved2(), E_NOTIMPL);
  Face<ISimpleDBInfo> info;
  ASSERT_EQ(Make(CLSID_SimpleDBInfo, &info.p), S_OK);
  EXPECT_EQ(info->Reserved1(nullptr), E_NOTIMPL);
}

// A ProgID that still resolves does not mean the class can be created: after unregistration the
// lookup succeeds while creation answers REGDB_E_CLASSNOTREG.
TEST_F(StoreStewardTest, UnregisteredTheClassesGoAndTheProgIdsStay) {
  ASSERT_EQ(CallEntryPoint(Library(), "DllUnregisterServer"), S_OK);
  Face<IStoreSteward> steward;
  EXPECT_EQ(Make(CLSID_SimpleStoreSteward, &steward.p), REGDB_E_CLASSNOTREG);
  // Starts as GUID_NULL, so the match below shows that the lookup filled it in.
  CLSID mapped = GUID_NULL;
  EXPECT_EQ(CLSIDFromProgID("Pellin.SimpleStoreSteward", &mapped), S_OK);
  EXPECT_EQ(mapped, CLSID_SimpleStoreSteward);
}

}  // namespace
