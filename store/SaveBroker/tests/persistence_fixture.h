// The persistence manager made by CLSID over a fresh database.
#pragma once

#include "store/interfaces/PersistenceManager.h"
#include "store/testing/property_set_helpers.h"

namespace storetest {

class PersistenceTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MakeDatabase();
  }

  static Ref<IPersistenceManager> CreateManager(HRESULT* result = nullptr) {
    Ref<IPersistenceManager> manager;
    HRESULT hr =
        CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                         IID_OF(IPersistenceManager), reinterpret_cast<void**>(manager.Out()));
    if (result) *result = hr;
    return manager;
  }

  static GUID IdOf(IPropertySet* set) {
    GUID id = GUID_NULL;
    set->GetID(&id);
    return id;
  }

  // Unloads every library that holds nothing, as a client does between uses: a store library
  // that goes closes its database, and the next manager boots it again.
  static void UnloadUnused() { CoFreeUnusedLibraries(); }
};

}  // namespace storetest
