// The removal confirmation's judgement over the stand-in cache: which removals delete something
// from the database, whatever the number of items, the categories outside the user tree and
// stale data that runs in a cycle.
#include "client/StockIds.h"
#include "envelopes/interfaces/Envelopes.h"
#include "picker/ArkChooser/ForgetConfirm.h"
#include "picker/tests/dialog_answer.h"
#include "picker/tests/tree_fixture.h"
#include "platform/com/remoting.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"
#include "store/interfaces/PelItem.h"
#include "testsupport/test_class_object.h"

namespace pickertest {
namespace {

class ForgetConfirmTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    data->categories[ArkID_RemovedItems].name = "Removed Items";
    data->categories[kRoot].subcats.push_back(ArkID_RemovedItems);
    source = std::make_unique<FakeSource>(data);
  }
  // The judgement of removing the ids: whether it asks, and the text it would show.
  std::pair<bool, UINT> Judge(const std::vector<GUID>& ids) {
    ForgetConfirm confirm(ids, *source);
    const bool asks = confirm.NeedsConfirmation();
    return {asks, confirm.TextId()};
  }

  std::unique_ptr<FakeSource> source;
};

TEST_F(ForgetConfirmTest, AMultiItemRemovalAsksWhenAnyItemIsALastReference) {
  const GUID work = Cat(kRoot, "Work");
  const GUID garden = Cat(kRoot, "Garden");
  const GUID shared = Obj(work, "shared");
  data->categories[garden].objects.push_back(shared);
  const GUID gone = Obj(ArkID_RemovedItems, "gone");
  const GUID old = Cat(ArkID_RemovedItems, "Old");

  struct Case {
    const char* what;
    std::vector<GUID> ids;
    bool asks;
    UINT text;
  };
  const Case cases[] = {
      {"a category and an object held elsewhere", {work, shared}, false, IDS_ITEMS_REMOVAL},
      {"the second item is a last reference", {work, gone}, true, IDS_ITEMS_LAST_REFERENCE},
      {"the third item is a last category", {work, shared, old}, true, IDS_ITEMS_LAST_REFERENCE},
      {"a last reference first", {gone, work}, true, IDS_ITEMS_LAST_REFERENCE},
      {"one last object", {gone}, true, IDS_OBJECT_LAST_REFERENCE},
      {"one last category", {old}, true, IDS_CATEGORY_LAST_REFERENCE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Judge(c.ids), std::make_pair(c.asks, c.text));
  }
}

// Regression: a category outside the user tree (a file object's index, its kind's category) was
// taken to keep the object, so removing a file object from Removed Items, which deletes it,
// asked nothing, while a link object asked.
TEST_F(ForgetConfirmTest, CategoriesOutsideTheUserTreeKeepNoObject) {
  const GUID outside = NewId();  // a category the user tree's cache does not hold
  data->categories[outside].name = "Outside";
  data->uncached.insert(outside);
  const GUID kind = NewId();  // the category of the object's kind
  data->categories[kind].name = "Kind";
  data->uncached.insert(kind);
  const GUID held = Obj(ArkID_RemovedItems, "held");
  data->categories[outside].objects.push_back(held);
  data->categories[kind].objects.push_back(held);
  const GUID only = Obj(ArkID_RemovedItems, "only");
  data->categories[kind].objects.push_back(only);
  const GUID shown = Obj(Cat(kRoot, "Work"), "shown");
  data->categories[kind].objects.push_back(shown);

  EXPECT_EQ(Judge({held}), std::make_pair(true, IDS_OBJECT_LAST_REFERENCE));
  EXPECT_EQ(Judge({only}), std::make_pair(true, IDS_OBJECT_LAST_REFERENCE));
  EXPECT_EQ(Judge({shown}), std::make_pair(false, IDS_OBJECT_REMOVAL));
  ForgetConfirm confirm({held, only, shown}, *source);
  EXPECT_TRUE(confirm.ObjectIsLastReference(held));
  EXPECT_TRUE(confirm.ObjectIsLastReference(only));
  EXPECT_FALSE(confirm.ObjectIsLastReference(shown));
}

// Regression: the walks of the judgement, of the documents' collection and of the removal from
// every parent went on as long as the cache's enumerators answered.
TEST_F(ForgetConfirmTest, WalksOverEnumeratorsThatNeverEndStopAtTheirBound) {
  const GUID old = Cat(ArkID_RemovedItems, "Old");
  Cat(old, "Inner");
  const GUID clip = Obj(old, "clip");
  data->endlessWalks = true;
  ForgetConfirm confirm({old}, *source);
  EXPECT_TRUE(confirm.NeedsConfirmation());
  EXPECT_EQ(confirm.TextId(), IDS_CATEGORY_LAST_REFERENCE);
  confirm.removeDocuments = BST_CHECKED;
  const std::vector<ForgetConfirm::DocumentHolder> holders = confirm.DocumentHolders();
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].object, clip);

  data->endlessParents = true;
  ForgetConfirm again({old}, *source);
  again.NeedsConfirmation();
  EXPECT_TRUE(again.ForgetEverywhere(old)) << "no parent outside Removed Items";
}

