// How a handler reaches its object's string handler, and how it updates a server string index.
#include <string>
#include <vector>

#include "Common/InterfaceExcep.h"
#include "store/CoreKinds/HandlerLinks.h"
#include "store/CoreKinds/tests/fake_server.h"
#include "store/CoreKinds/tests/handler_fixture.h"
#include "store/CoreKinds/tests/value_bytes.h"
#include "store/interfaces/PelItem.h"

namespace {

using namespace corekindstest;
using namespace corekinds;

// An object that answers IPelItem and aggregates the string handler when asked for it.
class FakeItem final : public IPelItem {
 public:
  // The inner unknown is the one reference the item owns; releasing it here ends the string
  // handler, if one was aggregated.
  ~FakeItem() {
    if (inner_) inner_->Release();
  }
  int aggregateCalls = 0;

  // Answers for its own interfaces first and passes the rest to the aggregated handler. Before
  // AggregateHandler has run there is no handler and the answer is E_NOINTERFACE, which is the
  // state the first lookup in the test starts from.
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IPelItem)) {
      *ppv = static_cast<IPelItem*>(this);
      return S_OK;
    }
    if (inner_) return inner_->QueryInterface(iid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants because the item lives on the test's stack: references taken by the
  // handler or by a Face must not end its life.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT AggregateHandler(GUID typeCategory, LONG depth, GUID iid) override {
    ++aggregateCalls;
    EXPECT_EQ(typeCategory, ArkID_String);
    EXPECT_EQ(depth, -1);
    EXPECT_EQ(iid, IID_OF(IStringHandler));
    // Passes the item as the outer object and asks for IUnknown, as aggregation requires. Once
    // inner_ is set, QueryInterface above can answer for IStringHandler.
    return CoCreateInstance(CLSID_StringHandler, this, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&inner_));
  }
  HRESULT GetID(GUID*) override { return E_NOTIMPL; }
  HRESULT GetHandlerClsid(GUID, LONG, GUID*) override { return E_NOTIMPL; }
  HRESULT AggregateDepthwise(GUID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT CreateInCategory(GUID, GUID*) override { return E_NOTIMPL; }
  HRESULT Open(GUID) override { return E_NOTIMPL; }
  HRESULT GetHomeCategory(GUID*) override { return E_NOTIMPL; }
  HRESULT GetPropertySet(IPropertySet**) override { return E_NOTIMPL; }
  HRESULT Commit() override { return E_NOTIMPL; }
  HRESULT Reserved(LONG) override { return E_NOTIMPL; }
  HRESULT ListParents(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT GetParentList(IGuidList**) override { return E_NOTIMPL; }

 private:
  IUnknown* inner_ = nullptr;
};

// A string index that records SetOnlyName.
struct FakeMap final : IStringToGuidMap {
  std::vector<std::pair<GUID, std::string>> named;
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IStringToGuidMap)) {
      *ppv = static_cast<IStringToGuidMap*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetOnlyName(GUID id, LPCSTR name) override {
    // The name is copied into a std::string, so the record stays valid after the caller's text is
    // gone.
    named.emplace_back(id, name);
    return S_OK;
  }
  HRESULT Map(LPCSTR, GUID) override { return E_NOTIMPL; }
  HRESULT Rename(LPCSTR, LPCSTR, GUID) override { return E_NOTIMPL; }
  HRESULT Unmap(LPCSTR, GUID) override { return E_NOTIMPL; }
  HRESULT UnmapAll(GUID) override { return E_NOTIMPL; }
  HRESULT ListIDs(LPCSTR, IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListNames(GUID, IStringEnum**) override { return E_NOTIMPL; }
  HRESULT EnumNames(INameEntryEnum**) override { return E_NOTIMPL; }
  HRESULT EnumEntries(IObjectEntryEnum**) override { return E_NOTIMPL; }
};

using HandlerLinksTest = HandlerTest;

TEST_F(HandlerLinksTest, StringHandlerIsTheAggregatedOneElseAggregatedThroughTheItem) {
  OuterObject withStrings(CLSID_StringHandler);
  // The handler is already aggregated here, so the lookup must give the very pointer that the
  // outer object hands out.
  EXPECT_EQ(StringHandlerOf(&withStrings).p, withStrings.Get<IStringHandler>());

  FakeItem item;
  // The item has no string handler yet, so the lookup has to go through AggregateHandler, which
  // aggregateCalls counts.
  Face<IStringHandler> found = StringHandlerOf(&item);
  EXPECT_FALSE(found.IsEmpty());
  EXPECT_EQ(item.aggregateCalls, 1);
  found.Release();
  StringHandlerOf(&item);
  EXPECT_EQ(item.aggregateCalls, 1);  // aggregated already

  // Neither case offers a string handler or an item to aggregate one through: the first object has
  // just a numeric handler, the second is null. Both must throw the same status, and a normal
  // return is reported by ADD_FAILURE.
  OuterObject bare(CLSID_NumericHandler);
  for (IUnknown* outer : {static_cast<IUnknown*>(&bare), static_cast<IUnknown*>(nullptr)}) {
    try {
      StringHandlerOf(outer);
      ADD_FAILURE() << "no string handler expected";
    } catch (const InterfaceExcep& e) {
      EXPECT_EQ(e.sc, HResult(0x80009900));
    }
  }
}

// Removes the obstacles one at a time: no server, no category, no index handler, and then a map
// that works. The order matters, because each false result depends on the next piece not being set
// up yet.
TEST_F(HandlerLinksTest, IndexUpdateReachesTheMapOfTheTypeCategory) {
  auto setName = [](IStringToGuidMap* map) { return map->SetOnlyName(g1, "Report"); };
  EXPECT_FALSE(UpdateIndexMap(ArkID_NamedObjects, setName));  // no server

  FakeServer server;
  ServedCurator served(server);
  ASSERT_EQ(served.result, S_OK);
  EXPECT_FALSE(UpdateIndexMap(ArkID_NamedObjects, setName));  // no such category
  FakeCategory* names = server.Make(ArkID_NamedObjects);
  EXPECT_FALSE(UpdateIndexMap(ArkID_NamedObjects, setName));  // no index handler
  FakeMap map;
  names->handler = &map;
  EXPECT_TRUE(UpdateIndexMap(ArkID_NamedObjects, setName));
  ASSERT_EQ(map.named.size(), 1u);
  EXPECT_EQ(map.named[0].first, g1);
  EXPECT_EQ(map.named[0].second, "Report");
  // The map is found this time but the callback fails, and the result is false again. A caller
  // therefore cannot tell a missing index from a failed update.
  EXPECT_FALSE(UpdateIndexMap(ArkID_NamedObjects, [](IStringToGuidMap*) { return E_FAIL; }));
}

}  // namespace
