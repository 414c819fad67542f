// The Envelopes library through its entry points: registration, the class objects and the
// population phase.
#include <gtest/gtest.h>

#include <string>

#include "Common/COM/HandlerClasses.h"
#include "Common/COM/IKeepAlive.h"
#include "curator/interfaces/CategoryEvents.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/PelPersist.h"
#include "store/testing/aggregating_outer.h"
#include "store/testing/store_test_fixture.h"

namespace {

// Calls the Envelopes library by its file path and checks what it writes at registration, which
// phase number it gives, and how its class objects and handlers behave. The fixture registers the
// library before each test. The registration test then undoes that to see what is left behind. The
// class object test loads the module itself and follows its unload answer from the first factory
// to the last release. Both aggregation tests hold a handler inside an outer object that is bound
// to no stored object.
constexpr CLSID kNotServed = MakeGuid("{0E0E0E0E-1111-4222-8333-444455556666}");

using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;
using tamsel::testing::ClassKey;
using tamsel::testing::KeyExists;
using tamsel::testing::ReadText;

// The path is worked out on the first call and kept for the process, so the returned reference
// stays valid. Registration is compared with this same canonical spelling.
const std::string& EnvelopesPath() {
  static const std::string path = Canonical(ENVELOPES_LIBRARY_PATH);
  return path;
}

class EnvelopesLibraryTest : public storetest::StoreTest {
 protected:
  // The base fixture must be set up first. A failed assertion here is fatal, so the test body does
  // not run against an unregistered library.
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(CallEntryPoint(EnvelopesPath(), "DllRegisterServer"), S_OK);
  }
};

TEST_F(EnvelopesLibraryTest, RegistrationWritesTheClassesWithTheirProgIdsAndHandlerMarks) {
  struct Class {
    CLSID clsid;
    std::string progId;
  } classes[] = {{CLSID_FileEnvelope, "Pellin.FileEnvelope"},
                 {CLSID_WebEnvelope, "Pellin.WebEnvelope"}};
  for (const Class& c : classes) {
    const std::string key = ClassKey(c.clsid);
    // A null value name reads the key's default value. The links run both ways: the class key
    // names the ProgID, and the ProgID's CLSID subkey leads back to the class.
    EXPECT_EQ(ReadText(key, nullptr), c.progId);
    EXPECT_EQ(ReadText(key + "\\InprocServer32", nullptr), EnvelopesPath());
    EXPECT_EQ(ReadText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ReadText(c.progId + "\\CLSID", nullptr), GuidToString(c.clsid));
    EXPECT_TRUE(IsHandlerClass(c.clsid));
  }
  EXPECT_EQ(CallEntryPoint(EnvelopesPath(), "DllUnregisterServer"), S_OK);
  for (const Class& c : classes) {
    EXPECT_FALSE(KeyExists(ClassKey(c.clsid)));
    // Unregistering is not a full undo: the class key and the handler mark go, but the ProgID's
    // CLSID key stays.
    EXPECT_TRUE(KeyExists(c.progId + "\\CLSID"));
    EXPECT_FALSE(IsHandlerClass(c.clsid));
  }
}

TEST_F(EnvelopesLibraryTest, PopulationJoinsTheEnvelopePhase) {
  EXPECT_EQ(CallEntryPoint<LONG>(EnvelopesPath(), "PellinRegisterInfo", 0), 0x1000);
}