TEST_F(ForgetConfirmTest, WalksUpAndDownEndOnACycleOfStaleData) {
  // Stale data: A under B under A, both under nothing else; an object in A.
  const GUID a = NewId();
  const GUID b = NewId();
  data->categories[a] = FakeCategory{"A", {b}, {}};
  data->categories[b] = FakeCategory{"B", {a}, {}};
  const GUID inA = Obj(a, "in A");
  ForgetConfirm confirm({a, inA}, *source);
  Face<ICacheEntry> entry = source->GetCacheEntry(a);
  ASSERT_TRUE(entry.p);
  EXPECT_FALSE(ForgetConfirm::IsUnder(entry.p, ArkID_RemovedItems));
  EXPECT_FALSE(confirm.CategoryIsLastReference(entry.p));
  EXPECT_FALSE(confirm.ObjectIsLastReference(inA));
  EXPECT_FALSE(confirm.NeedsConfirmation());

  // Under a last category of "Removed Items", subcategories that hold each other: the walk down
  // visits each once.
  const GUID old = Cat(ArkID_RemovedItems, "Old");
  const GUID x = Cat(old, "X");
  const GUID y = Cat(x, "Y");
  data->categories[y].subcats.push_back(x);
  Obj(y, "in Y");
  ForgetConfirm removal({old}, *source);
  EXPECT_TRUE(removal.NeedsConfirmation());
  removal.removeDocuments = BST_CHECKED;
  data->subcatListings.clear();
  EXPECT_LE(removal.DocumentHolders().size(), 1u);
  EXPECT_EQ(data->subcatListings[x], 1);
  EXPECT_EQ(data->subcatListings[y], 1);
}

// An object as the removal opens it for its web folder: what was asked of the folder.
class FakeClipping final : public ComObject<IPelItem, IWebFolderControl> {
 public:
  explicit FakeClipping(std::vector<std::string>* calls) : calls_(calls) {}
  HRESULT GetID(GUID* id) override {
    *id = id_;
    return S_OK;
  }
  HRESULT GetHandlerClsid(GUID, LONG, GUID*) override { return E_NOTIMPL; }
  HRESULT AggregateHandler(GUID, LONG, GUID) override { return E_NOTIMPL; }
  HRESULT AggregateDepthwise(GUID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT CreateInCategory(GUID, GUID*) override { return E_NOTIMPL; }
  HRESULT Open(GUID id) override {
    id_ = id;
    return S_OK;
  }
  HRESULT GetHomeCategory(GUID*) override { return E_NOTIMPL; }
  HRESULT GetPropertySet(IPropertySet**) override { return E_NOTIMPL; }
  HRESULT Commit() override { return E_NOTIMPL; }
  HRESULT Reserved(LONG) override { return E_NOTIMPL; }
  HRESULT ListParents(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT GetParentList(IGuidList**) override { return E_NOTIMPL; }
  HRESULT DropLocalCopy() override { return E_NOTIMPL; }
  HRESULT DiscardFolder() override {
    calls_->push_back("discard");
    return S_OK;
  }
  HRESULT Reload() override { return S_OK; }
  HRESULT SetDeleteWithObject(BOOL value) override {
    calls_->push_back(value ? "goes with the object" : "stays");
    return S_OK;
  }

 private:
  std::vector<std::string>* calls_;
  GUID id_ = GUID_NULL;
};

// The documents went before the forgets ran: an object whose forget failed stayed without them.
TEST_F(ForgetConfirmTest, DocumentsAreRemovedOnlyWithTheObjectsWhoseForgetSucceeded) {
  const GUID clip = Obj(ArkID_RemovedItems, "Clip");
  std::vector<std::string> calls;
  tamsel::testing::TestClassObject<FakeClipping> objects(
      [&](IUnknown*) { return new FakeClipping(&calls); });
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_PelItem, &objects, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                  &cookie),
            S_OK);
  Load(false, true);
  ASSERT_TRUE(core->SelectCategory(clip, false));
  // The stand-in source gives no category to forget from: every forget fails.
  bool asked = false;
  {
    DialogAnswer answer([&](Dialog& dialog) {
      asked = IsDlgButtonChecked(dialog.Handle(), IDC_REMOVE_DOCUMENTS) == BST_CHECKED;
      SendDlgItemMessage(dialog.Handle(), IDOK, BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(core->OnCommand(ID_REMOVE));
  }
  CoRevokeClassObject(cookie);
  EXPECT_TRUE(asked);
  EXPECT_EQ(calls, (std::vector<std::string>{"goes with the object", "stays"}));
}

}  // namespace
}  // namespace pickertest
