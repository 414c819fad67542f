// The Envelopes library through its entry points: registration, the class objects and the
// population phase.
#include <gtest/gtest.h>

#include <string>

#include "Common/COM/HandlerClasses.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/PelPersist.h"
#include "store/testing/aggregating_outer.h"
#include "store/testing/store_test_fixture.h"

namespace {

constexpr CLSID kNotServed = MakeGuid("{0E0E0E0E-1111-4222-8333-444455556666}");

using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;
using tamsel::testing::ClassKey;
using tamsel::testing::KeyExists;
using tamsel::testing::ReadText;

const std::string& EnvelopesPath() {
  static const std::string path = Canonical(ENVELOPES_LIBRARY_PATH);
  return path;
}

class EnvelopesLibraryTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(CallEntryPoint(EnvelopesPath(), "DllRegisterServer"), S_OK);
  }
};

TEST_F(EnvelopesLibraryTest, RegistrationWritesTheClassWithItsProgIdAndHandlerMark) {
  const std::string key = ClassKey(CLSID_FileEnvelope);
  EXPECT_EQ(ReadText(key, nullptr), "Pellin.FileEnvelope");
  EXPECT_EQ(ReadText(key + "\\InprocServer32", nullptr), EnvelopesPath());
  EXPECT_EQ(ReadText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ReadText("Pellin.FileEnvelope\\CLSID", nullptr), GuidToString(CLSID_FileEnvelope));
  EXPECT_TRUE(IsHandlerClass(CLSID_FileEnvelope));

  EXPECT_EQ(CallEntryPoint(EnvelopesPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(key));
  EXPECT_TRUE(KeyExists("Pellin.FileEnvelope\\CLSID"));
  EXPECT_FALSE(IsHandlerClass(CLSID_FileEnvelope));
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

  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kNotServed, IID_OF(IClassFactory), &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
  none = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(CLSID_FileEnvelope, IID_OF(IPelPersist), &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(canUnloadNow(), S_OK);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(
      getClassObject(CLSID_FileEnvelope, IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)),
      S_OK);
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
  CoTaskMemFree(path);
  EXPECT_EQ(persist->Commit(), E_FAIL);
  EXPECT_EQ(persist->Revert(), S_OK);
  persist->Release();
  envelope->Release();
  outer->Release();

  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
  FreeLibrary(module);
}

}  // namespace