TEST_F(EnvelopesLibraryTest, ClassObjectsAndAggregation) {
  HMODULE module = LoadLibrary(EnvelopesPath().c_str());
  ASSERT_NE(module, nullptr);
  auto getClassObject =
      reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_TRUE(getClassObject && canUnloadNow);

  // The pointer starts as 1, so finding null afterwards proves that the failing call cleared it.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kNotServed, IID_OF(IClassFactory), &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
  none = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(CLSID_FileEnvelope, IID_OF(IPelPersist), &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The two refused requests must leave nothing counted, or the module would already report itself
  // in use.
  EXPECT_EQ(canUnloadNow(), S_OK);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(
      getClassObject(CLSID_FileEnvelope, IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)),
      S_OK);
  // A held factory alone keeps the module in use, before it has made an object.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  // A LockServer(FALSE) without a TRUE before it changes nothing.
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);

  // Aggregated, only IUnknown may be asked for.
  auto* outer = new storetest::AggregatingOuter;
  void* made = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(outer, IID_OF(IFileEnvelope), &made), E_INVALIDARG);
  EXPECT_EQ(made, nullptr);
  ASSERT_EQ(outer->Aggregate(CLSID_FileEnvelope), S_OK);
  // Every interface of the handler answers through the outer object.
  IFileEnvelope* envelope = nullptr;
  ASSERT_EQ(outer->QueryInterface(IID_OF(IFileEnvelope), reinterpret_cast<void**>(&envelope)),
            S_OK);
  IPelPersist* persist = nullptr;
  // Goes from one handler interface to another and then to IUnknown. COM identity requires that
  // last pointer to be the outer object's own, whichever interface was asked.
  ASSERT_EQ(envelope->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist)),
            S_OK);
  IUnknown* identity = nullptr;
  ASSERT_EQ(persist->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
  identity->Release();
  // Unbound, it reads nothing and keeps what it is given.
  EXPECT_EQ(persist->SetObject(nullptr, GUID_NULL), PEL_E_NOTBOUND);
  EXPECT_EQ(envelope->SetPath(nullptr), E_INVALIDARG);
  EXPECT_EQ(envelope->GetPath(nullptr), E_INVALIDARG);
  EXPECT_EQ(envelope->SetPath("/tmp/A"), S_OK);
  char* path = nullptr;
  ASSERT_EQ(envelope->GetPath(&path), S_OK);
  EXPECT_STREQ(path, "/tmp/A");
  // The returned string belongs to the caller, who frees it with the COM task allocator.
  CoTaskMemFree(path);
  // With no object bound there is nowhere to write the path, so Commit fails, while Revert still
  // succeeds.
  EXPECT_EQ(persist->Commit(), E_FAIL);
  EXPECT_EQ(persist->Revert(), S_OK);
  persist->Release();
  envelope->Release();
  outer->Release();

  factory->Release();
  // Every interface, the outer object and the factory are released by now, and the locks balance.
  // A count left over from any of them would show here, before the module is freed.
  EXPECT_EQ(canUnloadNow(), S_OK);
  FreeLibrary(module);
}

// The web envelope as the library serves it: aggregated, its five interfaces answer through the
// outer object in their order, and unbound it keeps what it is given.
TEST_F(EnvelopesLibraryTest, TheWebEnvelopeIsServedAndAggregates) {
  auto* outer = new storetest::AggregatingOuter;
  ASSERT_EQ(outer->Aggregate(CLSID_WebEnvelope), S_OK);
  IWebEnvelope* web = nullptr;
  ASSERT_EQ(outer->QueryInterface(IID_OF(IWebEnvelope), reinterpret_cast<void**>(&web)), S_OK);
  // Each interface is asked for through the web face, and each must lead back to the same outer
  // identity.
  for (const IID& iid : {IID_OF(IPelPersist), IID_OF(IObjectPropEvents), IID_OF(IWebFolderControl),
                         IID_OF(IKeepAlive)}) {
    IUnknown* face = nullptr;
    ASSERT_EQ(web->QueryInterface(iid, reinterpret_cast<void**>(&face)), S_OK) << GuidToString(iid);
    IUnknown* identity = nullptr;
    ASSERT_EQ(face->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
    identity->Release();
    face->Release();
  }
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(web->QueryInterface(IID_OF(IFileEnvelope), reinterpret_cast<void**>(&none)),
            E_NOINTERFACE);
  // Null is accepted as a source here, unlike the file envelope's SetPath, which refuses it.
  EXPECT_EQ(web->SetSourceUrl(nullptr), S_OK);
  EXPECT_EQ(web->SetSourceUrl("http://h/a"), S_OK);
  char* text = nullptr;
  ASSERT_EQ(web->GetSourceUrl(&text), S_OK);
  EXPECT_STREQ(text, "http://h/a");
  CoTaskMemFree(text);
  EXPECT_EQ(web->GetSourceUrl(nullptr), E_INVALIDARG);
  EXPECT_EQ(web->GetIndexURI(nullptr), E_INVALIDARG);
  EXPECT_EQ(web->IsFolderPath(nullptr), E_INVALIDARG);
  // Before a load: link-only, overwrite on sync.
  EXPECT_EQ(web->IsLinkOnly(), S_OK);
  EXPECT_EQ(web->IsOverwriteOnSync(), S_OK);
  IPelPersist* persist = nullptr;
  ASSERT_EQ(web->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist)), S_OK);
  EXPECT_EQ(persist->SetObject(nullptr, GUID_NULL), PEL_E_NOTBOUND);
  EXPECT_EQ(persist->Commit(), E_FAIL);
  persist->Release();
  web->Release();
  outer->Release();
}

}  // namespace
