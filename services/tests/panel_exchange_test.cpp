// The per-thread dialog registry, registered from its library and created by CLSID alone.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "services/interfaces/DialogRegistry.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace {

using namespace tamsel::testing;

const std::string& LibraryPath() {
  // Made canonical because the registration test compares this text with the path stored in the
  // registry.
  static const std::string path = Canonical(PANEL_EXCHANGE_PATH);
  return path;
}

// A representative that counts its references; it lives on the test's stack.
class Representative final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    *ppv = iid == IID_IUnknown ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Release never deletes, since the object is on the stack. The count starts at 1 for the test
  // itself, so 1 means that nobody else holds a reference.
  ULONG Release() override { return --refs; }
  std::atomic<ULONG> refs{1};
};

class PanelExchangeTest : public TamselTest {
 protected:
  void SetUp() override {
    // Registration comes first because the object is then created by CLSID alone. CoInitialize
    // makes the test's thread a single-threaded apartment, the kind the class is registered for.
    ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    panels = Create<IPanelExchange>(CLSID_PanelExchange);
    ASSERT_NE(panels, nullptr);
  }
  void TearDown() override {
    // The registry must go before its apartment is closed; the pointer is null when setup failed
    // early or a test released it itself.
    if (panels) panels->Release();
    CoUninitialize();
  }

  IPanelExchange* panels = nullptr;
};

TEST_F(PanelExchangeTest, RegistersItsClassApartmentThreadedWithItsProgId) {
  const std::string key = ClassKey(CLSID_PanelExchange);
  EXPECT_EQ(ReadText(key, nullptr), "Greyfen.PanelExchange");
  EXPECT_EQ(ReadText(key + "\\InprocServer32", nullptr), LibraryPath());
  EXPECT_EQ(ReadText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ReadText("Greyfen.PanelExchange\\CLSID", nullptr), GuidToString(CLSID_PanelExchange));
}

TEST_F(PanelExchangeTest, EntriesHoldOneReferenceAndLookupAnswersByWhatWasRegistered) {
  Representative first, second;
  const LONG key = static_cast<LONG>(GetCurrentThreadId());
  ASSERT_EQ(panels->Register(&first, key), S_OK);
  // One reference is the test's own and one the entry's.
  EXPECT_EQ(first.refs, 2u);
  ASSERT_EQ(panels->Register(&second, key), S_OK);
  EXPECT_EQ(first.refs, 1u) << "the earlier representative is released";
  EXPECT_EQ(second.refs, 2u);

  IUnknown* found = nullptr;
  ASSERT_EQ(panels->Lookup(key, &found), S_OK);
  EXPECT_EQ(found, &second);
  // Three holders now: the test, the entry and the pointer that Lookup handed out.
  EXPECT_EQ(second.refs, 3u);
  found->Release();

  // Any non-null pointer would do here; it shows that a failed Lookup clears the caller's
  // variable.
  found = reinterpret_cast<IUnknown*>(&first);
  EXPECT_EQ(panels->Lookup(key + 1, &found), E_INVALIDARG);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(panels->Unregister(key + 1), S_OK);

  // A null representative still makes an entry, so Lookup answers E_UNEXPECTED here and
  // E_INVALIDARG for a key that was never entered.
  ASSERT_EQ(panels->Register(nullptr, key + 2), S_OK);
  found = reinterpret_cast<IUnknown*>(&first);
  EXPECT_EQ(panels->Lookup(key + 2, &found), E_UNEXPECTED);
  EXPECT_EQ(found, nullptr);

  EXPECT_EQ(panels->Unregister(key), S_OK);
  EXPECT_EQ(second.refs, 1u);
  // The entry is gone, not merely emptied, hence the answer for an absent key.
  EXPECT_EQ(panels->Lookup(key, &found), E_INVALIDARG);

  ASSERT_EQ(panels->Register(&first, key), S_OK);
  panels->Release();  // the registry's last reference releases its representatives
  // Keeps TearDown from releasing the registry a second time.
  panels = nullptr;
  EXPECT_EQ(first.refs, 1u);
}

TEST_F(PanelExchangeTest, EachUserInterfaceThreadHasARegistryOfItsOwn) {
  Representative mine;
  ASSERT_EQ(panels->Register(&mine, 1), S_OK);
  IPanelExchange* again = Create<IPanelExchange>(CLSID_PanelExchange);
  // A second creation on the same thread gives the same object with another reference, which has
  // to be given back.
  EXPECT_EQ(again, panels);
  again->Release();

  std::thread([&] {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IPanelExchange* theirs = Create<IPanelExchange>(CLSID_PanelExchange);
    ASSERT_NE(theirs, nullptr);
    // Both registries are alive at this point, so different addresses do prove different objects.
    EXPECT_NE(theirs, panels);
    IUnknown* found = nullptr;
    // Key 1 is registered in the first thread's registry only.
    EXPECT_EQ(theirs->Lookup(1, &found), E_INVALIDARG);
    theirs->Release();
    CoUninitialize();
  }).join();

  // After the last release the thread gets a new, empty registry.
  panels->Release();
  // The new object could get the old address, so the test looks for the missing entry instead of
  // comparing pointers.
  panels = Create<IPanelExchange>(CLSID_PanelExchange);
  ASSERT_NE(panels, nullptr);
  IUnknown* found = nullptr;
  EXPECT_EQ(panels->Lookup(1, &found), E_INVALIDARG);
  // Back to the test's own reference: the old registry gave up its entry when it was destroyed.
  EXPECT_EQ(mine.refs, 1u);
}

}  // namespace
