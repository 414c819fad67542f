// The fixture of the server core's tests: the store libraries, IdBag and CoreKinds registered from
// their own entry points, a database record, and a server object in this process whose class
// object is registered, so that components reach it by CLSID as they would reach the server.
// Changes the categories announce are recorded.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/COM/HandlerClasses.h"
#include "client/PropertyBytes.h"
#include "curator/Category.h"
#include "curator/Curator.h"
#include "curator/MemberRecord.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/taskmem.h"
#include "platform/com/remoting.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/StringToGuidMap.h"
#include "store/testing/store_test_fixture.h"
#include "testsupport/populate_database.h"

namespace curatortest {

using curator::Category;
using curator::CategoryChange;
using curator::ChangeKind;
using curator::Curator;

// The program's hooks, recording what the server asks of them.
class RecordingHost : public curator::CuratorHost {
 public:
  struct Fired {
    GUID at;
    ChangeKind kind;
    GUID id;
    std::string oldName, newName;
    GUID propertyID;
  };
  void FireChange(const GUID& at, const CategoryChange& change) override {
    fired.push_back(
        {at, change.kind, change.id, change.oldName, change.newName, change.propertyID});
  }
  void DisconnectSessions() override { steps.push_back("disconnect"); }
  void StopServer() override { steps.push_back("stop"); }
  void LockServer() override { ++locks; }
  void UnlockServer() override { --locks; }

  // How often `kind` about `id` was announced on `at`.
  int Count(const GUID& at, ChangeKind kind, const GUID& id) const {
    return static_cast<int>(std::count_if(fired.begin(), fired.end(), [&](const Fired& f) {
      return f.at == at && f.kind == kind && f.id == id;
    }));
  }

  std::vector<Fired> fired;
  std::vector<std::string> steps;
  int locks = 0;
};

// The class object of the server object: hands out the fixture's Curator.
class CuratorFactory final : public IClassFactory {
 public:
  explicit CuratorFactory(Curator** curator) : curator_(curator) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != IID_OF(IClassFactory)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!*curator_) return E_ABORT;
    return (*curator_)->QueryInterface(iid, out);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  Curator** curator_;
};

inline std::vector<std::string> ComponentLibraries() {
  return {tamsel::testing::Canonical(VAULT_LIBRARY_PATH),
          tamsel::testing::Canonical(ATTRIBUTEHOST_LIBRARY_PATH),
          tamsel::testing::Canonical(SAVEBROKER_LIBRARY_PATH),
          tamsel::testing::Canonical(IDBAG_LIBRARY_PATH),
          tamsel::testing::Canonical(COREKINDS_LIBRARY_PATH)};
}

class CuratorTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (const char* path : {IDBAG_LIBRARY_PATH, COREKINDS_LIBRARY_PATH})
      ASSERT_EQ(
          tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(path), "DllRegisterServer"),
          S_OK)
          << path;
    // The type categories name the index class as a handler; its library is not loaded here.
    MarkHandlerClass(CLSID_StringToGuidMap);
    MakeDatabase();
    ASSERT_EQ(CoRegisterClassObject(CLSID_Curator, &factory_, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    NewServer();
  }
  void TearDown() override {
    EndServer();
    CoRevokeClassObject(cookie_);
    // Every failure the code reported must be one the test expected.
    for (const std::string& line : LogLines()) {
      std::vector<std::string> fields = Fields(line);
      if (fields.size() < 8 || fields[2].find("Lifetime") == 0 || fields[2] == "Trace output")
        continue;
      bool expected = std::any_of(
          expectedReports_.begin(), expectedReports_.end(),
          [&](const std::string& part) { return fields[7].find(part) != std::string::npos; });
      if (!expected) ADD_FAILURE() << "unexpected report: " << fields[7];
    }
    StoreTest::TearDown();
  }
  // A report whose text contains `part` is expected by the test.
  void ExpectReport(std::string part) { expectedReports_.push_back(std::move(part)); }

  // A new server object, started.
  void NewServer(std::function<time_t()> clock = nullptr) {
    server_ = std::make_unique<Curator>(&host_, std::move(clock));
    curator_ = server_.get();
    server_->Start();
  }
  // Stops the server object: every category is saved and the store is closed.
  void EndServer() {
    if (!server_) return;
    server_->Stop();
    curator_ = nullptr;
    server_.reset();
  }
  // Closes the store and opens it again in a new server object.
  void Reopen() {
    EndServer();
    NewServer();
  }

  Face<ICategory> Get(const GUID& id) {
    Face<ICategory> category;
    if (FAILED(curator_->GetCategoryIDed(id, &category.p))) category.p = nullptr;
    return category;
  }
  Face<ICategory> Root() { return Get(ArkID_Root); }
  // The string-to-GUID index that the category carries (NULL when none).
  Face<IStringToGuidMap> Index(const GUID& category) {
    Face<IStringToGuidMap> map;
    Face<ICategory> found = Get(category);
    if (!found.p ||
        FAILED(found->QueryInterface(IID_OF(IStringToGuidMap), reinterpret_cast<void**>(&map.p))))
      map.p = nullptr;
    return map;
  }
  Face<ICategory> NewSubcat(ICategory* parent, const char* name) {
    Face<ICategory> child;
    EXPECT_EQ(parent->CreateSubcat(&child.p), S_OK);
    if (child.p) child->SetName(name);
    return child;
  }
  static GUID IdOf(ICategory* category) {
    GUID id{};
    category->GetID(&id);
    return id;
  }
  static std::string NameOf(ICategory* category) {
    char* text = nullptr;
    category->GetName(&text);
    std::string name = text ? text : "";
    CoTaskMemFree(text);
    return name;
  }
  // A new in-process object with handlers, unbound.
  static Face<IPelItem> NewItem() {
    Face<IPelItem> item;
    EXPECT_EQ(CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                               reinterpret_cast<void**>(&item.p)),
              S_OK);
    return item;
  }
  // A new object created through an item in the category; the item stays bound to it.
  static Face<IPelItem> NewObjectIn(const GUID& category) {
    Face<IPelItem> item = NewItem();
    GUID id = GUID_NULL;
    EXPECT_EQ(item->CreateInCategory(category, &id), S_OK);
    return item;
  }
  static Face<IPelItem> NewObjectIn(ICategory* category) { return NewObjectIn(IdOf(category)); }
  // An item bound to the stored object.
  static Face<IPelItem> Opened(const GUID& id) {
    Face<IPelItem> item = NewItem();
    EXPECT_EQ(item->Open(id), S_OK);
    return item;
  }
  static GUID IdOf(IPelItem* item) {
    GUID id = GUID_NULL;
    item->GetID(&id);
    return id;
  }
  static std::vector<GUID> Drain(IObjectEnum* enumerator) {
    std::vector<GUID> ids;
    GUID id{};
    while (enumerator && enumerator->HasMore() == S_OK && SUCCEEDED(enumerator->GetNext(&id)))
      ids.push_back(id);
    if (enumerator) enumerator->Release();
    return ids;
  }
  static std::vector<GUID> Drain(ICategoryEnum* enumerator) {
    std::vector<GUID> ids;
    while (enumerator && enumerator->HasMore() == S_OK) {
      ICategory* next = nullptr;
      if (SUCCEEDED(enumerator->GetNext(&next)) && next) {
        ids.push_back(IdOf(next));
        next->Release();
      }
    }
    if (enumerator) enumerator->Release();
    return ids;
  }
  static std::vector<GUID> Objects(ICategory* c) {
    IObjectEnum* e = nullptr;
    return SUCCEEDED(c->ListDecreed(&e)) ? Drain(e) : std::vector<GUID>{};
  }
  static std::vector<GUID> Handlers(ICategory* c) {
    IObjectEnum* e = nullptr;
    return SUCCEEDED(c->ListHandlers(&e)) ? Drain(e) : std::vector<GUID>{};
  }
  static std::vector<GUID> Subcats(ICategory* c) {
    ICategoryEnum* e = nullptr;
    return SUCCEEDED(c->ListSubcats(&e)) ? Drain(e) : std::vector<GUID>{};
  }
  static std::vector<GUID> Parents(ICategory* c) {
    IObjectEnum* e = nullptr;
    return SUCCEEDED(c->ListParentSet(&e)) ? Drain(e) : std::vector<GUID>{};
  }

  // A new stored object (no category), closed again.
  GUID NewObject() {
    Face<IPropertySet> set;
    EXPECT_EQ(curator_->PersistenceManager()->CreateObject(nullptr, GUID_NULL, &set.p), S_OK);
    GUID id = GUID_NULL;
    if (set.p) set->GetID(&id);
    return id;
  }
  bool ObjectExists(const GUID& id) {
    Face<IPropertySet> set;
    HRESULT hr = curator_->PersistenceManager()->OpenObject(nullptr, id, &set.p);
    if (FAILED(hr)) set.p = nullptr;
    return SUCCEEDED(hr);
  }
  // The object's own record of the categories that hold it.
  std::vector<GUID> RecordOf(const GUID& objectID) {
    curator::MemberRecord record(curator_->PersistenceManager(), objectID);
    if (FAILED(record.Open())) return {};
    Face<IGuidList> list;
    if (FAILED(record.Read(&list.p))) return {GUID_NULL};
    std::vector<GUID> ids;
    IObjectEnum* e = nullptr;
    if (SUCCEEDED(list->ListGuids(&e))) ids = Drain(e);
    return ids;
  }
  // Replaces a property of a stored object with raw bytes (through a persistence manager of its
  // own, so that it also works while no server object runs).
  void WriteProperty(const GUID& objectID, const GUID& propertyID, const std::string& bytes) {
    Face<IPersistenceManager> store;
    ASSERT_EQ(CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                               IID_OF(IPersistenceManager), reinterpret_cast<void**>(&store.p)),
              S_OK);
    Face<IPropertySet> set;
    ASSERT_EQ(store->OpenObject(nullptr, objectID, &set.p), S_OK);
    Face<IProperty> property;
    ASSERT_EQ(set->OpenOrCreateProp(propertyID, &property.p), S_OK);
    ULARGE_INTEGER empty{};
    property->SetSize(empty);
    ULONG written = 0;
    property->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  }
  // The bytes of a property of a stored object; "" when the object or the property is missing.
  std::string ReadProperty(const GUID& objectID, const GUID& propertyID) {
    Face<IPersistenceManager> store;
    Face<IPropertySet> set;
    Face<IProperty> property;
    std::string bytes;
    if (FAILED(CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                                IID_OF(IPersistenceManager), reinterpret_cast<void**>(&store.p))) ||
        FAILED(store->OpenObject(nullptr, objectID, &set.p)) ||
        FAILED(set->OpenProperty(propertyID, &property.p)) ||
        FAILED(ReadPropertyBytes(property, &bytes)))
      return "";
    return bytes;
  }
  static std::string GuidBytes(std::initializer_list<GUID> ids) {
    std::string bytes;
    for (const GUID& id : ids) bytes.append(reinterpret_cast<const char*>(&id), sizeof id);
    return bytes;
  }
  // The stream form of a category's list: a 32-bit count, then the GUIDs.
  static std::string CountedGuids(std::initializer_list<GUID> ids) {
    uint32_t count = static_cast<uint32_t>(ids.size());
    return std::string(reinterpret_cast<const char*>(&count), 4) + GuidBytes(ids);
  }

  tamsel::testing::PopulationReport Populate() {
    return tamsel::testing::PopulateDatabase(ComponentLibraries());
  }

  RecordingHost host_;
  std::unique_ptr<Curator> server_;
  Curator* curator_ = nullptr;
  CuratorFactory factory_{&curator_};
  DWORD cookie_ = 0;
  std::vector<std::string> expectedReports_;
};

}  // namespace curatortest
